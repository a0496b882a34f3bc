// A small stand-in pipeline behind the same stage table as the engine's: stage 2 turns each
// character into a phoneme with the same symbol, stage 4 times each phoneme as a segment of a fixed
// number of frames, and stage 5 with the frame functions renders samples that tell which symbol
// and which frame of it they came from. Tests of the scheduler, the drain, index markers, jumps and
// the outputs use it to know exactly which sound lies where.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/engine_context.h"

struct FakePipelineState {
    static constexpr int32_t kRingSize = 256;

    // Settings a test may change before speaking.
    int32_t framesPerSegment = 3;
    int32_t samplesPerFrame = 4;
    int32_t ringFrames = 64;  // frames the frame ring holds, written but not yet computed

    // The frame ring: symbol of each written frame and whether it ends a segment.
    int8_t frameSymbol[kRingSize] = {};
    uint8_t frameIndex[kRingSize] = {};
    uint8_t endsSegment[kRingSize] = {};
    int32_t readyFrame = -1;     // the frame computed and waiting to be rendered
    int32_t renderedFrames = 0;  // frames rendered since the last reset
};

// The fake table; its functions find their state through AttachFakePipeline.
const PipelineStages& FakePipelineStages();
// Makes the context run the fake pipeline with this state (the state must outlive the job).
void AttachFakePipeline(EngineContext& ctx, FakePipelineState& state);

// A 16-bit sample is symbol x 256 + the frame's number within its segment; an 8-bit sample is the
// symbol itself.
int8_t FakeSampleSymbol(int16_t sample);
// One character per rendered frame: the symbols of the samples in an output buffer.
std::string DecodeFakeFrames(const uint8_t* data, uint32_t length, uint16_t outputFormat, int32_t samplesPerFrame);
