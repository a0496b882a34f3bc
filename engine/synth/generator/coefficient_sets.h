// The per-rate coefficient sets of the synthesiser (resonator radius, squared radius and cosine
// tables, nasal zero gains, source gain, nasal radius and the frame controls template) and
// SelectCoefficientSet, which picks one for the job's sample rate.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

struct SynthCoefficientSet {
    int32_t rate;
    int32_t radius[180];         // 8192 exp(-pi 4i / rate): bandwidth 4i Hz
    int32_t radiusSquared[180];  // 8192 exp(-2 pi 4i / rate)
    int32_t cosine[700];         // 16384 cos(2 pi 8i / rate): frequency 8i Hz
    int32_t nasalZeroGain[18];
    int32_t nasalZeroGainCount;
    int32_t sourceGain;
    int32_t nasalRadius;
    uint16_t frameTemplate[40];
};

const SynthCoefficientSet& CoefficientSetFor(int32_t sampleRate);

// Clears holdOutput, frameReady and frameBusy, selects the set for ctx.sampleRate and copies its
// template into the frame controls.
void SelectCoefficientSet(EngineContext& ctx);
