// A stage's window on the node list and its own copy of the voice settings. Record 0 belongs to
// stage 2, 1 to stage 3, 2 to stage 4, 3 to stage 5 and 4 to the drain.
#pragma once

#include <cstdint>

#include "engine/core/pipeline_node.h"
#include "engine/core/voice_settings.h"

// The attenuation of silence (volume 0): the output is muted where the drain meets it.
inline constexpr int32_t kSilentAttenuation = 16;

// A record's copy of the voice settings, with the speed it had before a skim episode.
struct RecordSettings : SpeechSettings {
    int32_t savedSpeedIndex = -1;     // speed before a skim episode, per stage (-1: none)
    bool operator==(const RecordSettings&) const = default;
};

struct StageRecord : RecordSettings {
    PipelineNode* first = nullptr;    // first node not yet handed on (null: empty window)
    PipelineNode* handoff = nullptr;  // first node the stage has not finished
    PipelineNode* current = nullptr;  // the stage's cursor; the executor acts here
    PipelineNode* scan = nullptr;     // next node whose kind is in kindMask
    PipelineNode* last = nullptr;     // last node handed in by the previous record
    PipelineNode* cursorA = nullptr;
    PipelineNode* cursorB = nullptr;
    uint32_t kindMask = 0;
};

inline constexpr int kStageRecordCount = 5;
enum StageRecordIndex : int {
    kTextRuleRecord = 0,
    kWordRecord = 1,
    kProsodyRecord = 2,
    kOutputRecord = 3,
    kDrainRecord = 4,
};
