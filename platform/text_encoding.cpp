// UTF-8 validation and decoding, and the Windows-1252 table: bytes 0x00-0x7F and 0xA0-0xFF are
// the code points of the same value; 0x80-0x9F hold the typographic specials below.
#include "platform/text_encoding.h"

#include <array>

namespace platform {
namespace {

// Code points of bytes 0x80-0x9F; 0 marks the five bytes Windows-1252 leaves unassigned.
constexpr std::array<uint16_t, 32> kSpecials = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when it is not valid.
size_t DecodeOne(std::string_view text, size_t i, uint32_t& codePoint)
{
    // Needs i < text.size(); both callers loop only while that holds.
    const uint8_t lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    size_t length;
    uint32_t minimum;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII; 0x80-0xBF
    // are continuation bytes and cannot lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The smallest code point that needs three bytes; anything below it is an overlong form,
        // such as E0 80 80, which decodes to 0.
        minimum = 0x800;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    // Subtracting from the size, with i below it, cannot wrap around; a sequence cut off by the
    // end of the text is invalid.
    if (text.size() - i < length)
        return 0;
    for (size_t k = 1; k < length; ++k) {
        const uint8_t next = static_cast<uint8_t>(text[i + k]);
        if ((next & 0xC0u) != 0x80u)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    // The lead byte alone does not exclude these: F4 90 80 80 would be 0x110000 and ED A0 80 the
    // surrogate 0xD800.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text)
{
    uint32_t codePoint = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t length = DecodeOne(text, i, codePoint);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

uint8_t CodePointToWindows1252(uint32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<uint8_t>(codePoint);
    // The position in the table gives the byte: U+20AC at index 0 becomes 0x80, U+0178 at index 31
    // becomes 0x9F.
    for (size_t k = 0; k < kSpecials.size(); ++k) {
        if (kSpecials[k] != 0 && kSpecials[k] == codePoint)
            return static_cast<uint8_t>(0x80 + k);
    }
    return 0;
}

std::string InterfaceTextToWindows1252(std::string_view text)
{
    bool high = false;
    for (char c : text)
        high = high || static_cast<uint8_t>(c) > 0x7F;
    // ASCII is the same in both encodings and needs no conversion. Validating the whole text first
    // also keeps the loop below moving, since DecodeOne then never returns 0.
    if (!high || !IsValidUtf8(text))
        return std::string(text);

    std::string out;
    out.reserve(text.size());
    uint32_t codePoint = 0;
    for (size_t i = 0; i < text.size();) {
        i += DecodeOne(text, i, codePoint);
        const uint8_t byte = CodePointToWindows1252(codePoint);
        // A byte of 0 means either no equivalent or U+0000 itself; only the code point tells them
        // apart, so a real NUL is kept and not blanked.
        out += (byte == 0 && codePoint != 0) ? ' ' : static_cast<char>(byte);
    }
    return out;
}

std::string Windows1252ToUtf8(std::string_view text)
{
    std::string out;
    // A starting size, not a limit: byte 0x80 becomes three bytes, and the string grows if needed.
    out.reserve(text.size() * 2);
    for (char c : text) {
        const uint8_t byte = static_cast<uint8_t>(c);
        uint32_t codePoint = byte;
        if (byte >= 0x80 && byte <= 0x9F)
            codePoint = kSpecials[byte - 0x80] != 0 ? kSpecials[byte - 0x80] : 0xFFFD;
        if (codePoint < 0x80) {
            out += static_cast<char>(codePoint);
        } else if (codePoint < 0x800) {
            // For example 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (codePoint >> 6));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else {
            // Three bytes are enough, as the largest value here is 0xFFFD.
            out += static_cast<char>(0xE0 | (codePoint >> 12));
            out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }
    return out;
}

}  // namespace platform
