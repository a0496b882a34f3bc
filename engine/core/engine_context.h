// The EngineContext: the whole state of one speaking job, from the input rings through the node
// pool and the five stage records to the parameter tracks and the output buffer. Every pipeline
// operation works on it; only the thread that runs the job touches it. It is large, so jobs
// allocate it on the heap.
#pragma once

#include <cstdint>

#include "engine/core/state/prosody_state.h"
#include "engine/core/state/text_rule_state.h"
#include "engine/core/state/word_stage_state.h"
#include "engine/core/state/escape_parser_state.h"
#include "engine/core/state/input_lines.h"
#include "engine/core/pipeline_node.h"
#include "engine/core/pipeline_stages.h"
#include "engine/core/state/rings.h"
#include "engine/core/settings_history.h"
#include "engine/core/stage_record.h"
#include "engine/core/voice_settings.h"
#include "engine/core/state/synth_state.h"

struct EngineContext;
struct EngineInstance;
class NormaliserReader;

// Where the drain reports an index marker (never 0). The job that sets `owner` installs a sink that
// calls the owner's IndexMarkerCallback; tests install their own.
using IndexMarkerSink = void (*)(EngineContext& ctx, uint32_t value);
// Where stage 4 writes the transcription, a byte at a time, while collectPhonemes is set. The job
// that collects installs it; tests install their own.
using TranscriptionSink = void (*)(EngineContext& ctx, uint8_t byte);

struct EngineContext {
    // A job on the given stage table (the engine's own is EngineStages, in the runtime).
    explicit EngineContext(const PipelineStages& pipeline);
    ~EngineContext() = default;
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // Which stage functions this job runs.
    const PipelineStages* stages = nullptr;

    // Frame state (the H command sets holdOutput).
    uint8_t holdOutput = 0;
    uint8_t frameReady = 0;
    uint8_t frameBusy = 0;
    uint8_t pumpInterrupted = 0;  // a full output buffer stopped the frame pump; the next step resumes it

    VoiceSettings voiceSettings;
    InputLines input;
    uint32_t stage1OptionsN = kDefaultOptionsN;
    uint32_t stage1OptionsA = kDefaultOptionsA;
    EscapeParserState parser;

    TextRuleState textRules;
    WordStageState wordStage;
    ProsodyState prosody;
    uint8_t pipelineStarved = 0;
    uint8_t shortPhraseMode = 0;
    uint8_t muted = 0;
    SynthState synth;

    // Job frame.
    uint8_t lineMode = 0;
    uint8_t inputComplete = 1;
    uint8_t readerEnabled = 0;
    uint8_t speedLocked = 0;
    uint8_t volumeLocked = 0;
    uint8_t pitchLocked = 0;
    NormaliserReader* reader = nullptr;
    EngineInstance* owner = nullptr;
    int32_t voiceQuality = 0;
    uint16_t sampleRate = 8000;
    uint16_t voice = 0;
    uint16_t outputFormat = 0;
    uint8_t textRingDrained = 1;
    uint8_t stage1Starved = 1;
    uint8_t stageReady[5] = {};
    int32_t drainState = 2;
    uint8_t resetRequested = 0;
    uint8_t flushPending = 0;
    uint32_t flushPosition = 0;
    uint32_t outLength = 0;
    uint32_t outCapacity = 16000;
    uint8_t* outData = nullptr;
    uint16_t collectPhonemes = 0;
    uint16_t renderSamples = 1;
    uint8_t spill[400] = {};
    uint16_t spillLength = 0;
    uint32_t consumedPosition = 0;
    SettingsHistory settingsHistory;  // the drain's settings changes, undone by a jump back
    TranscriptionSink transcriptionSink = nullptr;
    void* transcriptionSinkData = nullptr;  // free for the sink's own use
    IndexMarkerSink indexMarkerSink = nullptr;
    void* indexMarkerSinkData = nullptr;  // free for the sink's own use
    // Private data of a stage table other than the engine's own (a test pipeline keeps its state here).
    void* stageTableData = nullptr;

    // Node pool.
    StageRecord* currentRecord = nullptr;
    int32_t freeNodeCount = kNodePoolSize;
    StageRecord stageRecords[kStageRecordCount];
    PipelineNode freeHead, freeTail;      // free list sentinels
    PipelineNode activeStart, activeEnd;  // active list sentinels
    PipelineNode nodes[kNodePoolSize];

    // Rings.
    TextRing textRing;
    EscapeRing escapeRing;
    CommandRing commandRing;

    // Frame ring position shared by the scheduler and the frame generator.
    int32_t framesDone = 0;
    int32_t renderPosition = 0;
    int32_t stopFrame = 0;
    int32_t writeEnd = 0;
    int32_t segmentEndsRendered = 0;
    int32_t framesWanted = 0;
};

// Every VoiceSettings field to its default, flushPending cleared, then a full ResetPipeline.
void ResetVoiceDefaults(EngineContext& ctx);
// Brings the pipeline to its empty state; `full` also empties the rings and marks the input drained.
void ResetPipeline(EngineContext& ctx, int full);
// Empties the three rings and restores stage 1's option copies.
void ResetRings(EngineContext& ctx);
// Live changes posted through the interface: they take effect at once in every stage.
void SetPitch(EngineContext& ctx, int32_t hz);
void SetSpeed(EngineContext& ctx, int32_t wordsPerMinute);
void SetVolume(EngineContext& ctx, int32_t volume);
