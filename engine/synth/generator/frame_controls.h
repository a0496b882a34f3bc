// The frame generator: once per 10 ms frame it reads the 22 track bytes at the render position
// and computes the FrameControls (resonator coefficients, gains, pitch periods, glottal
// amplitudes) that the sample generator uses, applying the voice quality row, jitter, shimmer,
// segment end counting and the muting of long silences.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

// Word numbers of the FrameControls.
enum FrameControlWord : int {
    kFcShape = 0,
    kFcPhaseStep = 1,
    kFcF5b = 4,
    kFcF5c = 5,
    kFcF4b = 6,
    kFcF4c = 7,
    kFcF3b = 8,
    kFcF3c = 9,
    kFcF2b = 10,
    kFcF2c = 11,
    kFcNasalPoleB = 12,
    kFcNasalPoleC = 13,
    kFcF1b = 14,
    kFcF1c = 15,
    kFcAspirationGain = 16,
    kFcVoicingGain = 17,
    kFcCascadeA = 19,
    kFcParallelF5 = 20,
    kFcF5a = 21,
    kFcParallelF4 = 22,
    kFcF4a = 23,
    kFcParallelF3 = 24,
    kFcF3a = 25,
    kFcParallelF2 = 26,
    kFcF2a = 27,
    kFcBypassGain = 28,
    kFcNasalZeroGain = 29,
    kFcPeriod0 = 30,
    kFcPeriod1 = 31,
    kFcNasalZeroB = 32,
    kFcNasalZeroC = 33,
    kFcAmplitude0 = 34,
    kFcAmplitude1 = 35,
    kFcCascadeGain = 36,
    kFcSourceA = 37,
    kFcSourceB = 38,
    kFcSourceC = 39,
};

inline constexpr uint16_t kFcMuteBit = 0x80;

// Computes the next frame's controls when one is due and no computed frame waits.
void ComputeFrameControls(EngineContext& ctx);
