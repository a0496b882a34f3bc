// The node pool and the node list operations: the 618 pipeline nodes with their first-in,
// first-out free list, the active list in text order, and the stage windows through which each
// stage sees and hands on its part of the list.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

void InitNodePool(EngineContext& ctx);
void LinkNodeBefore(PipelineNode* node, PipelineNode* where);
void UnlinkNode(PipelineNode* node);
// Null when the pool is empty: the calling stage is then blocked and tries again later.
PipelineNode* AllocNode(EngineContext& ctx, PipelineNode* where, int after, NodeKind kind, int8_t symbol);
PipelineNode* AppendInputNode(EngineContext& ctx, NodeKind kind, int8_t symbol);
PipelineNode* FreeNode(EngineContext& ctx, PipelineNode* node, int returnNext);
PipelineNode* NextNode(const EngineContext& ctx, const PipelineNode* node);
PipelineNode* PrevNode(const EngineContext& ctx, const PipelineNode* node);
bool BeginStageWindow(EngineContext& ctx, StageRecord& record);
bool EndStageWindow(EngineContext& ctx);
void ResetDrainStage(EngineContext& ctx);
