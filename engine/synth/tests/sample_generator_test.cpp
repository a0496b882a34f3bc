// Sample generator and G.711: latching, muting, the noise register, the 8000 Hz cascade, the
// output spill, and the companding bytes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/runtime/stage_table.h"
#include "engine/core/engine_context.h"
#include "engine/synth/generator/coefficient_sets.h"
#include "engine/synth/generator/frame_controls.h"
#include "engine/synth/generator/g711.h"
#include "engine/synth/generator/sample_generator.h"

namespace {

// Renders single frames with the sample generator and checks the state, the lengths and the bytes
// they leave, then checks the G.711 encoders on their own. Before each fixture test a fresh
// context gets one hand-written voiced frame. The test changes some of its control words, calls
// RenderFrame and reads the results from the same context. Control words persist between frames,
// so a second RenderFrame repeats the first unless the test edits them. The encoder tests need no
// context: they run the whole 16-bit range against a reference and against an ordering key.
class SampleGeneratorTest : public ::testing::Test {
protected:
    void Reset(uint16_t rate, uint16_t format = 0) {
        ctx = std::make_unique<EngineContext>(EngineStages());
        ctx->sampleRate = rate;
        ctx->outputFormat = format;
        // The 0xEE fill marks bytes that no frame has written; the spill test relies on it to see
        // that nothing lands past outCapacity.
        buffer.assign(4096, 0xEE);
        ctx->outData = buffer.data();
        ctx->outCapacity = static_cast<uint32_t>(buffer.size());
        ctx->outLength = 0;
        // Must come before the control words are filled: kFcSourceA below is read through
        // synth.coefficients.
        SelectCoefficientSet(*ctx);
        ResetSynthState(*ctx);
        uint16_t* w = ctx->synth.frameControls;
        // A plain voiced frame: resonators near 500, 1500 and 2500 Hz.
        w[kFcShape] = 17;
        w[kFcPhaseStep] = 2000;
        w[kFcF1b] = 30000;
        w[kFcF1c] = 28000;
        w[kFcF2b] = 20000;
        w[kFcF2c] = 28000;
        w[kFcF3b] = 5000;
        w[kFcF3c] = 28000;
        w[kFcCascadeGain] = 16000;
        w[kFcVoicingGain] = 17368;
        w[kFcAspirationGain] = 100;
        w[kFcSourceA] = static_cast<uint16_t>(ctx->synth.coefficients->sourceGain);
        w[kFcF2a] = 1500;
        w[kFcF3a] = 2500;
        w[kFcNasalZeroGain] = 9000;
        w[kFcParallelF2] = 300;
        w[kFcParallelF3] = 300;
    }
    // A period of 0 also clears both amplitudes, which makes the frame unvoiced.
    void Voiced(uint16_t period) {
        uint16_t* w = ctx->synth.frameControls;
        w[kFcPeriod0] = w[kFcPeriod1] = period;
        w[kFcAmplitude0] = w[kFcAmplitude1] = period ? 20000 : 0;
    }
    void SetUp() override { Reset(11025); }
    std::unique_ptr<EngineContext> ctx;
    std::vector<uint8_t> buffer;
};

TEST_F(SampleGeneratorTest, UnvoicedFramesLatchEverySampleVoicedOnlyAtPeriods) {
    Voiced(0);
    RenderFrame(*ctx);
    EXPECT_EQ(ctx->synth.generator.pitchCounter, 0);
    ctx->synth.frameControls[kFcF1b] = 12345;
    RenderFrame(*ctx);
    EXPECT_EQ(ctx->synth.generator.f1b, 12345);

    Reset(11025);
    Voiced(1000);  // a period longer than the frame
    RenderFrame(*ctx);
    ctx->synth.frameControls[kFcF1b] = 12345;
    RenderFrame(*ctx);
    // Two frames make 220 samples and still lie inside the first period, so the value latched at
    // its start stays.
    EXPECT_EQ(ctx->synth.generator.f1b, 30000);
    EXPECT_EQ(ctx->outLength, 2u * 2u * 110u);
}

TEST_F(SampleGeneratorTest, MutedFramesOutputZerosWhileTheFiltersRun) {
    Voiced(100);
    // The mute bit shares its word with the shape number, so it is set and cleared with masks that
    // keep the 17.
    ctx->synth.frameControls[kFcShape] |= kFcMuteBit;
    RenderFrame(*ctx);
    RenderFrame(*ctx);
    for (uint32_t i = 0; i < ctx->outLength; ++i) ASSERT_EQ(buffer[i], 0) << i;
    EXPECT_NE(ctx->synth.generator.delay[6][0] | ctx->synth.generator.delay[6][1], 0);  // F1 has state
    ctx->synth.frameControls[kFcShape] &= ~kFcMuteBit;
    RenderFrame(*ctx);
    bool sound = false;
    // The two muted frames wrote 2 * 110 * 2 = 440 bytes, so the search starts at the first
    // unmuted one.
    for (uint32_t i = 440; i < ctx->outLength; ++i) sound |= buffer[i] != 0;
    EXPECT_TRUE(sound);
}

TEST_F(SampleGeneratorTest, NoiseRegisterRestartsFromZero) {
    SampleGeneratorState& g = ctx->synth.generator;
    g.noise = 77;
    g.previousNoise = 77;  // x = 0 makes the next value 0
    Voiced(0);
    // One sample steps the register once, so the checks see the value that follows the zero.
    ctx->synth.frameSamples = 1;
    RenderFrame(*ctx);
    EXPECT_EQ(g.noise, 43690);
    EXPECT_EQ(g.previousNoise, 77);
}

TEST_F(SampleGeneratorTest, EightKilohertzDropsOneCascadeResonatorAndTheParallelF5) {
    Reset(8000);
    Voiced(80);
    // A nonzero gain, so that an idle parallel F5 is due to the rate and not to a silent control
    // word.
    ctx->synth.frameControls[kFcParallelF5] = 500;
    RenderFrame(*ctx);
    const SampleGeneratorState& g = ctx->synth.generator;
    EXPECT_EQ(g.delay[1][0], 0);  // cascade F5
    EXPECT_EQ(g.delay[7][0], 0);  // parallel F5
    EXPECT_NE(g.delay[2][0] | g.delay[2][1], 0);
    EXPECT_EQ(ctx->outLength, 160u);
}

TEST_F(SampleGeneratorTest, FullBufferSpillsAndTheSpillNeverOverruns) {
    Voiced(100);
    ctx->outCapacity = 100;
    ctx->outLength = 90;
    RenderFrame(*ctx);
    EXPECT_EQ(ctx->outLength, 100u);
    // The 10 bytes left take 5 of the 110 samples; the other 105 go to the spill. The next frame's
    // 220 bytes would make 430, so it is cut at 400.
    EXPECT_EQ(ctx->spillLength, 2u * 105u);
    RenderFrame(*ctx);  // a second frame fills the spill to its end and no further
    EXPECT_EQ(ctx->spillLength, 400u);
    EXPECT_EQ(buffer[100], 0xEE);

    Reset(11025, 2);  // 8-bit formats spill one byte per sample
    Voiced(100);
    ctx->outCapacity = 50;
    RenderFrame(*ctx);
    EXPECT_EQ(ctx->outLength, 50u);
    EXPECT_EQ(ctx->spillLength, 60u);
}

TEST(G711, ListedBytes) {
    EXPECT_EQ(EncodeMuLaw(0), 0xFF);
    EXPECT_EQ(EncodeMuLaw(-1), 0x7F);
    EXPECT_EQ(EncodeMuLaw(32767), 0x80);
    EXPECT_EQ(EncodeMuLaw(-32768), 0x00);
    EXPECT_EQ(EncodeALaw(0), 0xD5);
    EXPECT_EQ(EncodeALaw(-1), 0x5A);
    EXPECT_EQ(EncodeALaw(32767), 0xAA);
    EXPECT_EQ(EncodeALaw(-32768), 0x2A);
}

TEST(G711, SegmentsAreThoseOfTheTableSearch) {
    // Every sample's byte against the encoders written with the search of the segment ends.
    constexpr int16_t kEnds[8] = {255, 511, 1023, 2047, 4095, 8191, 16383, 32767};
    const auto byteOf = [&](int32_t m, int32_t mask, bool aLaw) {
        // A result of 8 means m lies past the last end, as for mu-law 32767 + 132 = 32899; the
        // code then saturates at 0x7F.
        const int seg = FindCompandingSegment(m, kEnds, 8);
        if (seg == 8) return uint8_t(0x7F ^ mask);
        // A-law segment 0 shifts by 4 like segment 1, where the general rule would give 3. Mu-law
        // 1000 becomes 1132: segment 3, mantissa (1132 >> 6) & 15 = 1, byte 0x31 ^ 0xFF = 0xCE.
        const int32_t mantissa = aLaw && seg < 2 ? (m >> 4) & 0x0F : (m >> (seg + 3)) & 0x0F;
        return uint8_t(((seg << 4) | mantissa) ^ mask);
    };
    for (int32_t x = -32768; x <= 32767; ++x) {
        ASSERT_EQ(EncodeMuLaw(x), x < 0 ? byteOf(132 - x, 0x7F, false) : byteOf(x + 132, 0xFF, false)) << x;
        // For x = -1 the magnitude is -7, whose arithmetic shift gives mantissa 15 in segment 0:
        // 0x0F ^ 0x55 = 0x5A.
        ASSERT_EQ(EncodeALaw(x), x >= 0 ? byteOf(x, 0xD5, true) : byteOf(-x - 8, 0x55, true)) << x;
    }
}

// The signed level a byte stands for, as an ordering key.
int MuLawLevel(uint8_t b) {
    // Once inverted, a set top bit means negative. Both 0xFF and 0x7F give 0, so samples 0 and -1
    // tie and the order test must allow equal keys.
    const int code = ~b & 0xFF;
    return (code & 0x80) ? -(code & 0x7F) : (code & 0x7F);
}
int ALawLevel(uint8_t b) {
    // The sign bit is the other way round from mu-law: set means positive.
    const int code = b ^ 0x55;
    return (code & 0x80) ? (code & 0x7F) : -(code & 0x7F);
}

TEST(G711, EncodersAreMonotonic) {
    int previousMu = MuLawLevel(EncodeMuLaw(-32768));
    int previousA = ALawLevel(EncodeALaw(-32768));
    for (int x = -32767; x <= 32767; ++x) {
        const int mu = MuLawLevel(EncodeMuLaw(x));
        ASSERT_GE(mu, previousMu) << x;
        previousMu = mu;
        // A-law: -7..-1 fold into the top of segment 0 (the -x - 8 offset); monotonic elsewhere.
        if (x >= -7 && x <= -1) continue;
        // At x = 0 previousA still holds the key of -8, which is 0, because the skipped samples
        // did not update it.
        const int a = ALawLevel(EncodeALaw(x));
        ASSERT_GE(a, previousA) << x;
        previousA = a;
    }
}

}  // namespace
