// Sample generation from the frame controls, one frame of samples per call.
#include "engine/synth/sample_generator.h"

#include "engine/synth/fixed_point.h"
#include "engine/synth/frame_controls.h"
#include "engine/synth/g711.h"
#include "engine/synth/table_math.h"

namespace {

// Synthesises speech samples by filtering a glottal pulse train and noise through cascade and
// parallel resonators. RenderFrame drives it sample by sample: it counts the pitch period, asks
// GlottalFlow for the pulse, runs the filters and passes the result to StoreSample. Counters,
// pulse phase and filter memory live in SampleGeneratorState, so a period runs on across frame
// borders. Latch and GlottalFlow take new controls only when a period starts, while the other
// words act from the frame's first sample. ResetSynthState has to come first, since it sets the
// noise seed and the frame length.
struct PulseTable {
    int16_t v[256];
};
// Half a cosine, from +1 at entry 0 to almost -1 at entry 255. Entry 0 works out at 8 * 4096 =
// 32768, one more than int16_t holds, so both ends are held to 32760.
consteval PulseTable BuildPulse() {
    PulseTable t{};
    for (int i = 0; i < 256; ++i) {
        int32_t v = 8 * table_math::Round(4096 * table_math::Cos(table_math::kPi * i / 256));
        if (v > 32760) v = 32760;
        if (v < -32760) v = -32760;
        t.v[i] = static_cast<int16_t>(v);
    }
    // These entries replace the computed cosine (the formula gives 15800 at 87), so a table built
    // from the loop alone would change the output.
    t.v[62] = 23656;
    t.v[87] = 15720;
    t.v[113] = 5984;
    return t;
}
constexpr PulseTable kPulse = BuildPulse();

// Delay word pairs of the resonators.
enum : int {
    kSource = 0,
    kCascadeF5,
    kCascadeF4,
    kCascadeF3,
    kCascadeF2,
    kNasalPole,
    kCascadeF1,
    kParallelF5,
    kParallelF4,
    kParallelF3,
    kParallelF2,
};

int32_t W(const uint16_t* w, int i) { return static_cast<int16_t>(w[i]); }

// The resonators' shifts round down, and the cascade's gain at 0 Hz turns that into an offset of a
// few hundred output steps, which would step to zero wherever the output is muted and at the end.
// A one-pole high-pass (pole 0.98, about 35 Hz at 11025 Hz and 25 Hz at 8000 Hz, far below the
// lowest voice pitch) takes it out before the mute.
constexpr int64_t kOffsetPole = 32113;  // 0.98 in Q15
int32_t RemoveOffset(SampleGeneratorState& g, int32_t x) {
    // The state is kept in Q15 so that the slow decay isn't lost to rounding. A lasting step of
    // 100 comes out as 100, 98, 96 and on towards zero.
    g.offsetState = ((g.offsetState * kOffsetPole) >> 15) + (static_cast<int64_t>(x - g.offsetInput) << 15);
    g.offsetInput = x;
    return Sat16((g.offsetState + (int64_t{1} << 14)) >> 15);
}

// y = sat((2 (a x + b y1) - c y2) >> 15)
int32_t Resonate(int16_t (&d)[2], int32_t a, int32_t b, int32_t c, int32_t x) {
    // a and b are Q14 and c is Q15, so a b of almost 2 still fits in 16 bits. Saturation keeps an
    // overload from flipping the sign.
    const int64_t acc = 2 * (static_cast<int64_t>(a) * x + static_cast<int64_t>(b) * d[0]) - static_cast<int64_t>(c) * d[1];
    const int32_t y = Sat16(acc >> 15);
    d[1] = d[0];
    d[0] = static_cast<int16_t>(y);
    return y;
}

// y = (a x + 2 b y1 - c y2) >> 15, kept to 16 bits.
int32_t ResonateParallel(int16_t (&d)[2], int32_t a, int32_t b, int32_t c, int32_t x) {
    // Only b is doubled here: the same b and c words serve both banks, while a is Q15.
    const int64_t acc = static_cast<int64_t>(a) * x + 2 * static_cast<int64_t>(b) * d[0] - static_cast<int64_t>(c) * d[1];
    const int16_t y = Wrap16(acc >> 15);
    d[1] = d[0];
    d[0] = y;
    return y;
}

// Copies the words that must hold for a whole pitch period, so that these coefficients don't jump
// in the middle of a pulse.
void Latch(SampleGeneratorState& g, const uint16_t* w) {
    g.f1b = static_cast<int16_t>(w[kFcF1b]);
    g.f1c = static_cast<int16_t>(w[kFcF1c]);
    g.cascadeGain = static_cast<int16_t>(w[kFcCascadeGain]);
    g.f2b = static_cast<int16_t>(w[kFcF2b]);
    g.f2c = static_cast<int16_t>(w[kFcF2c]);
    g.f2a = static_cast<int16_t>(w[kFcF2a]);
    g.f3b = static_cast<int16_t>(w[kFcF3b]);
    g.f3c = static_cast<int16_t>(w[kFcF3c]);
    g.f3a = static_cast<int16_t>(w[kFcF3a]);
    g.nasalZeroB = static_cast<int16_t>(w[kFcNasalZeroB]);
    g.nasalZeroGain = static_cast<int16_t>(w[kFcNasalZeroGain]);
}

// The frame's source controls. Both pairs are swapped at a period start, so successive periods
// alternate between the two values; a new frame begins again with the first.
struct FrameSource {
    int32_t phaseStep, closingFactor;
    bool alternativeClosing, mute;
    int32_t period, otherPeriod;
    int32_t amplitude, otherAmplitude;
};

// glottalFlags is 0 while the flow opens, 2 while it closes and 3 once it is shut. Each half spans
// 65536 phase units: a step of 8192 starts closing on the 8th sample after the period start and
// ends by the 16th. periodEvent must already be set for this sample.
int32_t GlottalFlow(SampleGeneratorState& g, FrameSource& fs) {
    if (g.periodEvent == -1) {
        g.glottalPhase = 0;
        g.glottalFlags = 0;
        g.glottalAmplitude = fs.amplitude;
        const int32_t t = fs.amplitude;
        fs.amplitude = fs.otherAmplitude;
        fs.otherAmplitude = t;
        g.phaseStep = static_cast<int16_t>(fs.phaseStep);
        g.closingFactor = fs.closingFactor;
        g.alternativeClosing = fs.alternativeClosing;
        return 0;
    }
    if (g.periodEvent == 0 || (g.glottalFlags & 1)) return 0;
    g.glottalPhase += static_cast<uint32_t>(static_cast<int32_t>(g.phaseStep));
    if (g.glottalPhase >= 65536u) {
        g.glottalPhase &= 65535u;
        if (g.glottalFlags & 2) {
            g.glottalFlags = 3;
            return 0;
        }
        g.glottalFlags = 2;
    }
    const int32_t i = static_cast<int32_t>(g.glottalPhase >> 8);
    const int32_t f = static_cast<int32_t>(g.glottalPhase & 255u);
    // Entry |128 - i| of the cosine is the sine at i, which gives the slope; f scales it to refine
    // the value between two entries.
    const int32_t mirror = 128 - i < 0 ? i - 128 : 128 - i;
    const int32_t d = kPulse.v[i] - ((kPulse.v[mirror] * f) >> 15);
    const int64_t amp = g.glottalAmplitude;
    // Raised cosine from 0 up to the amplitude: 1000 gives 500 at phase 32768, where d is 0.
    if ((g.glottalFlags & 2) == 0) return static_cast<int32_t>((amp >> 1) - ((d * (amp >> 1)) >> 15));

    const int64_t s = g.closingFactor;
    const int64_t ds = d * s;
    // v falls from about 0 towards -2 * s, so a larger factor shuts the flow sooner.
    const int64_t v = (ds - (s << 15)) >> 15;
    if (!g.alternativeClosing) {
        const int64_t t = v + 32767;
        if (Wrap16(t) < 0) {
            g.glottalFlags = 3;
            return 0;
        }
        return static_cast<int32_t>((amp * t) >> 15);
    }
    // Here the factor counts 256 times as much: 192 acts as 49152 would above. A factor of 0 holds
    // the flow near the amplitude until the phase runs out.
    const int64_t w = v * 65536 + 2 * (ds & 32767) + 0x7FFFFF;
    if (w < 0) {
        g.glottalFlags = 3;
        return 0;
    }
    return static_cast<int32_t>((amp * ((w & 0xFFFF00) >> 8)) >> 15);
}

// Format 0 is 16-bit with the low byte first, 1 unsigned 8-bit, 2 mu-law, anything else A-law. A
// sample that doesn't fit the output buffer goes to ctx.spill.
void StoreSample(EngineContext& ctx, int32_t out) {
    const int format = ctx.outputFormat;
    const bool wide = format == 0;
    uint8_t bytes[2] = {};
    if (wide) {
        const uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(out));
        bytes[0] = static_cast<uint8_t>(u & 0xFF);
        bytes[1] = static_cast<uint8_t>(u >> 8);
    } else if (format == 1) {
        // Silence lies at 128: -32768 gives 0 and 32767 gives 255.
        bytes[0] = static_cast<uint8_t>((out >> 8) + 128);
    } else if (format == 2) {
        bytes[0] = EncodeMuLaw(out);
    } else {
        bytes[0] = EncodeALaw(out);
    }
    const uint32_t size = wide ? 2 : 1;
    if (ctx.outData != nullptr && ctx.outLength < ctx.outCapacity) {
        const uint32_t at = wide ? (ctx.outLength & ~1u) : ctx.outLength;
        if (at + size <= ctx.outCapacity) {
            for (uint32_t i = 0; i < size; ++i) ctx.outData[at + i] = bytes[i];
            ctx.outLength = at + size;
            return;
        }
    }
    const uint32_t at = wide ? (ctx.spillLength & ~1u) : ctx.spillLength;
    if (at + size > sizeof(ctx.spill)) return;  // more than one frame waiting: never overrun
    for (uint32_t i = 0; i < size; ++i) ctx.spill[at + i] = bytes[i];
    ctx.spillLength = static_cast<uint16_t>(at + size);
}

}  // namespace

