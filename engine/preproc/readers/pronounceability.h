// Whether a letter string can be pronounced; an unpronounceable one is spelled.
#pragma once

#include <cstdint>
#include <string>

#include "engine/preproc/normaliser_context.h"

// Rewrites s in place into its spelled form when it cannot be pronounced.
void SpellIfUnpronounceable(NormaliserContext& context, int w, std::string& s);
