// A small harness for stage 4: a fresh job context whose stage-4 window receives phoneme,
// punctuation and command nodes as stage 3 would hand them on, runs the stage until it has
// nothing left, and reads back the timed segments and the transcription.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/interface/byte_buffer.h"
#include "engine/core/engine_context.h"

struct ProsodySegment {
    char symbol;
    int frames;
    int f0;  // Hz (twice the node's arg)
    int release;
    bool stressed;
};

class ProsodyHarness {
public:
    ProsodyHarness();
    ~ProsodyHarness();

    EngineContext& ctx() { return *ctx_; }
    StageRecord& record() { return ctx_->stageRecords[kProsodyRecord]; }

    // One Phoneme node per character; a stress digit after a vowel is its stress, as in phoneme input.
    void Phonemes(const char* text);
    PipelineNode* Add(NodeKind kind, char symbol);
    PipelineNode* Command(char letter, uint32_t value, uint8_t arg = 0);
    // Sets the word class of the last word marker and copies it onto the word's vowels.
    void LastWordClass(uint8_t cls);

    void CollectTranscription();
    std::string Transcription();

    // Runs the stage until it reports no more progress.
    void Run();
    std::vector<ProsodySegment> Segments() const;
    // Segments that are not pauses, as "symbol:frames" joined by blanks.
    std::string Timing() const;
    std::vector<const PipelineNode*> Nodes(NodeKind kind) const;

private:
    std::unique_ptr<EngineContext> ctx_;
    ByteBuffer collector_;
    PipelineNode* lastMarker_ = nullptr;
};
