// The reading of a number word: dispatches it to the date, fraction, telephone, range and
// digit-group readers, and reads plain numbers, measures and feet-and-inches marks.
#pragma once

#include <cstdint>

#include "engine/preproc/normaliser_context.h"

// Word i is a number. afterFootMark (owned here) and quotationOpen run through the paragraph;
// replacementText is written out for word i afterwards in every case.
void ReadNumericWord(NormaliserContext& context, int i, uint16_t& afterFootMark, uint16_t& quotationOpen);
