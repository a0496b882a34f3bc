// The state that the phonetic rule procedures carry from one segment to the next, kept inside the
// EngineContext's synthesiser state so that jobs share nothing, and the entry points of the
// vowel-table, vowel-formant and boundary-target stages that the combined rules call when present.
#pragma once

#include <cstdint>

struct EngineContext;

struct PhoneticRuleExtensions {
    // Vowel tables: the table index of the current vowel (-1: none) and the writer of its tracks.
    int (*findVowelIndex)(EngineContext&) = nullptr;
    bool (*buildVowelFormantTracks)(EngineContext&, int index) = nullptr;
    void (*applyVowelFormantRules)(EngineContext&) = nullptr;  // procedure 13
    void (*setBoundaryTargets)(EngineContext&) = nullptr;      // procedure 14
    void (*applySegmentPairCases)(EngineContext&) = nullptr;
};

struct PhoneticRuleState {
    int32_t previousPlace = 0;       // place class of the previous segment (consonant rules)
    int32_t fricationExtension = 0;  // frames procedure 6 added to AF before a sonorant
    uint8_t vowelTablesUsed = 0;     // the vowel tables wrote the current vowel's formant tracks
    PhoneticRuleExtensions extensions;
};
