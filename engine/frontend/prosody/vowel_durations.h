// Vowel and sonorant durations: a context matrix read at a row chosen by stress, phrase end and
// word position and a column chosen by the neighbours, then corrections; the vowels of function
// words are shortened further by the rule set of their word class.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

int32_t ComputeVowelDuration(EngineContext& ctx);
int32_t ComputeSonorantDuration(EngineContext& ctx);
int32_t MatchVowelDurationRule(EngineContext& ctx, uint8_t next, bool phraseEnd, bool stressed);
