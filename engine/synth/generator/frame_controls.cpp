// Frame controls from one frame of the parameter tracks.
#include "engine/synth/generator/frame_controls.h"

#include "engine/synth/generator/coefficient_sets.h"
#include "engine/synth/fixed_point.h"
#include "engine/synth/tracks/frame_ring.h"
#include "engine/synth/generator/frame_tables.h"
#include "engine/synth/tracks/segment_writer.h"

namespace {

// Turns one frame of track bytes into the words the sample generator uses. ComputeFrameControls
// reads the bytes at the render position, bends them by the voice's quality row, and derives
// pitch, glottal amplitudes, resonators and gains from them. The resonators must be stored before
// ComputeParallelGains, which reads their gain words back. The jitter register and the silent
// frame count carry over from frame to frame in the synth state.
constexpr int32_t kMaxAV = 72;  // the last AV the decibel table reaches

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Keeps the low 16 bits, so -1 becomes 65535 and Signed gets it back. Larger values wrap here,
// while SaturateUnsigned16 pins them.
uint16_t Word(int64_t v) { return static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFFu); }

int32_t Signed(uint16_t w) { return static_cast<int16_t>(w); }

uint16_t SaturateUnsigned16(int64_t v) { return static_cast<uint16_t>(v < 0 ? 0 : (v > 65535 ? 65535 : v)); }

// Shifts right and feeds bit 0 xor bit 1 into bit 7: 1 gives 128, 3 gives 1. Values from 0 to 255
// stay in that range. Zero stays zero, so the register must start at another value for the jitter
// to vary.
int32_t StepJitter(int32_t r) { return (((r * 2) ^ r) & 2) * 64 + (r >> 1); }

struct Resonator {
    int32_t b, c, a;
};

// The bandwidth index counts 4 Hz steps and the cosine index 8 Hz steps. Clamping keeps both
// inside the tables. In a, 8192 stands for one.
Resonator ResonatorFor(const SynthCoefficientSet& set, int32_t bandwidthIndex, int32_t cosineIndex) {
    const int32_t radius = set.radius[Clamp(bandwidthIndex, 0, 179)];
    const int32_t radiusSquared = set.radiusSquared[Clamp(bandwidthIndex, 0, 179)];
    const int32_t cosine = set.cosine[Clamp(cosineIndex, 0, 699)];
    int32_t half = 0;
    const int32_t b = MulShift12(radius, cosine, half);
    return {b, radiusSquared * 4, radiusSquared - half + 8192};
}

// A negative aWord skips the gain: F1 has no such word, and its gain goes into kFcCascadeGain
// instead.
void Store(uint16_t* w, int bWord, int cWord, int aWord, const Resonator& r) {
    w[bWord] = Word(r.b);
    w[cWord] = Word(r.c);
    if (aWord >= 0) w[aWord] = Word(r.a);
}

// Outside tone frames F1 counts 4 Hz steps, F2 8 Hz steps above 504 Hz, and F3 and F4 16 Hz steps;
// B1 to B3 count 2 Hz steps and F0 also 2 Hz. The fields are wider than a byte so that the
// percentage changes have room.
struct FrameBytes {
    int32_t av, af, ah, a2, a3, a4, a5, ab;
    int32_t f1, f2, f3, f4, b1, b2, b3, fnz, f0;
    int32_t voice;
};

FrameBytes ReadFrame(const SynthState& s, int32_t frame) {
    // The rings hold 256 frames, so frame 256 reads slot 0 again.
    const uint32_t f = static_cast<uint32_t>(frame) & 255u;
    const auto b = [&](int t) { return static_cast<int32_t>(s.rings[t][f]); };
    FrameBytes fb{b(kTrackAV), b(kTrackAF), b(kTrackAH), b(kTrackA2), b(kTrackA3), b(kTrackA4),
                  b(kTrackA5), b(kTrackAB), b(kTrackF1), b(kTrackF2), b(kTrackF3), b(kTrackF4),
                  b(kTrackB1), b(kTrackB2), b(kTrackB3), b(kTrackFNZ), b(kTrackF0), b(kTrackVoiceCode) >> 4};
    // The code's upper four bits can reach 15, but the voice tables have ten rows.
    if (fb.voice > 9) fb.voice = 9;
    return fb;
}

