// Dollar amounts: $5, $5.25, $5 million, $5/hour.
#pragma once

#include <cstdint>

#include "engine/preproc/normaliser_context.h"

// text[i] begins with "$"; replacementText holds the reading so far.
void ReadMoneyAmount(NormaliserContext& context, int i);
