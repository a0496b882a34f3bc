// Tagging of a newly cut word (its punctuation, flags and class), and the look-ups that the
// readers and rules share: the dictionary form of the current word, the dictionary and
// state-city rows of an initial, and whether a period after a reading ends the sentence.
#pragma once

#include "engine/preproc/normaliser_context.h"
#include "engine/preproc/tables/initial_index.h"

// Sets the flags, trailing and leading marks and class of word wordCount.
void TagNewWord(NormaliserContext& context);

// Turns currentWord into its dictionary form (punctuation off, lower case); sets
// currentWordAsWritten (case kept) and currentHadPeriod.
void StripWordPunctuation(NormaliserContext& context);

// The AbbreviationDictionary rows for the first character of currentWord (first > last when
// there are none).
void FindAbbreviationRange(const NormaliserContext& context, int& first, int& last);

// The StateCityTable rows for the lower-cased first character of placeWord.
void FindStateCityRange(const NormaliserContext& context, int& first, int& last);

// Appends to replacementText the punctuation that follows the reading of word i: a blank where
// a period, "?" or "!" ends a sentence, ". " after the paragraph's last word. A word reader
// without a handled flag.
void ResolveAbbreviationPeriod(NormaliserContext& context, int i);
