// Segment durations of stage 4: the entry that times the current node, the percentage rules for
// consonants, the dispatch by segment class, geminate merging, lengthening, the speaking rate and
// the pauses. Frames are 10 ms; every duration stays within 2..55 frames.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

inline constexpr int32_t kMinSegmentFrames = 2;
inline constexpr int32_t kMaxSegmentFrames = 55;
inline constexpr int32_t kNormalRateStep = 13;

void ComputeSegmentDuration(EngineContext& ctx);
int32_t ComputePercentRuleDuration(EngineContext& ctx);
int32_t ComputeSegmentDurationByClass(EngineContext& ctx, int32_t percentDuration);
int32_t ComputePauseDuration(EngineContext& ctx, int32_t frames);
int32_t ComputeShortModeDuration(EngineContext& ctx);
bool MergeGeminateConsonant(EngineContext& ctx);
int32_t ApplyLengthening(EngineContext& ctx, int32_t frames);
int32_t ApplySpeakingRate(EngineContext& ctx, int32_t frames);
void SetBoundaryLengtheningMode(EngineContext& ctx);

// The stage's speed index as a rate step 0..25.
int32_t RateStep(const EngineContext& ctx);
