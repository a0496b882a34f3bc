// Track byte coding, ring transition primitives and the per-track segment writer.
#include "engine/synth/tracks/parameter_tracks.h"

#include "engine/synth/fixed_point.h"
#include "engine/synth/tables/transition_curves.h"

namespace {

// Converts track values to and from single bytes and draws transitions into 256-slot rings.
// Positions are absolute and masked on access, so callers need not care about the wrap, and
// negative positions work too. Some primitives write fresh frames, while others blend bytes
// already present, which makes their order matter. WriteParameterTrack picks the combination from
// the record's mode and leaves the write position alone; the segment writer advances it later.
uint8_t& At(TrackRing& ring, int32_t position) { return ring[static_cast<uint32_t>(position) & 255u]; }

// Wraps modulo 256 instead of clamping: 256 becomes 0 and -1 becomes 255.
uint8_t ToByte(int32_t v) { return static_cast<uint8_t>(static_cast<uint32_t>(v) & 255u); }

// frame += ScaleQ15(target - frame, w * 128)
void MoveTowards(uint8_t& frame, int32_t target, uint8_t weight) {
    frame = ToByte(frame + ScaleQ15(target - frame, weight * 128));
}

}  // namespace

int32_t ScaleParameter(int track, int32_t byte) {
    switch (track) {
        case kTrackF1: return byte * 4;
        case kTrackF2: return byte * 8 + 500;
        case kTrackF3:
        case kTrackF4: return byte * 16;
        case kTrackB1:
        case kTrackB2:
        case kTrackB3:
        case kTrackF0: return byte * 2;
        case kTrackFNZ: return byte * 4 + 192;
        default: return byte;
    }
}

// Inverse of ScaleParameter except for the bits lost in the shift: F2 1303 encodes to 100, which
// decodes to 1300.
int32_t EncodeParameter(int track, int32_t value) {
    switch (track) {
        case kTrackF1: return value >> 2;
        case kTrackF2: return (value - 500) >> 3;
        case kTrackF3:
        case kTrackF4: return value >> 4;
        case kTrackB1:
        case kTrackB2:
        case kTrackB3:
        case kTrackF0: return value >> 1;
        case kTrackFNZ: return (value - 192) >> 2;
        default: return value;
    }
}

void FillRingBytes(TrackRing& ring, int32_t position, int32_t count, int32_t value) {
    for (int32_t i = 0; i < count; ++i) At(ring, position + i) = ToByte(value);
}

// Adds a fading offset to frames already written, going back from position - 1. Weight 0 of the
// curve is skipped.
void ShapeRingBackward(TrackRing& ring, int32_t clampFlag, int32_t position, int32_t curve, int32_t count,
                       int32_t delta) {
    const int32_t base = At(ring, position - 1);
    // Limits a downward offset to the last byte's value: base 10 with delta -30 uses -10.
    if (base + delta < 0) delta = -base;
    const TransitionCurve& c = CurveFor(curve);
    for (int32_t k = 1; k < c.count && k <= count; ++k) {
        uint8_t& frame = At(ring, position - k);
        int32_t v = frame + ScaleQ15(delta, c.weights[k] * 128);
        if (v < 1 && clampFlag < 3) v = 0;
        frame = ToByte(v);
    }
}

// Overwrites count frames: each is to plus a weighted share of from - to, so from 0 to 60 a weight
// of 128 gives 30. Frames beyond the curve's end get to itself.
void WriteShapedTransition(TrackRing& ring, int32_t position, int32_t curve, int32_t count, int32_t from,
                           int32_t to) {
    const TransitionCurve& c = CurveFor(curve);
    int32_t i = 0;
    for (; i < c.count && i < count; ++i) At(ring, position + i) = ToByte(ScaleQ15(from - to, c.weights[i] * 128) + to);
    for (; i < count; ++i) At(ring, position + i) = ToByte(to);
}

