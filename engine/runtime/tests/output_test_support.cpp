// The fake pipeline for every job of the output tests, with a stand-in transcription.
#include "engine/runtime/tests/output_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

#include "engine/runtime/interface/byte_buffer.h"
#include "engine/runtime/job_context.h"
#include "engine/core/tests/fake_pipeline.h"

namespace {

// Sets up each job context with a fake pipeline of its own and turns the samples it produces back
// into text. The two counts here are shared: RunJobsOnFakePipeline stores them, AttachFakeJob
// copies them into each new state, and DecodeSymbols divides by them. They must therefore not
// change between producing samples and decoding them. They are atomic because jobs are set up on
// worker threads as well.
std::atomic<int32_t> g_framesPerSegment{3};
std::atomic<int32_t> g_samplesPerFrame{4};

// States live to the end of the program: a worker may still use its context after a test ends.
std::mutex g_statesLock;
// A deque, because growing at the end leaves references to earlier elements valid; contexts hold
// on to theirs.
std::deque<FakePipelineState> g_states;

FakePipelineState& NewState() {
    std::lock_guard<std::mutex> lock(g_statesLock);
    return g_states.emplace_back();
}

// Stands in for stage 4's transcription: the symbol of every segment, as its first frame is
// computed.
void CollectingComputeFrame(EngineContext& ctx) {
    // The stage may return without a frame, so only a change from not ready to ready counts as a
    // new one.
    const bool wasReady = ctx.frameReady != 0;
    FakePipelineStages().computeFrameControls(ctx);
    if (wasReady || !ctx.frameReady || !ctx.collectPhonemes || ctx.transcriptionSink == nullptr) return;
    auto& st = *static_cast<FakePipelineState*>(ctx.stageTableData);
    // The mask wraps the frame number into the ring and relies on the ring size being a power of
    // two.
    const int32_t slot = st.readyFrame & (FakePipelineState::kRingSize - 1);
    // Frame index 0 opens a segment, so its later frames add no further symbol.
    if (st.frameIndex[slot] == 0) ctx.transcriptionSink(ctx, static_cast<uint8_t>(st.frameSymbol[slot]));
}

const PipelineStages& CollectingStages() {
    static const PipelineStages stages = [] {
        PipelineStages s = FakePipelineStages();
        s.computeFrameControls = CollectingComputeFrame;
        return s;
    }();
    return stages;
}

void AttachFakeJob(EngineContext& ctx) {
    FakePipelineState& state = NewState();
    state.framesPerSegment = g_framesPerSegment.load();
    state.samplesPerFrame = g_samplesPerFrame.load();
    AttachFakePipeline(ctx, state);
    // Set last, so that the collecting variant is the one in force after the attach.
    ctx.stages = &CollectingStages();
}

}  // namespace

void RunJobsOnFakePipeline(int32_t framesPerSegment, int32_t samplesPerFrame) {
    g_framesPerSegment.store(framesPerSegment);
    g_samplesPerFrame.store(samplesPerFrame);
    UseJobContextSetup(AttachFakeJob);
}

std::string DecodeSymbols(const uint8_t* data, uint32_t length, uint16_t outputFormat) {
    const std::string frames = DecodeFakeFrames(data, length, outputFormat, g_samplesPerFrame.load());
    const size_t perSegment = size_t(g_framesPerSegment.load());
    std::string symbols;
    // With 3 frames per segment, "AAABBB" is read at 0 and 3 and gives "ab"; an incomplete last
    // group still gives a symbol.
    for (size_t i = 0; i < frames.size(); i += perSegment) {
        const char c = frames[i];
        symbols.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    }
    return symbols;
}

TtsHandle OpenInstance(int32_t device, uint16_t rate, uint16_t format) {
    TtsHandle handle = 0;
    EXPECT_EQ(tts_Open(device, TTS_OPEN_FORMAT(rate, format), &handle), TTS_OK);
    return handle;
}

std::vector<uint8_t> SaveToBytes(TtsHandle handle, const char* text, uint16_t type, TtsStatus* status) {
    FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    const int fd = fileno(file);
    const TtsStatus result = tts_SaveFile(handle, fd, text, type);
    if (status != nullptr) *status = result;
    std::vector<uint8_t> bytes;
    ::lseek(fd, 0, SEEK_SET);
    uint8_t chunk[4096];
    // Reads through the descriptor the save wrote to, after rewinding it, and ends at end of file
    // or on a read error.
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    return bytes;
}
