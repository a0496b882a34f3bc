// Navy and army rating codes read as their titles.
#pragma once

#include <cstdint>

#include "engine/preproc/normaliser_context.h"

// handled stays 0 when the word is no rating code.
void ExpandMilitaryRating(NormaliserContext& context, int word, uint16_t& handled);
