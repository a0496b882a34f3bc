// What the context rules ask of the words around an abbreviation: whether a neighbour exists,
// its columns (an empty, untagged word outside the paragraph), whether it counts things, and its
// bare lower-case form. Every look at a neighbour goes through these, so no rule reads outside
// the word table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

// Word n is one of the paragraph's words 1..wordCount.
inline bool WordExists(const NormaliserContext& context, int n) { return n >= 1 && n <= context.wordCount; }

// The columns of word n; outside the paragraph an empty string or 0.
const std::string& TextOf(const NormaliserContext& context, int n);
const std::string& ClassOf(const NormaliserContext& context, int n);
const std::string& TrailingOf(const NormaliserContext& context, int n);
const std::string& DelimiterOf(const NormaliserContext& context, int n);
bool IsNumberWord(const NormaliserContext& context, int n);

// The word is a number or a counting word.
bool WordCounts(const NormaliserContext& context, int n);
// The text of word n without its trailing punctuation, lower-cased.
std::string BareForm(const NormaliserContext& context, int n);
// "#" + BareForm(n) + "#", the key a word list is searched with.
std::string ListKey(const NormaliserContext& context, int n);

bool StartsWith(std::string_view text, std::string_view prefix);
bool Contains(std::string_view text, std::string_view part);
// The word stands between two "#" in the list.
bool InWordList(std::string_view list, std::string_view word);
// The text reads as a decimal integer above 0 (digits only, at least one).
bool IsPositiveInteger(std::string_view text);
// The leading digits of text as a number (0 when there are none); saturates far above any count.
long LeadingInteger(std::string_view text);
