// The parameter track rings: the byte coding of each track, the ring primitives that write
// shaped and linear transitions, and WriteParameterTrack, which turns a segment's
// ParameterRecord into ring bytes.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

// A ring byte decoded into the track's units.
int32_t ScaleParameter(int track, int32_t byte);
// A value in the track's units encoded into its byte coding (not yet reduced to a byte).
int32_t EncodeParameter(int track, int32_t value);

using TrackRing = uint8_t[kRingFrames];

void FillRingBytes(TrackRing& ring, int32_t position, int32_t count, int32_t value);
void ShapeRingBackward(TrackRing& ring, int32_t clampFlag, int32_t position, int32_t curve, int32_t count,
                       int32_t delta);
void WriteShapedTransition(TrackRing& ring, int32_t position, int32_t curve, int32_t count, int32_t from,
                           int32_t to);
void WriteLinearTransition(TrackRing& ring, int32_t position, int32_t before, int32_t after);
void ShapeLeftTransition(TrackRing& ring, int32_t position, int32_t curve, int32_t count, int32_t target);
void ShapeRightTransition(TrackRing& ring, int32_t position, int32_t curve, int32_t count, int32_t target);
void WriteLinearRamp(TrackRing& ring, int32_t position, int32_t count, int32_t from, int32_t to);

// Writes the current segment of one track from its record.
void WriteParameterTrack(EngineContext& ctx, int track);
