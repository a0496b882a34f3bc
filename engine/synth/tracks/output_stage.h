// Stage 5: the driver that takes timed segment and sound nodes from StageRecord 3, keeps the
// window of previous, current and next segment, inserts the pauses that end runs, plays sound
// nodes and writes every segment into the parameter tracks.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

// 0 nothing handed on, 1 blocked (or nothing handed on after a sound step), 2 progress.
int RunOutputStage(EngineContext& ctx);
void ResetOutputStage(EngineContext& ctx);

// Steps of the driver, exposed for tests.
uint32_t ProcessSoundNode(EngineContext& ctx);
PipelineNode* FindNextTarget(EngineContext& ctx);
PipelineNode* InsertPauseNodes(EngineContext& ctx, PipelineNode* where, int mode);

// Nodes stage 5 may allocate in one step (a boundary pause and the two run-ending pauses).
inline constexpr int32_t kOutputStageNodeReserve = 3;
