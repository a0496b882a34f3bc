// Stage 5, the parameter tracks and frame ring, the frame controls and the sample generator state,
// kept inside the EngineContext. The frame ring positions that the scheduler also reads
// (renderPosition, writeEnd, stopFrame, framesDone, framesWanted, segmentEndsRendered) stand in
// the EngineContext itself; everything else the synthesiser keeps is here.
#pragma once

#include <cstdint>

#include "engine/core/state/phonetic_rule_state.h"
#include "engine/core/state/track_mode.h"

inline constexpr int kTrackCount = 22;
inline constexpr int kRingFrames = 256;

// Track numbers, in ring order.
enum ParameterTrackId : int {
    kTrackAV = 0,
    kTrackAF = 1,
    kTrackAH = 2,
    kTrackA2 = 3,
    kTrackA3 = 4,
    kTrackA4 = 5,
    kTrackA5 = 6,
    kTrackA6 = 7,
    kTrackAB = 8,
    kTrackF1 = 9,
    kTrackF2 = 10,
    kTrackF3 = 11,
    kTrackF4 = 12,
    kTrackB1 = 13,
    kTrackB2 = 14,
    kTrackB3 = 15,
    kTrackFNZ = 16,
    kTrackF0 = 17,
    kTrackGlottalShape = 18,
    kTrackGlottalParameter = 19,
    kTrackAttenuationCode = 20,
    kTrackVoiceCode = 21,
};

// What WriteParameterTrack writes for one track of one segment (units, not ring bytes).
struct ParameterRecord {
    TrackMode mode = TrackMode::kNothing;
    int32_t leftLength = 0;
    int32_t rightLength = 0;
    int32_t length = 0;
    int32_t leftTarget = 0;
    int32_t rightTarget = 0;
    int32_t steadyTarget = 0;
};

// The words that the phonetic rules address besides the records (action target kinds 13 to 25).
struct RuleWords {
    int32_t previousClass = 0;
    int32_t segmentClass = 0;
    int32_t placeWords[2] = {};
    int32_t segmentShift = 0;
    int32_t aspirationFrames = 0;
    int32_t releaseMode = 0;
    int32_t scratch[2] = {};
    int32_t breathLevel = 0;
    int32_t aspirationLevel = 0;
    int32_t vowelTransitionFrames = 0;
    int32_t vowelOffsetTime = 0;
};

struct SynthCoefficientSet;

// The running state of the glottal source, noise source and resonators.
struct SampleGeneratorState {
    int16_t pitchCounter = 0;
    int16_t halfPeriodCounter = 0;
    int16_t periodEvent = 0;
    uint32_t glottalPhase = 0;
    uint8_t glottalFlags = 0;
    int16_t phaseStep = 0;
    int32_t closingFactor = 0;
    uint8_t alternativeClosing = 0;
    int32_t glottalAmplitude = 0;
    int16_t previousGlottal = 0;
    uint16_t noise = 43690;
    uint16_t previousNoise = 0;
    // Words latched at the start of a pitch period.
    int16_t f1b = 0, f1c = 0, cascadeGain = 0;
    int16_t f2b = 0, f2c = 0, f2a = 0;
    int16_t f3b = 0, f3c = 0, f3a = 0;
    int16_t nasalZeroB = 0, nasalZeroGain = 0;
    // Two delay words per resonator.
    int16_t delay[11][2] = {};
    int16_t previousRadiation = 0;
    int16_t previousOutput = 0;
    int32_t previousTiltInput = 0;
    // The output's high-pass that takes out its offset at 0 Hz: last input, state in Q15.
    int32_t offsetInput = 0;
    int64_t offsetState = 0;
};

struct SynthState {
    // Parameter tracks.
    uint8_t rings[kTrackCount][kRingFrames] = {};
    int32_t trackWrite[kTrackCount] = {};
    int32_t trackSegmentStart[kTrackCount] = {};
    int32_t writeMax = 0;
    uint8_t segmentEndBits[32] = {};
    uint8_t toneFrameBits[32] = {};
    ParameterRecord records[kTrackCount];

    // Stage 5.
    int32_t frameLookahead = 2;
    int32_t frameMargin = 3;
    int32_t maxTransition = 4;
    int32_t runMode = 0;
    int32_t startState = 1;
    uint8_t liveFrame[kTrackCount] = {};
    uint8_t soundFrame[kTrackCount] = {};
    uint8_t soundSymbol = 0;
    uint32_t soundFramesLeft = 0;
    uint8_t soundFirst = 0;
    uint8_t soundIdle = 1;
    uint8_t rebaseSegmentStarts = 0;  // a sound node ran: segment starts follow write positions
    uint32_t toneFrequency = 0;
    RuleWords rule;
    uint8_t ruleFlags[11] = {};
    uint8_t vowelRuleFlags[2] = {};
    int8_t nextSymbol = ' ';
    int8_t previousSymbol = ' ';
    int32_t savedF0 = 0;
    int32_t trackValue[kTrackCount] = {};
    int32_t trackWeight[kTrackCount] = {};
    int32_t nextTargets[kTrackCount] = {};
    int32_t vowelOffsetTargets[7] = {};
    int32_t releaseParams[3] = {};
    PhoneticRuleState phonetic;

    // Frame controls.
    uint16_t frameControls[40] = {};
    int32_t jitterRegister = 85;
    int32_t silentFrames = 0;

    // Sample generator.
    const SynthCoefficientSet* coefficients = nullptr;
    uint16_t frameSamples = 80;
    SampleGeneratorState generator;
};
