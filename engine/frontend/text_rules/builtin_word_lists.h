// The BuiltinWordLists: the 22 word lists of the text rules (magnitudes, digits, abbreviations,
// states, compass points, symbols, ordinals, punctuation names, titles, membership lists...).
// Each entry is a key and a pronunciation in the engine's phoneme alphabet with stress digits.
#pragma once

#include <cstdint>
#include <span>

struct WordListEntry {
    const char* word;
    const char* pronunciation;  // "" for the membership-only lists
};

inline constexpr int kWordListCategoryCount = 22;

// Category numbers as the rule program uses them.
enum WordListCategory : uint8_t {
    kListMagnitudes = 0,
    kListDigits = 1,
    kListAbbreviations = 2,
    kListStates = 3,
    kListCompassPoints = 4,
    kListCompassLetters = 5,
    kListSymbols = 6,
    kListOrdinalWords = 7,
    kListOrdinalDigits = 8,
    kListPunctuation = 9,
    kListBeforeName = 10,
    kListStreetWords = 11,
    kListLatin = 12,
    kListTeens = 13,
    kListTens = 14,
    kListSentenceMarks = 15,
    kListTitles = 16,
    kListWithFullStop = 17,
    kListNumberWords = 18,
    kListCapitalDays = 19,
    kListLowerDays = 20,
    kListCapitalWords = 21,
};

// The entries of one category, in list order (empty for a category out of range).
std::span<const WordListEntry> BuiltinWordList(unsigned category);
