// The stage 5 driver over StageRecord 3 (handoff = previous, current, scan = next segment).
#include "engine/synth/tracks/output_stage.h"

#include "engine/core/node_pool.h"
#include "engine/synth/tracks/frame_ring.h"
#include "engine/synth/phonetic_rules/phoneme_classes.h"
#include "engine/synth/tables/phoneme_targets.h"
#include "engine/synth/tracks/segment_writer.h"
#include "engine/synth/tracks/sound_frames.h"

namespace {

// Feeds timed nodes through a window of previous (handoff), current and next (scan) and turns one
// step's worth into ring frames per call. A segment is written once its successor is known,
// because its end is shaped by what follows; then the window shifts by one node. Runs without a
// natural successor are closed by inserted pauses, whose stress level tells their roles apart: 1
// stands in for a missing predecessor, 2 and 3 end a run. startState and stopFrame, shared with
// the segment writer and the ring code, track the start and end of output.
constexpr uint32_t kOutputKinds = 0x28;
constexpr uint32_t kShortPhraseOption = 1u << 13;  // N option 14

bool IsPause(const PipelineNode* node, unsigned level) {
    return node && node->Kind() == NodeKind::Segment && node->symbol == ' ' && node->Stress() == level;
}

// Frames the reader may still take; positive exactly when op 3 of OperateFrameRing reports a
// frame.
int32_t Buffered(const EngineContext& ctx) { return ctx.writeEnd - ctx.renderPosition - ctx.synth.frameLookahead; }

// Drops the stop frame so that output is no longer held to an end point, and moves a start waiting
// in state 4 on to 5.
void Release(EngineContext& ctx) {
    ctx.stopFrame = -1;
    ctx.framesDone = 0;
    if (ctx.synth.startState == 4) ctx.synth.startState = 5;
}

// Closes the window opened by BeginStageWindow, so each return after that call goes through here.
// A freed pause counts as progress even if no node was handed on.
int Finish(EngineContext& ctx, int idle, bool progress = false) {
    const bool handed = EndStageWindow(ctx);
    return (handed || progress) ? 2 : idle;
}

PipelineNode* MakePause(EngineContext& ctx, PipelineNode* where, int after, unsigned level, uint32_t frames,
                        uint8_t arg) {
    PipelineNode* pause = AllocNode(ctx, where, after, NodeKind::Segment, ' ');
    if (!pause) return nullptr;
    pause->SetStress(level);
    pause->value = frames;
    pause->arg = arg;
    return pause;
}

// Looks past phoneme nodes only; a node of another kind ends the search, and the result is then a
// blank, as for a pause.
int8_t FollowingSegmentSymbol(const EngineContext& ctx, const PipelineNode* node) {
    for (const PipelineNode* n = NextNode(ctx, node); n; n = NextNode(ctx, n)) {
        if (n->Kind() == NodeKind::Segment) return n->symbol;
        if (n->Kind() != NodeKind::Phoneme) break;
    }
    return ' ';
}

bool SegmentOrSoundFollows(const EngineContext& ctx, const PipelineNode* node) {
    for (const PipelineNode* n = NextNode(ctx, node); n; n = NextNode(ctx, n))
        if (n->Kind() == NodeKind::Segment || n->Kind() == NodeKind::Sound) return true;
    return false;
}

// The lookahead is the stretch of newest frames held back from rendering so that the next segment
// can still reshape it. The margin is ring space kept free in the room tests.
void SetLookahead(SynthState& s, const StageRecord& rec) {
    const bool normal = (rec.optionsN & kShortPhraseOption) == 0;
    s.frameLookahead = normal ? 12 : 2;
    s.frameMargin = normal ? 15 : 3;
    s.maxTransition = normal ? 30 : 4;
}

}  // namespace

// Adds a level 2 pause after where and a level 3 pause after that. The first is written like a
// segment, the second marks the end of the run.
PipelineNode* InsertPauseNodes(EngineContext& ctx, PipelineNode* where, int mode) {
    StageRecord& rec = ctx.stageRecords[kOutputRecord];
    const SynthState& s = ctx.synth;
    const uint8_t arg = rec.current ? rec.current->arg : 50;
    // Long enough to push the real sound out past the lookahead: 12 + 15 + 10 = 37 frames
    // normally, 2 + 3 + 10 = 15 with the short option.
    const uint32_t longFrames = static_cast<uint32_t>(s.frameLookahead + s.frameMargin + 10);
    PipelineNode* first = MakePause(ctx, where, 1, 2, mode == 1 ? 4u : longFrames, arg);
    PipelineNode* second = first ? MakePause(ctx, first, 1, 3, 4, arg) : nullptr;
    ctx.stopFrame = -1;
    ctx.framesDone = 0;
    // If just the second allocation failed, the first pause is still returned as the next target.
    if (!first || !second) return first;
    if (!rec.current) {
        rec.current = first;
        return second;
    }
    return first;
}

