// The letter-to-sound rules: the LetterRule format, the LetterRuleTable packed from the rule source
// at build time, the context flag words of the walk and the walk's entry points.
//
// A rule belongs to the list of the letter it converts ('@' apostrophe, 'A'..'Z', '[' morph
// boundary). It fits when its condition words match the context flag words (what was converted
// to its right), its left letters stand left of the letter, and its context pattern holds
// leftwards from the leftmost matched letter. Its output is stored in reverse (the first
// character ends up rightmost), optionally after control bytes: 0x10 merges a prefix boundary
// into the stem, and a byte whose signed value is below 16 is the syllable weight of the rule's
// vowel for the stress count.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

// A rule as stored: positions in its set's pools, never pointers, so that the packed table is
// constant data the loader maps as it stands (no relocation in any process).
struct LetterRule {
    uint32_t context;         // pattern pool: context pattern tested leftwards; empty = always
    uint16_t leftLetters;     // string pool: letters left of the letter, nearest first; "" none
    uint16_t output;          // string pool: control bytes, then phonemes in reverse order
    uint16_t conditionFlags;  // flag pair: two words tested by RuleFlagsMatch
    uint16_t resultFlags;     // flag pair: the flag words for the letters further left
};

struct LetterRuleList {
    uint32_t first;  // the list's first rule in the set's rules
    uint32_t count;
};

inline constexpr int kLetterRuleLists = 28;  // '@', 'A'..'Z', '['

// A rule table: the 28 lists over one array of rules, and the pools their positions lead into.
struct LetterRuleSet {
    const LetterRuleList* lists;  // kLetterRuleLists entries
    const LetterRule* rules;
    const char* strings;            // NUL-terminated strings
    const uint8_t* patterns;        // context patterns, each ended by its zero control byte
    const uint32_t* flagWords;      // flag pairs: pair k is words 2k and 2k + 1

    const LetterRule& Rule(const LetterRuleList& list, uint32_t i) const { return rules[list.first + i]; }
    const char* LeftLetters(const LetterRule& r) const { return strings + r.leftLetters; }
    const char* Output(const LetterRule& r) const { return strings + r.output; }
    const uint8_t* Context(const LetterRule& r) const { return patterns + r.context; }
    const uint32_t* ConditionFlags(const LetterRule& r) const { return flagWords + 2 * r.conditionFlags; }
    const uint32_t* ResultFlags(const LetterRule& r) const { return flagWords + 2 * r.resultFlags; }
};

// The packed rules of the engine (generated at build time from the rule source). The set is made
// by code on each call, so that not even its five pointers need relocating.
LetterRuleSet LetterRuleTable();

// The list of a letter symbol ('@'..'['), null for any other symbol.
const LetterRuleList* LetterRuleListFor(const LetterRuleSet& set, int8_t symbol);

// Output control bytes.
inline constexpr uint8_t kLetterOutputMergeBoundary = 0x10;
bool IsLetterOutputControl(char byte);

// Flag word bits with a fixed meaning (the rule data give the others theirs).
inline constexpr uint32_t kFlags1NothingRight = 0x0001;
inline constexpr uint32_t kFlags1StressedRight = 0x4000;
inline constexpr uint32_t kFlagsNeverStored = 0x8000;
inline constexpr uint32_t kFlags1Carried = 0x6048;  // bits 3, 6, 13 and 14 carry over consonants
inline constexpr uint32_t kFlags2BoundaryPassed = 0x0004;
inline constexpr uint32_t kFlags2NoReduction = 0x0008;  // in a result word 2: the candidate keeps its vowel
inline constexpr uint32_t kFlags2SuffixClasses = 0x1F80;
inline constexpr uint32_t kResult1KeepVowel = 0x4000;  // in a result word 1: the vowel is no candidate

// The flags2 bit of a suffix class code (2..7), 0 for any other code.
uint32_t SuffixClassBit(unsigned code);

// The walk's state for one word.
struct LetterToSoundState {
    uint32_t flags1 = kFlags1NothingRight;
    uint32_t flags2 = 0;
    uint32_t suffixBits = 0;
    uint32_t carried = 0;
    PipelineNode* candidate = nullptr;  // the last vowel inserted that may be reduced
    bool mayReduce = false;
    PipelineNode* latestVowel = nullptr;
    int consonantCount = 1;
    int syllableCount = 0;
    int pendingWeight = 0;
    bool primaryAssigned = false;
    bool syllableStressed = false;  // the syllable right of the walk position is stressed
    bool finalSyllable = true;
    bool stemStartReached = false;
    bool secondPass = false;
    int8_t previousOutput = 0;
    unsigned primaryLevel = 2;
    uint8_t stressPattern = 0;
    int patternVowels = 0;
};

bool RuleFlagsMatch(const LetterToSoundState& st, const LetterRuleSet& set, const LetterRule& rule);
// Whether the rule's left letters stand left of `letter`; `start` receives the leftmost matched
// node (the letter itself when there are none).
bool MatchLeftLetters(const EngineContext& ctx, const LetterRuleSet& set, const LetterRule& rule, PipelineNode* letter,
                      PipelineNode*& start);
void AdjustReducedVowel(EngineContext& ctx, LetterToSoundState& st, bool final);

// Converts the Letter nodes of the word being pronounced by the rules of `set`.
void ApplyLetterToSoundRulesWith(EngineContext& ctx, const LetterRuleSet& set);
