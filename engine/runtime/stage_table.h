// The engine's own stage table: the entry points of stages 1 to 5 and of the frame and sample
// generators, which every job context of the engine runs.
#pragma once

#include "engine/core/pipeline_stages.h"

// The engine's real pipeline.
const PipelineStages& EngineStages();
