// Whether the word before a state or province abbreviation is one of its cities.
#pragma once

#include <cstdint>

#include "engine/preproc/normaliser_context.h"

// isPlace := 1 when the word before is a city of the state or province in candidateExpansion,
// else 0. Writes placeWord := candidateExpansion.
void TestPreviousWordIsPlace(NormaliserContext& context, int word, uint16_t& isPlace);
