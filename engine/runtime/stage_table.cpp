// The engine's stage table: the entry points of stages 1 to 5 and of the frame and sample
// generators that the scheduler and ResetPipeline call, one line each.
#include "engine/runtime/stage_table.h"

#include "engine/frontend/prosody/phrasing.h"
#include "engine/frontend/text_rules/text_rule_interpreter.h"
#include "engine/frontend/words/word_stage.h"
#include "engine/core/engine_context.h"
#include "engine/runtime/input/input_nodes.h"
#include "engine/synth/generator/coefficient_sets.h"
#include "engine/synth/generator/frame_controls.h"
#include "engine/synth/tracks/frame_ring.h"
#include "engine/synth/tracks/output_stage.h"
#include "engine/synth/generator/sample_generator.h"

namespace {

constexpr PipelineStages kEngineStages = {
    .buildInputNodes = BuildInputNodes,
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
