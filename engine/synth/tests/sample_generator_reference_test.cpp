// The sample generator against a plain rendering of the same algorithm, one sample at a time and
// in the order of its steps: random frames at both rates in every format, with coefficients at the
// extremes (saturating filters), excitation stages with b and c words, parallel branches that go
// quiet and come back, and output buffers that fill and spill. The engine's generator works stage by
// stage and takes shortcuts; every output byte and every state word must still come out the same.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/runtime/stage_table.h"
#include "engine/core/engine_context.h"
#include "engine/synth/generator/coefficient_sets.h"
#include "engine/synth/fixed_point.h"
#include "engine/synth/generator/frame_controls.h"
#include "engine/synth/generator/g711.h"
#include "engine/synth/generator/sample_generator.h"

namespace {

// The generator as the algorithm reads, one sample at a time: the reference the engine's is held to.
enum : int {
    // These index the rows of SampleGeneratorState::delay, and each row holds a resonator's last
    // two outputs, the newest at 0. The numbering must agree with the engine's own, because
    // SameGeneratorState compares the whole array byte for byte.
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

// Gains and coefficients are signed words in an unsigned array. The periods and amplitudes are
// read from the array directly instead and stay unsigned.
int32_t W(const uint16_t* w, int i) { return static_cast<int16_t>(w[i]); }

// y = sat((2 (a x + b y1) - c y2) >> 15)
int32_t Resonate(int16_t (&d)[2], int32_t a, int32_t b, int32_t c, int32_t x) {
    // The sum needs 64 bits: with all words at full scale it reaches about 5 * 2^30. Because b is
    // doubled, a word of 20000 acts as 40000 / 32768 = 1.22, while c = 28000 acts as 0.85.
    const int64_t acc = 2 * (static_cast<int64_t>(a) * x + static_cast<int64_t>(b) * d[0]) - static_cast<int64_t>(c) * d[1];
    const int32_t y = Sat16(acc >> 15);
    d[1] = d[0];
    d[0] = static_cast<int16_t>(y);
    return y;
}

// y = (a x + 2 b y1 - c y2) >> 15, kept to 16 bits.
int32_t ResonateParallel(int16_t (&d)[2], int32_t a, int32_t b, int32_t c, int32_t x) {
    // Unlike the cascade form, a is not doubled here, and the result goes through Wrap16 rather
    // than Sat16. An overflow must come out the same as in the engine, so the two forms cannot be
    // merged.
    const int64_t acc = static_cast<int64_t>(a) * x + 2 * static_cast<int64_t>(b) * d[0] - static_cast<int64_t>(c) * d[1];
    const int16_t y = Wrap16(acc >> 15);
    d[1] = d[0];
    d[0] = y;
    return y;
}

// Copies the F1, F2, F3 and nasal zero words into the state at the start of a pitch period, so
// they change only there and carry over into the next frame. The other words are read from the
// frame at every sample and so change at once with the frame.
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

// The working copy of one frame's source words. The two periods and the two amplitudes trade
// places as periods start, and a fresh copy is made for each frame, so every frame begins again
// with period 0 and amplitude 0.
struct FrameSource {
    int32_t phaseStep, closingFactor;
    bool alternativeClosing, mute;
    int32_t period, otherPeriod;
    int32_t amplitude, otherAmplitude;
};

// Gives one sample of the glottal pulse and depends on periodEvent having been set for this
// sample. glottalFlags holds the phase of the pulse: 0 while it opens, 2 while it closes, 3 once
// it is shut until the next period starts.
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
    // The phase passes 65536 twice per pulse: the first time ends the opening, the second ends the
    // pulse. With a step of 8192 the closing begins at the 8th sample after the period start, and
    // the 16th returns 0 if the flow has not shut earlier.
    g.glottalPhase += static_cast<uint32_t>(static_cast<int32_t>(g.phaseStep));
    if (g.glottalPhase >= 65536u) {
        g.glottalPhase &= 65535u;
        if (g.glottalFlags & 2) {
            g.glottalFlags = 3;
            return 0;
        }
        g.glottalFlags = 2;
    }
    // The high byte of the phase picks the table entry and the low byte interpolates, using the
    // entry at |128 - i| as the slope. Phase 0x4080 gives i = 64, f = 128 and mirror = 64; i = 200
    // gives mirror = 72.
    const int32_t i = static_cast<int32_t>(g.glottalPhase >> 8);
    const int32_t f = static_cast<int32_t>(g.glottalPhase & 255u);
    const int32_t mirror = 128 - i < 0 ? i - 128 : 128 - i;
    const int32_t d = GlottalPulseEntry(i) - ((GlottalPulseEntry(mirror) * f) >> 15);
    const int64_t amp = g.glottalAmplitude;
    // The opening flow is half the amplitude times (1 - d), with d in Q15. For an amplitude of
    // 20000, d = 16384 gives 5000, d = 0 gives 10000 and d = -32768 gives the full 20000.
    if ((g.glottalFlags & 2) == 0) return static_cast<int32_t>((amp >> 1) - ((d * (amp >> 1)) >> 15));

