// The two coefficient sets, built at compile time from their formulas.
#include "engine/synth/generator/coefficient_sets.h"

#include "engine/synth/generator/table_math.h"

namespace {

// Works out two constant coefficient sets at compile time, for 8000 and 11025, and hands them out
// by reference. SelectCoefficientSet points the context at one and copies its template into the
// frame controls. ComputeFrameControls then indexes the tables each frame and overwrites most of
// those words.
consteval SynthCoefficientSet BuildSet(int32_t rate) {
    SynthCoefficientSet s{};
    s.rate = rate;
    for (int i = 0; i < 180; ++i) {
        s.radius[i] = table_math::Round(8192 * table_math::Exp(-table_math::kPi * 4 * i / rate));
        s.radiusSquared[i] = table_math::Round(8192 * table_math::Exp(-2 * table_math::kPi * 4 * i / rate));
    }
    // At 8000, index 500 is half the rate (-16384) and later entries rise again, so callers must
    // limit the frequency themselves.
    for (int i = 0; i < 700; ++i) s.cosine[i] = table_math::Round(16384 * table_math::Cos(2 * table_math::kPi * 8 * i / rate));
    const bool low = rate == 8000;
    const int32_t gains11025[18] = {12685, 10918, 9491, 8323, 7356, 6546, 5862, 5279, 4779,
                                    4346,  3969,  3639, 3348, 3091, 2862, 2658, 2475, 2310};
    const int32_t gains8000[17] = {12679, 10913, 9487, 8320, 7354, 6545, 5863, 5281, 4781,
                                   4349,  3973,  3643, 3353, 3096, 2868, 2664, 2481};
    // At 8000 the last slot stays 0, so readers clamp to this count less one.
    s.nasalZeroGainCount = low ? 17 : 18;
    for (int i = 0; i < s.nasalZeroGainCount; ++i) s.nasalZeroGain[i] = low ? gains8000[i] : gains11025[i];
    s.sourceGain = low ? 5000 : 11354;
    s.nasalRadius = low ? -7870 : -7956;
    const auto word = [](int32_t v) { return static_cast<uint16_t>(v & 0xFFFF); };
    s.frameTemplate[2] = word(-24759);
    s.frameTemplate[3] = word(20770);
    s.frameTemplate[12] = word(low ? 30914 : 31521);
    s.frameTemplate[13] = word(low ? 30245 : 30905);
    // ComputeFrameControls writes neither this word nor 12, 13 and 19, so they keep their template
    // values.
    s.frameTemplate[33] = word(low ? 30245 : 30905);
    s.frameTemplate[19] = 8192;
    if (!low) {
        s.frameTemplate[4] = word(-24550);
        s.frameTemplate[5] = word(28898);
        s.frameTemplate[6] = word(-19553);
        s.frameTemplate[7] = word(27618);
        s.frameTemplate[17] = word(17368);
        s.frameTemplate[21] = word(27691);
        s.frameTemplate[23] = word(25148);
    }
    return s;
}

constexpr SynthCoefficientSet kSet11025 = BuildSet(11025);
constexpr SynthCoefficientSet kSet8000 = BuildSet(8000);

}  // namespace

// Every rate but 8000 gets the 11025 set. Both sets are static, so a kept pointer stays valid.
const SynthCoefficientSet& CoefficientSetFor(int32_t sampleRate) { return sampleRate == 8000 ? kSet8000 : kSet11025; }

void SelectCoefficientSet(EngineContext& ctx) {
    ctx.holdOutput = 0;
    ctx.frameReady = 0;
    ctx.frameBusy = 0;
    const SynthCoefficientSet& set = CoefficientSetFor(ctx.sampleRate);
    ctx.synth.coefficients = &set;
    for (int i = 0; i < 40; ++i) ctx.synth.frameControls[i] = set.frameTemplate[i];
}
