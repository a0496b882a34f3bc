// The engine's stage table: the entry points of stages 2 to 5 and of the frame and sample
// generators that the scheduler and ResetPipeline call, one line each.
#include "engine/frontend/prosody/phrasing.h"
#include "engine/frontend/text_rules/text_rule_interpreter.h"
#include "engine/frontend/words/word_stage.h"
#include "engine/runtime/engine_context.h"
#include "engine/synth/coefficient_sets.h"
#include "engine/synth/frame_controls.h"
#include "engine/synth/frame_ring.h"
#include "engine/synth/output_stage.h"
#include "engine/synth/sample_generator.h"

namespace {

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
