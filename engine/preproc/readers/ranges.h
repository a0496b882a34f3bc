// Ranges between two numbers or tagged words: "to", or "and" after "between".
#pragma once

#include <cstdint>
#include <string>

#include "engine/preproc/normaliser_context.h"

// A range at word i ended by "-" or followed by a "-" word, with units.
void ReadRangeWithUnits(NormaliserContext& context, int i, uint16_t& handled);

// A range whose first word carries a range tag.
void DetectTaggedRange(NormaliserContext& context, int i, uint16_t& handled);

// A range of two numbers; the caller appends the range word.
void DetectNumberRange(NormaliserContext& context, int i, uint16_t& handled);

// The range word after the first member: " and" when a word beginning with "betw" stands up to
// four words before word i, else " to".
std::string RangeWord(const NormaliserContext& context, int i);
