// Three small rules: Lat. and Long. beside a written coordinate with a hemisphere letter, the
// eras B.C. and A.D. after a year, and abbreviated given names written with a capital.
#pragma once

#include <cstdint>

#include "engine/preproc/normaliser_context.h"

void CheckLatLongAbbreviation(NormaliserContext& context, int word, uint16_t& accepted);
void CheckEraAbbreviation(NormaliserContext& context, int word, uint16_t& accepted);
void CheckFirstNameAbbreviation(NormaliserContext& context, int word, uint16_t& accepted);
