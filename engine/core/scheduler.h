// The pipeline scheduler: one call runs one step of stages 1 to 4, or stage 5 followed by the
// frame pump; the drain behind stage 5 executes the last commands and frees nodes as fast as
// their sound is rendered.
#pragma once

#include "engine/core/engine_context.h"

enum PipelineStepResult : int {
    kStepContinue = 0,      // a stage step ran, or nothing could run: call again
    kStepEmpty = 1,         // the pipeline is empty and so is the output buffer
    kStepRendered = 2,      // frames were rendered: the buffer is full or a segment end passed
    kStepEmptyWithData = 3, // the pipeline is empty and the output buffer holds samples
};

// Drain results.
enum DrainResult : int {
    kDrainWaiting = 0,   // stopped at a segment whose sound is not rendered yet
    kDrainRefused = 1,   // a command refused to pass
    kDrainFinished = 2,  // nothing left in the drain's window
};

PipelineStepResult RunPipelineStep(EngineContext& ctx);
// Renders the ready frame unless output is held or finished, then asks for the next frame.
bool PumpOutput(EngineContext& ctx);
int DrainCommands(EngineContext& ctx);
// At the end of a job: lets the drain pass the remaining segments so that the last commands
// (index markers above all) are executed.
void FinishDrain(EngineContext& ctx);
