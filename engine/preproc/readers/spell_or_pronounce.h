// Whether a word written with capitals is spelled letter by letter or pronounced: the acronym
// lists and fixed readings, the fixed names (NY, LA, US, UK), runs of capitals, the cut at a
// known network word or a change of case, and the pronounceability test for short pieces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

// Always writes handled: 1 when the reading was made, else 0 (replacementText may still have
// changed).
void SpellOrPronounceWord(NormaliserContext& context, int w, uint16_t& handled);

// The acronym lists and the fixed readings: always writes handled, 1 when one of them settled the
// word (its reading is then in replacementText).
void ApplyKnownAcronymReading(NormaliserContext& context, int w, uint16_t& handled);

// The number of the characters A to Z in s.
uint16_t CountUpperCaseLetters(std::string_view s);

// A cut of currentWordAsWritten at a network word at its start or its end. When nothing is found
// the outputs stay as they were.
struct KnownWordCut {
    uint16_t split = 0;
    uint16_t firstKnown = 0;
    uint16_t secondKnown = 0;
    std::string first;
    std::string second;
};
void SplitKnownWordPrefix(const NormaliserContext& context, KnownWordCut& cut);
void SplitKnownWordSuffix(const NormaliserContext& context, KnownWordCut& cut);
