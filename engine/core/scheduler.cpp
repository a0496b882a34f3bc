// The scheduler favours the latest stage that has input, so text flows to sound with few nodes in
// flight, and runs a stage only when enough free nodes remain for its worst step. The drain lets
// one segment pass per rendered segment end, so a command after a segment is executed only once
// the sound before it is in the output buffer.
#include "engine/core/scheduler.h"

#include "engine/core/command_executor.h"
#include "engine/core/node_pool.h"

namespace {

// The room in free nodes that one step of stages 1, 2, 3 and 4 may need.
constexpr int32_t kStage1Room = 16;
constexpr int32_t kTextRuleRoom = 38;
constexpr int32_t kWordRoom = 38;
constexpr int32_t kProsodyRoom = 106;

constexpr int kFrameRingFits = 1;

enum ReadyFlag { kStage2Input = 0, kStage3Input = 1, kStage4Input = 2, kStage5Input = 3, kStage5Blocked = 4 };

// Outcome of trying an earlier stage.
enum class EarlyStep { Ran, NoRoom, Finished };

EarlyStep RunEarlierStage(EngineContext& ctx, PipelineStepResult& finished) {
    const PipelineStages& stages = *ctx.stages;
    uint8_t* ready = ctx.stageReady;
    const int32_t free = ctx.freeNodeCount;
    if (ready[kStage4Input]) {
        if (free < kProsodyRoom) return EarlyStep::NoRoom;
        if (stages.runProsodyStage(ctx)) ready[kStage5Input] = 1; else ready[kStage4Input] = 0;
    } else if (ready[kStage3Input]) {
        if (free < kWordRoom) return EarlyStep::NoRoom;
        if (stages.runWordStage(ctx)) ready[kStage4Input] = 1; else ready[kStage3Input] = 0;
    } else if (ready[kStage2Input]) {
        if (free < kTextRuleRoom) return EarlyStep::NoRoom;
        if (stages.runTextRules(ctx)) ready[kStage3Input] = 1; else ready[kStage2Input] = 0;
    } else if (ctx.stage1Starved) {
        finished = ctx.outLength > 0 ? kStepEmptyWithData : kStepEmpty;
        return EarlyStep::Finished;
    } else {
        if (free < kStage1Room) return EarlyStep::NoRoom;
        if (stages.buildInputNodes(ctx)) ready[kStage2Input] = 1; else ctx.stage1Starved = 1;
    }
    return EarlyStep::Ran;
}

// Frames into the output buffer until it is full or the frames run out. True when frames were
// rendered and the buffer filled or a segment end passed. A full buffer interrupts the loop where
// it stands and the next step resumes it there, so that where the caller's buffers end never
// changes what stage 5 and the drain see between two frames.
bool PumpFrames(EngineContext& ctx) {
    bool sound = false;
    while (!ctx.framesDone && !ctx.holdOutput) {
        PumpOutput(ctx);
        if (!ctx.frameReady) break;
        if (ctx.segmentEndsRendered != 0) {
            sound = true;
            ctx.drainState = DrainCommands(ctx);
        }
        if (ctx.outLength >= ctx.outCapacity) {
            ctx.pumpInterrupted = 1;
            return true;
        }
    }
    ctx.drainState = DrainCommands(ctx);
    return sound;
}

// Stage 5, then the frames.
bool RunOutputAndPump(EngineContext& ctx) {
    const int result = ctx.stages->runOutputStage(ctx);
    if (result == 0) ctx.stageReady[kStage5Input] = 0;
    if (result == 1) ctx.stageReady[kStage5Blocked] = 1;
    // While a frame is ready only stage 5 runs. When it is blocked (the frame ring makes room only
    // as frames are rendered) or has run dry, a hold would stall the whole pipeline: release it.
    if (ctx.holdOutput && (result == 1 || (result == 0 && ctx.frameReady))) ctx.holdOutput = 0;
    return PumpFrames(ctx);
}

}  // namespace

bool PumpOutput(EngineContext& ctx) {
    if (!ctx.holdOutput && !ctx.framesDone && ctx.frameReady) {
        if (ctx.renderSamples == 1) ctx.stages->renderFrame(ctx);
        ctx.frameReady = 0;
        if (ctx.renderPosition == ctx.stopFrame) ctx.framesDone = 1;
    }
    ctx.stages->computeFrameControls(ctx);
    return true;
}

PipelineStepResult RunPipelineStep(EngineContext& ctx) {
    if (ctx.pumpInterrupted) {
        ctx.pumpInterrupted = 0;
        return PumpFrames(ctx) ? kStepRendered : kStepContinue;
    }
    if (ctx.resetRequested) ResetPipeline(ctx, 1);
    if (ctx.drainState != kDrainFinished) ctx.drainState = DrainCommands(ctx);
    if (ctx.stageReady[kStage5Blocked] && ctx.stages->operateFrameRing(ctx, kFrameRingFits, ctx.framesWanted))
        ctx.stageReady[kStage5Blocked] = 0;
    if (!ctx.frameReady && (ctx.stageReady[kStage5Blocked] || !ctx.stageReady[kStage5Input])) {
        PipelineStepResult finished = kStepContinue;
        const EarlyStep step = RunEarlierStage(ctx, finished);
        if (step == EarlyStep::Finished) {
            // All text is in and nothing is left to run but held frames: release them.
            if (!ctx.holdOutput || !ctx.textRingDrained || !ctx.inputComplete) return finished;
            ctx.holdOutput = 0;
            return RunOutputAndPump(ctx) ? kStepRendered : kStepContinue;
        }
        // Nodes come back only as sound is rendered; while output is held nothing would ever be
        // rendered, so the hold is released and the frames are pumped.
        if (step == EarlyStep::Ran || !ctx.holdOutput) return kStepContinue;
        ctx.holdOutput = 0;
    }
    return RunOutputAndPump(ctx) ? kStepRendered : kStepContinue;
}

int DrainCommands(EngineContext& ctx) {
    StageRecord& rec = ctx.stageRecords[kDrainRecord];
    if (!BeginStageWindow(ctx, rec)) {
        EndStageWindow(ctx);
        return kDrainFinished;
    }
    int result = kDrainFinished;
    PipelineNode* node = rec.current;
    while (node) {
        rec.current = node;
        if (node->Kind() == NodeKind::Command) {
            const RecordSettings before = SettingsOf(rec);
            if (ExecuteCommandNode(ctx, node) == 0) {
                result = kDrainRefused;
                break;
            }
            if (!(SettingsOf(rec) == before)) NoteSettingsChange(ctx, before);
        } else if (node->Kind() == NodeKind::Segment) {
            if (ctx.segmentEndsRendered == 0) {
                result = kDrainWaiting;
                break;
            }
            --ctx.segmentEndsRendered;
        }
        node = NextNode(ctx, node);
    }
    rec.current = node;
    rec.handoff = node;
    rec.scan = node;
    EndStageWindow(ctx);
    return result;
}

void FinishDrain(EngineContext& ctx) {
    // Each round passes at least one segment, so the pool bounds the rounds.
    for (int round = 0; ctx.drainState == kDrainWaiting && round <= kNodePoolSize; ++round) {
        ctx.segmentEndsRendered = 1;
        ctx.drainState = DrainCommands(ctx);
    }
}
