// Fricative and stop durations: the fricatives F, X, S, s and Z read a context matrix, the other
// fricatives, the aspirates and the stops take their frames from decision rules over the same
// neighbours; the stop rules also set the release length of P, T and K.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

int32_t ComputeFricativeDuration(EngineContext& ctx);
int32_t ComputeStopDuration(EngineContext& ctx);
