// The two character-class tables of the token reader: the reading classes that decide where a
// token ends, and the classification classes that give a token its feature bits.
#pragma once

#include <array>
#include <cstdint>

namespace reader_class {
// Fills two 256-entry tables at compile time, each giving a byte its set of class bits; bytes that
// no line assigns stay 0. The two namespaces share bit values but not all meanings: 0x10 is
// kOperator for the reader and kUpper for tokens, so a mask fits only its own table. The builders
// write the bits as plain hex, so a changed constant must be changed there too.
inline constexpr uint32_t kBreak = 0x01;
inline constexpr uint32_t kTrimmed = 0x02;
inline constexpr uint32_t kLetter = 0x04;
inline constexpr uint32_t kDigit = 0x08;
inline constexpr uint32_t kOperator = 0x10;
inline constexpr uint32_t kPunctuation = 0x20;
inline constexpr uint32_t kGivenBack = 0x40;
}  // namespace reader_class

namespace token_class {
inline constexpr uint32_t kSpace = 0x01;
inline constexpr uint32_t kClause = 0x02;
inline constexpr uint32_t kLetter = 0x04;
inline constexpr uint32_t kDigit = 0x08;
inline constexpr uint32_t kUpper = 0x10;
inline constexpr uint32_t kPunctuation = 0x20;
inline constexpr uint32_t kOperator = 0x40;
inline constexpr uint32_t kVowel = 0x80;
}  // namespace token_class

// The 13 symbol characters that are always tokens of their own.
inline constexpr uint8_t kReaderSymbolCharacters[13] = {162, 163, 165, 167, 169, 174, 177,
                                                        182, 188, 189, 190, 215, 247};

constexpr bool IsReaderSymbol(uint8_t c) {
    for (uint8_t s : kReaderSymbolCharacters) {
        if (s == c) return true;
    }
    return false;
}

constexpr std::array<uint32_t, 256> MakeReaderCharClassTable() {
    std::array<uint32_t, 256> t{};
    t['\t'] = t[' '] = 0x03;
    // 0x41 is kBreak with kGivenBack; unlike tab and blank at 0x03, line ends lack kTrimmed.
    t['\n'] = t['\r'] = 0x41;
    t[0x1B] = 0x42;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = 0x04;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = 0x04;
    for (int c = 192; c <= 255; ++c) {
        // Both are reader symbols, given 0x60 below, and must not count as letters.
        if (c != 215 && c != 247) t[c] = 0x04;
    }
    for (int c = '0'; c <= '9'; ++c) t[c] = 0x08;
    for (char c : {'%', '&', '(', ')', '[', ']', '^', '_', '{', '|', '}'}) t[static_cast<uint8_t>(c)] = 0x20;
    for (char c : {'!', '"', '\'', ',', '.', ':', ';', '?', '`'}) t[static_cast<uint8_t>(c)] = 0x22;
    for (char c : {'*', '+', '-', '/', '<', '=', '>'}) t[static_cast<uint8_t>(c)] = 0x30;
    t['@'] = t['\\'] = 0x60;
    for (uint8_t s : kReaderSymbolCharacters) t[s] = 0x60;
    return t;
}

// Gives no class above 127, so an accented letter is kLetter in the reader's table and nothing
// here.
constexpr std::array<uint32_t, 256> MakeTokenCharClassTable() {
    std::array<uint32_t, 256> t{};
    t['\n'] = t['\r'] = 0x01;
    t['\t'] = t[' '] = 0x03;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = 0x04;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = 0x14;
    // Has to follow the letter loops, which would otherwise erase kVowel: a goes from 0x04 to
    // 0x84.
    for (char c : {'a', 'e', 'i', 'o', 'u'}) t[static_cast<uint8_t>(c)] = 0x84;
    for (char c : {'A', 'E', 'I', 'O', 'U'}) t[static_cast<uint8_t>(c)] = 0x94;
    for (int c = '0'; c <= '9'; ++c) t[c] = 0x08;
    for (char c : {'"', '\'', '(', ')', '[', '\\', ']', '^', '_', '{', '|', '}'}) t[static_cast<uint8_t>(c)] = 0x20;
    for (char c : {'!', ',', '.', ':', ';', '?', '`'}) t[static_cast<uint8_t>(c)] = 0x22;
    // Unlike the minus sign at 0x60, plus lacks kPunctuation.
    t['+'] = 0x40;
    for (char c : {'*', '-', '/', '<', '=', '>'}) t[static_cast<uint8_t>(c)] = 0x60;
    return t;
}

// Index with an unsigned byte: a signed char holding an accented letter would be negative.
inline constexpr std::array<uint32_t, 256> ReaderCharClassTable = MakeReaderCharClassTable();
inline constexpr std::array<uint32_t, 256> TokenCharClassTable = MakeTokenCharClassTable();