    // The closing flow falls from near full amplitude as d drops, and a larger factor makes it
    // fall faster. With s = 20000 and d = 0, v is -20000 and t is 12767, so an amplitude of 10000
    // gives 3896. Once t turns negative the pulse is shut for the rest of the period.
    const int64_t s = g.closingFactor;
    const int64_t ds = d * s;
    const int64_t v = (ds - (s << 15)) >> 15;
    if (!g.alternativeClosing) {
        const int64_t t = v + 32767;
        if (Wrap16(t) < 0) {
            g.glottalFlags = 3;
            return 0;
        }
        return static_cast<int32_t>((amp * t) >> 15);
    }
    // This form keeps the 15 bits that the shift dropped from v and lets v weigh 256 times as much
    // as in the branch above. With d = 0, s = 100 gives w = 1835007, a factor of 7167 and, for an
    // amplitude of 10000, a flow of 2187; s = 200 already makes w negative and shuts the pulse.
    const int64_t w = v * 65536 + 2 * (ds & 32767) + 0x7FFFFF;
    if (w < 0) {
        g.glottalFlags = 3;
        return 0;
    }
    return static_cast<int32_t>((amp * ((w & 0xFFFF00) >> 8)) >> 15);
}

// Writes one sample in the context's format, into the output buffer while it has room and into the
// spill after that. Sixteen-bit samples are stored low byte first at an even offset.
void StoreSample(EngineContext& ctx, int32_t out) {
    const int format = ctx.outputFormat;
    const bool wide = format == 0;
    uint8_t bytes[2] = {};
    if (wide) {
        const uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(out));
        bytes[0] = static_cast<uint8_t>(u & 0xFF);
        bytes[1] = static_cast<uint8_t>(u >> 8);
    } else if (format == 1) {
        // Eight-bit linear output is unsigned with silence at 128: -32768 becomes 0 and 32767
        // becomes 255.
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
    // Reached when there is no buffer or the sample does not fit whole, so a sample is never split
    // between the buffer and the spill.
    const uint32_t at = wide ? (ctx.spillLength & ~1u) : ctx.spillLength;
    if (at + size > sizeof(ctx.spill)) return;  // more than one frame waiting: never overrun
    for (uint32_t i = 0; i < size; ++i) ctx.spill[at + i] = bytes[i];
    ctx.spillLength = static_cast<uint16_t>(at + size);
}

// Renders one frame from the control words, carrying each sample through source, cascade, parallel
// branch and output filters before the next one starts. The order of the steps is part of the
// result, since later steps read state that earlier ones have just changed.
void RenderFrameOneSampleAtATime(EngineContext& ctx) {
    SynthState& s = ctx.synth;
    SampleGeneratorState& g = s.generator;
    const uint16_t* w = s.frameControls;
    // At 8000 Hz the F5 resonators of both branches are left out, and their delay words stay
    // untouched.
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
            // A running period is counted out even when the new frame has no periods. The counter
            // is loaded with P and a period starts when it falls below 0, so starts lie P + 1
            // samples apart: 41 for a period word of 40. With both periods 0 and the counter at 0,
            // every sample counts as a start, so Latch runs and the amplitudes trade places each
            // time while the flow stays 0.
            g.pitchCounter = static_cast<int16_t>(g.pitchCounter - 1);
            if (g.pitchCounter < 0) {
                g.periodEvent = -1;
                Latch(g, w);
                g.halfPeriodCounter = static_cast<int16_t>(fs.period >> 1);
                g.pitchCounter = static_cast<int16_t>(fs.period);
                // Periods 0 and 1 alternate within the frame.
                const int32_t t = fs.period;
                fs.period = fs.otherPeriod;
                fs.otherPeriod = t;
            } else {
                g.periodEvent = 1;
                g.halfPeriodCounter = static_cast<int16_t>(g.halfPeriodCounter - 1);
            }
        } else {
            // Only a counter that is already negative in a frame without a period gets here.
            g.periodEvent = 0;
            g.pitchCounter = 0;
            g.halfPeriodCounter = 0;
        }

