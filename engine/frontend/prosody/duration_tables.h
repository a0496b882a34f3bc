// The duration data of stage 4: inherent and minimum durations per symbol, the 38 context
// matrices (vowels, fricatives, sonorants), the rate and pause percentages, the vowel index and
// pause corrections, and the vowel duration rule sets of function words. The sources and the
// derivation of every table are described in duration_data.md.
#pragma once

#include <cstdint>

struct SegmentDuration {
    uint8_t inherent;  // frames
    uint8_t minimum;   // frames
};
// The SegmentDurationTable entry of a symbol (7-bit); symbols that are no phonemes are 0/0.
SegmentDuration SegmentDurationFor(uint8_t symbol);

inline constexpr int kDurationMatrixCount = 38;
inline constexpr int kMatrixColumns = 20;
// Matrix m: rows x 20 context codes. 160 bytes (8 rows), 240 for the nasal matrices 29 and 30.
int DurationMatrixSize(int matrix);
const uint8_t* DurationMatrix(int matrix);
// The byte at index i of matrix m, 0 when i is outside the matrix.
uint8_t DurationMatrixByte(int matrix, int index);

inline constexpr uint32_t RatePercentTable[26] = {200, 200, 200, 200, 185, 180, 175, 170, 160, 150, 140, 130, 120,
                                                  110, 105, 100, 95,  91,  87,  84,  80,  76,  72,  68,  64,  60};
inline constexpr uint32_t PausePercentTable[26] = {2200, 1700, 1300, 1000, 755, 500, 416, 350, 280,
                                                   270,  220,  162,  143,  134, 128, 122, 116, 111,
                                                   106,  102,  98,   94,   91,  88,  85,  82};

// Vowel symbol to its matrix (0..23), -1 for other symbols.
int VowelMatrixIndex(uint8_t symbol);
inline constexpr char VowelIndexOrder[] = "EiAeaowOubvIfUygkcr345@|";

// Frames taken off a vowel after a liquid or glide before pause punctuation: [stressed][matrix].
inline constexpr uint8_t VowelPauseCorrectionTable[2][24] = {
    {2, 0, 10, 0, 0, 5, 4, 6, 0, 7, 0, 2, 7, 0, 8, 10, 7, 4, 6, 0, 6, 3, 0, 0},
    {4, 0, 8, 0, 0, 7, 0, 0, 0, 9, 0, 4, 7, 0, 6, 10, 8, 4, 5, 5, 6, 3, 0, 0},
};

// Conditions and rules that shorten the vowels of function words by their word class.
struct DurationCondition {
    uint8_t type;      // 0 node has feature, 1 class equals (alternatives), 2 class differs,
                       // 3 next phoneme has feature, 4 next phoneme lacks it, 5 next phoneme is not the symbol
    uint8_t restart;   // non-zero: start again from the vowel
    uint8_t steps;     // Phoneme nodes to step forward when restarting
    uint32_t operand;  // a feature code, a word class or a symbol
};

struct DurationRule {
    uint8_t matchCount;      // phonemes to match
    uint8_t stepBack;        // nodes to step back from the vowel before matching
    const char* phonemes;
    uint8_t flagTests;       // bit 0 needs, bit 2 forbids a ',' or 'P' before the word; bit 1 needs,
                             // bit 3 forbids the phrase end; bit 4 forbids a following '?';
                             // bit 5 needs an unstressed, bit 6 a stressed syllable
    uint8_t conditionCount;
    const DurationCondition* conditions;
    uint8_t result;          // frames to subtract
};

struct DurationRuleSet {
    const DurationRule* rules;
    int count;
};
extern const DurationRuleSet VowelDurationRuleSets[16];
