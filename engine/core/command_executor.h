// The command executor: what each in-band command node does when a stage's window passes it.
#pragma once

#include "engine/core/engine_context.h"

// Acts on the command node at the current record's `current`. 0 when the stage must stop at this
// node for now (stage 4 at a sound node, or stage 2 when the pool has no node for the boundary it
// inserts), else 1.
int ExecuteCommandNode(EngineContext& ctx, PipelineNode* node);

// Carries out a settings command (options, input mode, phrase setting, voice, volume, skim, pitch,
// speed) on rec as no particular stage: nothing else of the context changes. Other commands change
// nothing. For the commands a jump forward passes, which no stage will meet.
void ApplySettingsCommand(EngineContext& ctx, StageRecord& rec, PipelineNode& node);

// Hands an index marker (never 0) to the context's index-marker sink, if one is installed.
void ReportIndexMarker(EngineContext& ctx, uint32_t value);
