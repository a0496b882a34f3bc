// Sound frames: building the repeated frame of a g, s or t sound and writing it to the rings.
#include "engine/synth/tracks/sound_frames.h"

#include "engine/synth/tracks/segment_writer.h"

// Writes sounds as one constant frame repeated across all tracks. The frame is built on the first
// call and kept in soundFrame, so later calls for the same sound just continue it when ring space
// frees up. Both tables hold ring bytes, not decoded units. Writing begins at writeEnd and leaves
// the tracks level, which relies on ResetTrackTargets having aligned them when the sound started.
const uint8_t SilenceParameterSet[kTrackCount] = {0,   0,   0,   60,  60, 60, 60, 60, 0,  100, 112,
                                                  150, 206, 70,  45,  55, 14, 50, 16, 8,  0,   0};

// 255 is a placeholder in some columns: F1, F2, F3 and F0 take the node's arg, AV and AF a
// computed level. In the other columns it would be a plain value.
const uint8_t ToneParameterTable[10][kTrackCount] = {
    {255, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 225, 15, 15, 15, 14, 255, 16, 8, 0, 0},
    {255, 0, 0, 0, 0, 0, 0, 0, 0, 64, 225, 190, 215, 40, 65, 70, 14, 255, 16, 8, 0, 0},
    {255, 0, 0, 0, 0, 0, 0, 0, 0, 188, 81, 168, 212, 30, 30, 80, 14, 255, 16, 8, 0, 0},
    {255, 0, 0, 0, 0, 0, 0, 0, 0, 60, 87, 137, 206, 45, 30, 40, 14, 255, 16, 8, 0, 0},
    {255, 0, 0, 0, 0, 0, 0, 0, 0, 144, 167, 165, 212, 30, 25, 60, 14, 255, 16, 8, 0, 0},
    {255, 0, 0, 0, 0, 0, 0, 0, 0, 124, 100, 96, 225, 35, 35, 40, 14, 255, 16, 8, 0, 0},
    {0, 255, 30, 0, 0, 0, 50, 80, 0, 100, 111, 168, 212, 100, 70, 110, 14, 0, 16, 8, 0, 0},
    {0, 255, 36, 0, 70, 52, 60, 60, 0, 100, 150, 71, 193, 100, 60, 80, 14, 0, 16, 8, 0, 0},
    {255, 255, 0, 0, 0, 0, 50, 80, 0, 75, 111, 83, 206, 100, 70, 110, 14, 255, 16, 8, 0, 0},
    {255, 0, 8, 0, 0, 0, 0, 0, 0, 128, 111, 83, 212, 100, 75, 110, 57, 255, 16, 8, 0, 0},
};

// Amount taken off the tone level, indexed by the upper four bits of the tone frequency byte.
const uint8_t ToneAmplitudeCorrection[16] = {15, 48, 24, 24, 28, 44, 44, 44, 50, 48, 48, 48, 50, 52, 58, 58};

namespace {

void BuildToneFrame(EngineContext& ctx, const PipelineNode& node) {
    SynthState& s = ctx.synth;
    // Stress 2 on a stressed syllable gives row 6; sums above 9 share the last row.
    unsigned tone = node.Stress() + 4u * node.StressedSyllable() + 8u * node.Mark();
    if (tone > 9) tone = 9;
    const uint8_t* row = ToneParameterTable[tone];
    const bool ownFrequency = row[kTrackF1] == 255;
    // Must precede the loop, whose level correction reads it. Other rows leave the 0 set by
    // WriteSoundFrames, so they get no correction.
    if (ownFrequency) s.toneFrequency = node.arg;
    int32_t attenuation = ctx.stageRecords[kOutputRecord].attenuation;
    for (int t = 0; t < kTrackCount; ++t) {
        uint8_t v = row[t];
        if (v == 255) {
            if (t == kTrackF1 || t == kTrackF2 || t == kTrackF3 || t == kTrackF0) {
                v = node.arg;
            } else if (t == kTrackAV || t == kTrackAF) {
                // With attenuation 0 and frequency byte 100, entry 6 is 44 and the level 16. With
                // attenuation 20 the result would be -4 and is raised to 1.
                int32_t a = 60 - attenuation;
                if (s.toneFrequency) a -= ToneAmplitudeCorrection[(s.toneFrequency >> 4) & 15u];
                v = static_cast<uint8_t>(a < 1 ? 1 : a);
            }
        }
        s.soundFrame[t] = v;
    }
    if (ownFrequency && s.toneFrequency > 180)
        s.soundFrame[kTrackB1] = s.soundFrame[kTrackB2] = s.soundFrame[kTrackB3] = 45;
}

}  // namespace

// Returns the frames that did not fit: 200 requested with room for 150 leaves 50 for the next
// call.
uint32_t WriteSoundFrames(EngineContext& ctx, const PipelineNode& node, uint8_t symbol, uint32_t frames,
                          int32_t room, bool first) {
    SynthState& s = ctx.synth;
    if (first) {
        s.toneFrequency = 0;
        // g repeats liveFrame, t builds a tone, and other symbols give silence.
        if (symbol == 'g') {
            for (int t = 0; t < kTrackCount; ++t) s.soundFrame[t] = s.liveFrame[t];
        } else if (symbol == 't') {
            BuildToneFrame(ctx, node);
        } else {
            for (int t = 0; t < kTrackCount; ++t) s.soundFrame[t] = SilenceParameterSet[t];
        }
    }
    if (room <= 0) return frames;
    const uint32_t count = frames < static_cast<uint32_t>(room) ? frames : static_cast<uint32_t>(room);
    int32_t end = ctx.writeEnd;
    for (uint32_t i = 0; i < count; ++i, ++end) {
        for (int t = 0; t < kTrackCount; ++t) s.rings[t][static_cast<uint32_t>(end) & 255u] = s.soundFrame[t];
        // Written for clear as well as set, since the slot may hold a bit from 256 frames earlier.
        SetFrameBit(s.toneFrameBits, end, s.toneFrequency != 0);
    }
    for (int t = 0; t < kTrackCount; ++t) {
        s.trackWrite[t] = end;
        s.trackSegmentStart[t] = end - s.frameLookahead;
    }
    ctx.writeEnd = end;
    s.writeMax = end;
    return frames - count;
}
