// The number agreement of a unit name with the number that governs it.
#pragma once

#include <cstdint>

#include "engine/preproc/normaliser_context.h"

// Rewrites the unit name in replacementText into its plural when governingNumber and the words
// after word require it.
void InflectMeasureUnit(NormaliserContext& context, int word);