        const int32_t flow = GlottalFlow(g, fs);
        // The voicing is the change in flow since the last sample, so previousGlottal may be
        // updated only afterwards. With the factor of 8, a gain word of 4096 passes the difference
        // unchanged.
        const int32_t voicing = Sat16((static_cast<int64_t>(W(w, kFcVoicingGain)) * 8 * (flow - g.previousGlottal)) >> 15);
        g.previousGlottal = Wrap16(flow);

        // The next noise word comes from the last two: the top six bits of their XOR move down by
        // 7 and are ORed with the XOR shifted up by 6. An XOR of 1024 gives 8 and one of 1 gives
        // 64. A result of 0 is replaced, because two zero words in a row would keep the noise at 0
        // for good.
        const uint16_t x = static_cast<uint16_t>(g.noise ^ g.previousNoise);
        g.previousNoise = g.noise;
        const uint16_t next = static_cast<uint16_t>((((x & 64512u) >> 7) | (static_cast<uint32_t>(x) << 6)) & 65535u);
        g.noise = next != 0 ? next : 43690;
        const int32_t noise = static_cast<int16_t>(g.noise);

        const int32_t excitation = Wrap16(((noise * W(w, kFcAspirationGain)) >> 15) + voicing);
        // With b and c at 0 this resonator is a plain gain of 2a: a = 11354 turns an input of 1000
        // into 692.
        const int32_t source = Resonate(g.delay[kSource], W(w, kFcSourceA), W(w, kFcSourceB), W(w, kFcSourceC), excitation);

        int32_t u = 0;
        if (!low) {
            // The gain word of each cascade resonator is applied at the input of the one after it:
            // F5 takes the cascade gain word, F4 takes F5a, F3 takes F4a and so on down the chain.
            const int32_t t = Resonate(g.delay[kCascadeF5], W(w, kFcCascadeA), W(w, kFcF5b), W(w, kFcF5c), source);
            u = Resonate(g.delay[kCascadeF4], W(w, kFcF5a), W(w, kFcF4b), W(w, kFcF4c), t);
        } else {
            // Without F5 the chain starts here, so F4 takes kFcCascadeA in place of F5a.
            u = Resonate(g.delay[kCascadeF4], W(w, kFcCascadeA), W(w, kFcF4b), W(w, kFcF4c), source);
        }
        const int32_t r3 = Resonate(g.delay[kCascadeF3], W(w, kFcF4a), g.f3b, g.f3c, u);
        const int32_t r2 = Resonate(g.delay[kCascadeF2], g.f3a, g.f2b, g.f2c, r3);
        // The nasal zero needs the pole's two previous outputs, which must be read before Resonate
        // shifts them.
        const int32_t p1 = g.delay[kNasalPole][0];
        const int32_t p2 = g.delay[kNasalPole][1];
        const int32_t pole = Resonate(g.delay[kNasalPole], g.f2a, W(w, kFcNasalPoleB), W(w, kFcNasalPoleC), r2);
        // Clearing the lowest bit after a shift by 14 equals shifting by 15 and then doubling: a
        // product of 114688 gives 7, then 6. A single shift by 14 would differ in the last bit.
        const int32_t zero = Wrap16(pole + ((W(w, kFcNasalZeroC) * p2) >> 15) + (((g.nasalZeroB * p1) >> 14) & -2));
        const int32_t q = Resonate(g.delay[kCascadeF1], g.nasalZeroGain, g.f1b, g.f1c, zero);
        // Bit 14 is cleared before the shift, so the result is even unless it saturates: a product
        // of 5 * 16384 gives 4.
        const int32_t cascade = Sat16(((static_cast<int64_t>(g.cascadeGain) * q) & ~static_cast<int64_t>(16384)) >> 14);

