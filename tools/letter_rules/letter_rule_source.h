// The readable letter-rule source and its compiler: parses the rule language (README.md), checks
// it (phoneme symbols, well-formed patterns, a catch-all ending every list), computes the result
// flag words of the flag scheme, and holds the compiled rules both as a LetterRuleSet the engine
// code can run and as the C++ source of the packed LetterRuleTable.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/frontend/words/letter_to_sound.h"

namespace letter_rules {

// The flag scheme: the flags1 bit that names the letter just converted to the right (the leftmost
// letter a rule consumes), and the carried bits that describe the vowel the rules gave nearest to
// the right, across consonants: a full vowel (bit 3; with bit 13 a long one: a tense vowel, a
// diphthong or an r-coloured full vowel), a reduced one (bit 6: schwa, '|', '3' or a syllabic
// consonant), or a vowel letter left silent (bit 13 alone).
uint32_t RightLetterBit(char letter);  // 'A'..'Z', '@', '['; 0 for others
inline constexpr uint32_t kCarriedSilentOrLong = 0x2000;
inline constexpr uint32_t kCarriedReducedVowel = 0x0040;
inline constexpr uint32_t kCarriedFullVowel = 0x0008;

// flags2 names the letter right of the letter just converted (two to the right of the next one)
// by a two-of-eight code in bits 16..23, so that an all-bits test of one code never matches
// another: A..Z and '#' (the word end).
uint32_t SecondRightCode(char letter);
// flags2 bits 0, 1 and 4 say what the rule of the letter just converted gave: nothing, a vowel
// (perhaps merged with the following consonant, as in an r-coloured vowel), or consonants only.
inline constexpr uint32_t kOutputEmpty = 0x01;
inline constexpr uint32_t kOutputVowel = 0x02;
inline constexpr uint32_t kOutputConsonants = 0x10;
uint32_t OutputClassBit(const std::string& phonemes);
// The same code in bits 24..31 names the letter after that (three to the right of the next one).
uint32_t ThirdRightCode(char letter);

// The automatic result words of a rule that consumes `letters` (reading order) and outputs
// `phonemes` (reading order); `rightLetter` is the letter its condition names to its right ('#'
// the word end, 0 when the condition names none); keepVowels adds the no-candidate bit to rules
// with a vowel.
void SchemeResult(const std::string& letters, const std::string& phonemes, char rightLetter, char secondRight,
                  bool keepVowels, uint32_t out[2]);
// The single right letter an all-bits condition names ('#' for the word end), else 0; and the
// second right letter it names by its code, else 0.
char ConditionRightLetter(const uint32_t condition[2]);
char ConditionSecondRightLetter(const uint32_t condition[2]);

struct SourceRule {
    char letter = 0;
    std::string left;        // reading order
    std::string context;     // compiled pattern bytes (with the final zero)
    uint32_t condition[2] = {0, 0};
    std::string output;      // control bytes, then phonemes in reverse order
    uint32_t result[2] = {0, 0};
    int line = 0;
};

// Compiled rules in the engine's packed form: the pools and the rules' positions in them.
struct PackedRules {
    std::string strings;              // NUL-terminated strings, each stored once
    std::string patterns;             // context patterns, each stored once
    std::vector<uint32_t> flagWords;  // flag pairs, each stored once
    std::vector<LetterRule> rules;    // list after list
    LetterRuleList lists[kLetterRuleLists] = {};
};

// Whether the pools fit the positions of the packed form (16-bit string positions and pair indexes).
bool Fits(const PackedRules& packed);

class CompiledRules {
public:
    // Parses and checks the source text; false with messages in errors().
    bool Compile(const std::string& text);
    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<SourceRule>& rules(int list) const { return lists_[list]; }
    size_t RuleCount() const;

    // The rules packed as the engine stores them.
    PackedRules Pack() const;
    // A view the engine walk can run (valid while this object lives and is not recompiled).
    const LetterRuleSet& Set();
    // The C++ source defining LetterRuleTable; false when the pools do not fit (Fits).
    bool WriteCpp(std::ostream& out) const;

private:
    bool ParseLine(const std::string& line, int number);
    void Error(int line, const std::string& msg);

    std::vector<SourceRule> lists_[kLetterRuleLists];
    std::vector<std::string> errors_;
    bool keepVowels_ = false;
    // Storage behind Set().
    PackedRules packed_;
    LetterRuleSet set_{};
};

// Pattern, condition and output notations (exposed for tests and the derivation tool).
bool CompilePattern(const std::string& text, std::string& bytes, std::string& error);
bool CompileCondition(const std::string& text, uint32_t out[2], std::string& error);
// "r:" before the output leaves its vowel reducible even after %keep-vowels (reducible is set).
bool CompileOutput(const std::string& text, std::string& bytes, std::string& phonemes, bool& reducible,
                   std::string& error);

}  // namespace letter_rules
