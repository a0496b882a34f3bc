// Pitch targets of stage 4: finds the phrase's nuclear accent and the phoneme's place in the
// contour, computes its F0 from the intonation contour, stress, accent, segment class and the
// phrase-final tune, and stores half of it in the node's arg with the voice-quality mode.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

// Range factors (Q15) by voice.
inline constexpr int32_t PitchRangeByVoice[10] = {32766, 32766, 32766, 32766, 32766,
                                                  32766, 32766, 32766, 32766, 32766};

// FindAccentContext, ComputePitchTarget and then ComputeSegmentDuration on the current node.
void ComputePitchAndDuration(EngineContext& ctx);
void FindAccentContext(EngineContext& ctx);
void ComputePitchTarget(EngineContext& ctx);
void ResetIntonationState(EngineContext& ctx);
// a x b / 32767 in wide arithmetic.
int32_t ScaleQ15Pitch(int32_t a, int32_t b);
