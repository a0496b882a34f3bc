// Sample generation from the frame controls, one frame of samples per call. The frame's run of
// samples goes through the generator stage by stage (sources, excitation stage, cascade, parallel
// branch, radiation and tilt stage), each stage over the whole run with its values in registers;
// the result is sample for sample what stepping every stage once per sample gives.
#include "engine/synth/generator/sample_generator.h"

#include <bit>
#include <cstring>

#include "engine/synth/fixed_point.h"
#include "engine/synth/generator/frame_controls.h"
#include "engine/synth/generator/g711.h"
#include "engine/synth/generator/resonator_chain.h"
#include "engine/synth/generator/resonator_step.h"
#include "engine/synth/generator/table_math.h"

namespace {

// The excitation stage's loop runs several samples at a time; it gets a second build for AVX2,
// chosen when the library loads, and both builds give the same samples. The thread sanitizer's
// build keeps one: the loader runs the chooser before the sanitizer's runtime is up.
#if defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define SV_WITH_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define SV_WITH_AVX2_CLONE
#endif

struct PulseTable {
    int16_t v[256];
};
consteval PulseTable BuildPulse() {
    PulseTable t{};
    for (int i = 0; i < 256; ++i) {
        int32_t v = 8 * table_math::Round(4096 * table_math::Cos(table_math::kPi * i / 256));
        if (v > 32760) v = 32760;
        if (v < -32760) v = -32760;
        t.v[i] = static_cast<int16_t>(v);
    }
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

// The words of the radiation and tilt stage after the mix, held as locals while a run goes through.
struct FinishWords {
    int64_t offsetState;
    int32_t offsetInput;
    int32_t previousTiltInput;
};

FinishWords LoadFinish(const SampleGeneratorState& g) { return {g.offsetState, g.offsetInput, g.previousTiltInput}; }
void SaveFinish(SampleGeneratorState& g, const FinishWords& f) {
    g.offsetState = f.offsetState;
    g.offsetInput = f.offsetInput;
    g.previousTiltInput = f.previousTiltInput;
}

// The offset's high-pass of one sample, before its saturation to 16 bits.
inline int64_t HighPass(FinishWords& f, int32_t x) {
    f.offsetState = ((f.offsetState * kOffsetPole) >> 15) + (static_cast<int64_t>(x - f.offsetInput) << 15);
    f.offsetInput = x;
    return (f.offsetState + (int64_t{1} << 14)) >> 15;
}

// The frame's words, read once: the sample loop then works on locals only.
struct FrameWords {
    int32_t voicingGain, aspirationGain;
    int32_t sourceA, sourceB, sourceC;
    int32_t cascadeA, f5b, f5c, f5a, f4b, f4c, f4a;
    int32_t nasalPoleB, nasalPoleC, nasalZeroC;
    int32_t parallelF5, parallelF4, parallelF3, parallelF2, bypassGain;
    // Latched at the start of a pitch period.
    int16_t f1b, f1c, cascadeGain, f2b, f2c, f2a, f3b, f3c, f3a, nasalZeroB, nasalZeroGain;
};

FrameWords ReadFrameWords(const uint16_t* w) {
    return {W(w, kFcVoicingGain), W(w, kFcAspirationGain), W(w, kFcSourceA),    W(w, kFcSourceB),
            W(w, kFcSourceC),     W(w, kFcCascadeA),       W(w, kFcF5b),       W(w, kFcF5c),
            W(w, kFcF5a),         W(w, kFcF4b),            W(w, kFcF4c),       W(w, kFcF4a),
            W(w, kFcNasalPoleB),  W(w, kFcNasalPoleC),     W(w, kFcNasalZeroC), W(w, kFcParallelF5),
            W(w, kFcParallelF4),  W(w, kFcParallelF3),     W(w, kFcParallelF2), W(w, kFcBypassGain),
            static_cast<int16_t>(w[kFcF1b]), static_cast<int16_t>(w[kFcF1c]),
            static_cast<int16_t>(w[kFcCascadeGain]), static_cast<int16_t>(w[kFcF2b]),
            static_cast<int16_t>(w[kFcF2c]), static_cast<int16_t>(w[kFcF2a]),
            static_cast<int16_t>(w[kFcF3b]), static_cast<int16_t>(w[kFcF3c]),
            static_cast<int16_t>(w[kFcF3a]), static_cast<int16_t>(w[kFcNasalZeroB]),
            static_cast<int16_t>(w[kFcNasalZeroGain])};
}

inline void Latch(SampleGeneratorState& g, const FrameWords& w) {
    g.f1b = w.f1b;
    g.f1c = w.f1c;
    g.cascadeGain = w.cascadeGain;
    g.f2b = w.f2b;
    g.f2c = w.f2c;
    g.f2a = w.f2a;
    g.f3b = w.f3b;
    g.f3c = w.f3c;
    g.f3a = w.f3a;
    g.nasalZeroB = w.nasalZeroB;
    g.nasalZeroGain = w.nasalZeroGain;
}

struct FrameSource {
    int32_t phaseStep, closingFactor;
    bool alternativeClosing, mute;
    int32_t period, otherPeriod;
    int32_t amplitude, otherAmplitude;
};

// A pitch period starts: the glottis opens from phase 0 with the frame's shape words.
inline void StartGlottalPeriod(SampleGeneratorState& g, const FrameSource& fs) {
    g.glottalPhase = 0;
    g.glottalFlags = 0;
    g.phaseStep = static_cast<int16_t>(fs.phaseStep);
    g.closingFactor = fs.closingFactor;
    g.alternativeClosing = fs.alternativeClosing;
}

void SwapAmplitudes(FrameSource& fs) {
    const int32_t t = fs.amplitude;
    fs.amplitude = fs.otherAmplitude;
    fs.otherAmplitude = t;
}

inline int32_t GlottalFlow(SampleGeneratorState& g, FrameSource& fs) {
    if (g.periodEvent == -1) {
        StartGlottalPeriod(g, fs);
        g.glottalAmplitude = fs.amplitude;
        SwapAmplitudes(fs);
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
    const int32_t mirror = 128 - i < 0 ? i - 128 : 128 - i;
    const int32_t d = kPulse.v[i] - ((kPulse.v[mirror] * f) >> 15);
    const int64_t amp = g.glottalAmplitude;
    if ((g.glottalFlags & 2) == 0) return static_cast<int32_t>((amp >> 1) - ((d * (amp >> 1)) >> 15));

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
    const int64_t w = v * 65536 + 2 * (ds & 32767) + 0x7FFFFF;
    if (w < 0) {
        g.glottalFlags = 3;
        return 0;
    }
    return static_cast<int32_t>((amp * ((w & 0xFFFF00) >> 8)) >> 15);
}

// The words the cascade and the parallel branch use while one set of latched words holds.
// Held in 64 bits, the width the products are formed in. The resonators' b words, and the a words
// of the cascade, are held doubled, as the steps use them (2 (a x + b y1) is 2a x + 2b y1 exactly);
// the excitation stage's words and the nasal zero's are held as they are.
struct FilterWords {
    int64_t sourceA, sourceB, sourceC;
    int64_t cascadeA, f5b, f5c, f5a, f4b, f4c, f4a;
    int64_t f3b, f3c, f3a, f2b, f2c, f2a;
    int64_t nasalPoleB, nasalPoleC, nasalZeroC, nasalZeroB, nasalZeroGain;
    int64_t f1b, f1c, cascadeGain;
    int64_t parallelF5, parallelF4, parallelF3, parallelF2, bypassGain;
};

int64_t Twice(int32_t word) { return 2 * static_cast<int64_t>(word); }

FilterWords FilterWordsFor(const FrameWords& w, const SampleGeneratorState& g) {
    return {w.sourceA,
            w.sourceB,
            w.sourceC,
            Twice(w.cascadeA), Twice(w.f5b), w.f5c, Twice(w.f5a), Twice(w.f4b), w.f4c, Twice(w.f4a),
            Twice(g.f3b), g.f3c, Twice(g.f3a), Twice(g.f2b), g.f2c, Twice(g.f2a),
            Twice(w.nasalPoleB), w.nasalPoleC, w.nasalZeroC, g.nasalZeroB, Twice(g.nasalZeroGain),
            Twice(g.f1b), g.f1c, g.cascadeGain,
            w.parallelF5, w.parallelF4, w.parallelF3, w.parallelF2, w.bypassGain};
}

// Calls body(n) for n in [from, to) in order, four samples a pass: the loop's own steps and the
// moves of its values between passes are shared by four.
template <class Body>
inline void InFours(uint32_t from, uint32_t to, Body body) {
    uint32_t n = from;
    for (; to - n >= 4; n += 4) {
        body(n);
        body(n + 1);
        body(n + 2);
        body(n + 3);
    }
    for (; n < to; ++n) body(n);
}

// The noise generator's two words, held as locals while a run of samples goes through.
struct NoiseWords {
    uint16_t noise, previous;
};

NoiseWords LoadNoise(const SampleGeneratorState& g) { return {g.noise, g.previousNoise}; }
void SaveNoise(SampleGeneratorState& g, const NoiseWords& z) {
    g.noise = z.noise;
    g.previousNoise = z.previous;
}

// The noise generator's next value.
inline int32_t NextNoise(NoiseWords& z) {
    const uint16_t x = static_cast<uint16_t>(z.noise ^ z.previous);
    z.previous = z.noise;
    const uint16_t next = static_cast<uint16_t>((((x & 64512u) >> 7) | (static_cast<uint32_t>(x) << 6)) & 65535u);
    z.noise = next != 0 ? next : 43690;
    return static_cast<int16_t>(z.noise);
}

// The noise of the parallel branch: halved in the second half of a pitch period, up to its last
// sample. One shift by 0 or 1, without a branch.
inline int32_t HalvedInSecondHalf(int32_t noise, int32_t pitchCounter, int32_t halfPeriodCounter) {
    return noise >> ((pitchCounter != 0) & (halfPeriodCounter < 0));
}

// Samples [from, count) of a frame without pitch periods once the counter has run down: every
// sample then starts a new period of length 0, which gives no flow. Only the noise is left, and
// the words each period start sets, with the amplitudes trading places every sample. kNoise: the
// parallel branch takes noise (without gains it takes none, and its noise is not written).
template <bool kNoise>
void RenderUnvoicedRun(SampleGeneratorState& g, NoiseWords& noiseWords, const FrameWords& w, FrameSource& fs,
                       uint32_t from, uint32_t count, int32_t* excitation, int32_t* parallelNoise) {
    // The step back from the last flow to 0, in the first sample only.
    int32_t voicing = Sat16((static_cast<int64_t>(w.voicingGain) * 8 * -g.previousGlottal) >> 15);
    NoiseWords z = noiseWords;
    InFours(from, count, [&](uint32_t n) {
        const int32_t noise = NextNoise(z);
        excitation[n] = Wrap16(((noise * w.aspirationGain) >> 15) + voicing);
        if constexpr (kNoise) parallelNoise[n] = noise;
        voicing = 0;
    });
    noiseWords = z;
    const bool odd = ((count - from) & 1u) != 0;
    g.glottalAmplitude = odd ? fs.amplitude : fs.otherAmplitude;
    if (odd) SwapAmplitudes(fs);
    StartGlottalPeriod(g, fs);
    g.periodEvent = -1;
    g.pitchCounter = 0;
    g.halfPeriodCounter = 0;
    g.previousGlottal = 0;
}

// Up to `length` samples from `from` of a pitch period whose glottis has closed: the counters run
// down and the flow stays 0 (the sample that closed it gave 0 already, so there is no step back
// from the last flow either), and only the noise is left. Stops before the period's end. Returns
// the samples done.
template <bool kNoise>
uint32_t RenderClosedRun(SampleGeneratorState& g, NoiseWords& noiseWords, const FrameWords& w, uint32_t from,
                         uint32_t length, int32_t* excitation, int32_t* parallelNoise) {
    const uint32_t run = length < static_cast<uint32_t>(g.pitchCounter) ? length : g.pitchCounter;
    int32_t pitchCounter = g.pitchCounter;
    int16_t halfPeriodCounter = g.halfPeriodCounter;
    NoiseWords z = noiseWords;
    InFours(from, from + run, [&](uint32_t n) {
        --pitchCounter;
        halfPeriodCounter = static_cast<int16_t>(halfPeriodCounter - 1);
        const int32_t noise = NextNoise(z);
        excitation[n] = Wrap16((noise * w.aspirationGain) >> 15);
        if constexpr (kNoise) parallelNoise[n] = HalvedInSecondHalf(noise, pitchCounter, halfPeriodCounter);
    });
    noiseWords = z;
    g.pitchCounter = static_cast<int16_t>(pitchCounter);
    g.halfPeriodCounter = halfPeriodCounter;
    g.periodEvent = 1;
    return run;
}

// The sources of `count` samples: the excitation of the cascade and the noise of the parallel
// branch (kNoise: see RenderUnvoicedRun). Returns the first sample at which a pitch period starts
// (and the words are latched), or count when none does.
template <bool kNoise>
uint32_t RenderSources(SampleGeneratorState& state, const FrameWords& w, FrameSource& fs, uint32_t count,
                       int32_t* excitation, int32_t* parallelNoise) {
    SampleGeneratorState g = state;
    NoiseWords z = LoadNoise(g);
    uint32_t firstLatch = count;
    for (uint32_t n = 0; n < count; ++n) {
        if (fs.period == 0 && fs.otherPeriod == 0 && g.pitchCounter == 0) {
            if (firstLatch == count) firstLatch = n;
            RenderUnvoicedRun<kNoise>(g, z, w, fs, n, count, excitation, parallelNoise);
            break;
        }
        if ((g.glottalFlags & 1) != 0 && g.pitchCounter > 0 && g.previousGlottal == 0) {
            n += RenderClosedRun<kNoise>(g, z, w, n, count - n, excitation, parallelNoise) - 1;
            continue;
        }
        if (fs.period != 0 || g.pitchCounter >= 0) {
            g.pitchCounter = static_cast<int16_t>(g.pitchCounter - 1);
            if (g.pitchCounter < 0) {
                g.periodEvent = -1;
                if (firstLatch == count) firstLatch = n;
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
        const int32_t voicing = Sat16((static_cast<int64_t>(w.voicingGain) * 8 * (flow - g.previousGlottal)) >> 15);
        g.previousGlottal = Wrap16(flow);

        const int32_t noise = NextNoise(z);
        excitation[n] = Wrap16(((noise * w.aspirationGain) >> 15) + voicing);
        if constexpr (kNoise) parallelNoise[n] = HalvedInSecondHalf(noise, g.pitchCounter, g.halfPeriodCounter);
    }
    if (firstLatch != count) Latch(g, w);
    SaveNoise(g, z);
    state = g;
    return firstLatch;
}

using resonator_detail::Delay;
using resonator_detail::Load;
using resonator_detail::Save;
using resonator_detail::Step;

// y = (a x + 2 b y1 - c y2) >> 15, kept to 16 bits, with b2 = 2b.
inline int64_t StepParallel(Delay& d, int64_t a, int64_t b2, int64_t c, int64_t x) {
    const int64_t acc = a * x + b2 * d.y1 - c * d.y2;
    const int64_t y = Wrap16(acc >> 15);
    d.y2 = d.y1;
    d.y1 = y;
    return y;
}

// Sets samples [from, to) of out to value.
void Fill(int32_t* out, uint32_t from, uint32_t to, int32_t value) {
    for (uint32_t n = from; n < to; ++n) out[n] = value;
}

// Whether the run [from, to) holds one value throughout. A run that varies mostly shows it at its
// two ends already, before the whole run is read.
bool Constant(const int32_t* x, uint32_t from, uint32_t to) {
    const int32_t first = x[from];
    if (x[to - 1] != first) return false;
    int32_t differ = 0;
    for (uint32_t n = from + 1; n < to; ++n) differ |= x[n] ^ first;
    return differ == 0;
}

// The excitation stage, samples [0, count). Its b and c words are 0 in every frame the frame
// controls make, so it needs no delay words then: each output depends on its input alone.
SV_WITH_AVX2_CLONE void RenderSource(SampleGeneratorState& g, const FilterWords& w, const int32_t* excitation,
                                     uint32_t count, int32_t* source) {
    Delay d = Load(g.delay[kSource]);
    if (w.sourceB == 0 && w.sourceC == 0 && count >= 2) {
        // Both factors are 16-bit words, so the product fits 32 bits, and (2 p) >> 15 is p >> 14:
        // in 32-bit lanes the loop runs several samples at a time.
        const int32_t a = static_cast<int32_t>(w.sourceA);
        const auto scaled = [a](int32_t x) {
            const int32_t p = (a * x) >> 14;
            return p > 32767 ? 32767 : (p <= -32767 ? -32768 : p);
        };
        // Pauses and closures give one excitation value throughout, and so one output.
        if (Constant(excitation, 0, count)) {
            Fill(source, 0, count, scaled(excitation[0]));
        } else {
            for (uint32_t n = 0; n < count; ++n) source[n] = scaled(excitation[n]);
        }
        d = {source[count - 1], source[count - 2]};
    } else {
        for (uint32_t n = 0; n < count; ++n)
            source[n] = static_cast<int32_t>(Step(d, 2 * w.sourceA, 2 * w.sourceB, w.sourceC, excitation[n]));
    }
    Save(g.delay[kSource], d);
}

// The cascade's formant resonators (F5 and F4 at 11025 Hz, F4 alone at 8000 Hz, then F3 and F2),
// in cascade order.
template <bool kLow>
ChainWords ChainWordsOf(const FilterWords& w) {
    if constexpr (kLow) return {{w.cascadeA, w.f4a, w.f3a, 0}, {w.f4b, w.f3b, w.f2b, 0}, {w.f4c, w.f3c, w.f2c, 0}, 3};
    else return {{w.cascadeA, w.f5a, w.f4a, w.f3a}, {w.f5b, w.f4b, w.f3b, w.f2b}, {w.f5c, w.f4c, w.f3c, w.f2c}, 4};
}

// The words of the rest of the cascade, which come by value, so that no store of the output can
// alias them.
struct LowerCascadeWords {
    int64_t f2a, nasalPoleB, nasalPoleC, nasalZeroC, nasalZeroB, nasalZeroGain, f1b, f1c, cascadeGain;
};

LowerCascadeWords LowerWordsOf(const FilterWords& w) {
    return {w.f2a,        w.nasalPoleB,    w.nasalPoleC, w.nasalZeroC, w.nasalZeroB,
            w.nasalZeroGain, w.f1b,        w.f1c,        w.cascadeGain};
}

// The rest of the cascade after F2 (the nasal pole and zero, F1 and the output gain), samples
// [from, to).
void RenderLowerCascade(SampleGeneratorState& g, const LowerCascadeWords w, const int32_t* formants, uint32_t from,
                        uint32_t to, int32_t* cascade) {
    Delay pole = Load(g.delay[kNasalPole]), f1 = Load(g.delay[kCascadeF1]);
    InFours(from, to, [&](uint32_t n) {
        const int64_t p1 = pole.y1;
        const int64_t p2 = pole.y2;
        const int64_t p = Step(pole, w.f2a, w.nasalPoleB, w.nasalPoleC, formants[n]);
        // The products of 16-bit words stay within 32 bits, as the generator forms them.
        const int64_t zero = Wrap16(p + ((w.nasalZeroC * p2) >> 15) + (((w.nasalZeroB * p1) >> 14) & -2));
        const int64_t q = Step(f1, w.nasalZeroGain, w.f1b, w.f1c, zero);
        cascade[n] = Sat16((w.cascadeGain * q & ~int64_t{16384}) >> 14);
    });
    Save(g.delay[kNasalPole], pole);
    Save(g.delay[kCascadeF1], f1);
}

// Whether a parallel resonator without input holds its value: both delay words equal and a step
// giving that value again.
bool AtRest(const Delay& d, int64_t b2, int64_t c) {
    Delay next = d;
    return d.y1 == d.y2 && StepParallel(next, 0, b2, c, 0) == d.y1;
}

// One parallel resonator over [from, to): its output added to the branch's running sum, which
// saturates after each resonator. A resonator without gain and at rest gives the same value every
// sample and keeps its delay words; a value of 0 leaves the sum as it is (saturating a saturated
// value again changes nothing). A resonator without gain takes no noise. Returns whether the
// resonator held one value.
bool AddParallelResonator(int16_t (&delay)[2], int64_t a, int64_t b2, int64_t c, const int32_t* noise, uint32_t from,
                          uint32_t to, int32_t* sum) {
    Delay d = Load(delay);
    if (a == 0) {
        if (AtRest(d, b2, c)) {
            const int64_t value = d.y1;
            if (value != 0) {
                for (uint32_t n = from; n < to; ++n) sum[n] = Sat16(sum[n] + value);
            }
            return true;
        }
        InFours(from, to, [&](uint32_t n) { sum[n] = Sat16(sum[n] + StepParallel(d, 0, b2, c, 0)); });
    } else {
        InFours(from, to, [&](uint32_t n) { sum[n] = Sat16(sum[n] + StepParallel(d, a, b2, c, noise[n])); });
    }
    Save(delay, d);
    return false;
}

// The parallel branch from its noise to the sum before radiation, samples [from, to): resonator by
// resonator from the highest, each over the whole run, then the bypass. Both factors of the bypass
// are 16-bit words, so their product fits 32 bits. Returns whether the run holds one value.
template <bool kLow>
bool RenderParallel(SampleGeneratorState& g, const FilterWords& w, const int32_t* noise, uint32_t from, uint32_t to,
                    int32_t* out) {
    Fill(out, from, to, 0);
    bool held = true;
    if constexpr (!kLow)
        held &= AddParallelResonator(g.delay[kParallelF5], w.parallelF5, w.f5b, w.f5c, noise, from, to, out);
    held &= AddParallelResonator(g.delay[kParallelF4], w.parallelF4, w.f4b, w.f4c, noise, from, to, out);
    held &= AddParallelResonator(g.delay[kParallelF3], w.parallelF3, w.f3b, w.f3c, noise, from, to, out);
    held &= AddParallelResonator(g.delay[kParallelF2], w.parallelF2, w.f2b, w.f2c, noise, from, to, out);
    const int32_t bypass = static_cast<int32_t>(w.bypassGain);
    if (bypass == 0) return held;  // the sum is a 16-bit value already
    for (uint32_t n = from; n < to; ++n) out[n] = Wrap16(((bypass * noise[n]) >> 15) + out[n]);
    return false;
}

// The radiation of the parallel branch's output, before its first difference.
inline int32_t Radiation(int32_t parallel) { return Wrap16((parallel * 6221) >> 15); }

// The mix of the radiation's step with the cascade through the mix's one-pole filter, one sample.
inline int32_t Mix(int32_t radiationStep, int32_t cascade, int32_t& previousOutput) {
    const int32_t y = Wrap16(radiationStep - ((7537 * previousOutput) >> 15) + cascade);
    previousOutput = y;
    return y;
}

// Radiation of the parallel branch and its mix with the cascade, one sample.
inline int32_t MixBranches(int32_t parallel, int32_t cascade, int32_t& previousRadiation, int32_t& previousOutput) {
    const int32_t radiation = Radiation(parallel);
    const int32_t step = radiation - previousRadiation;
    previousRadiation = radiation;
    return Mix(step, cascade, previousOutput);
}

// The offset's high-pass, muting and tilt of one mixed sample: the output sample.
inline int16_t FinishSample(FinishWords& f, int32_t mixed, bool mute, int32_t tilt) {
    int32_t y = Sat16(HighPass(f, mixed));
    if (mute) y = 0;
    const int32_t o = y + (tilt * f.previousTiltInput) / -100;
    f.previousTiltInput = y;
    return static_cast<int16_t>(Sat16(8 * static_cast<int64_t>(o)));
}

// FinishSample over the run mixed(0) .. mixed(count - 1). Without tilt an output sample is 8 times
// the high-passed value saturated to 16 bits, saturated again: the same as 8 times the value
// saturated once. The tilt's input word, which only a later frame with tilt reads, is then the
// last sample's, set after the run.
template <bool kTilt, class Mixed>
void FinishRun(FinishWords& f, Mixed mixed, bool mute, int32_t tilt, uint32_t count, int16_t* out) {
    if (count == 0) return;
    if constexpr (kTilt) {
        for (uint32_t n = 0; n < count; ++n) out[n] = FinishSample(f, mixed(n), mute, tilt);
    } else {
        int64_t last = 0;
        if (mute) {
            for (uint32_t n = 0; n < count; ++n) {
                HighPass(f, mixed(n));
                out[n] = 0;
            }
        } else {
            const auto sound = [&](uint32_t n) {
                last = HighPass(f, mixed(n));
                out[n] = static_cast<int16_t>(Sat16(8 * last));
            };
            InFours(0, count, sound);
        }
        f.previousTiltInput = Sat16(last);
    }
}

// The radiation and tilt stage: radiation, the mix with the cascade, muting and tilt. While the parallel
// branch holds one value (parallelHeld), its radiation steps in the run's first sample only.
template <bool kTilt>
void RenderRadiation(SampleGeneratorState& g, const int32_t* parallel, bool parallelHeld, const int32_t* cascade,
                  bool mute, int32_t tilt, uint32_t count, int16_t* out) {
    int32_t previousRadiation = g.previousRadiation;
    int32_t previousOutput = g.previousOutput;
    FinishWords f = LoadFinish(g);
    if (parallelHeld) {
        const int32_t radiation = Radiation(parallel[0]);
        int32_t step = radiation - previousRadiation;
        previousRadiation = radiation;
        const auto mixed = [&](uint32_t n) {
            const int32_t y = Mix(step, cascade[n], previousOutput);
            step = 0;
            return y;
        };
        FinishRun<kTilt>(f, mixed, mute, tilt, count, out);
    } else {
        const auto mixed = [&](uint32_t n) {
            return MixBranches(parallel[n], cascade[n], previousRadiation, previousOutput);
        };
        FinishRun<kTilt>(f, mixed, mute, tilt, count, out);
    }
    g.previousRadiation = static_cast<int16_t>(previousRadiation);
    g.previousOutput = static_cast<int16_t>(previousOutput);
    SaveFinish(g, f);
}

// Pauses and stop closures, a third of all speech, feed the filters no excitation, and a filter
// fed one value decays until a step leaves its words as they were; from then on it gives one value
// every sample. One step on a copy tells whether a stage is there, and the run is then that value.

// The delay words of one stage's resonators [first, last], as they stood: a stage has four at most.
constexpr int kStageResonators = 4;
struct StageDelays {
    int16_t words[kStageResonators][2];
};

StageDelays SaveStageDelays(const SampleGeneratorState& g, int first, int last) {
    StageDelays s{};
    for (int i = first; i <= last; ++i) {
        s.words[i - first][0] = g.delay[i][0];
        s.words[i - first][1] = g.delay[i][1];
    }
    return s;
}

// Whether the delay words [first, last] of g are still those saved.
bool SameDelays(const StageDelays& s, const SampleGeneratorState& g, int first, int last) {
    for (int i = first; i <= last; ++i) {
        if (s.words[i - first][0] != g.delay[i][0] || s.words[i - first][1] != g.delay[i][1]) return false;
    }
    return true;
}

// Runs a filter stage over [from, to), or, when its input holds one value and a step leaves its
// delay words [first, last] as they were, that one step copied over the run. A first step that
// moves the words is kept, and the stage goes on from the next sample.
template <class Stage>
void RenderStage(SampleGeneratorState& g, const int32_t* in, uint32_t from, uint32_t to, int32_t* out, int first,
                 int last, Stage stage) {
    if (to - from > 1 && Constant(in, from, to)) {
        const StageDelays before = SaveStageDelays(g, first, last);
        stage(g, from, from + 1);
        if (SameDelays(before, g, first, last)) {
            Fill(out, from + 1, to, out[from]);
            return;
        }
        from += 1;
    }
    stage(g, from, to);
}

// The radiation and tilt stage over a run whose branches each hold one value (for the parallel branch the
// caller has found so): once the mix holds still too, only the offset's high-pass, muting and tilt
// are left to step.
template <bool kTilt>
bool RenderRestingRadiation(SampleGeneratorState& g, const int32_t* parallel, const int32_t* cascade, bool mute,
                         int32_t tilt, uint32_t count, int16_t* out) {
    if (count < 2 || !Constant(cascade, 0, count)) return false;
    int32_t previousRadiation = g.previousRadiation;
    int32_t previousOutput = g.previousOutput;
    const int32_t mixed = MixBranches(parallel[0], cascade[0], previousRadiation, previousOutput);
    if (previousRadiation != g.previousRadiation || previousOutput != g.previousOutput) return false;
    FinishWords f = LoadFinish(g);
    FinishRun<kTilt>(f, [mixed](uint32_t) { return mixed; }, mute, tilt, count, out);
    SaveFinish(g, f);
    return true;
}

template <bool kTilt>
void RenderRadiationStage(SampleGeneratorState& g, const int32_t* parallel, bool parallelHeld, const int32_t* cascade,
                       bool mute, int32_t tilt, uint32_t count, int16_t* out) {
    if (!parallelHeld || !RenderRestingRadiation<kTilt>(g, parallel, cascade, mute, tilt, count, out))
        RenderRadiation<kTilt>(g, parallel, parallelHeld, cascade, mute, tilt, count, out);
}

// Whether the parallel branch has a gain in this frame, and so takes the noise of the sources.
bool ParallelTakesNoise(const FrameWords& w) {
    return w.parallelF5 != 0 || w.parallelF4 != 0 || w.parallelF3 != 0 || w.parallelF2 != 0 || w.bypassGain != 0;
}

// The cascade from the excitation stage's output to its output gain, samples [0, count): with the
// words latched before the run up to the first period start (latch), the frame's words after it.
template <bool kLow>
void RenderCascade(SampleGeneratorState& g, const FilterWords& before, const FilterWords& after, const int32_t* source,
                   uint32_t latch, uint32_t count, int32_t* formants, int32_t* cascade) {
    constexpr int kFirst = kLow ? kCascadeF4 : kCascadeF5;
    const auto formantStage = [&](const FilterWords& filterWords) {
        return [source, formants, words = ChainWordsOf<kLow>(filterWords)](SampleGeneratorState& s, uint32_t from,
                                                                           uint32_t to) {
            RenderResonatorChain(&s.delay[kFirst], words, source, from, to, formants);
        };
    };
    static_assert(kCascadeF2 - kCascadeF5 < kStageResonators && kCascadeF1 - kNasalPole < kStageResonators);
    RenderStage(g, source, 0, latch, formants, kFirst, kCascadeF2, formantStage(before));
    RenderStage(g, source, latch, count, formants, kFirst, kCascadeF2, formantStage(after));
    const auto lowerStage = [&](const FilterWords& filterWords) {
        return [formants, cascade, words = LowerWordsOf(filterWords)](SampleGeneratorState& s, uint32_t from,
                                                                      uint32_t to) {
            RenderLowerCascade(s, words, formants, from, to, cascade);
        };
    };
    RenderStage(g, formants, 0, latch, cascade, kNasalPole, kCascadeF1, lowerStage(before));
    RenderStage(g, formants, latch, count, cascade, kNasalPole, kCascadeF1, lowerStage(after));
}

// Renders `count` samples into out, stage by stage over the whole run: the sources first, then the
// filters (with the words latched before the run up to the first period start, the frame's words
// after it), then the radiation and tilt stage. Each stage keeps its own few values in registers.
// A frame whose parallel branch has no gain leaves that branch's noise unwritten: no resonator
// reads it then.
template <bool kLow>
void RenderSamples(SampleGeneratorState& g, const FrameWords& w, FrameSource& fs, int32_t tilt, uint32_t count,
                   int16_t* out) {
    constexpr uint32_t kMax = 128;
    int32_t excitation[kMax], noise[kMax], source[kMax], formants[kMax], cascade[kMax], parallel[kMax];
    const FilterWords before = FilterWordsFor(w, g);
    const uint32_t latch = ParallelTakesNoise(w) ? RenderSources<true>(g, w, fs, count, excitation, noise)
                                                 : RenderSources<false>(g, w, fs, count, excitation, noise);
    const FilterWords after = FilterWordsFor(w, g);
    RenderSource(g, before, excitation, count, source);
    RenderCascade<kLow>(g, before, after, source, latch, count, formants, cascade);
    const bool heldBefore = RenderParallel<kLow>(g, before, noise, 0, latch, parallel);
    const bool heldAfter = RenderParallel<kLow>(g, after, noise, latch, count, parallel);
    const bool parallelHeld = heldBefore && heldAfter && parallel[0] == parallel[count - 1];
    if (tilt != 0) RenderRadiationStage<true>(g, parallel, parallelHeld, cascade, fs.mute, tilt, count, out);
    else RenderRadiationStage<false>(g, parallel, parallelHeld, cascade, fs.mute, tilt, count, out);
}

// Encodes one sample into the output buffer, or into the spill once the buffer is full.
template <int kFormat>
void StoreSample(EngineContext& ctx, int32_t out) {
    constexpr bool wide = kFormat == 0;
    uint8_t bytes[2] = {};
    if constexpr (wide) {
        const uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(out));
        bytes[0] = static_cast<uint8_t>(u & 0xFF);
        bytes[1] = static_cast<uint8_t>(u >> 8);
    } else if constexpr (kFormat == 1) {
        bytes[0] = static_cast<uint8_t>((out >> 8) + 128);
    } else if constexpr (kFormat == 2) {
        bytes[0] = EncodeMuLaw(out);
    } else {
        bytes[0] = EncodeALaw(out);
    }
    constexpr uint32_t size = wide ? 2 : 1;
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

template <int kFormat>
void StoreSamples(EngineContext& ctx, const int16_t* samples, uint32_t count) {
    constexpr uint32_t size = kFormat == 0 ? 2 : 1;
    uint32_t n = 0;
    // The run that fits the buffer whole, without a spill, at once.
    if (ctx.outData != nullptr && (kFormat != 0 || (ctx.outLength & 1u) == 0) && ctx.outLength <= ctx.outCapacity) {
        const uint32_t room = (ctx.outCapacity - ctx.outLength) / size;
        const uint32_t run = count < room ? count : room;
        uint8_t* out = ctx.outData + ctx.outLength;
        if constexpr (kFormat == 0 && std::endian::native == std::endian::little) {
            // Little-endian 16-bit samples are the bytes of the run as they lie in memory.
            std::memcpy(out, samples, static_cast<size_t>(run) * 2);
            n = run;
        }
        for (; n < run; ++n) {
            if constexpr (kFormat == 0) {
                const uint16_t u = static_cast<uint16_t>(samples[n]);
                out[2 * n] = static_cast<uint8_t>(u & 0xFF);
                out[2 * n + 1] = static_cast<uint8_t>(u >> 8);
            } else if constexpr (kFormat == 1) {
                out[n] = static_cast<uint8_t>((samples[n] >> 8) + 128);
            } else if constexpr (kFormat == 2) {
                out[n] = EncodeMuLaw(samples[n]);
            } else {
                out[n] = EncodeALaw(samples[n]);
            }
        }
        ctx.outLength += run * size;
    }
    for (; n < count; ++n) StoreSample<kFormat>(ctx, samples[n]);
}

void StoreSamples(EngineContext& ctx, const int16_t* samples, uint32_t count) {
    switch (ctx.outputFormat) {
        case 0: StoreSamples<0>(ctx, samples, count); break;
        case 1: StoreSamples<1>(ctx, samples, count); break;
        case 2: StoreSamples<2>(ctx, samples, count); break;
        default: StoreSamples<3>(ctx, samples, count); break;
    }
}

}  // namespace

const int16_t GlottalShapeTable[32] = {16392, 16400, 16416, 16432, 16464, 16520, 16608, 16752, 16984, 17376, 18016,
                                       19072, 20816, 23696, 28440, 136,   192,   280,   408,   640,   1008,  1624,
                                       2632,  4304,  7056,  11584, 19064, 31384, 0,     0,     0,     0};

// Voice 7 low-passes at 40 % and voice 8 at 20 % rather than 85 %: at 85 % they were the dullest
// voices, their vowels 5 dB lower at 4.5-5.5 kHz than at 40 % and their /s/ and /f/ damped alike.
// Voice 8 at 20 % lost fewer words than at 40 % on both halves of the Harvard lists (1.5 and 2.5
// points) and on the everyday list (1.2). Voice 2 low-passes at 40 % rather than 80 % for the same
// reason. Each still sounds softer than voice 0.
const int32_t VoiceTiltTable[10] = {0, 2, -40, -22, 11, -42, 26, -40, -20, -36};

int16_t GlottalPulseEntry(int i) { return kPulse.v[i & 255]; }

void RenderFrame(EngineContext& ctx) {
    SynthState& s = ctx.synth;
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
    const FrameWords words = ReadFrameWords(w);

    constexpr uint32_t kChunk = 128;
    int16_t samples[kChunk];
    for (uint32_t done = 0; done < s.frameSamples;) {
        const uint32_t count = s.frameSamples - done < kChunk ? s.frameSamples - done : kChunk;
        if (low) RenderSamples<true>(s.generator, words, fs, tilt, count, samples);
        else RenderSamples<false>(s.generator, words, fs, tilt, count, samples);
        StoreSamples(ctx, samples, count);
        done += count;
    }
}

void ResetSynthState(EngineContext& ctx) {
    ctx.synth.generator = SampleGeneratorState{};
    ctx.synth.generator.noise = 43690;
    ctx.synth.frameSamples = static_cast<uint16_t>(ctx.sampleRate / 100);
}
