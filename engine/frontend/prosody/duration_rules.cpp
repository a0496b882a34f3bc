// The vowel duration rule sets of function words, selected by the vowel's word class (the
// lexicon's class of the word, copied onto its vowels by stage 3: 1 personal pronouns, 2 modals,
// 3 prepositions, 4 possessives, 5 subordinating conjunctions, 7 quantifiers, 8 negation, 9 and
// 12 forms of BE and HAVE, 10 articles and TO, 11 DO, 13 question words, 14 coordinating
// conjunctions and FOR, 15 adverbs). A rule names phonemes to match from a point before the
// vowel, flag tests and conditions, and the frames it takes off. The sets shorten reduced and
// phrase-internal function-word vowels, the strongest reduction applying to unstressed vowels
// before a following word.
#include "engine/frontend/prosody/duration_tables.h"

#include "engine/frontend/prosody/prosody_nodes.h"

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

// Articles and TO ("the", "a", "an", "to").
constexpr DurationRule kArticles[] = {
    {1, 1, "x", kNoPhraseEnd | kUnstressed, 1, kBeforeWord, 2},
    {1, 1, "x", kNoPhraseEnd, 1, kBeforeWord, 1},
    {0, 0, "", kNoPhraseEnd | kUnstressed, 1, kBeforeWord, 1},
};
// Prepositions.
constexpr DurationRule kPrepositions[] = {
    {0, 0, "", kNoPhraseEnd | kUnstressed, 1, kNextConsonantBeforeWord, 2},
    {0, 0, "", kNoPhraseEnd | kUnstressed, 0, nullptr, 1},
    {0, 0, "", kNoPhraseEnd | kStressed | kNoQuestion, 0, nullptr, 1},
};
// Conjunctions.
constexpr DurationRule kConjunctions[] = {
    {0, 0, "", kNoPhraseEnd | kUnstressed, 1, kBeforeConsonant, 2},
    {0, 0, "", kNoPhraseEnd | kUnstressed, 0, nullptr, 1},
};
// Pronouns and possessives.
constexpr DurationRule kPronouns[] = {
    {0, 0, "", kNoPhraseEnd | kUnstressed, 0, nullptr, 1},
    {0, 0, "", kNoPhraseEnd | kStressed, 1, kBeforeConsonant, 1},
};
// Modals and auxiliaries.
constexpr DurationRule kAuxiliaries[] = {
    {0, 0, "", kNoPhraseEnd | kUnstressed, 0, nullptr, 1},
    {0, 0, "", kNeedsBreakBefore | kNoPhraseEnd, 0, nullptr, 1},
};
// Quantifiers, negation, question words and adverbs.
constexpr DurationRule kGeneral[] = {
    {0, 0, "", kNoPhraseEnd | kUnstressed, 1, kBeforeVowel, 1},
    {0, 0, "", kNoPhraseEnd | kUnstressed, 0, nullptr, 1},
    {0, 0, "", kNeedsPhraseEnd | kUnstressed, 0, nullptr, 1},
};

template <int N>
constexpr DurationRuleSet Set(const DurationRule (&rules)[N]) {
    return DurationRuleSet{rules, N};
}

}  // namespace

const DurationRuleSet VowelDurationRuleSets[16] = {
    {nullptr, 0},           // 0 content words
    Set(kPronouns),         // 1 personal pronouns
    Set(kAuxiliaries),      // 2 modals
    Set(kPrepositions),     // 3 prepositions
    Set(kPronouns),         // 4 possessives
    Set(kConjunctions),     // 5 subordinating conjunctions
    {nullptr, 0},           // 6 homograph verbs (content words)
    Set(kGeneral),          // 7 quantifiers
    Set(kGeneral),          // 8 negation
    Set(kAuxiliaries),      // 9 non-finite BE and HAVE
    Set(kArticles),         // 10 articles and TO
    Set(kAuxiliaries),      // 11 DO
    Set(kAuxiliaries),      // 12 finite BE and HAVE
    Set(kGeneral),          // 13 question words and relatives
    Set(kConjunctions),     // 14 coordinating conjunctions and FOR
    Set(kGeneral),          // 15 adverbs
};
