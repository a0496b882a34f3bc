// The sample generator: the glottal pulse and noise sources, the cascade of resonators with the
// nasal pole and zero, the parallel frication branch, radiation and tilt, and the encoding of
// each sample into the output buffer in the job's format.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

int16_t GlottalPulseEntry(int i);  // the 256-entry half-cosine pulse table
extern const int16_t GlottalShapeTable[32];
extern const int32_t VoiceTiltTable[10];

// Appends frameSamples samples rendered from ctx.synth.frameControls.
void RenderFrame(EngineContext& ctx);
// Clears the generator state for ctx.sampleRate.
void ResetSynthState(EngineContext& ctx);