// Changes are whole percentages truncated toward zero: F1 125 at -7 % loses 8 and becomes 117.
void ApplyVoiceQuality(FrameBytes& fb, const int32_t* row) {
    fb.f1 += (row[0] * fb.f1) / 100;
    fb.b1 += (row[1] * fb.b1) / 100;
    fb.f2 += (row[2] * fb.f2) / 100;
    if (fb.f2 > 255) fb.f2 = 255;
    fb.b2 += (row[3] * fb.b2) / 100;
    fb.f3 += (row[4] * fb.f3) / 100;
    fb.b3 += (row[5] * fb.b3) / 100;
    fb.f4 += (row[6] * fb.f4) / 100;
    // Keeps F4 at least 320 Hz above F3, so F3 must have been shifted first.
    if (fb.f4 < fb.f3 + 20) fb.f4 = fb.f3 + 20;
    fb.ah += row[12];
    // 105 + 107 is 212, the last index of the decibel table.
    if (fb.ah > 107) fb.ah = 107;
}

// Fills the words of two pitch periods, each with its own jitter and shimmer. The pulse length and
// the base amplitude come from the first period alone.
void ComputeVoicing(EngineContext& ctx, const FrameBytes& fb, const int32_t* row, int32_t f0) {
    SynthState& s = ctx.synth;
    uint16_t* w = s.frameControls;
    const int32_t shape = row[13] & 31;
    const int32_t glottal = row[14] & 15;
    const int32_t rate2 = 2 * static_cast<int32_t>(ctx.sampleRate);
    int32_t r = StepJitter(s.jitterRegister);
    const int32_t j = ScaleQ15(f0, JitterDepthTable[row[10] & 15]);
    int32_t p0 = f0 + 8 * ScaleQ15(j, JitterRandomTable[r & 63]);
    r = StepJitter(r);
    int32_t p1 = f0 + 8 * ScaleQ15(j, JitterRandomTable[r & 63]);
    // Turns Hz into samples: 120 Hz at 11025 gives 22050 / 120 = 183, then 91. The guard avoids
    // dividing by zero.
    p0 = (rate2 / (p0 > 0 ? p0 : 1)) / 2;
    p1 = (rate2 / (p1 > 0 ? p1 : 1)) / 2;
    w[kFcPeriod0] = Word(p0);
    w[kFcPeriod1] = Word(p1);

    w[kFcShape] = Word(shape);
    // The glottal parameter counts sixteenths of the period, so 8 opens the pulse over half of it
    // before the shape factor shortens it. Lengths under 4 have a phase step of 0.
    int32_t length = ScaleQ15(ScaleQ15(p0, glottal * 2048), ShapeLengthFactor[shape]);
    length = Clamp(length, 0, 139);
    w[kFcPhaseStep] = Word(PhaseStepTable[length]);

    int32_t a = DbAmplitudeTable[140 + Clamp(fb.av, 0, kMaxAV)] & 0xFFFF;
    a = ScaleQ15(a, ShapeGainTable[shape]);
    a = ScaleQ15(a, GlottalParameterGain[glottal]) >> 3;
    const int64_t amplitude = static_cast<int64_t>(p0 >> 2) * a;
    uint16_t amp0 = SaturateUnsigned16(amplitude);
    uint16_t amp1 = amp0;

    const int32_t depth = ShimmerDepthTable[row[11] & 15];
    // Shares its random number with the second period's jitter; the register steps once more
    // before the second amplitude.
    amp0 = SaturateUnsigned16(amp0 + 8 * static_cast<int64_t>(ScaleQ15(ScaleQ15(amp0, depth), JitterRandomTable[r & 63])));
    r = StepJitter(r);
    amp1 = SaturateUnsigned16(amp1 + 8 * static_cast<int64_t>(ScaleQ15(ScaleQ15(amp1, depth), JitterRandomTable[r & 63])));
    w[kFcAmplitude0] = amp0;
    w[kFcAmplitude1] = amp1;
    // Saved so that the next voiced frame continues the sequence.
    s.jitterRegister = r;
}

