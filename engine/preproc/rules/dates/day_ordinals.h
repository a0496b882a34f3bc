// Day numbers after a month read as ordinals.
#pragma once

#include <cstdint>

#include "engine/preproc/normaliser_context.h"

// Rewrites text[word] as an ordinal, sets classTag "ordnl" and clears isNumber; leaves the word
// untouched when it is no day number.
void MakeDayOrdinal(NormaliserContext& context, int word);
