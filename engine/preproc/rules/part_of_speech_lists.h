// The word lists by part of speech that the measure, street and title rules consult: function
// words, pronouns, prepositions, adverbs and verbs. A word is a member when "#" + word + "#"
// stands in a list; callers pass it lower-cased and without its trailing punctuation.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

inline constexpr int kPartOfSpeechListCount = 24;

// The 24 lists, numbered 1..24 as the rules refer to them (index 0 is list 1); "#" lists.
extern const std::array<std::string_view, kPartOfSpeechListCount> PartOfSpeechLists;

// Whether the word is in one of the lists first..last (1-based, inclusive).
bool InPartOfSpeechLists(std::string_view word, int first = 1, int last = kPartOfSpeechListCount);

// The money reader's own reading of the lists: "creat" is a member too, and "goes" is not.
bool InMoneyPartOfSpeechLists(std::string_view word);
