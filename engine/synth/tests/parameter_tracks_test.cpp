// Parameter tracks: the curves, fixed-point helpers, ring primitives, the track modes and the
// rule action language.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/runtime/stage_table.h"
#include "engine/core/engine_context.h"
#include "engine/synth/fixed_point.h"
#include "engine/synth/phonetic_rules/parameter_actions.h"
#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/tables/phoneme_targets.h"
#include "engine/synth/tables/transition_curves.h"

namespace {

std::vector<int> Weights(int n) {
    const TransitionCurve& c = TransitionShapeTable.curve[n];
    return std::vector<int>(c.weights, c.weights + c.count);
}

TEST(TransitionCurves, MatchTheirFormulaAndListedExamples) {
    EXPECT_TRUE(Weights(0).empty());
    EXPECT_EQ(Weights(4), (std::vector<int>{255, 144, 64, 16}));
    EXPECT_EQ(Weights(8), (std::vector<int>{255, 196, 144, 100, 64, 36, 16, 4}));
    // Curves up to 22 keep n weights; from 23 on the last rounds to 0 and is dropped.
    for (int n = 1; n <= 22; ++n) EXPECT_EQ(TransitionShapeTable.curve[n].count, n) << n;
    for (int n = 23; n <= 30; ++n) EXPECT_EQ(TransitionShapeTable.curve[n].count, n - 1) << n;
    EXPECT_EQ(Weights(30).back(), 1);
}

TEST(FixedPoint, ScaleQ15AndShiftedProducts) {
    EXPECT_EQ(ScaleQ15(32767, 1234), 1234);
    EXPECT_EQ(ScaleQ15(-1, 1), 0);
    EXPECT_EQ(ScaleQ15(-32767, 100), -100);
    EXPECT_EQ(ScaleQ15(100, 16384), 50);
    EXPECT_EQ(ScaleQ15(INT32_MAX, INT32_MAX), INT32_MAX);  // saturates instead of overflowing
    int32_t half = 0;
    EXPECT_EQ(MulShift12(4096, 3, half), 3);
    EXPECT_EQ(half, 1);
    EXPECT_EQ(MulShift11(-2048, 5), -5);
    EXPECT_EQ(Sat16(40000), 32767);
    EXPECT_EQ(Sat16(-32767), -32768);
    EXPECT_EQ(Sat16(-32766), -32766);
    // The edges of the range that passes unchanged, and the 64-bit extremes, where a range test
    // done in unsigned arithmetic wraps.
    EXPECT_EQ(Sat16(32767), 32767);
    EXPECT_EQ(Sat16(32768), 32767);
    EXPECT_EQ(Sat16(-32768), -32768);
    EXPECT_EQ(Sat16(INT64_MAX), 32767);
    EXPECT_EQ(Sat16(INT64_MIN), -32768);
}

TEST(RingPrimitives, RampsAndLinearBridges) {
    TrackRing ring = {};
    WriteLinearRamp(ring, 254, 4, 0, 8);  // wraps round the ring end
    EXPECT_EQ(ring[254], 2);
    EXPECT_EQ(ring[255], 4);
    EXPECT_EQ(ring[0], 6);
    EXPECT_EQ(ring[1], 8);
    WriteLinearRamp(ring, 10, 0, 0, 8);  // no frames, no division by zero
    EXPECT_EQ(ring[10], 0);

    TrackRing bridge = {};
    bridge[20] = 10;
    bridge[24] = 30;
    WriteLinearTransition(bridge, 22, 2, 2);
    EXPECT_EQ((std::vector<int>{bridge[20], bridge[21], bridge[22], bridge[23], bridge[24]}),
              (std::vector<int>{10, 15, 20, 25, 30}));
}

TEST(RingPrimitives, ShapedTransitionsFollowTheCurve) {
    TrackRing ring = {};
    WriteShapedTransition(ring, 0, 4, 6, 100, 200);
    // ScaleQ15(-100, w * 128) + 200 for w = 255, 144, 64, 16, then the steady value.
    EXPECT_EQ((std::vector<int>(ring, ring + 6)), (std::vector<int>{101, 144, 175, 194, 200, 200}));
    TrackRing shortRing = {};
    WriteShapedTransition(shortRing, 0, 8, 2, 0, 50);  // count shorter than the curve
    EXPECT_EQ(shortRing[1], ScaleQ15(-50, 196 * 128) + 50);
    EXPECT_EQ(shortRing[2], 0);

    TrackRing left = {};
    for (int i = 0; i < 8; ++i) left[i] = 100;
    ShapeLeftTransition(left, 8, 4, 8, 200);
    // Frames 7, 6, 5 take the weights 144, 64, 16; frame 4 is untouched.
    EXPECT_EQ(left[7], 100 + ScaleQ15(100, 144 * 128));
    EXPECT_EQ(left[5], 100 + ScaleQ15(100, 16 * 128));
    EXPECT_EQ(left[4], 100);

    TrackRing back = {};
    for (int i = 0; i < 8; ++i) back[i] = 10;
    ShapeRingBackward(back, 0, 8, 4, 8, -50);  // delta limited to -base, results below 1 become 0
    EXPECT_EQ(back[7], 10 + ScaleQ15(-10, 144 * 128));
    EXPECT_EQ(back[4], 10);
}

class TrackModes : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = std::make_unique<EngineContext>(EngineStages());
        SynthState& s = ctx->synth;
        s.trackWrite[kTrackF1] = 40;
        s.trackSegmentStart[kTrackF1] = 40;
        for (int i = 30; i < 40; ++i) s.rings[kTrackF1][i] = 100;  // 400 Hz before the segment
    }
    ParameterRecord& Record() { return ctx->synth.records[kTrackF1]; }
    const uint8_t* Ring() { return ctx->synth.rings[kTrackF1]; }
    std::unique_ptr<EngineContext> ctx;
};