        // The parallel branch gets half the noise in the second part of each period. With a period
        // word of 80 the half counter starts at 40, so the noise is halved from the 41st to the
        // 79th sample after the start and is full again at the 80th, where pitchCounter is 0.
        const int32_t m = (g.pitchCounter != 0 && g.halfPeriodCounter < 0) ? noise >> 1 : noise;
        int32_t sum = 0;
        if (!low) sum = Sat16(ResonateParallel(g.delay[kParallelF5], W(w, kFcParallelF5), W(w, kFcF5b), W(w, kFcF5c), m));
        // The sum saturates after every branch, so adding the branches in another order could
        // change a clipped sample. They share b and c with the cascade but have delay words and
        // gains of their own.
        sum = Sat16(sum + ResonateParallel(g.delay[kParallelF4], W(w, kFcParallelF4), W(w, kFcF4b), W(w, kFcF4c), m));
        sum = Sat16(sum + ResonateParallel(g.delay[kParallelF3], W(w, kFcParallelF3), g.f3b, g.f3c, m));
        sum = Sat16(sum + ResonateParallel(g.delay[kParallelF2], W(w, kFcParallelF2), g.f2b, g.f2c, m));
        sum = Wrap16(((W(w, kFcBypassGain) * m) >> 15) + sum);

        const int16_t radiation = Wrap16((sum * 6221) >> 15);
        const int32_t dr = radiation - g.previousRadiation;
        g.previousRadiation = radiation;
        // previousOutput keeps this value as it is before the offset filter and muting, so neither
        // of them feeds back into the recursion.
        int32_t y = Wrap16(dr - ((7537 * g.previousOutput) >> 15) + cascade);
        g.previousOutput = static_cast<int16_t>(y);
        // The offset high-pass: pole 0.98 in Q15, rounded.
        g.offsetState = ((g.offsetState * 32113) >> 15) + (static_cast<int64_t>(y - g.offsetInput) << 15);
        g.offsetInput = y;
        // offsetState is in Q15, and adding half a unit rounds it: 49152, which is 1.5, gives 2.
        y = Sat16((g.offsetState + (int64_t{1} << 14)) >> 15);
        // Muting replaces only the sample. The filters above have already advanced, and the tilt
        // below sees 0 as its input.
        if (fs.mute) y = 0;

        // Subtracts tilt percent of the previous input: a tilt of 40 after an input of 1000 takes
        // off 400. The division truncates toward zero, so a shift or a floored division would
        // differ for some signs.
        const int32_t o = y + (tilt * g.previousTiltInput) / -100;
        g.previousTiltInput = y;
        // The factor of 8 clips values of 4096 and above to 32767, while -4096 still fits exactly
        // as -32768.
        StoreSample(ctx, Sat16(8 * static_cast<int64_t>(o)));
    }
}


