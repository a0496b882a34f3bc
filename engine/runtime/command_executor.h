// The command executor: what each in-band command node does when a stage's window passes it.
#pragma once

#include "engine/runtime/engine_context.h"

// 0 when the stage must stop at this node for now (only stage 4 refuses), else 1.
int ExecuteCommandNode(EngineContext& ctx, PipelineNode* node);