// Finds the node that ends the current segment and records in runMode why: 0 a segment, 1 a C
// command, 2 an x command or a flushing i, 3 a sound, 4 too many other nodes in between. Null
// means the current segment has to wait.
PipelineNode* FindNextTarget(EngineContext& ctx) {
    StageRecord& rec = ctx.stageRecords[kOutputRecord];
    SynthState& s = ctx.synth;
    PipelineNode* cur = rec.current;
    // Without a segment before the current one, a 4-frame pause is put in front to serve as
    // previous. RunOutputStage frees it after the write.
    if (cur && (rec.handoff == cur || !rec.handoff || rec.handoff->Kind() != NodeKind::Segment)) {
        if (PipelineNode* pause = MakePause(ctx, cur, 0, 1, 4, cur->arg)) rec.handoff = pause;
    }

    PipelineNode* found = nullptr;
    int counted = 0;
    for (PipelineNode* n = cur ? NextNode(ctx, cur) : nullptr; n; n = NextNode(ctx, n)) {
        const NodeKind kind = n->Kind();
        if (kind == NodeKind::Segment) {
            // In a sound run the level 3 pause is itself the target, and runMode must stay 3 so
            // that the sound path takes over.
            if (s.runMode == 3 && IsPause(n, 3)) return n;
            s.runMode = 0;
            found = n;
            break;
        }
        ++counted;
        if (kind == NodeKind::Sound) {
            s.runMode = 3;
            found = n;
            break;
        }
        if (kind == NodeKind::Phoneme && n->symbol != ']' && IsPausePunctuation(n->symbol)) {
            Release(ctx);
        } else if (kind == NodeKind::Command && n->symbol == 'C') {
            s.runMode = 1;
            found = n;
            break;
        } else if (kind == NodeKind::Command && (n->symbol == 'x' || (n->symbol == 'i' && ctx.flushPending))) {
            n->SetStressedSyllable(true);
            s.runMode = 2;
            found = n;
            break;
        }
    }
    // Ten or more non-segment nodes force a run end, even if the walk did reach a target; the
    // pauses then go after rec.last.
    if (counted >= 10) s.runMode = 4;

    if (s.runMode == 0) {
        ctx.stopFrame = -1;
        return found;
    }
    if (!found && s.runMode != 4) {
        ctx.stopFrame = -1;
        return nullptr;
    }
    switch (s.runMode) {
        case 1: return InsertPauseNodes(ctx, found, 1);
        case 2: return InsertPauseNodes(ctx, found, 2);
        case 4: return rec.last ? InsertPauseNodes(ctx, rec.last, 4) : nullptr;
        default: return found;
    }
}

// Starts a sound when soundIdle is set, otherwise continues the one in progress. Returns the
// frames still to write, so a sound longer than the free ring space is spread over several calls.
uint32_t ProcessSoundNode(EngineContext& ctx) {
    StageRecord& rec = ctx.stageRecords[kOutputRecord];
    SynthState& s = ctx.synth;
    if (s.soundIdle) {
        // The pause that led here is freed first. Window pointers to it are cleared beforehand,
        // since they would otherwise dangle, and then refilled from the node that takes its place.
        if (rec.current && rec.current->Kind() == NodeKind::Segment) {
            PipelineNode* pause = rec.current;
            if (rec.handoff == pause) rec.handoff = nullptr;
            if (rec.scan == pause) rec.scan = nullptr;
            rec.current = FreeNode(ctx, pause, 1);
            if (!rec.handoff) rec.handoff = rec.current;
            if (!rec.scan) rec.scan = rec.current;
        }
        if (!rec.current) return 0;
        s.soundSymbol = static_cast<uint8_t>(rec.current->symbol);
        s.soundFramesLeft = rec.current->value & 255u;
        ResetTrackTargets(ctx);
        s.runMode = 3;
        s.soundIdle = 0;
        s.soundFirst = 1;
    }
    // The same quantities as op 1 of OperateFrameRing, solved for the number of frames that fit.
    const int32_t room = ctx.renderPosition - s.frameMargin - s.writeMax + kRingFrames;
    if (s.soundFramesLeft && room > 0 && rec.current) {
        s.soundFramesLeft = WriteSoundFrames(ctx, *rec.current, s.soundSymbol, s.soundFramesLeft, room, s.soundFirst);
        if (s.soundFirst) {
            ctx.stopFrame = -1;
            ctx.framesDone = 0;
        }
        s.soundFirst = 0;
    }
    if (s.soundFramesLeft == 0) s.soundIdle = 1;
    return s.soundFramesLeft;
}

