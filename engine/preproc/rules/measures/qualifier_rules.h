// The rules of the words that qualify a unit (tags qual1 to qual4): sq., fl., troy, cu. read as
// cubic or cubed, and the temperature scales C, F and K after a degree word.
#pragma once

#include <cstdint>

#include "engine/preproc/normaliser_context.h"

// Puts "per " before candidateExpansion when the qualifier follows a slash after a unit or a
// number.
void PrefixPerToExpansion(NormaliserContext& context, int word);

void CheckQual1Abbreviation(NormaliserContext& context, int word, uint16_t& accepted);
void CheckQual2Abbreviation(NormaliserContext& context, int word, uint16_t& accepted);
void CheckQual3Abbreviation(NormaliserContext& context, int word, uint16_t& accepted);
void CheckQual4Abbreviation(NormaliserContext& context, int word, uint16_t& accepted);