TEST_F(TrackModes, LeftTransitionNeedsRoom) {
    Record() = {TrackMode::kLeftThenGlide, 4, 4, 10, 800, 400, 600};
    WriteParameterTrack(*ctx, kTrackF1);  // no room on the left: behaves as the glide alone
    EXPECT_EQ(Ring()[39], 100);
    EXPECT_EQ(Ring()[40], 101);  // starts at the right target (400 Hz = byte 100)
    EXPECT_EQ(Ring()[49], 150);  // steady 600 Hz
    ctx->synth.trackSegmentStart[kTrackF1] = 36;
    WriteParameterTrack(*ctx, kTrackF1);
    EXPECT_EQ(Ring()[39], 100 + ScaleQ15(100, 144 * 128));  // moved towards 800 Hz
}

TEST_F(TrackModes, CurveZeroFillsTheSteadyValueAndUnknownModesWriteNothing) {
    Record() = {TrackMode::kSteady, 0, 0, 5, 0, 0, 1000};
    WriteParameterTrack(*ctx, kTrackF1);
    for (int i = 40; i < 45; ++i) EXPECT_EQ(Ring()[i], 250);
    EXPECT_EQ(Ring()[45], 0);
    Record() = {static_cast<TrackMode>(9), 0, 0, 5, 0, 0, 400};
    WriteParameterTrack(*ctx, kTrackF1);
    EXPECT_EQ(Ring()[40], 250);
}

TEST_F(TrackModes, RampAndBridgeModes) {
    Record() = {TrackMode::kLinearRamp, 0, 4, 4, 0, 0, 432};  // ramp from 0 to byte 108
    WriteParameterTrack(*ctx, kTrackF1);
    EXPECT_EQ(Ring()[40], 27);
    EXPECT_EQ(Ring()[43], 108);
    Record() = {TrackMode::kLinearBridge, 2, 2, 4, 0, 0, 0};  // bridge frames 38..41 from frame 38 to frame 42 (81)
    WriteParameterTrack(*ctx, kTrackF1);
    EXPECT_EQ(Ring()[38], 100);
    EXPECT_EQ(Ring()[40], 100 + (2 * (81 - 100)) / 4);
    EXPECT_EQ(Ring()[42], 81);
}

TEST(TrackCoding, TargetTablesRoundTripThroughTheByteCoding) {
    // Every listed target is exactly representable in its track's coding.
    for (const PhonemeTargets& p : PhonemeTargetTables) {
        const std::pair<int, int32_t> values[] = {{kTrackF1, p.f1}, {kTrackF2, p.f2}, {kTrackF3, p.f3},
                                                  {kTrackF4, p.f4}, {kTrackB1, p.b1}, {kTrackB2, p.b2},
                                                  {kTrackB3, p.b3}, {kTrackFNZ, p.fnz}};
        for (auto [track, value] : values) {
            const int32_t byte = EncodeParameter(track, value);
            EXPECT_GE(byte, 0) << p.symbol;
            EXPECT_LE(byte, 255) << p.symbol;
            EXPECT_EQ(ScaleParameter(track, byte), value) << p.symbol << " track " << track;
        }
    }
    // The index map and the table agree on every symbol.
    for (int i = 0; i < kPhonemeCount; ++i) EXPECT_EQ(PhonemeIndex(PhonemeTargetTables[i].symbol), i);
    EXPECT_EQ(PhonemeIndex('%'), kBlankPhoneme);
    EXPECT_EQ(PhonemeIndex(static_cast<int8_t>(-3)), kBlankPhoneme);
}

TEST(ParameterActions, OperationsTargetsMasksAndRegister) {
    auto ctx = std::make_unique<EngineContext>(EngineStages());
    SynthState& s = ctx->synth;
    s.records[kTrackF2].steadyTarget = 1000;
    s.trackValue[kTrackF1] = 300;
    const ParameterAction list1[] = {
        {0x80 | 4, 1, {}, 16384, 0, kTrackF2, {}},  // steady += half of itself
        {0x80 | 0, 2, {}, 77, 3, kTrackF2, {}},     // mask 2: skipped with caller mask 1
        {0x80 | 6, 1, {}, 0, 10, kTrackF1, {}},     // r = trackValue[F1]
        {0x80 | 7, 1, {}, 0, 5, kTrackB1, {}},      // B1 left target = r
        {0x80 | 5, 1, {}, 9, 0, 0, {}},             // r = 9
        {8, 1, {}, 2, 12, 0, {}},                   // three release words = r
    };
    const ParameterAction list2[] = {
        {2, 1, {}, 5, 18, 0, {}},  // aspirationFrames -= 5
    };
    const ParameterAction* const set[] = {list1, list2, nullptr};
    s.rule.aspirationFrames = 20;
    RunParameterActions(*ctx, set, 1);
    EXPECT_EQ(s.records[kTrackF2].steadyTarget, 1000 + ScaleQ15(1000, 16384));
    EXPECT_EQ(s.records[kTrackF2].leftLength, 0);
    EXPECT_EQ(s.records[kTrackB1].leftTarget, 300);
    EXPECT_EQ(s.releaseParams[0], 9);
    EXPECT_EQ(s.releaseParams[2], 9);
    EXPECT_EQ(s.rule.aspirationFrames, 15);
    // Indexes outside a target's array are ignored.
    EXPECT_FALSE(ParameterActionTarget(*ctx, 12, 3));
    EXPECT_FALSE(ParameterActionTarget(*ctx, 0, 22));
    EXPECT_FALSE(ParameterActionTarget(*ctx, 26, 0));
}

}  // namespace
