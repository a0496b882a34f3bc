// The command executor, stage by stage: settings in each record, the locks, skim episodes,
// the nodes stage 2 inserts, the sounds of stage 4 and what only the drain does.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/command_executor.h"
#include "engine/core/node_pool.h"
#include "engine/core/tests/pipeline_test_helpers.h"

namespace {

// AppendInputNode puts the node at the end of the list, so nodes stand in the order of the calls.
// The result is written to without a null test, so the pool must still have a free node when this
// is called.
PipelineNode* Command(EngineContext& ctx, char letter, uint32_t value = 0, uint8_t arg = 0) {
    PipelineNode* node = AppendInputNode(ctx, NodeKind::Command, static_cast<int8_t>(letter));
    node->value = value;
    node->arg = arg;
    return node;
}

// Executes the node as the stage of record `index` would.
int ExecuteAt(EngineContext& ctx, int index, PipelineNode* node) {
    // Every cursor and the window's end are set to the one node, whatever the record held before.
    // A test can therefore run the same node again, or hand it to several stages in turn.
    StageRecord& rec = ctx.stageRecords[index];
    rec.first = rec.handoff = rec.current = rec.scan = node;
    rec.last = node;
    // ExecuteCommandNode gets no stage argument; this pointer tells it whose record to act on, so
    // it must be set before the call.
    ctx.currentRecord = &rec;
    const int result = ExecuteCommandNode(ctx, node);
    ctx.currentRecord = nullptr;
    return result;
}

// The sink is a plain function, so the object reaches it through indexMarkerSinkData, which must
// point to a Markers before a marker is reported.
struct Markers {
    std::vector<uint32_t> values;
    static void Sink(EngineContext& ctx, uint32_t value) { static_cast<Markers*>(ctx.indexMarkerSinkData)->values.push_back(value); }
};

TEST(CommandExecutor, VoiceSetsPitchAndSpeedUnlessLocked) {
    struct Case { uint8_t speedLocked, pitchLocked; int32_t pitch, speed; };
    // Voice 5 brings pitch 89 and speed 9. The record starts with 130 and 20, so each number
    // expected shows whether the voice wrote the setting or its lock kept it.
    for (const Case c : {Case{0, 0, 89, 9}, Case{1, 0, 89, 20}, Case{0, 1, 130, 9}}) {
        auto ctx = NewResetContext();
        ctx->speedLocked = c.speedLocked;
        ctx->pitchLocked = c.pitchLocked;
        StageRecord& rec = ctx->stageRecords[kProsodyRecord];
        rec.speedIndex = 20;
        rec.pitch = 130;
        EXPECT_EQ(ExecuteAt(*ctx, kProsodyRecord, Command(*ctx, 'V', 5)), 1);
        EXPECT_EQ(rec.voice, 5);
        EXPECT_EQ(rec.pitch, c.pitch);
        EXPECT_EQ(rec.speedIndex, c.speed);
        EXPECT_EQ(ctx->voice, 0);  // only stage 5 changes the voice in effect
    }
    // The same command in the output record does reach ctx->voice, while the text-rule record
    // keeps its own voice 0.
    auto ctx = NewResetContext();
    ExecuteAt(*ctx, kOutputRecord, Command(*ctx, 'V', 7));
    EXPECT_EQ(ctx->voice, 7);
    EXPECT_EQ(ctx->stageRecords[kOutputRecord].pitch, 203);
    EXPECT_EQ(ctx->stageRecords[kTextRuleRecord].voice, 0);
}

TEST(CommandExecutor, SettingsOfEveryStage) {
    // The arg byte is the high part of a P value: 3 with arg 1 gives 1 * 256 + 3 = 259. A p of 100
    // is stored as 200.
    struct Case { char letter; uint32_t value; uint8_t arg; int32_t StageRecord::*field; int32_t expected; };
    const Case cases[] = {
        {'I', 2, 0, &StageRecord::inputMode, 2},        {'P', 0, 0, &StageRecord::phraseBoundary, 0},
        {'P', 3, 1, &StageRecord::phraseBoundary, 259}, {'p', 100, 0, &StageRecord::pitch, 200},
        {'r', 25, 0, &StageRecord::speedIndex, 25},    {'v', 2, 0, &StageRecord::speedIndex, 2},
        {'a', 7, 0, &StageRecord::attenuation, 7},     {'a', 16, 0, &StageRecord::attenuation, 16},
    };
    // The output record is left out because it stores 100, not 16, for an attenuation of 16, which
    // the last case would reject.
    for (int index : {kTextRuleRecord, kWordRecord, kProsodyRecord, kDrainRecord}) {
        for (const Case& c : cases) {
            auto ctx = NewResetContext();
            ExecuteAt(*ctx, index, Command(*ctx, c.letter, c.value, c.arg));
            EXPECT_EQ(ctx->stageRecords[index].*c.field, c.expected) << c.letter << c.value << " in " << index;
            // Picks a record that did not run the command. It must still hold the StageRecord
            // defaults, which shows that a setting changes in the executing stage's copy alone.
            const int other = index == kWordRecord ? kTextRuleRecord : kWordRecord;
            EXPECT_EQ(ctx->stageRecords[other].*c.field, StageRecord{}.*c.field) << c.letter;
        }
        auto ctx = NewResetContext();
        ExecuteAt(*ctx, index, Command(*ctx, 'A', 0x21, 0x01));
        ExecuteAt(*ctx, index, Command(*ctx, 'N', 0xC1, 0x17));
        EXPECT_EQ(ctx->stageRecords[index].optionsA, 0x121u);
        EXPECT_EQ(ctx->stageRecords[index].optionsN, 0x17C1u);
        // The operands of D and F name the bits that stay, not those to clear: 0x121 with 0x001
        // leaves 0x001, and 0x17C1 with 0x07C0 leaves 0x07C0. Taken as bits to clear, they would
        // leave 0x120 and 0x1001.
        ExecuteAt(*ctx, index, Command(*ctx, 'D', 0x01, 0x00));
        ExecuteAt(*ctx, index, Command(*ctx, 'F', 0xC0, 0x07));
        EXPECT_EQ(ctx->stageRecords[index].optionsA, 0x01u);
        EXPECT_EQ(ctx->stageRecords[index].optionsN, 0x07C0u);
    }
}

TEST(CommandExecutor, LocksKeepTheLiveSettings) {
    auto ctx = NewResetContext();
    ctx->speedLocked = ctx->volumeLocked = ctx->pitchLocked = 1;
    // Both letters write speedIndex, so one lock has to stop both. The 13, 85 and 0 expected below
    // are the values after a reset, and each differs from what its command would store.
    for (char letter : {'r', 'v'}) ExecuteAt(*ctx, kWordRecord, Command(*ctx, letter, 3));
    ExecuteAt(*ctx, kWordRecord, Command(*ctx, 'p', 100));
    ExecuteAt(*ctx, kWordRecord, Command(*ctx, 'a', 9));
    const StageRecord& rec = ctx->stageRecords[kWordRecord];
    EXPECT_EQ(rec.speedIndex, 13);
    EXPECT_EQ(rec.pitch, 85);
    EXPECT_EQ(rec.attenuation, 0);
}

TEST(CommandExecutor, AttenuationSixteenSilencesStageFive) {
    auto ctx = NewResetContext();
    // Set beforehand to show both effects in this stage: a 16 leaves the flag as it is, and a 4
    // clears it.
    ctx->muted = 1;
    ExecuteAt(*ctx, kOutputRecord, Command(*ctx, 'a', 16));
    EXPECT_EQ(ctx->stageRecords[kOutputRecord].attenuation, 100);
    EXPECT_EQ(ctx->muted, 1);
    ExecuteAt(*ctx, kOutputRecord, Command(*ctx, 'a', 4));
    EXPECT_EQ(ctx->stageRecords[kOutputRecord].attenuation, 4);
    EXPECT_EQ(ctx->muted, 0);
}

// Where the sound of an a 16 command is, the drain mutes the output: stage 5 meets the command
// ahead of the sound before it, and its attenuation alone leaves some sound. Any other value
// lets the sound back; a live volume change (locked) is not undone.
TEST(CommandExecutor, TheDrainMutesAtAttenuationSixteenAndUnmutesAtAnyOther) {
    auto ctx = NewResetContext();
    ExecuteAt(*ctx, kOutputRecord, Command(*ctx, 'a', 16));
    EXPECT_EQ(ctx->muted, 0);
    ExecuteAt(*ctx, kDrainRecord, Command(*ctx, 'a', 16));
    EXPECT_EQ(ctx->muted, 1);
    // The drain's record keeps the 16 itself, which is kSilentAttenuation, where the output record
    // would hold 100.
    EXPECT_EQ(ctx->stageRecords[kDrainRecord].attenuation, 16);
    ExecuteAt(*ctx, kDrainRecord, Command(*ctx, 'a', 8));
    EXPECT_EQ(ctx->muted, 0);
    EXPECT_EQ(ctx->stageRecords[kDrainRecord].attenuation, 8);

    // The lock works in both directions: a 16 does not mute, and a 0 does not lift a mute. The
    // flag is set by hand in between because the locked command leaves it at 0.
    ctx->volumeLocked = 1;
    ExecuteAt(*ctx, kDrainRecord, Command(*ctx, 'a', 16));
    EXPECT_EQ(ctx->muted, 0);
    ctx->muted = 1;
    ExecuteAt(*ctx, kDrainRecord, Command(*ctx, 'a', 0));
    EXPECT_EQ(ctx->muted, 1);
}

TEST(CommandExecutor, SkimEpisodesRestoreEachStagesOwnSpeed) {
    auto ctx = NewResetContext();
    StageRecord& rules = ctx->stageRecords[kTextRuleRecord];
    StageRecord& word = ctx->stageRecords[kWordRecord];
    rules.speedIndex = 20;
    word.speedIndex = 8;
    // The value is the skim level and arg the speed during the episode. The record goes from 20 to
    // 16 and keeps the 20 in savedSpeedIndex.
    ExecuteAt(*ctx, kTextRuleRecord, Command(*ctx, 'f', 2, 16));
    EXPECT_EQ(rules.speedIndex, 16);
    EXPECT_EQ(rules.skimLevel, 2);
    ExecuteAt(*ctx, kTextRuleRecord, Command(*ctx, 'f', 3, 13));  // a deeper level keeps the first saved speed
    ExecuteAt(*ctx, kWordRecord, Command(*ctx, 'f', 2, 8));
    // Level 0 ends the episode and the saved speed wins over arg: the result is 20, not 13. Had
    // the deeper level saved again, it would be 16.
    ExecuteAt(*ctx, kTextRuleRecord, Command(*ctx, 'f', 0, 13));
    EXPECT_EQ(rules.speedIndex, 20);
    EXPECT_EQ(rules.skimLevel, 0);
    ExecuteAt(*ctx, kWordRecord, Command(*ctx, 'f', 0, 13));
    EXPECT_EQ(word.speedIndex, 8);
}

TEST(CommandExecutor, IndexMarkersAreReportedByTheDrainOnly) {
    auto ctx = NewResetContext();
    Markers markers;
    ExecuteAt(*ctx, kDrainRecord, Command(*ctx, 'i', 7));  // no sink: nothing happens
    ctx->indexMarkerSink = Markers::Sink;
    ctx->indexMarkerSinkData = &markers;
    ExecuteAt(*ctx, kDrainRecord, Command(*ctx, 'i', 0));  // the end marker of every text
    ExecuteAt(*ctx, kOutputRecord, Command(*ctx, 'i', 9));
    ExecuteAt(*ctx, kDrainRecord, Command(*ctx, 'i', 0x01020304));
    ExecuteAt(*ctx, kDrainRecord, Command(*ctx, 'i', 7));
    // The 7 executed before the sink was set is not delivered later, and neither the 0 nor the
    // output stage's 9 appears. The large value arrives with all four bytes.
    EXPECT_EQ(markers.values, (std::vector<uint32_t>{0x01020304, 7}));
}

TEST(CommandExecutor, DrainRecordsPositionAndFlushes) {
    auto ctx = NewResetContext();
    // Starts above 0 so that the 0 expected at the end proves that the drain's x cleared it.
    ctx->flushPosition = 55;
    ExecuteAt(*ctx, kTextRuleRecord, Command(*ctx, 'z', 321));
    EXPECT_EQ(ctx->consumedPosition, 0u);
    ExecuteAt(*ctx, kDrainRecord, Command(*ctx, 'z', 321));
    EXPECT_EQ(ctx->consumedPosition, 321u);  // z values are ring positions, above one byte
    ExecuteAt(*ctx, kWordRecord, Command(*ctx, 'x'));
    EXPECT_EQ(ctx->resetRequested, 0);
    ExecuteAt(*ctx, kDrainRecord, Command(*ctx, 'x'));
    EXPECT_EQ(ctx->resetRequested, 1);
    EXPECT_EQ(ctx->flushPosition, 0u);
}

TEST(CommandExecutor, StageTwoClosesClausesAndFollowsFlushesWithAClause) {
    auto ctx = NewResetContext();
    PipelineNode* x = Command(*ctx, 'x');
    ExecuteAt(*ctx, kTextRuleRecord, x);
    EXPECT_EQ(DescribeNodes(*ctx), "<x><C>");
    // The new C is linked behind x, which was the window's last node, so `last` has to move on to
    // it or the clause would lie outside the stage's window.
    EXPECT_EQ(ctx->stageRecords[kTextRuleRecord].last, x->next);
    ExecuteAt(*ctx, kTextRuleRecord, x->next);
    EXPECT_EQ(DescribeNodes(*ctx), "<x>{]}<C>");
    // The inserted node now stands between x and C, hence two steps to reach C. The word stage
    // adds nothing to the list for the same command.
    ExecuteAt(*ctx, kWordRecord, x->next->next);
    EXPECT_EQ(DescribeNodes(*ctx), "<x>{]}<C>");
}

TEST(CommandExecutor, StageTwoWaitsWhenThePoolIsEmpty) {
    auto ctx = NewResetContext();
    PipelineNode* c = Command(*ctx, 'C');
    while (ctx->freeNodeCount > 0) Command(*ctx, 'N');
    // Closing the clause needs a node and none is free, so the result is 0 and nothing stands
    // before C. The command is untouched and can be executed again once nodes return.
    EXPECT_EQ(ExecuteAt(*ctx, kTextRuleRecord, c), 0);
    EXPECT_EQ(c->prev, &ctx->activeStart);
}

TEST(CommandExecutor, StageFourMakesSoundsAndStopsAtThem) {
    auto ctx = NewResetContext();
    for (char letter : {'g', 's', 't'}) {
        PipelineNode* node = Command(*ctx, letter, 50);
        ExecuteAt(*ctx, kWordRecord, node);
        EXPECT_EQ(node->Kind(), NodeKind::Command);
        // The first run turns the node into a Sound in place and returns 1. The second finds the
        // Sound and returns 0, which holds stage four there, while the output stage passes it with
        // 1.
        EXPECT_EQ(ExecuteAt(*ctx, kProsodyRecord, node), 1);
        EXPECT_EQ(node->Kind(), NodeKind::Sound);
        EXPECT_EQ(ExecuteAt(*ctx, kProsodyRecord, node), 0);
        EXPECT_EQ(ExecuteAt(*ctx, kOutputRecord, node), 1);
    }
    // Voice quality lives in the context, not in a record, so it must change at one stage: the
    // word stage leaves it at 0 and the prosody stage sets it.
    ExecuteAt(*ctx, kWordRecord, Command(*ctx, 'c', 2));
    EXPECT_EQ(ctx->voiceQuality, 0);
    ExecuteAt(*ctx, kProsodyRecord, Command(*ctx, 'c', 2));
    EXPECT_EQ(ctx->voiceQuality, 2);
}

TEST(CommandExecutor, LiveFrameBytes) {
    auto ctx = NewResetContext();
    ExecuteAt(*ctx, kWordRecord, Command(*ctx, 'l', 21, 99));
    EXPECT_EQ(ctx->synth.liveFrame[21], 99);
    const uint8_t first = ctx->synth.liveFrame[0];
    // The value is the index and arg the byte. With 22 tracks, 21 is the last index, so 22 must be
    // dropped: wrapped it would hit byte 0, clamped it would hit byte 21, and the loop below would
    // find the 98.
    ExecuteAt(*ctx, kWordRecord, Command(*ctx, 'l', 22, 98));  // no such byte: ignored
    EXPECT_EQ(ctx->synth.liveFrame[0], first);
    for (uint8_t b : ctx->synth.liveFrame) EXPECT_NE(b, 98);
}

}  // namespace