// A frame of random controls; `quiet` leaves the parallel branch without gains.
void RandomFrame(std::mt19937& rng, uint16_t* w, bool quiet) {
    std::uniform_int_distribution<int> word(-32768, 32767);
    std::uniform_int_distribution<int> percent(0, 99);
    // One draw in ten is an end of the 16-bit range, 45 % lie within 512 of the typical value and
    // the rest fall anywhere.
    const auto pick = [&](int typical) {
        const int p = percent(rng);
        if (p < 5) return -32768;
        if (p < 10) return 32767;
        if (p < 55) return typical + word(rng) / 64;
        return word(rng);
    };
    // Fills all 40 words first, so those not set below stay random; the lines after it must follow
    // this loop.
    for (int i = 0; i < 40; ++i) w[i] = static_cast<uint16_t>(pick(0));
    w[kFcShape] = static_cast<uint16_t>(percent(rng) % 32 | (percent(rng) < 10 ? kFcMuteBit : 0));
    w[kFcPhaseStep] = static_cast<uint16_t>(percent(rng) * 300);
    // Three frames in ten have no periods; the others have 40 to 337, with the second period up to
    // 4 longer than the first.
    const uint16_t period = static_cast<uint16_t>(percent(rng) < 30 ? 0 : 40 + percent(rng) * 3);
    w[kFcPeriod0] = period;
    w[kFcPeriod1] = static_cast<uint16_t>(period ? period + percent(rng) % 5 : 0);
    // Amplitudes that differ (they trade places every period), also in frames without periods.
    w[kFcAmplitude0] = static_cast<uint16_t>(percent(rng) * 300);
    w[kFcAmplitude1] = static_cast<uint16_t>(percent(rng) < 50 ? w[kFcAmplitude0] : percent(rng) * 300);
    w[kFcSourceA] = static_cast<uint16_t>(pick(11354));
    if (percent(rng) < 70) w[kFcSourceB] = w[kFcSourceC] = 0;  // as the frame controls make them
    // Resonators that ring rather than explode most of the time: b near 2 R cos, c near R squared.
    for (int k : {kFcF5b, kFcF4b, kFcF3b, kFcF2b, kFcF1b}) w[k] = static_cast<uint16_t>(pick(20000));
    for (int k : {kFcF5c, kFcF4c, kFcF3c, kFcF2c, kFcF1c}) w[k] = static_cast<uint16_t>(pick(28000));
    if (quiet) w[kFcParallelF5] = w[kFcParallelF4] = w[kFcParallelF3] = w[kFcParallelF2] = w[kFcBypassGain] = 0;
}

// One context with its own output buffer. outData points into the buffer, so the buffer must not
// be resized after construction.
struct GeneratorRun {
    std::unique_ptr<EngineContext> ctx = std::make_unique<EngineContext>(EngineStages());
    std::vector<uint8_t> buffer;

    GeneratorRun(uint16_t rate, uint16_t format, uint16_t voice) {
        ctx->sampleRate = rate;
        ctx->outputFormat = format;
        ctx->voice = voice;
        SelectCoefficientSet(*ctx);
        ResetSynthState(*ctx);
        // 1500 bytes hold 750 sixteen-bit samples. The filler makes bytes that are counted in
        // outLength but never written likely to show up as a difference.
        buffer.assign(1500, 0xEE);
        ctx->outData = buffer.data();
        ctx->outCapacity = static_cast<uint32_t>(buffer.size());
    }
    // Takes the buffer's bytes and the spill, and starts the next buffer, as the outputs do.
    std::vector<uint8_t> Drain() {
        // The spill is only written once a sample no longer fits the buffer, so appending it keeps
        // the samples in order.
        std::vector<uint8_t> out(buffer.begin(), buffer.begin() + ctx->outLength);
        out.insert(out.end(), ctx->spill, ctx->spill + ctx->spillLength);
        ctx->outLength = 0;
        ctx->spillLength = 0;
        return out;
    }
};

