// The frame ring: how far the tracks are written and rendered, the room test stage 5 and the
// scheduler use, the rebase of all frame numbers, the frame computation claim and the resets of
// the tracks and the jitter state.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

// op 1: do `frames` more frames fit; 2: rebase; 3: is a frame available; 4: advance the render
// position. Other operations return false.
bool OperateFrameRing(EngineContext& ctx, int op, int32_t frames);
// op 3 claims the frame computation; 4 completes it; 5 reads frameReady; 6 clears it.
int OperateFrameState(EngineContext& ctx, int op);
void ResetParameterTracks(EngineContext& ctx);
void ResetFrameJitterState(EngineContext& ctx);
