// Frame ring operations and resets.
#include "engine/synth/tracks/frame_ring.h"

#include "engine/synth/tracks/sound_frames.h"

namespace {

// Moves the frame numbers that link the writer, which fills the rings, to the reader at
// renderPosition. Positions grow without wrapping and are reduced to ring slots on access, so a
// rebase now and then keeps them small. The resets put writer and reader back at a common start,
// with silence ahead of the reader.
constexpr int32_t kRebaseFrames = 2048;

// Since 2048 is a multiple of 256, every position keeps its ring slot and frame bit: 2049 becomes
// 1, and both select slot 1. The positions must shift together, or their distances change.
void Rebase(EngineContext& ctx) {
    SynthState& s = ctx.synth;
    if (ctx.renderPosition < kRebaseFrames + 1) return;
    for (int t = 0; t < kTrackCount; ++t) {
        s.trackWrite[t] -= kRebaseFrames;
        s.trackSegmentStart[t] -= kRebaseFrames;
    }
    ctx.renderPosition -= kRebaseFrames;
    ctx.writeEnd -= kRebaseFrames;
    s.writeMax -= kRebaseFrames;
    // -1 means no stop frame is set, so it must not be shifted.
    if (ctx.stopFrame != -1) ctx.stopFrame -= kRebaseFrames;
}

}  // namespace

bool OperateFrameRing(EngineContext& ctx, int op, int32_t frames) {
    const SynthState& s = ctx.synth;
    switch (op) {
        case 1:
            return static_cast<int64_t>(s.writeMax) - ctx.renderPosition + s.frameMargin + frames < kRingFrames;
        case 2: Rebase(ctx); return true;
        case 3: return ctx.renderPosition + s.frameLookahead < ctx.writeEnd;
        case 4: ctx.renderPosition += 1; return true;
        default: return false;
    }
}

int OperateFrameState(EngineContext& ctx, int op) {
    switch (op) {
        case 3:
            // A claim fails while a finished frame is unread or another computation is running.
            if (ctx.frameReady || ctx.frameBusy) return 0;
            ctx.frameBusy = 1;
            return 1;
        case 4:
            ctx.frameReady = 1;
            ctx.frameBusy = 0;
            return 1;
        case 5: return ctx.frameReady;
        case 6: ctx.frameReady = 0; return 1;
        default: return 0;
    }
}

void ResetParameterTracks(EngineContext& ctx) {
    SynthState& s = ctx.synth;
    constexpr int32_t kPreset = 12;
    for (int t = 0; t < kTrackCount; ++t) {
        for (int32_t f = 0; f < kPreset; ++f) s.rings[t][f] = SilenceParameterSet[t];
        s.trackWrite[t] = kPreset;
        s.trackSegmentStart[t] = 10;
    }
    ctx.renderPosition = 0;
    ctx.framesWanted = 0;
    ctx.writeEnd = kPreset;
    s.writeMax = kPreset;
    ctx.segmentEndsRendered = 0;
    for (auto& b : s.segmentEndBits) b = 0;
    for (auto& b : s.toneFrameBits) b = 0;
    ctx.stopFrame = ctx.writeEnd - 2;
    ctx.framesDone = 0;
}

void ResetFrameJitterState(EngineContext& ctx) {
    ctx.synth.jitterRegister = 85;
    ctx.synth.silentFrames = 0;
}
