// The frames that sound nodes repeat: the live voice frame (g), silence (s) and the tones (t),
// written straight into all 22 rings.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

extern const uint8_t SilenceParameterSet[kTrackCount];
extern const uint8_t ToneParameterTable[10][kTrackCount];
extern const uint8_t ToneAmplitudeCorrection[16];

// Writes up to min(frames, room) frames of the sound; returns the frames not written.
uint32_t WriteSoundFrames(EngineContext& ctx, const PipelineNode& node, uint8_t symbol, uint32_t frames,
                          int32_t room, bool first);