// Closing factors by shape. Entries from 15 on are meant for the alternative closing with its
// finer scale, hence the drop from 28440 to 136; RenderFrame's test for 15 must match.
const int16_t GlottalShapeTable[32] = {16392, 16400, 16416, 16432, 16464, 16520, 16608, 16752, 16984, 17376, 18016,
                                       19072, 20816, 23696, 28440, 136,   192,   280,   408,   640,   1008,  1624,
                                       2632,  4304,  7056,  11584, 19064, 31384, 0,     0,     0,     0};

// Percent of the previous sample taken off the current one; a negative entry adds. With -80, two
// samples of 1000 in a row give 1800.
const int32_t VoiceTiltTable[10] = {0, 2, -80, -22, 11, -42, 26, -85, -85, -36};

int16_t GlottalPulseEntry(int i) { return kPulse.v[i & 255]; }

void RenderFrame(EngineContext& ctx) {
    SynthState& s = ctx.synth;
    SampleGeneratorState& g = s.generator;
    const uint16_t* w = s.frameControls;
    const bool low = ctx.sampleRate == 8000;
    const int32_t shape = w[kFcShape] & 31;
    FrameSource fs{(W(w, kFcPhaseStep) * 20861) >> 15,
                   GlottalShapeTable[shape],
                   shape >= 15,
                   (w[kFcShape] & kFcMuteBit) != 0,
                   w[kFcPeriod0],
                   w[kFcPeriod1],
                   w[kFcAmplitude0],
                   w[kFcAmplitude1]};
    const int32_t voice = ctx.voice < 10 ? ctx.voice : 9;
    const int32_t tilt = VoiceTiltTable[voice];

    for (uint32_t n = 0; n < s.frameSamples; ++n) {
        // Period bookkeeping.
        if (fs.period != 0 || g.pitchCounter >= 0) {
            // The period restarts when the counter falls below 0, so a period of 100 lasts 101
            // samples. With both periods 0, each sample counts as a period start, which keeps the
            // flow at 0 and the latched words up to date.
            g.pitchCounter = static_cast<int16_t>(g.pitchCounter - 1);
            if (g.pitchCounter < 0) {
                g.periodEvent = -1;
                Latch(g, w);
                g.halfPeriodCounter = static_cast<int16_t>(fs.period >> 1);
                g.pitchCounter = static_cast<int16_t>(fs.period);
                const int32_t t = fs.period;
                fs.period = fs.otherPeriod;
                fs.otherPeriod = t;
            } else {
                g.periodEvent = 1;
                g.halfPeriodCounter = static_cast<int16_t>(g.halfPeriodCounter - 1);
            }
        } else {
            g.periodEvent = 0;
            g.pitchCounter = 0;
            g.halfPeriodCounter = 0;
        }

        const int32_t flow = GlottalFlow(g, fs);
        // The change in flow excites the filters, not the flow itself. The gain is Q12: 4096
        // passes the difference unchanged.
        const int32_t voicing = Sat16((static_cast<int64_t>(W(w, kFcVoicingGain)) * 8 * (flow - g.previousGlottal)) >> 15);
        g.previousGlottal = Wrap16(flow);

        const uint16_t x = static_cast<uint16_t>(g.noise ^ g.previousNoise);
        g.previousNoise = g.noise;
        const uint16_t next = static_cast<uint16_t>((((x & 64512u) >> 7) | (static_cast<uint32_t>(x) << 6)) & 65535u);
        // Two equal words in a row make x zero; the seed steps in so that the noise can't stay at
        // zero.
        g.noise = next != 0 ? next : 43690;
        const int32_t noise = static_cast<int16_t>(g.noise);

        const int32_t excitation = Wrap16(((noise * W(w, kFcAspirationGain)) >> 15) + voicing);
        const int32_t source = Resonate(g.delay[kSource], W(w, kFcSourceA), W(w, kFcSourceB), W(w, kFcSourceC), excitation);

        int32_t u = 0;
        if (!low) {
            // Each section's input gain comes from the word named after the one before it, as F4
            // takes kFcF5a. Without F5, at 8000 Hz, F4 takes kFcCascadeA.
            const int32_t t = Resonate(g.delay[kCascadeF5], W(w, kFcCascadeA), W(w, kFcF5b), W(w, kFcF5c), source);
            u = Resonate(g.delay[kCascadeF4], W(w, kFcF5a), W(w, kFcF4b), W(w, kFcF4c), t);
        } else {
            u = Resonate(g.delay[kCascadeF4], W(w, kFcCascadeA), W(w, kFcF4b), W(w, kFcF4c), source);
        }
        const int32_t r3 = Resonate(g.delay[kCascadeF3], W(w, kFcF4a), g.f3b, g.f3c, u);
        const int32_t r2 = Resonate(g.delay[kCascadeF2], g.f3a, g.f2b, g.f2c, r3);
        // The nasal zero needs the pole's last two outputs, and Resonate overwrites them, so they
        // are read first.
        const int32_t p1 = g.delay[kNasalPole][0];
        const int32_t p2 = g.delay[kNasalPole][1];
        const int32_t pole = Resonate(g.delay[kNasalPole], g.f2a, W(w, kFcNasalPoleB), W(w, kFcNasalPoleC), r2);
        const int32_t zero = Wrap16(pole + ((W(w, kFcNasalZeroC) * p2) >> 15) + (((g.nasalZeroB * p1) >> 14) & -2));
        const int32_t q = Resonate(g.delay[kCascadeF1], g.nasalZeroGain, g.f1b, g.f1c, zero);
        // Clearing bit 14 makes the result even, as & -2 does above: a product of 49152 gives 2,
        // not 3.
        const int32_t cascade = Sat16(((static_cast<int64_t>(g.cascadeGain) * q) & ~static_cast<int64_t>(16384)) >> 14);

        // Noise is halved in the second part of a voiced period; with no voicing pitchCounter is 0
        // and it keeps full strength.
        const int32_t m = (g.pitchCounter != 0 && g.halfPeriodCounter < 0) ? noise >> 1 : noise;
        int32_t sum = 0;
        if (!low) sum = Sat16(ResonateParallel(g.delay[kParallelF5], W(w, kFcParallelF5), W(w, kFcF5b), W(w, kFcF5c), m));
        sum = Sat16(sum + ResonateParallel(g.delay[kParallelF4], W(w, kFcParallelF4), W(w, kFcF4b), W(w, kFcF4c), m));
        sum = Sat16(sum + ResonateParallel(g.delay[kParallelF3], W(w, kFcParallelF3), g.f3b, g.f3c, m));
        sum = Sat16(sum + ResonateParallel(g.delay[kParallelF2], W(w, kFcParallelF2), g.f2b, g.f2c, m));
        sum = Wrap16(((W(w, kFcBypassGain) * m) >> 15) + sum);

        const int16_t radiation = Wrap16((sum * 6221) >> 15);
        const int32_t dr = radiation - g.previousRadiation;
        g.previousRadiation = radiation;
        int32_t y = Wrap16(dr - ((7537 * g.previousOutput) >> 15) + cascade);
        // Stored before the offset filter and the mute, so a muted frame leaves the filter memory
        // running undisturbed.
        g.previousOutput = static_cast<int16_t>(y);
        y = RemoveOffset(g, y);
        if (fs.mute) y = 0;

        const int32_t o = y + (tilt * g.previousTiltInput) / -100;
        g.previousTiltInput = y;
        StoreSample(ctx, Sat16(8 * static_cast<int64_t>(o)));
    }
}

// Sets frames of 10 ms: 11025 Hz gives 110 samples, with the fraction cut off, and 8000 Hz gives
// 80.
void ResetSynthState(EngineContext& ctx) {
    ctx.synth.generator = SampleGeneratorState{};
    ctx.synth.generator.noise = 43690;
    ctx.synth.frameSamples = static_cast<uint16_t>(ctx.sampleRate / 100);
}
