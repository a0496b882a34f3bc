// The nouns an amount or a measure stands before as a modifier: a 5 dollar bill, a 5 ft pole,
// a 10 minute walk. Before one of these the dollar word and the unit stay singular; before any
// other word (yesterday, total, butter) they are plural.
#pragma once

#include <string_view>

// Whether word (lower case, without trailing punctuation) is such a noun, singular or plural.
bool IsModifiedNoun(std::string_view word);