void ComputeParallelGains(EngineContext& ctx, const FrameBytes& fb, bool tone) {
    uint16_t* w = ctx.synth.frameControls;
    if (fb.af <= 0) {
        w[kFcParallelF5] = w[kFcParallelF4] = w[kFcParallelF3] = w[kFcParallelF2] = w[kFcBypassGain] = 0;
        return;
    }
    // Brings the formants to a common 32 Hz step: an F2 byte of 125 is 1504 Hz and gives 31 + 16 =
    // 47. Tone frames count 10 Hz steps, hence the other formula.
    const int32_t i1 = Clamp(tone ? (10 * fb.f1) >> 5 : fb.f1 >> 3, 0, 120);
    const int32_t i2 = Clamp(tone ? (10 * fb.f2) >> 5 : (fb.f2 >> 2) + 16, 0, 120);
    const int32_t i3 = Clamp(tone ? (10 * fb.f3) >> 5 : fb.f3 >> 1, 0, 120);
    const int32_t i4 = Clamp(fb.f4 >> 1, 0, 120);
    // Formants close together get more gain: 11 dB up to a distance of 2, falling to nothing from
    // 17 on.
    const auto spacing = [](int32_t d) { return FormantSpacingBoost[Clamp(d <= 2 ? 0 : d, 0, 117)]; };
    const int32_t s21 = spacing(i2 - i1);
    const int32_t s32 = spacing(i3 - i2 - 2);
    const int32_t s43 = spacing(i4 - i3 - 5);
    const int32_t l1 = FormantLevelTable[i1];
    const int32_t l2 = FormantLevelTable[i2];
    const int32_t k1 = 2 * l1 - l2 - 44;
    const int32_t k2 = 2 * l1 + 2 * l2 - 235;
    const auto db = [](int32_t index, int32_t hi) { return DbAmplitudeTable[Clamp(index, 0, hi)]; };

    // Like F3's and F4's, the F2 gain is capped on its table index (160, 40 dB down). Capped on its
    // amplitude instead (160, some 6 dB more), strong bursts through a low F2 stood out over the
    // vowels beside them, and sentences were understood less well.
    w[kFcParallelF2] = Word(MulShift11(db(2 * s21 + 30 + fb.af + fb.a2 + k1 + s32, 160), Signed(w[kFcF2a])));
    w[kFcParallelF3] = Word(-MulShift11(db(2 * s32 + 22 + fb.af + fb.a3 + k2 + s43, 160), Signed(w[kFcF3a])));
    int32_t f4 = MulShift11(db(2 * s43 + fb.a4 + fb.af + k2 + 17, 160), Signed(w[kFcF4a]));
    if (ctx.sampleRate == 8000) f4 >>= 1;
    w[kFcParallelF4] = Word(f4);
    w[kFcParallelF5] = Word(-MulShift11(db(fb.af + fb.a5 + k2 + 16, 154), Signed(w[kFcF5a])));
    // From index 200 up, four times the entry is at least 32768, which would read as negative in a
    // signed word, so it is capped.
    const int32_t bypass = 4 * DbAmplitudeTable[Clamp(37 + fb.ab + fb.af, 0, kDbAmplitudeEntries - 1)];
    w[kFcBypassGain] = Word(bypass > 32767 ? 32767 : bypass);
}

}  // namespace

