// Roman numerals read as numbers where their context allows it.
#pragma once

#include <cstdint>

#include "engine/preproc/normaliser_context.h"

// Word i is tagged "roman" or is a lone i, v or x.
void ReadRomanNumeral(NormaliserContext& context, int i);