// Compares the fields one by one, since a memcmp of the whole struct could also compare padding. A
// field added to the state must be added here as well.
bool SameGeneratorState(const SampleGeneratorState& a, const SampleGeneratorState& b) {
    return a.pitchCounter == b.pitchCounter && a.halfPeriodCounter == b.halfPeriodCounter &&
           a.periodEvent == b.periodEvent && a.glottalPhase == b.glottalPhase && a.glottalFlags == b.glottalFlags &&
           a.phaseStep == b.phaseStep && a.closingFactor == b.closingFactor &&
           a.alternativeClosing == b.alternativeClosing && a.glottalAmplitude == b.glottalAmplitude &&
           a.previousGlottal == b.previousGlottal && a.noise == b.noise && a.previousNoise == b.previousNoise &&
           a.f1b == b.f1b && a.f1c == b.f1c && a.cascadeGain == b.cascadeGain && a.f2b == b.f2b && a.f2c == b.f2c &&
           a.f2a == b.f2a && a.f3b == b.f3b && a.f3c == b.f3c && a.f3a == b.f3a && a.nasalZeroB == b.nasalZeroB &&
           a.nasalZeroGain == b.nasalZeroGain && std::memcmp(a.delay, b.delay, sizeof a.delay) == 0 &&
           a.previousRadiation == b.previousRadiation && a.previousOutput == b.previousOutput &&
           a.previousTiltInput == b.previousTiltInput && a.offsetInput == b.offsetInput &&
           a.offsetState == b.offsetState;
}

// Both runs get the same words from a fixed seed, so a failure repeats. The state is compared
// after every frame, which pins a difference to the frame where it first appears, even if no
// output byte has changed yet.
TEST(SampleGeneratorReference, RandomFramesRenderAsOneSampleAtATimeInEveryRateAndFormat) {
    std::mt19937 rng(2029);
    for (uint16_t rate : {uint16_t{11025}, uint16_t{8000}}) {
        for (uint16_t format = 0; format < 4; ++format) {
            const uint16_t voice = static_cast<uint16_t>(rng() % 10);
            GeneratorRun engine(rate, format, voice), reference(rate, format, voice);
            bool quiet = false;
            for (int frame = 0; frame < 400; ++frame) {
                if (frame % 20 == 0) quiet = !quiet;  // quiet runs long enough for the filters to rest
                uint16_t w[40];
                RandomFrame(rng, w, quiet);
                std::memcpy(engine.ctx->synth.frameControls, w, sizeof w);
                std::memcpy(reference.ctx->synth.frameControls, w, sizeof w);
                RenderFrame(*engine.ctx);
                RenderFrameOneSampleAtATime(*reference.ctx);
                ASSERT_TRUE(SameGeneratorState(engine.ctx->synth.generator, reference.ctx->synth.generator))
                    << "rate " << rate << " format " << format << " frame " << frame;
                // Several frames pile up between drains so that the buffer can fill and the spill
                // comes into use.
                if (frame % 7 == 6) {
                    ASSERT_EQ(engine.Drain(), reference.Drain()) << "frame " << frame;
                }
            }
            // The last drain in the loop is at frame 398, so frame 399 is still waiting here.
            ASSERT_EQ(engine.Drain(), reference.Drain());
        }
    }
}

