// The rule of the time zone abbreviations (tag time): EST, PDT, GMT ... read as the zone's name
// only right after a clock time.
#pragma once

#include <cstdint>

#include "engine/preproc/normaliser_context.h"

void CheckTimeZoneAbbreviation(NormaliserContext& context, int word, uint16_t& accepted);
