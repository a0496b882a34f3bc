// Silencing one GCC warning around a statement that GCC misjudges, with the reason beside each
// use. GCC 12's middle-end warnings fire inside the standard library's inlined string and vector
// code for copies and comparisons that cannot overlap or overrun (sizes near 2^63 bytes). The
// macros expand to nothing for other compilers, which do not know these warnings.
//
//   SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
//   statement;
//   SV_GCC_FALSE_POSITIVE_END
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#define SV_GCC_PRAGMA(text) _Pragma(#text)
#define SV_GCC_FALSE_POSITIVE_BEGIN(warning) \
    _Pragma("GCC diagnostic push") SV_GCC_PRAGMA(GCC diagnostic ignored warning)
#define SV_GCC_FALSE_POSITIVE_END _Pragma("GCC diagnostic pop")
#else
#define SV_GCC_FALSE_POSITIVE_BEGIN(warning)
#define SV_GCC_FALSE_POSITIVE_END
#endif
