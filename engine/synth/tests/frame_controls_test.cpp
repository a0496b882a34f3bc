// Frame controls: the computed tables, pitch periods, bandwidth floor, the F4 limit, parallel
// gains, silence muting and the frame ring operations.
#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/stage_table.h"
#include "engine/core/engine_context.h"
#include "engine/synth/generator/coefficient_sets.h"
#include "engine/synth/fixed_point.h"
#include "engine/synth/generator/frame_controls.h"
#include "engine/synth/tracks/frame_ring.h"
#include "engine/synth/generator/frame_tables.h"
#include "engine/synth/generator/sample_generator.h"
#include "engine/synth/tracks/sound_frames.h"

namespace {

// Checks how one frame of parameter bytes becomes control words for the sample generator, along
// with the constant tables and the 256-slot frame ring behind it. The fixture tests write bytes
// into the ring, let ComputeFrameControls process the frame at renderPosition, and read the
// resulting words back. A computation moves renderPosition on by one, so a test's second frame has
// to be written at frame 1. A finished frame blocks the next computation until frameReady is
// cleared. The last test drives OperateFrameRing directly by operation number, without the
// fixture.
TEST(FrameTables, FormulaTablesHitTheListedValues) {
    // One index step is one decibel: 20 steps below 200 give a tenth (8192 to 819), and 12 steps
    // above give nearly four times (32612).
    EXPECT_EQ(DbAmplitudeTable[200], 8192);
    EXPECT_EQ(DbAmplitudeTable[212], 32612);
    EXPECT_EQ(DbAmplitudeTable[180], 819);
    EXPECT_EQ(DbAmplitudeTable[118], 0);
    EXPECT_EQ(DbAmplitudeTable[119], 1);
    EXPECT_EQ(DbAmplitudeTable[121], 1);
    EXPECT_EQ(DbAmplitudeTable[122], 1);  // 1.03 by the formula
    EXPECT_EQ(DbAmplitudeTable[127], 2);
    // From index 4 on, the entry is about 102940 divided by the index: 102940 / 5 = 20588 and
    // 102940 / 10 = 10294. Indexes 0 and 3 hold 0 instead of a quotient.
    const std::pair<int, int> steps[] = {{0, 0},     {3, 0},     {4, 25735}, {5, 20588}, {6, 17157}, {7, 14706},
                                         {8, 12867}, {9, 11438}, {10, 10294}, {50, 2058}, {100, 1029}, {139, 741}};
    for (auto [l, v] : steps) EXPECT_EQ(PhaseStepTable[l], v) << l;
    EXPECT_EQ(FormantLevelTable[30], 59);
    EXPECT_EQ(FormantLevelTable[31], 60);
    EXPECT_EQ(FormantLevelTable[120], 71);
    EXPECT_EQ(FormantSpacingBoost[16], 1);
    EXPECT_EQ(FormantSpacingBoost[17], 0);
    // The 64 entries cancel out, so a full pass through the table adds no net offset.
    int jitterSum = 0;
    for (int i = 0; i < 64; ++i) jitterSum += JitterRandomTable[i];
    EXPECT_EQ(jitterSum, 0);
    EXPECT_EQ(JitterRandomTable[0], 5280);
    EXPECT_EQ(JitterRandomTable[63], -5280);

    for (int rate : {8000, 11025}) {
        const SynthCoefficientSet& set = CoefficientSetFor(rate);
        // Index 0 stands for 1.0 in each table, which shows the scales: 8192 for the radii and
        // 16384 for the cosines.
        EXPECT_EQ(set.radius[0], 8192);
        EXPECT_EQ(set.radiusSquared[0], 8192);
        EXPECT_EQ(set.cosine[0], 16384);
    }
    // cos(2 pi 8i / 8000) is 0 at i = 250 and -1 at i = 500.
    EXPECT_EQ(CoefficientSetFor(8000).cosine[250], 0);
    EXPECT_EQ(CoefficientSetFor(8000).cosine[500], -16384);
    EXPECT_EQ(GlottalPulseEntry(0), 32760);
    EXPECT_EQ(GlottalPulseEntry(62), 23656);
    EXPECT_EQ(GlottalPulseEntry(87), 15720);
    EXPECT_EQ(GlottalPulseEntry(113), 5984);
    EXPECT_EQ(GlottalPulseEntry(128), 0);
    EXPECT_EQ(GlottalPulseEntry(255), -32760);
}

class FrameControlsTest : public ::testing::Test {
protected:
    // Builds a new context, so nothing carries over between the cases of a loop. The rate is
    // stored before SelectCoefficientSet, which is given only the context to choose by, and the
    // look-ahead is set last so that no reset can replace it.
    void Reset(uint16_t rate) {
        ctx = std::make_unique<EngineContext>(EngineStages());
        ctx->sampleRate = rate;
        ResetParameterTracks(*ctx);
        SelectCoefficientSet(*ctx);
        ResetSynthState(*ctx);
        ResetFrameJitterState(*ctx);
        ctx->synth.frameLookahead = 2;
    }
    void SetUp() override { Reset(11025); }
    // Frame 0 with the silence set and the given changes.
    void SetFrame(std::initializer_list<std::pair<int, uint8_t>> bytes, int32_t frame = 0) {
        // Every track gets its silence value first, so bytes from an earlier use of the slot
        // cannot leak in. The mask wraps the frame number: frame 256 would land in slot 0 again.
        for (int t = 0; t < kTrackCount; ++t) ctx->synth.rings[t][frame & 255] = SilenceParameterSet[t];
        for (auto [t, v] : bytes) ctx->synth.rings[t][frame & 255] = v;
    }
    // Clears frameReady to release the previous frame, then reports whether exactly one frame was
    // consumed.
    bool Compute() {
        ctx->frameReady = 0;
        const int32_t before = ctx->renderPosition;
        ComputeFrameControls(*ctx);
        return ctx->renderPosition == before + 1;
    }
    // Returns the raw 16-bit word; tests of signed coefficients cast it to int16_t themselves.
    uint16_t W(int i) const { return ctx->synth.frameControls[i]; }
    std::unique_ptr<EngineContext> ctx;
};

TEST_F(FrameControlsTest, PitchPeriodsAndTheRaisedF0s) {
    struct Case {
        uint8_t f0Byte;
        uint16_t period;
    };
    // 22050 / F0, halved; 74, 84 and 90 Hz render one Hz higher.
    for (const Case c : {Case{50, 110}, Case{45, 121}, Case{37, 147}, Case{42, 129}, Case{46, 119}}) {
        Reset(11025);
        // Byte 45 means 90 Hz, raised to 91: 22050 / 91 = 242, halved to 121. Without the raise it
        // would be 122, so the expected period tells the two apart.
        SetFrame({{kTrackAV, 60}, {kTrackF0, c.f0Byte}});
        ASSERT_TRUE(Compute());
        EXPECT_EQ(W(kFcPeriod0), c.period) << int(c.f0Byte);
        EXPECT_EQ(W(kFcPeriod1), c.period) << int(c.f0Byte);  // voice 0: no jitter
        EXPECT_EQ(W(kFcShape), 14);                            // voice 0's glottal shape
        EXPECT_GT(W(kFcAmplitude0), 0);
        EXPECT_EQ(W(kFcAmplitude0), W(kFcAmplitude1));        // and no shimmer
    }
}

TEST_F(FrameControlsTest, UnvoicedFrameKeepsThePhaseStepAndClearsThePeriods) {
    SetFrame({{kTrackAV, 60}, {kTrackF0, 50}});
    ASSERT_TRUE(Compute());
    // Saved now because the next computation overwrites the control words in place.
    const uint16_t step = W(kFcPhaseStep);
    EXPECT_NE(step, 0);
    SetFrame({{kTrackAF, 60}}, 1);
    ASSERT_TRUE(Compute());
    EXPECT_EQ(W(kFcPeriod0), 0);
    EXPECT_EQ(W(kFcAmplitude1), 0);
    // The unvoiced frame zeroes period and amplitude but leaves the step of the last voiced frame
    // standing.
    EXPECT_EQ(W(kFcPhaseStep), step);
}

TEST_F(FrameControlsTest, BandwidthsHaveAFloorThatStaysInTheRing) {
    // The three bytes lie below, on and just above the floor of 22, so only B1 changes. The raised
    // value is written back to the ring, where later readers of that slot find it.
    SetFrame({{kTrackB1, 10}, {kTrackB2, 22}, {kTrackB3, 23}});
    ASSERT_TRUE(Compute());
    EXPECT_EQ(ctx->synth.rings[kTrackB1][0], 22);
    EXPECT_EQ(ctx->synth.rings[kTrackB2][0], 22);
    EXPECT_EQ(ctx->synth.rings[kTrackB3][0], 23);
}

TEST_F(FrameControlsTest, ResonatorsStayAnEighthBelowTheBandEdge) {
    // At 8000 Hz the band's top is 3500 Hz: F4 of 4000 Hz (byte 250) is rendered at
    // (3500 - 10) >> 4 = 218 * 16 Hz, and F5 (3970 Hz for voice 0) is bypassed.
    Reset(8000);
    SetFrame({{kTrackF4, 250}});
    ASSERT_TRUE(Compute());
    const SynthCoefficientSet& set = CoefficientSetFor(8000);
    // Radii are indexed in 4 Hz steps, so a 300 Hz bandwidth is entry 75. Cosines go in 8 Hz steps
    // while the formant byte counts 16 Hz, hence the doubling: 218 * 16 = 3488 Hz is entry 436.
    const int32_t r = set.radius[300 / 4], r2 = set.radiusSquared[300 / 4], c = set.cosine[2 * 218];
    EXPECT_EQ(int16_t(W(kFcF4b)), (r * c) >> 12);
    EXPECT_EQ(int16_t(W(kFcF4c)), int16_t(r2 * 4));
    // This is 1 - 2r cos + r squared with 8192 as 1.0, the input gain that gives the resonator
    // unit gain at 0 Hz.
    EXPECT_EQ(int16_t(W(kFcF4a)), r2 - ((r * c) >> 13) + 8192);
    // An input gain of 1.0 with no feedback passes the signal through unchanged.
    EXPECT_EQ(W(kFcF5a), 8192);
    EXPECT_EQ(W(kFcF5b), 0);
    // At 11025 Hz the top is 4823 Hz: F4 of 4000 Hz stays, and so does F5.
    Reset(11025);
    SetFrame({{kTrackF4, 250}});
    ASSERT_TRUE(Compute());
    const SynthCoefficientSet& set11 = CoefficientSetFor(11025);
    EXPECT_EQ(int16_t(W(kFcF4b)), (set11.radius[300 / 4] * set11.cosine[2 * 250]) >> 12);
    EXPECT_NE(W(kFcF5b), 0);
}

TEST_F(FrameControlsTest, NoFricationMeansNoParallelGains) {
    SetFrame({{kTrackAV, 60}, {kTrackF0, 50}, {kTrackA2, 80}, {kTrackA3, 80}, {kTrackA4, 80}, {kTrackA5, 80}, {kTrackAB, 80}});
    ASSERT_TRUE(Compute());
    for (int w : {kFcParallelF5, kFcParallelF4, kFcParallelF3, kFcParallelF2, kFcBypassGain}) EXPECT_EQ(W(w), 0) << w;
    // The gain bytes are lower than before, yet gains now appear: the AF track is what opens the
    // parallel branch.
    SetFrame({{kTrackAF, 60}, {kTrackA2, 60}, {kTrackA3, 60}, {kTrackA4, 60}, {kTrackA5, 60}, {kTrackAB, 60}}, 1);
    ASSERT_TRUE(Compute());
    EXPECT_NE(W(kFcParallelF2), 0);
    EXPECT_NE(W(kFcParallelF3), 0);
    EXPECT_NE(W(kFcBypassGain), 0);
}

TEST_F(FrameControlsTest, OutOfRangeInputsStayInsideTheTables) {
    // AV and the amplitude tracks at their byte limits, a voice nibble beyond the voices, the
    // largest nasal zero: the frame is computed without reading past any table.
    SetFrame({{kTrackAV, 255}, {kTrackAF, 255}, {kTrackA2, 255}, {kTrackA3, 255}, {kTrackA4, 255}, {kTrackA5, 255},
              {kTrackAB, 255}, {kTrackAH, 255}, {kTrackFNZ, 255}, {kTrackVoiceCode, 0xF0}, {kTrackF0, 1},
              {kTrackF1, 255}, {kTrackF2, 255}, {kTrackF3, 255}, {kTrackF4, 255}, {kTrackB1, 255},
              {kTrackB2, 255}, {kTrackB3, 255}});
    ASSERT_TRUE(Compute());
    EXPECT_EQ(W(kFcAmplitude0), 65535);  // saturated, not wrapped
    EXPECT_LE(int16_t(W(kFcBypassGain)), 32767);
    // A positive signed value means bit 15 is clear, so the gain has not wrapped into the negative
    // range.
    EXPECT_GT(int16_t(W(kFcBypassGain)), 0);
}

TEST_F(FrameControlsTest, LongSilenceIsMutedOnlyForVoicesWithoutBreath) {
    for (uint8_t voice : {uint8_t{0}, uint8_t{6}, uint8_t{1}}) {
        Reset(11025);
        // The voice number sits in the upper four bits of the voice code.
        for (int f = 0; f < 6; ++f) SetFrame({{kTrackVoiceCode, uint8_t(voice << 4)}}, f);
        ctx->writeEnd = 12;
        for (int f = 0; f < 6; ++f) {
            ASSERT_TRUE(Compute());
            const bool muted = W(kFcShape) & kFcMuteBit;
            // Voices 0 and 6 keep the first two silent frames unmuted and are muted from the third
            // on; voice 1 is never muted.
            EXPECT_EQ(muted, voice != 1 && f >= 2) << "voice " << int(voice) << " frame " << f;
        }
    }
}

TEST_F(FrameControlsTest, SegmentEndsAreCountedOnce) {
    SetFrame({});
    // Bit 0 of the first word marks frame 0, the frame computed next.
    ctx->synth.segmentEndBits[0] = 1;
    ASSERT_TRUE(Compute());
    EXPECT_EQ(ctx->segmentEndsRendered, 1);
    // The bit is cleared once counted, otherwise the next frame to reuse this slot would count it
    // again.
    EXPECT_EQ(ctx->synth.segmentEndBits[0], 0);
    // A computed frame waits for the renderer: no second computation.
    ComputeFrameControls(*ctx);
    // The direct call leaves frameReady set, which Compute() would have cleared, so the position
    // stays at 1.
    EXPECT_EQ(ctx->renderPosition, 1);
}

TEST(FrameRing, RoomAvailabilityAndRebase) {
    auto ctx = std::make_unique<EngineContext>(EngineStages());
    ResetParameterTracks(*ctx);
    SynthState& s = ctx->synth;
    s.frameMargin = 15;
    s.frameLookahead = 12;
    // writeMax 12, render 0: 12 + 15 + n < 256.
    EXPECT_TRUE(OperateFrameRing(*ctx, 1, 228));
    // 12 + 15 + 228 = 255 still fits; one more frame makes 256 and is refused.
    EXPECT_FALSE(OperateFrameRing(*ctx, 1, 229));
    EXPECT_FALSE(OperateFrameRing(*ctx, 3, 0));  // 0 + 12 < 12 fails
    // An operation number without a meaning here returns false.
    EXPECT_FALSE(OperateFrameRing(*ctx, 7, 0));

    ctx->renderPosition = 2048;
    OperateFrameRing(*ctx, 2, 0);
    EXPECT_EQ(ctx->renderPosition, 2048);  // only from 2049 on
    ctx->renderPosition = 2050;
    ctx->writeEnd = 2070;
    s.writeMax = 2075;
    // Track positions are absolute frame numbers too and have to move together with the render and
    // write positions.
    for (int t = 0; t < kTrackCount; ++t) s.trackWrite[t] = s.trackSegmentStart[t] = 2070;
    ctx->stopFrame = -1;
    OperateFrameRing(*ctx, 2, 0);
    // The rebase subtracts 2048, a multiple of 256, so each position keeps its ring slot: 2070 &
    // 255 and 22 & 255 are both 22.
    EXPECT_EQ(ctx->renderPosition, 2);
    EXPECT_EQ(ctx->writeEnd, 22);
    EXPECT_EQ(s.writeMax, 27);
    EXPECT_EQ(s.trackWrite[5], 22);
    // The negative stopFrame is left alone; subtracting would have made it -2049.
    EXPECT_EQ(ctx->stopFrame, -1);
}

}  // namespace
