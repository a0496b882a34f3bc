// Stage 1: turns the CommandRing's characters and forwarded commands into character and command
// nodes at the end of the node list, and after each run of blanks appends a z node that records
// how far the ring has been read.
#pragma once

#include "engine/core/engine_context.h"

// A forwarded command's letter and argument bytes (at most four kept) as the command node's fields.
void FillCommandNode(PipelineNode& node, uint8_t letter, int count, const uint8_t (&bytes)[4]);

// True when at least one node was appended; false when the ring had nothing (stage 1 starved)
// or the pool had no node for the next byte.
bool BuildInputNodes(EngineContext& ctx);
