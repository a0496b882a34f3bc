// The context's resets and the live pitch, speed and volume changes.
#include <gtest/gtest.h>

#include "engine/runtime/stage_table.h"
#include "engine/core/node_pool.h"
#include "engine/core/tests/pipeline_test_helpers.h"

namespace {

// Each test builds its own context on the heap and checks how settings spread from voiceSettings
// to the stage records and what each reset keeps. SetPitch, SetSpeed and SetVolume write through
// to the records at once. ResetPipeline then leaves those live values alone, while
// ResetVoiceDefaults puts the defaults back. The second argument of ResetPipeline decides whether
// the rings and the stage 1 state are cleared too.
TEST(EngineContext, VoiceDefaultsReachEveryRecord) {
    auto ctx = NewResetContext();
    // One mask per record, in record order. The masks are the one thing here that differs between
    // records.
    const uint32_t masks[kStageRecordCount] = {0x17, 0x06, 0x1C, 0x28, 0x3F};
    for (int i = 0; i < kStageRecordCount; ++i) {
        const StageRecord& rec = ctx->stageRecords[i];
        EXPECT_EQ(rec.speedIndex, 13);
        EXPECT_EQ(rec.pitch, 85);
        EXPECT_EQ(rec.attenuation, 0);
        EXPECT_EQ(rec.optionsN, 0x17C0u);
        EXPECT_EQ(rec.optionsA, 0x41u);
        EXPECT_EQ(rec.voice, 0);
        EXPECT_EQ(rec.phraseBoundary, 1);
        EXPECT_EQ(rec.kindMask, masks[i]);
        EXPECT_EQ(rec.first, nullptr);
    }
    EXPECT_EQ(ctx->freeNodeCount, kNodePoolSize);
    EXPECT_EQ(ctx->stage1Starved, 1);
    EXPECT_EQ(ctx->drainState, 2);
}

TEST(EngineContext, ANewContextHasAConsistentEmptyPool) {
    auto ctx = std::make_unique<EngineContext>(EngineStages());
    EXPECT_EQ(ctx->stages, &EngineStages());
    EXPECT_EQ(ctx->freeNodeCount, kNodePoolSize);
    // An empty active list is its two sentinels linked to each other, so appending works before
    // any reset has run.
    EXPECT_EQ(ctx->activeStart.next, &ctx->activeEnd);
    EXPECT_EQ(AppendInputNode(*ctx, NodeKind::Character, 'a'), &ctx->nodes[0]);
}

TEST(EngineContext, SetSpeedGivesTheIndexInAllRecords) {
    struct Case { int32_t wpm, index; };
    // The index is held to 0..25: 10 gives 0 like 50, and 400 gives 25 like 250. The requested
    // words per minute are stored unclamped.
    for (const Case c : {Case{50, 0}, Case{150, 13}, Case{250, 25}, Case{10, 0}, Case{400, 25}}) {
        auto ctx = NewResetContext();
        SetSpeed(*ctx, c.wpm);
        EXPECT_EQ(ctx->voiceSettings.speedIndex, c.index) << c.wpm;
        EXPECT_EQ(ctx->voiceSettings.wordsPerMinute, c.wpm);
        for (const StageRecord& rec : ctx->stageRecords) EXPECT_EQ(rec.speedIndex, c.index) << c.wpm;
    }
}

TEST(EngineContext, VolumeZeroMutesWithoutTouchingAttenuation) {
    auto ctx = NewResetContext();
    SetVolume(*ctx, 12);
    // Zero only sets the mute flag. The attenuation of 4 from volume 12 stays, and the next
    // nonzero volume clears the flag and sets its own attenuation.
    SetVolume(*ctx, 0);
    EXPECT_EQ(ctx->muted, 1);
    EXPECT_EQ(ctx->voiceSettings.attenuation, 4);
    for (const StageRecord& rec : ctx->stageRecords) EXPECT_EQ(rec.attenuation, 4);
    SetVolume(*ctx, 8);
    EXPECT_EQ(ctx->muted, 0);
    EXPECT_EQ(ctx->voiceSettings.attenuation, 8);
    for (const StageRecord& rec : ctx->stageRecords) EXPECT_EQ(rec.attenuation, 8);
}

TEST(EngineContext, LiveChangesSurviveAPipelineReset) {
    auto ctx = NewResetContext();
    SetPitch(*ctx, 120);
    SetSpeed(*ctx, 250);
    ResetPipeline(*ctx, 1);
    for (const StageRecord& rec : ctx->stageRecords) {
        EXPECT_EQ(rec.pitch, 120);
        EXPECT_EQ(rec.speedIndex, 25);
    }
    ResetVoiceDefaults(*ctx);
    EXPECT_EQ(ctx->stageRecords[kProsodyRecord].pitch, 85);
}

TEST(EngineContext, PartialResetKeepsTheRings) {
    auto ctx = NewResetContext();
    ctx->textRing.Put('t');
    ctx->escapeRing.Put('e');
    PutText(*ctx, "abc");
    // One byte is taken, so read is 1 and write is 3, and 'b' is the next unread byte.
    ctx->commandRing.Get();
    ctx->commandRing.lookAhead = 'a';
    ctx->stage1OptionsA = 0x61;

    ResetPipeline(*ctx, 0);
    EXPECT_EQ(ctx->textRing.write, 1u);
    EXPECT_EQ(ctx->escapeRing.write, 1u);
    EXPECT_EQ(ctx->commandRing.read, 1u);
    EXPECT_EQ(ctx->commandRing.write, 3u);
    EXPECT_EQ(ctx->commandRing.bytes[1], 'b');
    // The look-ahead byte is dropped even by a partial reset, although the ring's bytes and
    // positions stay.
    EXPECT_EQ(ctx->commandRing.lookAhead, -1);
    EXPECT_EQ(ctx->stage1OptionsA, 0x61u);
    EXPECT_EQ(ctx->stage1Starved, 0);

    ResetPipeline(*ctx, 1);
    EXPECT_EQ(ctx->textRing.write, 0u);
    EXPECT_EQ(ctx->escapeRing.write, 0u);
    EXPECT_EQ(ctx->commandRing.read, 0u);
    EXPECT_EQ(ctx->commandRing.write, 0u);
    EXPECT_EQ(ctx->stage1OptionsA, 0x41u);
    EXPECT_EQ(ctx->stage1Starved, 1);
}

}  // namespace
