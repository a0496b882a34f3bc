// One segment of stage 5 from targets to ring bytes: PreparePhoneme (targets, rule flags, the
// phonetic rules, voicing and attenuation adjustments, the track writes), AdvanceTracks (write
// positions, boundary values, segment end mark) and ResetTrackTargets.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

void PreparePhoneme(EngineContext& ctx);
void AdvanceTracks(EngineContext& ctx);
void ResetTrackTargets(EngineContext& ctx);

// Writes the current segment of record 3's window (previous = handoff, current, next = scan):
// the start-up state step, PreparePhoneme, AdvanceTracks and the F0 carried over unvoiced
// segments. The caller has checked that the ring has room for the segment.
void WriteSegment(EngineContext& ctx);

// Bit n of a frame bitset.
bool FrameBit(const uint8_t (&bits)[32], int32_t frame);
void SetFrameBit(uint8_t (&bits)[32], int32_t frame, bool on);
