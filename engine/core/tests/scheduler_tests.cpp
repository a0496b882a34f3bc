// The scheduler and the drain through the fake pipeline: what is heard, the step results, the
// free-node thresholds, index markers timed by rendering, the output hold, flushes and the forced
// drain at the end of a job; and the engine's own table keeping text flowing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/stage_table.h"
#include "engine/runtime/input/input_feeder.h"
#include "engine/core/node_pool.h"
#include "engine/core/scheduler.h"
#include "engine/core/tests/fake_pipeline.h"
#include "engine/core/tests/pipeline_test_helpers.h"

namespace {

struct FakeJob {
    std::unique_ptr<EngineContext> ctx = std::make_unique<EngineContext>(EngineStages());
    FakePipelineState fake;
    std::vector<uint8_t> buffer;
    std::string heard;
    std::vector<int32_t> markerFrames;  // frames rendered when each marker was reported
    std::vector<uint32_t> markers;

    explicit FakeJob(uint32_t capacity = 4000, uint16_t format = 0) : buffer(capacity) {
        AttachFakePipeline(*ctx, fake);
        ctx->outData = buffer.data();
        ctx->outCapacity = capacity;
        ctx->outputFormat = format;
        ctx->indexMarkerSink = Sink;
        ctx->indexMarkerSinkData = this;
        ResetVoiceDefaults(*ctx);
    }
    static void Sink(EngineContext& ctx, uint32_t value) {
        auto* job = static_cast<FakeJob*>(ctx.indexMarkerSinkData);
        job->markers.push_back(value);
        job->markerFrames.push_back(job->fake.renderedFrames);
    }
    void Flush() {
        heard += DecodeFakeFrames(buffer.data(), ctx->outLength, ctx->outputFormat, fake.samplesPerFrame);
        ctx->outLength = 0;
    }
    // Like a job loop: steps until the end of the utterance, emptying full buffers; the last
    // result (or -1 when the step bound ran out).
    int RunToEnd(int maxSteps = 20000) {
        for (int i = 0; i < maxSteps; ++i) {
            const int result = RunPipelineStep(*ctx);
            if (result & 1) return result;
            if (ctx->outLength >= ctx->outCapacity) Flush();
        }
        return -1;
    }
};

// Takes nodes out of the pool into a list of its own until `free` remain.
struct PoolSqueeze {
    PipelineNode head, tail;
    EngineContext& ctx;
    PoolSqueeze(EngineContext& c, int32_t free) : ctx(c) {
        head.next = &tail;
        tail.prev = &head;
        head.SetKind(NodeKind::Sentinel);
        tail.SetKind(NodeKind::Sentinel);
        while (ctx.freeNodeCount > free) AllocNode(ctx, &tail, 0, NodeKind::Letter, '#');
    }
    void GiveBack(int n) {
        for (int i = 0; i < n && head.next != &tail; ++i) FreeNode(ctx, head.next, 1);
    }
};

// What the pipeline looks like, to tell whether a step changed anything.
std::string Snapshot(const EngineContext& ctx) {
    std::string s = DescribeNodes(ctx);
    for (const StageRecord& rec : ctx.stageRecords) s += rec.first ? "|+" : "|-";
    for (uint8_t r : ctx.stageReady) s += static_cast<char>('0' + r);
    return s + std::to_string(ctx.writeEnd);
}

TEST(Scheduler, TextBecomesFramesAndTheEndIsReportedTwice) {
    for (uint16_t format : {uint16_t{0}, uint16_t{2}}) {
        FakeJob job(4000, format);
        PutText(*job.ctx, "ab cd");
        EXPECT_EQ(job.RunToEnd(), 3);
        EXPECT_GT(job.ctx->outLength, 0u);
        job.Flush();
        EXPECT_EQ(RunPipelineStep(*job.ctx), 1);
        EXPECT_EQ(job.heard, "aaabbb   cccddd");
        EXPECT_EQ(job.ctx->freeNodeCount, kNodePoolSize);
    }
}

TEST(Scheduler, AFullBufferEndsTheStepInsideASegment) {
    FakeJob job(2 * 8);  // two frames of four 16-bit samples
    PutText(*job.ctx, "ab");
    int result = 0;
    for (int i = 0; i < 100 && result == 0; ++i) result = RunPipelineStep(*job.ctx);
    ASSERT_EQ(result, 2);
    EXPECT_EQ(job.ctx->outLength, 16u);
    EXPECT_EQ(job.ctx->spillLength, 0u);
    EXPECT_EQ(job.ctx->frameReady, 1);  // the third frame of a waits for the next buffer
    job.Flush();
    EXPECT_EQ(job.heard, "aa");
    EXPECT_EQ(job.RunToEnd(), 1);  // the last buffer was full and emptied before the end
    job.Flush();
    EXPECT_EQ(job.heard, "aaabbb");
    EXPECT_EQ(job.ctx->spillLength, 0u);
}

TEST(Scheduler, EachStageRunsOnlyWithRoomForItsWorstStep) {
    struct Case { int flag; int32_t room; };  // the input flag of the stage and its room
    for (const Case c : {Case{-1, 16}, Case{0, 38}, Case{1, 38}, Case{2, 106}}) {
        FakeJob job;
        PutText(*job.ctx, "ab");
        if (c.flag >= 0) {
            for (int i = 0; i < 10 && !job.ctx->stageReady[c.flag]; ++i) RunPipelineStep(*job.ctx);
            ASSERT_TRUE(job.ctx->stageReady[c.flag]);
        }
        PoolSqueeze squeeze(*job.ctx, c.room - 1);
        const std::string before = Snapshot(*job.ctx);
        EXPECT_EQ(RunPipelineStep(*job.ctx), 0) << c.room;
        EXPECT_EQ(Snapshot(*job.ctx), before) << c.room;
        squeeze.GiveBack(1);
        EXPECT_EQ(RunPipelineStep(*job.ctx), 0) << c.room;
        EXPECT_NE(Snapshot(*job.ctx), before) << c.room;
    }
}

TEST(Scheduler, IndexMarkerWaitsForTheLastFrameOfTheWordBeforeIt) {
    for (uint32_t capacity : {4000u, 2u * 8u}) {
        FakeJob job(capacity);
        PutText(*job.ctx, "ab");
        PutCommand(*job.ctx, 'i', {7});
        PutText(*job.ctx, " cd");
        PutCommand(*job.ctx, 'i', {0});
        job.RunToEnd();
        job.Flush();
        EXPECT_EQ(job.heard, "aaabbb   cccddd");
        EXPECT_EQ(job.markers, std::vector<uint32_t>{7}) << capacity;
        EXPECT_EQ(job.markerFrames, std::vector<int32_t>{6}) << capacity;  // the frames of a and b
        EXPECT_EQ(job.ctx->consumedPosition, 8u);  // the z node after the blank
    }
}

TEST(Scheduler, HeldOutputLetsStageFiveRunWithoutRendering) {
    FakeJob job;
    PutText(*job.ctx, "abc");
    job.ctx->holdOutput = 1;
    for (int i = 0; i < 10 && job.ctx->writeEnd == 0; ++i) EXPECT_EQ(RunPipelineStep(*job.ctx), 0);
    EXPECT_EQ(job.ctx->writeEnd, 3);
    EXPECT_EQ(job.ctx->outLength, 0u);
    EXPECT_EQ(job.ctx->holdOutput, 1);
}

TEST(Scheduler, AHoldThatWouldStallThePipelineIsReleased) {
    // A frame ring too small for the text, a text whose frames are all written while held, and a
    // text whose commands fill the pool behind an unrendered segment.
    struct Case { int32_t ringFrames; int commands; const char* heard; };
    for (const Case c : {Case{4, 0, "aaabbbcccdddeeefffggghhh"}, Case{64, 0, "aaabbbcccdddeeefffggghhh"}, Case{64, 550, "aaabbb"}}) {
        FakeJob job;
        job.fake.ringFrames = c.ringFrames;
        if (c.commands) {
            PutText(*job.ctx, "a");
            for (int i = 0; i < c.commands; ++i) PutCommand(*job.ctx, 'p', {100});
            PutText(*job.ctx, "b");
        } else {
            PutText(*job.ctx, "abcdefgh");
        }
        job.ctx->holdOutput = 1;
        EXPECT_EQ(job.RunToEnd(5000), 3) << c.ringFrames << " " << c.commands;
        job.Flush();
        EXPECT_EQ(job.ctx->holdOutput, 0);
        EXPECT_EQ(job.heard, c.heard);
    }
}

TEST(Scheduler, FinishDrainReportsTheLastMarkers) {
    FakeJob job;
    PutText(*job.ctx, "ab");
    PutCommand(*job.ctx, 'i', {5});
    job.ctx->holdOutput = 1;  // nothing is rendered, so the drain waits at the first segment
    for (int i = 0; i < 50 && !(job.ctx->writeEnd == 6 && !job.ctx->stageReady[3]); ++i) RunPipelineStep(*job.ctx);
    ASSERT_EQ(job.ctx->writeEnd, 6);
    EXPECT_EQ(job.ctx->drainState, 0);
    EXPECT_TRUE(job.markers.empty());
    FinishDrain(*job.ctx);
    EXPECT_EQ(job.ctx->drainState, 2);
    EXPECT_EQ(job.markers, std::vector<uint32_t>{5});
    EXPECT_EQ(job.ctx->freeNodeCount, kNodePoolSize);
}

TEST(Scheduler, FlushCommandResetsThePipelineWhenItReachesTheDrain) {
    FakeJob job;
    PutText(*job.ctx, "ab");
    PutCommand(*job.ctx, 'x', {});
    PutText(*job.ctx, "cd");
    EXPECT_EQ(job.RunToEnd(), 3);
    job.Flush();
    EXPECT_EQ(job.heard, "aaabbb");
    EXPECT_EQ(job.ctx->freeNodeCount, kNodePoolSize);
    EXPECT_EQ(job.ctx->commandRing.write, 0u);
    EXPECT_EQ(job.ctx->resetRequested, 0);
}

TEST(Scheduler, TextWithAMarkerFromTheParserToTheSound) {
    FakeJob job;
    FeedString(*job.ctx, "say\x1b[7i hi");
    EXPECT_EQ(job.RunToEnd(), 3);
    job.Flush();
    // The end marker's clause command closes the text with a boundary, then the two blanks.
    EXPECT_EQ(job.heard, "sssaaayyy   hhhiii]]]      ");
    EXPECT_EQ(job.markers, std::vector<uint32_t>{7});
    EXPECT_EQ(job.markerFrames, std::vector<int32_t>{9});
    EXPECT_EQ(job.ctx->freeNodeCount, kNodePoolSize);
}

TEST(Scheduler, InterleavedJobsShareNothing) {
    FakeJob first(2 * 8), second(3 * 8);
    second.fake.framesPerSegment = 2;
    PutText(*first.ctx, "ab cd");
    PutText(*second.ctx, "xyz");
    int done = 0;
    for (int i = 0; i < 2000 && done != 3; ++i) {
        for (FakeJob* job : {&first, &second}) {
            const int bit = job == &first ? 1 : 2;
            if (done & bit) continue;
            const int result = RunPipelineStep(*job->ctx);
            if (job->ctx->outLength >= job->ctx->outCapacity || (result & 1)) job->Flush();
            if (result & 1) done |= bit;
        }
    }
    EXPECT_EQ(first.heard, "aaabbb   cccddd");
    EXPECT_EQ(second.heard, "xxyyzz");
}

TEST(Scheduler, EngineTableKeepsTextFlowingToTheDrain) {
    auto ctx = std::make_unique<EngineContext>(EngineStages());
    std::vector<uint8_t> buffer(16000);
    ctx->outData = buffer.data();
    ctx->outCapacity = static_cast<uint32_t>(buffer.size());
    ResetVoiceDefaults(*ctx);
    std::vector<uint32_t> markers;
    ctx->indexMarkerSink = [](EngineContext& c, uint32_t v) { static_cast<std::vector<uint32_t>*>(c.indexMarkerSinkData)->push_back(v); };
    ctx->indexMarkerSinkData = &markers;
    PutText(*ctx, "ab ");
    PutCommand(*ctx, 'i', {3});
    PutText(*ctx, "cd");
    PutCommand(*ctx, 'i', {0});  // the end marker of every text
    PutCommand(*ctx, 'C', {});
    PutText(*ctx, "  ");
    int result = 0;
    for (int i = 0; i < 100000 && !(result & 1); ++i) {
        result = RunPipelineStep(*ctx);
        if (ctx->outLength >= ctx->outCapacity) ctx->outLength = 0;
    }
    ASSERT_TRUE(result & 1);
    if (ctx->drainState == kDrainWaiting) FinishDrain(*ctx);
    EXPECT_EQ(markers, std::vector<uint32_t>{3});
    EXPECT_EQ(ctx->freeNodeCount, kNodePoolSize);
}

}  // namespace