int RunOutputStage(EngineContext& ctx) {
    StageRecord& rec = ctx.stageRecords[kOutputRecord];
    SynthState& s = ctx.synth;
    BeginStageWindow(ctx, rec);
    if (!rec.handoff && !rec.current && !rec.scan) return Finish(ctx, 0);
    if (!rec.current) return Finish(ctx, 0);
    // Every step below may insert up to three pauses; never draw on an empty pool.
    if (ctx.freeNodeCount < kOutputStageNodeReserve) {
        ctx.framesWanted = 0;
        return Finish(ctx, 1);
    }

    SetLookahead(s, rec);
    // Output is about to run dry at a stop frame, so the next non-blank segment counts as a fresh
    // start.
    if (ctx.stopFrame != -1 && Buffered(ctx) < 9 && s.startState == 0) s.startState = 1;
    if (s.runMode == 2 && IsPause(rec.current, 3)) return Finish(ctx, 0);

    // Sound nodes and the pause before them.
    PipelineNode* cur = rec.current;
    if (!(cur->Kind() == NodeKind::Segment && s.runMode != 3)) s.runMode = 3;
    if (cur->Kind() == NodeKind::Sound || IsPause(cur, 3)) {
        const uint32_t left = ProcessSoundNode(ctx);
        OperateFrameRing(ctx, 2, 0);
        s.rebaseSegmentStarts = 1;
        ctx.framesWanted = left ? 1 : 0;
        // Once the sound is fully written, the window moves past its node and runMode returns to
        // normal.
        if (left == 0 && rec.current) {
            rec.handoff = rec.current;
            rec.current = NextNode(ctx, rec.current);
            rec.scan = rec.current;
            s.runMode = 0;
        }
        s.startState = 5;
        return Finish(ctx, 1);
    }
    if (cur->Kind() != NodeKind::Segment) return Finish(ctx, 0);

    // A segment.
    const int32_t duration = SegmentFrames(*cur);
    ctx.framesWanted = duration;
    // The whole segment must fit before anything is written, since WriteSegment does no room test
    // of its own.
    if (!OperateFrameRing(ctx, 1, duration)) {
        Release(ctx);
        return Finish(ctx, 1);
    }
    if (Buffered(ctx) > 64) {
        Release(ctx);
        ctx.pipelineStarved = 0;
    }
    if (rec.phraseBoundary == 0) Release(ctx);

    PipelineNode* next = FindNextTarget(ctx);
    if (!next) return Finish(ctx, 0);
    // The writer reads the next segment from the window, so scan must be set before WriteSegment.
    rec.scan = next;
    s.nextSymbol = FollowingSegmentSymbol(ctx, next);

    WriteSegment(ctx);

    bool freedPause = false;
    PipelineNode* previous = rec.handoff;
    s.previousSymbol = previous ? previous->symbol : static_cast<int8_t>(' ');
    if (IsPause(previous, 1)) {
        PipelineNode* after = FreeNode(ctx, previous, 1);
        rec.handoff = after ? after : rec.current;
        freedPause = true;
    }
    if (Buffered(ctx) > 8 && s.startState == 2) {
        Release(ctx);
        s.startState = 3;
    }

    // Shift the window.
    rec.handoff = rec.current;
    rec.current = NextNode(ctx, rec.current);
    rec.scan = rec.scan ? NextNode(ctx, rec.scan) : nullptr;
    if (rec.current && !rec.scan) rec.scan = rec.current;

    if (IsPause(rec.current, 3)) {
        ctx.framesDone = 0;
        // The reader stays frameLookahead behind writeEnd, so this is the first frame it cannot
        // reach. With writeEnd 100 and lookahead 12, it is 88.
        ctx.stopFrame = ctx.writeEnd - s.frameLookahead;
        // When more follows, the level 3 pause stays as current and the next call hands it to
        // ProcessSoundNode.
        if (SegmentOrSoundFollows(ctx, rec.current)) {
            OperateFrameRing(ctx, 2, 0);
            return Finish(ctx, 0, freedPause);
        }
        FreeNode(ctx, rec.current, 1);
        rec.handoff = rec.current = rec.scan = nullptr;
        // Nothing follows to push the last frames out, so the end mark moves from writeEnd - 1 to
        // the last frame the reader can reach: from 99 to 87 in the example above.
        SetFrameBit(s.segmentEndBits, ctx.writeEnd - 1, false);
        SetFrameBit(s.segmentEndBits, ctx.writeEnd - s.frameLookahead - 1, true);
        freedPause = true;
    }
    OperateFrameRing(ctx, 2, 0);
    return Finish(ctx, 0, freedPause);
}

void ResetOutputStage(EngineContext& ctx) {
    SynthState& s = ctx.synth;
    // The short values hold until the first SetLookahead, and must be set before ResetTrackTargets
    // below, which reads frameLookahead.
    s.frameLookahead = 2;
    s.frameMargin = 3;
    s.maxTransition = 4;
    s.runMode = 0;
    s.soundIdle = 1;
    s.startState = 1;
    s.savedF0 = 0;
    s.rebaseSegmentStarts = 0;
    ctx.stageRecords[kOutputRecord].kindMask = kOutputKinds;
    for (int t = 0; t < kTrackCount; ++t) s.liveFrame[t] = ctx.voiceSettings.parameterBytes[t];
    s.vowelRuleFlags[0] = s.vowelRuleFlags[1] = 0;
    ResetTrackTargets(ctx);
}