void ComputeFrameControls(EngineContext& ctx) {
    SynthState& s = ctx.synth;
    // If either call refuses, nothing has been changed yet and the previous controls stand.
    if (!OperateFrameRing(ctx, 3, 0) || !OperateFrameState(ctx, 3)) return;
    if (s.coefficients == nullptr) s.coefficients = &CoefficientSetFor(ctx.sampleRate);
    const SynthCoefficientSet& set = *s.coefficients;
    uint16_t* w = s.frameControls;
    const int32_t frame = ctx.renderPosition;
    const uint32_t f = static_cast<uint32_t>(frame) & 255u;

    for (int t = kTrackB1; t <= kTrackB3; ++t)
        if (s.rings[t][f] * 2 < 45) s.rings[t][f] = 22;
    if (FrameBit(s.segmentEndBits, frame)) {
        ctx.segmentEndsRendered += 1;
        // Cleared so that the same segment end is not counted twice.
        SetFrameBit(s.segmentEndBits, frame, false);
    }
    const bool tone = FrameBit(s.toneFrameBits, frame);
    SetFrameBit(s.toneFrameBits, frame, false);

    FrameBytes fb = ReadFrame(s, frame);
    const int32_t* row = VoiceQualityTable[fb.voice];
    ApplyVoiceQuality(fb, row);
    int32_t f5 = row[8];
    // Keeps F5 at least 400 Hz above the F4 that the voice row has already shifted.
    if ((fb.f4 + 25) * 16 > f5) f5 = (fb.f4 + 25) * 16;

    if (fb.av == 0 && fb.af == 0 && fb.ah == 0) s.silentFrames += 1;
    else s.silentFrames = 0;

    int32_t f0 = 0;
    if (fb.av != 0) {
        f0 = 2 * fb.f0;
        if (f0 == 74 || f0 == 84 || f0 == 90) f0 += 1;
    }
    if (f0 != 0) {
        ComputeVoicing(ctx, fb, row, f0);
    } else {
        // The phase step and the jitter register keep their values from the last voiced frame.
        w[kFcShape] = w[kFcPeriod0] = w[kFcPeriod1] = w[kFcAmplitude0] = w[kFcAmplitude1] = 0;
    }
    if (ctx.muted == 1) w[kFcShape] |= kFcMuteBit;
    // Mutes from the third silent frame in a row. Going back to 2 makes the next silent frame mute
    // again without the count growing. The shape word is rewritten each frame, so the bit does not
    // linger.
    if (s.silentFrames > 2) {
        w[kFcShape] |= kFcMuteBit;
        s.silentFrames = 2;
    }

    w[kFcAspirationGain] = Word(DbAmplitudeTable[Clamp(105 + fb.ah, 0, kDbAmplitudeEntries - 1)]);
    w[kFcSourceB] = 0;
    w[kFcSourceC] = 0;
    w[kFcSourceA] = Word(set.sourceGain);

    // Resonators stay an eighth of the band below its edge: a pole at the edge rings near the
    // Nyquist frequency with more gain than the output can hold.
    const int32_t halfRate = ctx.sampleRate / 2;
    const int32_t bandTop = halfRate - halfRate / 8;
    if (f5 > bandTop) {
        // With b and c at 0 and a at one, F5 passes its input through unchanged. At 8000 the band
        // top is 3500 Hz, so voice 0's F5 at 3970 Hz is left out.
        w[kFcF5a] = 8192;
        w[kFcF5b] = w[kFcF5c] = 0;
    } else {
        Store(w, kFcF5b, kFcF5c, kFcF5a, ResonatorFor(set, row[9] / 4, f5 / 8));
    }
    // At 8000 this gives 3490 >> 4 = 218, or 3488 Hz. ComputeParallelGains sees the lowered F4
    // too.
    if (fb.f4 * 16 >= bandTop) fb.f4 = (bandTop - 10) >> 4;
    Store(w, kFcF4b, kFcF4c, kFcF4a, ResonatorFor(set, row[7] / 4, 2 * fb.f4));
    Store(w, kFcF3b, kFcF3c, kFcF3a, ResonatorFor(set, fb.b3 / 2, tone ? (10 * fb.f3) / 8 : 2 * fb.f3));
    Store(w, kFcF2b, kFcF2c, kFcF2a, ResonatorFor(set, fb.b2 / 2, tone ? (10 * fb.f2) / 8 : fb.f2 + 63));
    const Resonator f1 = ResonatorFor(set, fb.b1 / 2, tone ? (10 * fb.f1) / 8 : fb.f1 / 2);
    Store(w, kFcF1b, kFcF1c, -1, f1);
    // 2047 * 16 is 32752, the largest step that still fits a signed word.
    w[kFcCascadeGain] = Word((f1.a < 2047 ? f1.a : 2047) * 16);

    w[kFcVoicingGain] = Word(VoiceVoicingGain[fb.voice]);
    w[kFcNasalZeroB] = Word((set.nasalRadius * set.cosine[Clamp((fb.fnz * 4 + 192) / 8, 0, 699)]) >> 12);
    // FNZ / 4 can reach 63, so high values share the last gain of the set.
    w[kFcNasalZeroGain] = Word(2 * set.nasalZeroGain[Clamp(fb.fnz / 4, 0, set.nasalZeroGainCount - 1)]);

    ComputeParallelGains(ctx, fb, tone);

    OperateFrameRing(ctx, 4, 0);
    OperateFrameState(ctx, 4);
}
