// Text at the engine's interface: the engine works in Windows-1252, Linux text is UTF-8.
// Text that is valid UTF-8 and holds bytes above 127 is converted (characters that
// Windows-1252 cannot hold become a blank); anything else is taken as Windows-1252 already.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The interface rule above: the converted text, or the bytes unchanged.
std::string InterfaceTextToWindows1252(std::string_view text);

// The Windows-1252 byte of a Unicode code point, or 0 when it has none (U+0000 maps to 0 too).
uint8_t CodePointToWindows1252(uint32_t codePoint);

// Windows-1252 bytes as UTF-8 (the five unassigned bytes become U+FFFD).
std::string Windows1252ToUtf8(std::string_view text);

}  // namespace platform
