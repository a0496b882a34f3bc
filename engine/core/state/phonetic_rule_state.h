// The state that the phonetic rule procedures carry from one segment to the next, kept inside the
// EngineContext's synthesiser state so that jobs share nothing.
#pragma once

#include <cstdint>

struct PhoneticRuleState {
    int32_t previousPlace = 0;       // place class of the previous segment (consonant rules)
    int32_t fricationExtension = 0;  // frames SetVoicingAmplitudeTargets added to AF before a sonorant
    uint8_t vowelTablesUsed = 0;     // the vowel tables wrote the current vowel's formant tracks
    uint8_t onsetTablesUsed = 0;     // the vowel tables gave the current consonant its onset formants
    int32_t vowelFrames = 0;         // frames of the current segment after its aspiration
};
