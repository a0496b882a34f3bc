// Numbers joined by slashes: fractions, mixed numbers and numeric dates.
#pragma once

#include <cstdint>
#include <string>

#include "engine/preproc/normaliser_context.h"

// Word i is followed by "/" and the number word i+1. status holds a copy of text[i+1] on entry;
// on return "DATEFLAG" (a date reading is in replacementText) or the reading of the pair.
void ReadSlashNumber(NormaliserContext& context, int i, std::string& status);

// Word i belongs to a chain of four or more numbers joined by slashes (1/4/8/16): no fraction,
// date, pair or telephone number; every slash is read.
bool InLongSlashChain(const NormaliserContext& context, int i);

// A numeric date starting at word i.
void ReadNumericDate(NormaliserContext& context, int i, uint16_t& handled);
