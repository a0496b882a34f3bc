// The vowel duration rule sets of function words, selected by the vowel's word class. A rule
// names phonemes to match from a point before the vowel, flag tests and conditions, and the
// frames it takes off. The sets shorten reduced and phrase-internal function-word vowels, the
// strongest reduction applying to unstressed vowels before a following word.
#include "engine/frontend/duration_tables.h"

#include "engine/frontend/prosody_nodes.h"

namespace {

// Flag tests.
constexpr uint8_t kNeedsBreakBefore = 0x01;
constexpr uint8_t kNeedsPhraseEnd = 0x02;
constexpr uint8_t kNoPhraseEnd = 0x08;
constexpr uint8_t kNoQuestion = 0x10;
constexpr uint8_t kUnstressed = 0x20;
constexpr uint8_t kStressed = 0x40;

// Conditions: the next phoneme is a word marker / a consonant / a vowel.
constexpr DurationCondition kBeforeWord[] = {{0, 0, 0, pf::kBoundaryMark}};
constexpr DurationCondition kNextConsonantBeforeWord[] = {{3, 0, 0, pf::kBoundaryMark}};
constexpr DurationCondition kBeforeConsonant[] = {{0, 0, 0, pf::kConsonant}};
constexpr DurationCondition kBeforeVowel[] = {{0, 0, 0, pf::kVowel}};

// Class 1: articles and the like ("the", "a", "an").
constexpr DurationRule kClass1[] = {
    {1, 1, "x", kNoPhraseEnd | kUnstressed, 1, kBeforeWord, 3},
    {1, 1, "x", kNoPhraseEnd, 1, kBeforeWord, 2},
    {0, 0, "", kNoPhraseEnd | kUnstressed, 1, kBeforeWord, 2},
};
// Class 2: prepositions.
constexpr DurationRule kClass2[] = {
    {0, 0, "", kNoPhraseEnd | kUnstressed, 1, kNextConsonantBeforeWord, 3},
    {0, 0, "", kNoPhraseEnd | kUnstressed, 0, nullptr, 2},
    {0, 0, "", kNoPhraseEnd | kStressed | kNoQuestion, 0, nullptr, 1},
};
// Class 3: conjunctions.
constexpr DurationRule kClass3[] = {
    {0, 0, "", kNoPhraseEnd | kUnstressed, 1, kBeforeConsonant, 3},
    {0, 0, "", kNoPhraseEnd | kUnstressed, 0, nullptr, 2},
};
// Class 4: pronouns.
constexpr DurationRule kClass4[] = {
    {0, 0, "", kNoPhraseEnd | kUnstressed, 0, nullptr, 2},
    {0, 0, "", kNoPhraseEnd | kStressed, 1, kBeforeConsonant, 1},
};
// Class 5: auxiliaries.
constexpr DurationRule kClass5[] = {
    {0, 0, "", kNoPhraseEnd | kUnstressed, 0, nullptr, 2},
    {0, 0, "", kNeedsBreakBefore | kNoPhraseEnd, 0, nullptr, 1},
};
// Classes 7 to 15: other function words.
constexpr DurationRule kGeneral[] = {
    {0, 0, "", kNoPhraseEnd | kUnstressed, 1, kBeforeVowel, 1},
    {0, 0, "", kNoPhraseEnd | kUnstressed, 0, nullptr, 2},
    {0, 0, "", kNeedsPhraseEnd | kUnstressed, 0, nullptr, 1},
};

template <int N>
constexpr DurationRuleSet Set(const DurationRule (&rules)[N]) {
    return DurationRuleSet{rules, N};
}

}  // namespace

const DurationRuleSet VowelDurationRuleSets[16] = {
    {nullptr, 0},  Set(kClass1),   Set(kClass2),   Set(kClass3),   Set(kClass4),   Set(kClass5),
    {nullptr, 0},  Set(kGeneral),  Set(kGeneral),  Set(kGeneral),  Set(kGeneral),  Set(kGeneral),
    Set(kGeneral), Set(kGeneral),  Set(kGeneral),  Set(kGeneral),
};
