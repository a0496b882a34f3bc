// Runs the engine's letter-to-sound walk on one word outside the pipeline: builds the word's
// nodes (a marker, Letter nodes and, for a word whose stem a lexicon found, the stem's Phoneme
// nodes), sets the word stage's cursors as the lookup leaves them, and renders the result.
// Used by the evaluation tool and the tests.
#pragma once

#include <memory>
#include <string>

#include "engine/frontend/words/letter_to_sound.h"

struct LtsWord {
    std::string letters;        // the word's letters before the stem, or the whole word ('@', '[' allowed)
    std::string stemPhonemes;   // a stem found in a lexicon: phonemes, '1'/'2' after a stressed vowel
    std::string suffixLetters;  // letters after the stem (usually starting with '[')
    unsigned suffixClass = 0;   // the suffix class code kept in WordStage.noPrefix
    uint8_t stressPattern = 0;  // WordStage.forceLetterToSound
};

class LtsRunner {
public:
    LtsRunner();
    ~LtsRunner();
    // The word's phonemes, each stressed vowel followed by '1' (primary) or '2' (secondary).
    std::string Pronounce(const LetterRuleSet& set, const LtsWord& word);

private:
    std::unique_ptr<EngineContext> ctx_;
};

// The phonemes of a rendering without stress digits and '[' boundaries.
std::string StripStress(const std::string& rendered);
// Index (among vowels, left to right) of the primary stressed vowel, -1 when none.
int PrimaryVowelIndex(const std::string& rendered);
