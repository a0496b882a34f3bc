// Numbers joined by slashes: fractions, mixed numbers and numeric dates.
#pragma once

#include <cstdint>
#include <string>

#include "engine/preproc/normaliser_context.h"

// Word i is followed by "/" and the number word i+1. status holds a copy of text[i+1] on entry;
// on return "DATEFLAG" (a date reading is in replacementText) or the reading of the pair.
void ReadSlashNumber(NormaliserContext& context, int i, std::string& status);

// A numeric date starting at word i.
void ReadNumericDate(NormaliserContext& context, int i, uint16_t& handled);
