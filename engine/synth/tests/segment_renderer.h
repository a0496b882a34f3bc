// Direct segment rendering: a job context whose stage table holds only the synthesiser's entry
// points, a seam that hands timed Segment and Sound nodes straight to stage 5's record (as stage 4
// would), and a loop that runs stage 5 with the frame pump and the drain until the utterance is
// rendered. Used by the synthesiser's tests and the render tool.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine_context.h"

struct TimedSegment {
    char symbol;
    uint32_t frames;
    uint8_t arg;  // half the F0 in Hz
    unsigned pauseLevel = 0;
};

struct SegmentRenderer {
    explicit SegmentRenderer(uint16_t sampleRate = 11025, uint16_t format = 0);

    // Appends the segments, then a final level-3 pause, and hands them all to stage 5.
    void Feed(const std::vector<TimedSegment>& segments, bool finalPause = true);
    // Hands a sound node (g, s or t) of `frames` frames to stage 5.
    PipelineNode* FeedSound(char symbol, uint32_t frames, uint8_t arg, unsigned tone);
    // Runs stage 5, the pump and the drain until nothing is left or `maxSteps` steps ran. A hook
    // runs after every stage 5 step.
    void Run(int maxSteps = 100000, void (*afterStep)(SegmentRenderer&) = nullptr);

    std::vector<int16_t> Samples() const;  // the output as 16-bit samples (format 0)
    uint32_t FramesRendered() const;

    std::unique_ptr<EngineContext> ctx;
    std::vector<uint8_t> out;
    bool ringOverrun = false;

private:
    PipelineNode* Append(NodeKind kind, char symbol);
    void HandToStage5(PipelineNode* first, PipelineNode* last);
};