// Quiet frames after loud ones: the parallel resonators come to rest (at 0 or at a small value
// they hold), and the generator's shortcut for them must give what stepping them gives.
TEST(SampleGeneratorReference, ParallelBranchComingToRestRendersTheSame) {
    for (uint16_t rate : {uint16_t{11025}, uint16_t{8000}}) {
        GeneratorRun engine(rate, 0, 2), reference(rate, 0, 2);
        std::mt19937 rng(7);
        for (int frame = 0; frame < 300; ++frame) {
            uint16_t w[40] = {};
            // Ten loud frames are followed by fifty quiet ones. The fixed coefficients below must
            // be set after this call, which fills every word.
            RandomFrame(rng, w, frame % 60 >= 10);
            // Plain resonators: b = 2 R cos and c = R squared, well inside the unit circle.
            w[kFcF5b] = 9000, w[kFcF5c] = 12000, w[kFcF4b] = 12000, w[kFcF4c] = 20000;
            // The closest to the limit is F2: b acts as 1.83 and c as 0.885, and 1.83 stays below
            // 1 + 0.885, so it decays.
            w[kFcF3b] = 20000, w[kFcF3c] = 26000, w[kFcF2b] = 30000, w[kFcF2c] = 29000;
            std::memcpy(engine.ctx->synth.frameControls, w, sizeof w);
            std::memcpy(reference.ctx->synth.frameControls, w, sizeof w);
            RenderFrame(*engine.ctx);
            RenderFrameOneSampleAtATime(*reference.ctx);
            ASSERT_TRUE(SameGeneratorState(engine.ctx->synth.generator, reference.ctx->synth.generator))
                << "frame " << frame;
            ASSERT_EQ(engine.Drain(), reference.Drain()) << "frame " << frame;
        }
    }
}

// Pauses: frames without excitation or parallel gains after loud ones, muted or not, with pitch
// periods running or not. The filters decay until they hold still, and the generator then copies
// one sample over the run; every byte and word must still be what stepping gives.
TEST(SampleGeneratorReference, FiltersComingToRestInPausesRenderTheSame) {
    for (uint16_t rate : {uint16_t{11025}, uint16_t{8000}}) {
        for (uint16_t voice : {uint16_t{0}, uint16_t{2}}) {  // without and with tilt
            GeneratorRun engine(rate, 0, voice), reference(rate, 0, voice);
            std::mt19937 rng(11);
            bool rested = false;
            for (int frame = 0; frame < 240; ++frame) {
                uint16_t w[40] = {};
                // Each cycle of 80 frames has 20 loud ones, then a pause that is muted from frame
                // 50 and has no periods from frame 65.
                const bool pause = frame % 80 >= 20;
                RandomFrame(rng, w, pause);
                w[kFcF5b] = 9000, w[kFcF5c] = 12000, w[kFcF4b] = 12000, w[kFcF4c] = 20000;
                w[kFcF3b] = 20000, w[kFcF3c] = 26000, w[kFcF2b] = 30000, w[kFcF2c] = 29000;
                // Here F1 and the nasal pole are fixed too, since the whole cascade has to decay,
                // not just the parallel branch.
                w[kFcF1b] = 31000, w[kFcF1c] = 30000, w[kFcNasalPoleB] = 30500, w[kFcNasalPoleC] = 29500;
                if (pause) {
                    w[kFcVoicingGain] = w[kFcAspirationGain] = 0;
                    // With b and c at 0 the source resonator gives 0 as soon as its input is 0.
                    w[kFcSourceB] = w[kFcSourceC] = 0;
                    if (frame % 80 >= 50) w[kFcShape] |= kFcMuteBit;
                    if (frame % 80 >= 65) w[kFcPeriod0] = w[kFcPeriod1] = 0;
                }
                std::memcpy(engine.ctx->synth.frameControls, w, sizeof w);
                std::memcpy(reference.ctx->synth.frameControls, w, sizeof w);
                const SampleGeneratorState before = reference.ctx->synth.generator;
                RenderFrame(*engine.ctx);
                RenderFrameOneSampleAtATime(*reference.ctx);
                const SampleGeneratorState& after = reference.ctx->synth.generator;
                // Delay words that are the same before and after a pause frame show that the
                // filters held still. Without this check the test could pass without ever reaching
                // the case it is for.
                if (pause && std::memcmp(before.delay, after.delay, sizeof after.delay) == 0) rested = true;
                ASSERT_TRUE(SameGeneratorState(engine.ctx->synth.generator, reference.ctx->synth.generator))
                    << "rate " << rate << " frame " << frame;
                ASSERT_EQ(engine.Drain(), reference.Drain()) << "rate " << rate << " frame " << frame;
            }
            EXPECT_TRUE(rested) << "the pauses never let the filters rest";
        }
    }
}

}  // namespace
