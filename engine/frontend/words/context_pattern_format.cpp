// The byte format of context patterns: the PhonemeClassTable, the test of one symbol against a
// pattern symbol byte, and the well-formedness check the rule compilers run. Free of node access,
// so the build-time rule compilers link it alone.
#include <array>

#include "engine/frontend/words/context_pattern.h"
#include "engine/core/phoneme_features.h"

namespace {

constexpr std::array<uint16_t, kPhonemeClassCount> BuildClassTable() {
    std::array<uint16_t, kPhonemeClassCount> t{};
    for (int k = 0; k < kPhonemeClassCount; ++k) t[k] = static_cast<uint16_t>(((k / 8) << 8) | (1u << (k % 8)));
    return t;
}
constexpr std::array<uint16_t, kPhonemeClassCount> kClassTable = BuildClassTable();

constexpr uint8_t kRunBit = 0x10;

}  // namespace

const uint16_t PhonemeClassTable[kPhonemeClassCount] = {
#define SV_CLASS_ROW(p) kClassTable[p * 8 + 0], kClassTable[p * 8 + 1], kClassTable[p * 8 + 2], kClassTable[p * 8 + 3], \
                        kClassTable[p * 8 + 4], kClassTable[p * 8 + 5], kClassTable[p * 8 + 6], kClassTable[p * 8 + 7]
    SV_CLASS_ROW(0), SV_CLASS_ROW(1), SV_CLASS_ROW(2), SV_CLASS_ROW(3), SV_CLASS_ROW(4), SV_CLASS_ROW(5),
#undef SV_CLASS_ROW
};

bool PatternSymbolMatches(int8_t symbol, uint8_t patternByte) {
    if (!(patternByte & 0x80)) return symbol == static_cast<int8_t>(patternByte);
    const int cls = patternByte & 0x7F;
    if (cls >= kPhonemeClassCount) return false;
    const uint16_t entry = PhonemeClassTable[cls];
    return (PhonemeFeatureByte(entry >> 8, symbol) & (entry & 0xFF)) != 0;
}

bool IsWellFormedContextPattern(const uint8_t* pattern, int size) {
    if (!pattern) return true;
    int i = 0;
    while (i < size) {
        const uint8_t control = pattern[i++];
        if (control == 0) return true;
        const bool symbolTest = control < 0x20;
        if (!symbolTest && control != 0x20 && control != 0x40 &&
            control != 0x60 && control != 0x80 && control != 0xA0 &&
            control != 0xC0)
            return false;
        int listed = 0;
        while (i < size && pattern[i]) {
            const uint8_t b = pattern[i++];
            if ((b & 0x80) && (b & 0x7F) >= kPhonemeClassCount) return false;
            ++listed;
        }
        if (i >= size) return false;
        ++i;  // the list's NUL
        if (symbolTest) {
            if (listed == 0) return false;
            if ((control & kRunBit) && listed != (control & 3) + 2) return false;
        } else if (listed != 0) {
            return false;
        }
    }
    return false;
}
