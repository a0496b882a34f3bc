// Segment targets: classes, stop release settings, and the pauses that stage 5 inserts at the
// boundaries of runs.
#include <gtest/gtest.h>

#include "engine/core/node_pool.h"
#include "engine/synth/tracks/output_stage.h"
#include "engine/synth/tables/phoneme_targets.h"
#include "engine/synth/tests/segment_renderer.h"

namespace {

// Builds short node lists by hand, points the output stage record at a previous, current and next
// node, then calls SetPhonemeTargets or FindNextTarget directly and reads the outcome from the
// synth state and the list. Nodes have to be allocated before Window runs, because it takes the
// current tail of the list as the record's last node. The cases of one test share a single job, so
// nodes and synth state carry over between loop passes and each pass must set whatever its
// expectations depend on.
class SegmentWindowTest : public ::testing::Test {
protected:
    // Successive calls give list order. The fixed arg of 50 shows up later as an F0 steady target
    // of 100 and as the arg of an inserted pause.
    PipelineNode* Node(NodeKind kind, char symbol, uint32_t value = 10) {
        EngineContext& c = *job.ctx;
        PipelineNode* n = AllocNode(c, &c.activeEnd, 0, kind, static_cast<int8_t>(symbol));
        n->value = value;
        n->arg = 50;
        return n;
    }
    // With a null previous, the range starts at the current node while handoff stays null.
    void Window(PipelineNode* previous, PipelineNode* current, PipelineNode* next) {
        StageRecord& rec = job.ctx->stageRecords[kOutputRecord];
        rec.first = previous ? previous : current;
        rec.handoff = previous;
        rec.current = current;
        rec.scan = next;
        rec.last = job.ctx->activeEnd.prev;
    }
    SegmentRenderer job;
};

TEST_F(SegmentWindowTest, StopReleaseSettings) {
    struct Case {
        char previous, current, next;
        bool nextStressed;
        int32_t release[3];
        int32_t ab;
        int32_t releaseMode;
        int32_t aspiration;  // with the node's release frames 5
    };
    // An aspiration of 5 means the node's release frames came through; 127 means they were
    // replaced, which also happens in rows with a releaseMode of 1 or 2. The two G rows differ
    // only in the stress of the next vowel, which moves releaseMode from 1 to 2.
    const Case cases[] = {
        {'a', 'P', 'a', false, {127, 60, 48}, 60, 1, 5},     // before a vowel; labial
        {'a', 'B', 'T', false, {127, 127, 127}, 0, 127, 127}, // before a stop: no release
        {'a', 'K', 'n', false, {127, 60, 50}, 0, 2, 5},      // K before a nasal keeps its release
        {'j', 'D', 'B', false, {127, 127, 127}, 0, 1, 127},  // D after j before B
        {'a', 'G', 'a', false, {51, 58, 0}, 0, 1, 127},      // G before an unstressed vowel
        {'a', 'G', 'a', true, {51, 58, 0}, 0, 2, 127},
        {'a', 't', 'S', false, {127, 127, 51}, 0, 127, 127}, // flap before a fricative
        {'a', 'C', 'S', false, {127, 70, 0}, 0, 1, 127},
        {'a', 'J', 'S', false, {0, 0, 0}, 0, 1, 127},
        {'a', 'K', 'P', false, {127, 60, 48}, 0, 1, 5},      // K before P
    };
    for (const Case& k : cases) {
        PipelineNode* p = Node(NodeKind::Segment, k.previous);
        PipelineNode* c = Node(NodeKind::Segment, k.current);
        // Must be set before the targets are computed, and differ from 127 so that a kept value
        // can be told from a replaced one.
        c->releaseFrames = 5;
        PipelineNode* n = Node(NodeKind::Segment, k.next);
        n->SetStressedSyllable(k.nextStressed);
        Window(p, c, n);
        SetPhonemeTargets(*job.ctx);
        const SynthState& s = job.ctx->synth;
        const std::string what = std::string{k.previous, k.current, k.next};
        EXPECT_EQ(s.releaseParams[0], k.release[0]) << what;
        EXPECT_EQ(s.releaseParams[1], k.release[1]) << what;
        EXPECT_EQ(s.releaseParams[2], k.release[2]) << what;
        EXPECT_EQ(s.records[kTrackAB].steadyTarget, k.ab) << what;
        EXPECT_EQ(s.rule.releaseMode, k.releaseMode) << what;
        EXPECT_EQ(s.rule.aspirationFrames, k.aspiration) << what;
        EXPECT_EQ(s.rule.segmentClass, 3) << what;
    }
}

TEST_F(SegmentWindowTest, ClassesModesAndNextTargets) {
    struct Case {
        char symbol;
        int32_t segmentClass;
    };
    PipelineNode* prev = nullptr;
    // The order matters: the blank comes last so that its predecessor is n, which the checks after
    // the loop rely on.
    for (const Case k : {Case{'a', 0}, Case{'l', 1}, Case{'s', 2}, Case{'n', 3}, Case{' ', 2}}) {
        PipelineNode* c = Node(NodeKind::Segment, k.symbol, 17);
        PipelineNode* n = Node(NodeKind::Segment, 'T');
        Window(prev, c, n);
        SetPhonemeTargets(*job.ctx);
        const SynthState& s = job.ctx->synth;
        EXPECT_EQ(s.rule.segmentClass, k.segmentClass) << k.symbol;
        EXPECT_EQ(s.records[kTrackF1].mode, TrackMode::kLeftThenGlide);
        EXPECT_EQ(s.records[kTrackVoiceCode].mode, TrackMode::kSteady);
        EXPECT_EQ(s.records[kTrackF0].rightLength, 12);
        // The length comes from the node's value, 17 here instead of the default 10.
        EXPECT_EQ(s.records[kTrackB2].length, 17);
        EXPECT_EQ(s.records[kTrackF0].steadyTarget, 100);
        // The next segment T (index 37) brings its bandwidths too.
        EXPECT_EQ(s.nextTargets[kTrackF2], 1796);
        EXPECT_EQ(s.nextTargets[kTrackB3], 220);
        prev = c;
    }
    EXPECT_EQ(job.ctx->synth.rule.previousClass, 3);
    // The row is the previous class and the column the current one: n is 3 and the blank is 2.
    EXPECT_EQ(job.ctx->synth.trackWeight[kTrackF1], TrackWeightTable[3][2]);
}

TEST_F(SegmentWindowTest, ClauseCommandGetsTwoShortPauses) {
    PipelineNode* a = Node(NodeKind::Segment, 'a');
    PipelineNode* cmd = Node(NodeKind::Command, 'C');
    Node(NodeKind::Segment, 'i');
    // The scan starts on the current node itself, so the search has to cross the command before it
    // can reach i.
    Window(a, a, a);
    PipelineNode* next = FindNextTarget(*job.ctx);
    ASSERT_NE(next, nullptr);
    // A boundary pause went in before the current segment.
    EXPECT_EQ(a->prev->Kind(), NodeKind::Segment);
    EXPECT_EQ(a->prev->Stress(), 1u);
    EXPECT_EQ(job.ctx->stageRecords[kOutputRecord].handoff, a->prev);
    // Two pauses now stand between the command and i, told apart by stress 2 and 3.
    EXPECT_EQ(next->prev, cmd);
    EXPECT_EQ(next->Stress(), 2u);
    EXPECT_EQ(next->value, 4u);
    EXPECT_EQ(next->next->Stress(), 3u);
    EXPECT_EQ(next->next->value, 4u);
    EXPECT_EQ(job.ctx->synth.runMode, 1);
}

TEST_F(SegmentWindowTest, StopCommandGetsALongPauseByLookahead) {
    struct Case {
        int32_t lookahead, margin;
        uint32_t frames;
    };
    // Both rows fit lookahead + margin + 10: 12 + 15 + 10 = 37 and 2 + 3 + 10 = 15.
    for (const Case k : {Case{12, 15, 37}, Case{2, 3, 15}}) {
        job.ctx->synth.frameLookahead = k.lookahead;
        job.ctx->synth.frameMargin = k.margin;
        // Reset because the search can change runMode, and the second pass must start like the
        // first.
        job.ctx->synth.runMode = 0;
        PipelineNode* p = Node(NodeKind::Segment, 'a');
        PipelineNode* a = Node(NodeKind::Segment, 'a');
        // The command is the tail of the list, so the pauses are added with no segment after it.
        PipelineNode* x = Node(NodeKind::Command, 'x');
        Window(p, a, a);
        PipelineNode* next = FindNextTarget(*job.ctx);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->prev, x);
        EXPECT_TRUE(x->StressedSyllable());
        EXPECT_EQ(next->value, k.frames);
        EXPECT_EQ(next->next->Stress(), 3u);
        EXPECT_EQ(next->arg, 50);
    }
}

}  // namespace
