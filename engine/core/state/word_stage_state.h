// The word stage's state (stage 3), kept inside the EngineContext: the two words in hand (the
// current word waiting for its word rules and the next word, already pronounced), the look-ahead
// cursor, the skim counter and the per-word flags of the lookup.
#pragma once

#include <cstdint>

#include "engine/core/pipeline_node.h"

struct WordStageState {
    PipelineNode* wordStart = nullptr;        // marker of the current word
    PipelineNode* wordEnd = nullptr;          // last node of the current word
    PipelineNode* nextStart = nullptr;        // marker of the word being pronounced
    PipelineNode* nextFirstLetter = nullptr;  // its first letter (then first phoneme)
    PipelineNode* nextEnd = nullptr;          // its last node
    PipelineNode* lookahead = nullptr;        // cursor of FindWordEnd
    uint32_t lookaheadCount = 0;              // nodes it has passed
    uint32_t skimCounter = 0;
    int8_t previousLastSymbol = 0;
    uint8_t reductionPending = 0;
    uint8_t emphasis = 0;
    uint8_t deemphasis = 0;
    uint8_t forceLetterToSound = 0;
    uint8_t wordClass = 0;
    uint8_t noPrefix = 0;
    uint8_t silentEAdded = 0;
    const void* matchedAffixRule = nullptr;
};
