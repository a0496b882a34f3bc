// Whether a word is spelled letter by letter or pronounced: acronym lists, case, known parts.
#pragma once

#include <cstdint>

#include "engine/preproc/normaliser_context.h"

// Always writes handled: 1 when the reading was made, else 0 (replacementText may still have
// changed).
void SpellOrPronounceWord(NormaliserContext& context, int w, uint16_t& handled);
