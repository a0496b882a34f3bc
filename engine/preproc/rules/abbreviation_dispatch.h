// The choice of the context rule that judges a dictionary row, by the row's tag, and the
// finishing of an accepted reading.
#pragma once

#include <cstdint>

#include "engine/preproc/normaliser_context.h"

// The signature every context rule shares; accepted is 0 on entry and 1 when the row fits.
using AbbreviationRule = void (*)(NormaliserContext& context, int word, uint16_t& accepted);

// Judges the row in candidateKey, candidateExpansion and candidateTag for word; on acceptance
// writes the reading into replacementText and acceptedExpansion. accepted: 1 or 0.
void DispatchAbbreviationRule(NormaliserContext& context, int word, uint16_t& accepted);
