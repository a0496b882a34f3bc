// Whether the word after an abbreviation is a known given name or surname.
#pragma once

#include <cstdint>

#include "engine/preproc/normaliser_context.h"

// Sets accepted to 1 when word+1 is a known name; otherwise leaves it.
void IsPersonalName(NormaliserContext& context, int word, uint16_t& accepted);
