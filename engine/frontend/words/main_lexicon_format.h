// The bit-packed entry format of the main pronunciation lexicon: the head byte (class and phoneme
// count), the 5-bit letter key, the 6-bit phoneme codes that continue in the key's last byte, the
// entry length table, and the encoder that the lexicon generator and the tests use. The engine
// decodes entries with the same tables, so the format has one definition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kLexiconLetters = 26;
inline constexpr int kLexiconMaxWordLetters = 21;                        // longer words are not stored
inline constexpr int kLexiconMaxFurtherLetters = kLexiconMaxWordLetters - 1;
inline constexpr int kLexiconGroupCount = kLexiconMaxFurtherLetters + 1;  // counts 0..20
inline constexpr int kLexiconMaxCodes = 15;

// Where the key ends: the row of the length table and the state in which phoneme codes begin.
enum class KeyEnd : uint8_t {
    Letter1 = 0,  // the last letter took bits 0-4 of the last key byte
    Letter2 = 1,  // the last letter ended in bits 0-1 of the last key byte
    Full = 2,     // a whole letter triple (or no key): codes start in a fresh byte
};

// Length of an entry beyond its key bytes, by key end and phoneme count (count 0: the class-only
// entry with its letter-to-sound byte).
inline constexpr uint8_t LexiconEntryLengthTable[3][17] = {
    {0, 3, 4, 4, 5, 6, 7, 7, 8, 9, 10, 10, 11, 12, 13, 13, 14},
    {0, 2, 3, 4, 5, 5, 6, 7, 8, 8, 9, 10, 11, 11, 12, 13, 14},
    {0, 3, 4, 5, 5, 6, 7, 8, 8, 9, 10, 11, 11, 12, 13, 14, 14},
};
inline constexpr int kLexiconClassOnlyLength = 3;

// Key geometry for a count of further letters.
KeyEnd LexiconKeyEnd(int furtherLetters);
int LexiconKeyBytes(int furtherLetters);
// The mask under which the key's last byte is compared.
uint8_t LexiconKeyEndMask(KeyEnd end);
// Whole length of an entry: key bytes plus the length table's value.
int LexiconEntryLength(int furtherLetters, int codeCount);

// Packs the letters after the first ('@' = 0, 'A' = 1 .. 'Z' = 26) into `out` (cleared first).
// False when a letter is out of range or there are more than 20.
bool PackLexiconKey(const char* letters, int count, std::vector<uint8_t>& out);
// The same into a fixed buffer of kLexiconMaxKeyBytes; the byte count, or -1.
inline constexpr int kLexiconMaxKeyBytes = 14;
int PackLexiconKey(const char* letters, int count, uint8_t* out);

// Symbol of a 6-bit phoneme code, and the code of a symbol (-1 when it has none). Codes 27..32
// stand for '0'..'5'.
char LexiconCodeSymbol(uint8_t code);
int LexiconSymbolCode(char symbol);

// Reads phoneme code i (0-based) of an entry whose key ends as given, starting from the key's
// last byte at `keyLast` (for a Full key: the first byte after the key).
uint8_t ReadLexiconCode(const uint8_t* keyLast, KeyEnd end, int i);

// One entry to pack: the word (upper case, '@' for an apostrophe), its class, and either its
// stored codes as symbols (stress marks '0', '1', '2' before the phoneme they mark) or, when
// `codes` is empty, the letter-to-sound byte of a class-only entry.
struct LexiconSourceEntry {
    std::string word;
    uint8_t wordClass = 0;
    std::string codes;
    uint8_t letterToSound = 1;
};

// Appends the packed entry to `out`; false when the word or the codes cannot be stored.
bool PackLexiconEntry(const LexiconSourceEntry& entry, std::vector<uint8_t>& out);

// The packed lexicon: entry bytes and, per first letter, the start offset of each group of
// further-letter counts 0..20 plus the end of the letter's entries.
struct PackedLexicon {
    std::vector<uint8_t> bytes;
    uint32_t groups[kLexiconLetters][kLexiconGroupCount + 1] = {};
};

// Packs entries (any order; entries of one word keep their relative order). False, with the
// offending word in `failed`, when an entry cannot be stored.
bool PackLexicon(const std::vector<LexiconSourceEntry>& entries, PackedLexicon& out, std::string* failed);

// Converts a readable pronunciation (digits '1' and '2' after the vowel they stress) into stored
// codes (the digit before the vowel; a '1' on the vowel that default stress would choose anyway is
// left out). Empty result with false when the text holds a symbol that is not a phoneme.
bool PronunciationToLexiconCodes(const std::string& pronunciation, std::string& codes);

// The phoneme codes that default stress skips: the reduced vowels.
bool IsReducedVowelSymbol(char symbol);
bool IsSyllabicSymbol(char symbol);