// Replaces the frames between two bytes already in the ring, so both ends must be written first.
// With before and after 2 and ends 10 and 30, it writes 10, 15, 20, 25; the 30 stays where it is.
void WriteLinearTransition(TrackRing& ring, int32_t position, int32_t before, int32_t after) {
    const int32_t span = before + after;
    if (span <= 0) return;
    const int32_t a = At(ring, position - before);
    const int32_t b = At(ring, position + after);
    for (int32_t i = 0; i < span; ++i) At(ring, position - before + i) = ToByte(a + (i * (b - a)) / span);
}

void ShapeLeftTransition(TrackRing& ring, int32_t position, int32_t curve, int32_t count, int32_t target) {
    const TransitionCurve& c = CurveFor(curve);
    for (int32_t k = 1; k < c.count && k <= count; ++k) MoveTowards(At(ring, position - k), target, c.weights[k]);
}

void ShapeRightTransition(TrackRing& ring, int32_t position, int32_t curve, int32_t count, int32_t target) {
    const TransitionCurve& c = CurveFor(curve);
    for (int32_t k = 0; k < c.count && k < count; ++k) MoveTowards(At(ring, position + k), target, c.weights[k]);
}

// Starts one step past from and lands exactly on to: 0 to 100 in 4 frames gives 25, 50, 75, 100.
void WriteLinearRamp(TrackRing& ring, int32_t position, int32_t count, int32_t from, int32_t to) {
    if (count <= 0) return;
    for (int32_t i = 0; i < count; ++i) At(ring, position + i) = ToByte(from + ((i + 1) * (to - from)) / count);
}

void WriteParameterTrack(EngineContext& ctx, int track) {
    SynthState& s = ctx.synth;
    const ParameterRecord& r = s.records[track];
    TrackRing& ring = s.rings[track];
    const int32_t left = EncodeParameter(track, r.leftTarget < 0 ? 0 : r.leftTarget);
    const int32_t right = EncodeParameter(track, r.rightTarget < 0 ? 0 : r.rightTarget);
    const int32_t steady = EncodeParameter(track, r.steadyTarget);
    const int32_t p = s.trackWrite[track];
    // Frames before p that may still be reshaped. The left transition is cut to this count, which
    // keeps it off frames the reader may already have taken.
    const int32_t room = p - s.trackSegmentStart[track];
    TrackMode mode = r.mode;
    // With no such frames the left part is dropped and the rest of the mode still runs.
    if (HasLeftTransition(mode) && room < 1) mode &= ~TrackMode::kLeftTransition;

    const auto leftPart = [&] { ShapeLeftTransition(ring, p, r.leftLength, room, left); };
    // Blends over the bytes already at p onwards, unlike the steady and glide parts, which
    // overwrite them.
    const auto rightPart = [&] { ShapeRightTransition(ring, p, r.rightLength, r.length, right); };
    const auto steadyPart = [&] { WriteShapedTransition(ring, p, 0, r.length, 0, steady); };
    const auto glide = [&] { WriteShapedTransition(ring, p, r.rightLength, r.length, right, steady); };
    const auto bridge = [&] { WriteLinearTransition(ring, p, r.leftLength, r.rightLength); };
    switch (mode) {
        case TrackMode::kLeftTransition: leftPart(); break;
        case TrackMode::kRightTransition: rightPart(); break;
        case TrackMode::kLeftAndRightTransition:
            leftPart();
            rightPart();
            break;
        case TrackMode::kSteady: steadyPart(); break;
        case TrackMode::kLeftThenSteady:
            leftPart();
            steadyPart();
            break;
        case TrackMode::kGlide: glide(); break;
        case TrackMode::kLeftThenGlide:
            leftPart();
            glide();
            break;
        case TrackMode::kLinearRamp: WriteLinearRamp(ring, p, r.rightLength, right, steady); break;
        case TrackMode::kLinearBridge: bridge(); break;
        case TrackMode::kGlideThenBridge:
            // The glide must come first, because the bridge reads its right end from the ring at p
            // + rightLength.
            glide();
            bridge();
            break;
        case TrackMode::kNothing:
        default: break;
    }
}
