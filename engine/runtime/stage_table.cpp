// The engine's stage table: the entry points that the scheduler and ResetPipeline call. A stage
// that is not built yet is a stand-in here that keeps the pipeline flowing: stages 2 to 4 hand
// every node on unchanged, stage 5 consumes its nodes without making frames, and the frame
// functions do nothing. Each entry is one line, replaced when the stage's own function exists.
#include "engine/frontend/phrasing.h"
#include "engine/frontend/text_rule_interpreter.h"
#include "engine/frontend/word_stage.h"
#include "engine/runtime/command_executor.h"
#include "engine/runtime/engine_context.h"
#include "engine/runtime/node_pool.h"
#include "engine/synth/coefficient_sets.h"
#include "engine/synth/frame_controls.h"
#include "engine/synth/frame_ring.h"
#include "engine/synth/output_stage.h"
#include "engine/synth/sample_generator.h"

namespace {

// Record kind masks that the stage resets set.
constexpr uint32_t kTextRuleKinds = 0x17;
constexpr uint32_t kWordKinds = 0x06;
constexpr uint32_t kProsodyKinds = 0x1C;
constexpr uint32_t kOutputKinds = 0x28;

// Hands the whole window on; the commands among the stage's own kinds are executed on the way.
bool PassWindow(EngineContext& ctx, StageRecord& rec) {
    BeginStageWindow(ctx, rec);
    for (PipelineNode* node = rec.current; node; node = NextNode(ctx, node)) {
        rec.current = node;
        if (node->Kind() == NodeKind::Command && ExecuteCommandNode(ctx, node) == 0) break;
        rec.current = nullptr;
    }
    rec.handoff = rec.current;
    rec.scan = rec.current;
    return EndStageWindow(ctx);
}

bool PassTextRules(EngineContext& ctx) { return PassWindow(ctx, ctx.stageRecords[kTextRuleRecord]); }
bool PassWordStage(EngineContext& ctx) { return PassWindow(ctx, ctx.stageRecords[kWordRecord]); }
bool PassProsodyStage(EngineContext& ctx) { return PassWindow(ctx, ctx.stageRecords[kProsodyRecord]); }

// Stage 5 without a synthesiser: every segment and sound counts as rendered at once, so the
// drain lets it pass.
int ConsumeOutputNodes(EngineContext& ctx) {
    StageRecord& rec = ctx.stageRecords[kOutputRecord];
    BeginStageWindow(ctx, rec);
    for (PipelineNode* node = rec.current; node; node = NextNode(ctx, node))
        if (node->Kind() == NodeKind::Segment) ++ctx.segmentEndsRendered;
    rec.current = rec.handoff = rec.scan = nullptr;
    return EndStageWindow(ctx) ? 2 : 0;
}

bool FrameRingHasRoom(EngineContext&, int, int32_t) { return true; }
void NoFrame(EngineContext&) {}

void ResetFrameCounters(EngineContext& ctx) {
    ctx.framesDone = 0;
    ctx.renderPosition = 0;
    ctx.stopFrame = -1;
    ctx.writeEnd = 0;
    ctx.segmentEndsRendered = 0;
    ctx.framesWanted = 0;
}
void ClearFrameState(EngineContext& ctx) { ctx.holdOutput = ctx.frameReady = ctx.frameBusy = 0; }
void Nothing(EngineContext&) {}
void ResetOutputKinds(EngineContext& ctx) { ctx.stageRecords[kOutputRecord].kindMask = kOutputKinds; }
void ResetProsodyKinds(EngineContext& ctx) { ctx.stageRecords[kProsodyRecord].kindMask = kProsodyKinds; }
void ResetWordKinds(EngineContext& ctx) { ctx.stageRecords[kWordRecord].kindMask = kWordKinds; }
void ResetTextRuleKinds(EngineContext& ctx) { ctx.stageRecords[kTextRuleRecord].kindMask = kTextRuleKinds; }

constexpr PipelineStages kEngineStages = {
    .runTextRules = RunTextRules,
    .runWordStage = RunWordStage,
    .runProsodyStage = RunProsodyStage,
    .runOutputStage = RunOutputStage,
    .operateFrameRing = OperateFrameRing,
    .computeFrameControls = ComputeFrameControls,
    .renderFrame = RenderFrame,
    .resetParameterTracks = ResetParameterTracks,
    .selectCoefficientSet = SelectCoefficientSet,
    .resetSynthState = ResetSynthState,
    .resetFrameJitterState = ResetFrameJitterState,
    .resetOutputStage = ResetOutputStage,
    .resetProsodyStage = ResetProsodyStage,
    .resetWordStage = ResetWordStage,
    .resetTextRules = ResetTextRules,
};

}  // namespace

const PipelineStages& EngineStages() { return kEngineStages; }
