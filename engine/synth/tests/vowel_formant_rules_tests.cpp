// The vowel formant rules and the liquid and glide courses: row choice, the course writer, the
// onsets before R and L, R after a vowel and at a word start, the glottal onset of F0, the length
// limit, and the low F3 of R against L.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/node_pool.h"
#include "engine/core/phoneme_features.h"
#include "engine/synth/tables/liquid_trajectories.h"
#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/tables/phoneme_targets.h"
#include "engine/synth/phonetic_rules/phonetic_procedures.h"
#include "engine/synth/tests/segment_renderer.h"
#include "engine/synth/tests/segment_window.h"

namespace {

bool IsMark(char s) { return s == '%' || s == '&' || s == '['; }

class VowelFormantRulesTest : public ::testing::Test {
protected:
    // Builds the nodes of `text` and points stage 5's window at the segment at `current`, with
    // the nearest segments (not marks) on either side as p and n. Every segment has `frames`
    // frames; the boundary values are those of a neutral vowel.
    void Window(const char* text, int current, uint32_t frames = 10) {
        job = std::make_unique<SegmentRenderer>();
        EngineContext& c = *job->ctx;
        const int count = static_cast<int>(std::strlen(text));
        PipelineNode* nodes[16] = {};
        for (int i = 0; i < count; ++i) {
            nodes[i] = AllocNode(c, &c.activeEnd, 0, NodeKind::Segment, static_cast<int8_t>(text[i]));
            nodes[i]->value = frames;
            nodes[i]->arg = 50;
        }
        int p = current - 1;
        while (p >= 0 && IsMark(text[p])) --p;
        int n = current + 1;
        while (n < count && IsMark(text[n])) ++n;
        PointOutputWindow(c, nodes[0], p >= 0 ? nodes[p] : nullptr, nodes[current], n < count ? nodes[n] : nullptr);
        cur = nodes[current];
        int before = p - 1;
        while (before >= 0 && IsMark(text[before])) --before;
        S().previousSymbol = before >= 0 ? static_cast<int8_t>(text[before]) : static_cast<int8_t>(' ');
        SetPhonemeTargets(c);
        const int32_t values[kTrackCount] = {60, 0, 0, 60, 60, 60, 60, 60, 0, 500, 1500, 2500, 3500,
                                             80, 100, 150, 248, 120, 0, 0, 0, 0};
        for (int t = 0; t < kTrackCount; ++t) {
            S().trackValue[t] = values[t];
            R(t).leftTarget = R(t).rightTarget = values[t];
        }
        S().rule.aspirationFrames = 0;
        S().phonetic.vowelTablesUsed = 0;
    }
    SynthState& S() { return job->ctx->synth; }
    ParameterRecord& R(int t) { return S().records[t]; }
    int32_t Frame(int t, int32_t i) { return ScaleParameter(t, S().rings[t][(S().trackWrite[t] + i) & 255]); }
    std::unique_ptr<SegmentRenderer> job;
    PipelineNode* cur = nullptr;
};

TEST(LiquidTrajectoryRows, RowChoiceBySymbolPair) {
    struct Case {
        const TrajectoryTable* table;
        char a, b;
        int formant;
        TrajectoryRow row;
    };
    const Case cases[] = {
        {&RTrajectoryTable, 'K', 'w', 0, {0, 0, 1, 50, 520, 489, -40}},
        {&RTrajectoryTable, 'K', 'a', 0, {0, 0, 1, 0, 520, 0, -20}},   // open vowel: F1 higher
        {&RTrajectoryTable, 'K', 'E', 0, {0, 0, 1, 0, 470, 0, -20}},
        {&RTrajectoryTable, 'P', 'a', 1, {0, 0, 1, 0, 1071, 0, -100}},
        {&RTrajectoryTable, 'P', 'i', 2, {0, 0, 1, 40, 2010, 1550, -30}},
        {&RTrajectoryTable, 'Q', 'a', 0, {0, 0, 1, 0, 290, 0, -20}},   // no row lists Q: the default
        {&RTrajectoryTable, 'W', 'a', 3, {0, 0, 1, 0, 2894, 0, -100}},
        {&LTrajectoryTable, 'G', 'c', 0, {0, 0, 0, 50, 336, 331, 361}},
        {&LTrajectoryTable, 'T', 'a', 2, {0, 0, 0, 30, 2547, 2606, 2606}},
        {&YTrajectoryTable, 'E', 'E', 0, {1, 1, 1, 50, -16, -32, -10}},
        {&YTrajectoryTable, 'A', 'a', 1, {1, 1, 1, 75, 28, 136, 61}},   // A lists no Y row
    };
    for (const Case& k : cases) {
        int32_t rows[4];
        SelectTrajectoryRows(rows, k.a, k.b, *k.table);
        const TrajectoryRow& r = k.table->formant[k.formant].entries[rows[k.formant]].row;
        const std::string at = std::string(1, k.a) + k.b + " F" + std::to_string(k.formant + 1);
        EXPECT_EQ(r.kind0, k.row.kind0) << at;
        EXPECT_EQ(r.percent, k.row.percent) << at;
        EXPECT_EQ(r.value0, k.row.value0) << at;
        EXPECT_EQ(r.value1, k.row.value1) << at;
        EXPECT_EQ(r.value2, k.row.value2) << at;
    }
    // The rows of P sit where more particular rows of other consonants come first.
    int32_t rows[4];
    SelectTrajectoryRows(rows, 'P', 'a', RTrajectoryTable);
    EXPECT_EQ(rows[1], 5);
    EXPECT_EQ(rows[2], 6);
    SelectTrajectoryRows(rows, 'G', 'c', LTrajectoryTable);
    EXPECT_EQ(rows[0], 2);
    // A blank or a zero b matches nothing.
    SelectTrajectoryRows(rows, 'K', 0, RTrajectoryTable);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(rows[f], RTrajectoryTable.formant[f].count);
}

TEST(LiquidTrajectoryRows, TablesAreWellFormed) {
    const TrajectoryTable* tables[] = {&RTrajectoryTable, &LTrajectoryTable, &YTrajectoryTable};
    auto check = [](const TrajectoryRow& r) {
        for (int32_t kind : {r.kind0, r.kind1, r.kind2}) EXPECT_TRUE(kind >= 0 && kind <= 2);
        EXPECT_TRUE(r.percent >= 0 && r.percent <= 100);
        if (r.value1 != 0 && r.kind1 == 0) {
            EXPECT_GT(r.percent, 0);
        }
    };
    int rows = 0;
    for (const TrajectoryTable* table : tables) {
        for (int f = 0; f < 4; ++f) {
            const TrajectoryRows& list = table->formant[f];
            ASSERT_NE(list.entries, nullptr);
            for (int32_t i = 0; i <= list.count; ++i, ++rows) {
                const TrajectoryEntry& e = list.entries[i];
                check(e.row);
                // Only the default row has no condition; every condition names phonemes.
                EXPECT_EQ(e.pairs[0].first == 0, i == list.count) << f << " " << i;
                for (const TrajectoryPair& pair : e.pairs) {
                    if (pair.first == 0) break;
                    EXPECT_TRUE(IsPhonemeCode(pair.first));
                    for (const char* q = pair.following; *q; ++q) EXPECT_TRUE(IsPhonemeCode(*q)) << *q;
                }
            }
        }
    }
    for (const FixedTrajectoryRows& list : RColouredVowelRows) {
        for (int32_t i = 0; i < list.count; ++i, ++rows) check(list.rows[i]);
    }
    for (const FixedTrajectoryRows& list : InitialRRows) {
        for (int32_t i = 0; i < list.count; ++i, ++rows) check(list.rows[i]);
    }
    EXPECT_EQ(RColouredVowelRows[0].count, 1);
    EXPECT_EQ(RColouredVowelRows[1].count, 2);
    EXPECT_EQ(RColouredVowelRows[2].count, 2);
    EXPECT_EQ(InitialRRows[0].count, 1);
    EXPECT_EQ(InitialRRows[1].count, 5);
    EXPECT_EQ(InitialRRows[2].count, 4);
    EXPECT_EQ(InitialRRows[3].count, 4);
    // Rows per formant, the default included.
    const int32_t counts[3][4] = {{14, 23, 26, 11}, {8, 7, 5, 3}, {11, 8, 2, 3}};
    for (int t = 0; t < 3; ++t)
        for (int f = 0; f < 4; ++f) EXPECT_EQ(tables[t]->formant[f].count + 1, counts[t][f]) << t << " F" << f + 1;
    EXPECT_EQ(rows, 140);
}

TEST_F(VowelFormantRulesTest, CourseWriter) {
    // No middle point: one straight line from start to end, then the end held.
    Window("aRa", 1, 30);
    const int32_t start = S().trackWrite[kTrackF2];
    WriteConsonantFormantTrack(*job->ctx, 0, 0, 100, 40, kTrackF2, true);
    const uint8_t* ring = S().rings[kTrackF2];
    EXPECT_EQ(ring[start & 255], 100);
    EXPECT_EQ(ring[(start + 1) & 255], 97);   // 100 + (1 * -60) / 20
    EXPECT_EQ(ring[(start + 20) & 255], 40);  // the end after at most 20 frames
    for (int i = 21; i < 30; ++i) EXPECT_EQ(ring[(start + i) & 255], 40) << i;
    EXPECT_EQ(S().phonetic.vowelFrames, 30);

    // A middle point at frame 5 of 11.
    Window("aRa", 1, 11);
    WriteConsonantFormantTrack(*job->ctx, 70, 5, 100, 40, kTrackF2, false);
    ring = S().rings[kTrackF2];
    const int32_t p = S().trackWrite[kTrackF2];
    const int expected[11] = {100, 93, 85, 78, 70, 65, 60, 55, 50, 45, 40};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(ring[(p + i) & 255], expected[i]) << i;

    // Aspiration frames first; a single one moves the segment on by one frame.
    Window("TRa", 1, 8);
    S().rule.aspirationFrames = 1;
    const int32_t before = S().trackWrite[kTrackF3];
    const int32_t length = R(kTrackF3).length;
    WriteConsonantFormantTrack(*job->ctx, 0, 0, 120, 80, kTrackF3, true);
    EXPECT_EQ(S().trackWrite[kTrackF3], before + 1);
    EXPECT_EQ(R(kTrackF3).length, length - 1);
    EXPECT_EQ(S().phonetic.vowelFrames, 7);
    EXPECT_EQ(S().rings[kTrackF3][(before + 1) & 255], 120);
    EXPECT_EQ(S().rings[kTrackF3][(before + 7) & 255], 80);

    // A one-frame segment gets its start frame and no ramp.
    Window("aRa", 1, 1);
    const int32_t q = S().trackWrite[kTrackF1];
    S().rings[kTrackF1][(q + 1) & 255] = 77;
    WriteConsonantFormantTrack(*job->ctx, 0, 0, 90, 50, kTrackF1, true);
    EXPECT_EQ(S().rings[kTrackF1][q & 255], 90);
    EXPECT_EQ(S().rings[kTrackF1][(q + 1) & 255], 77);
}

TEST_F(VowelFormantRulesTest, GlottalOnsetStartsF0WithThreeFrames) {
    struct Case {
        int32_t target;  // F0 target in Hz
        int32_t previous;
    };
    const Case cases[] = {{200, 120}, {120, 0}, {96, 150}};
    for (const Case& k : cases) {
        Window(" Ta ", 2, 12);
        cur->SetMark(true);
        S().trackValue[kTrackF0] = k.previous;
        R(kTrackF0).steadyTarget = k.target;
        S().trackWeight[kTrackF0] = 32766;  // the boundary target is the steady one
        const int32_t start = S().trackWrite[kTrackF0];
        const int32_t length = R(kTrackF0).length;
        ApplyVowelFormantRules(*job->ctx);
        const int32_t rt = R(kTrackF0).rightTarget;
        EXPECT_NEAR(rt, k.target, 1);
        const uint8_t* ring = S().rings[kTrackF0];
        EXPECT_EQ(ScaleParameter(kTrackF0, ring[start & 255]), 40) << k.target;
        EXPECT_EQ(ring[(start + 1) & 255], (rt - rt / 4) / 2) << k.target;
        EXPECT_EQ(ring[(start + 2) & 255], rt / 2) << k.target;
        EXPECT_EQ(S().trackWrite[kTrackF0], start + 3);
        EXPECT_EQ(R(kTrackF0).length, length - 3);
        EXPECT_EQ(S().trackValue[kTrackF0], rt);
    }
}

TEST_F(VowelFormantRulesTest, FinalConsonantBeforeWordInitialR) {
    struct Case {
        const char* text;
        int32_t f[4];
    };
    const Case cases[] = {
        {"aK&Ra", {488, 1800, 2400, 2780}},
        {"aG&Ra", {300, 1000, 1800, 2780}},
        {"aX%Ra", {300, 1500, 2500, 2780}},
        {"aS&Ra", {300, 1916, 2500, 2780}},
    };
    for (const Case& k : cases) {
        Window(k.text, 1);
        ApplyVowelFormantRules(*job->ctx);
        for (int f = 0; f < 4; ++f) EXPECT_EQ(R(kTrackF1 + f).steadyTarget, k.f[f]) << k.text << " F" << f + 1;
    }
}

TEST_F(VowelFormantRulesTest, ConsonantBeforeLiquidTakesTheCourseStart) {
    struct Case {
        const char* text;
        int32_t f[4];
    };
    const Case cases[] = {
        {" KRw", {520, 1150, 1800, 2894}},   // the given K row before w; velar low before back rounded
        {" TRa", {520, 1400, 1750, 3350}},   // an open front vowel: F1 higher, F3 and F4 front
        {" zRa", {310, 1750, 2050, 3200}},
        {"JzRa", {380, 1350, 1750, 3350}},   // z after J reads as D
        {" GLu", {336, 1200, 2300, 3300}},
        {" PLi", {360, 1000, 2450, 3200}},
    };
    for (const Case& k : cases) {
        Window(k.text, 1);
        ApplyVowelFormantRules(*job->ctx);
        for (int f = 0; f < 4; ++f) EXPECT_EQ(R(kTrackF1 + f).steadyTarget, k.f[f]) << k.text << " F" << f + 1;
    }
}

TEST_F(VowelFormantRulesTest, FricationFadesIntoTheVowelAfterVoicelessSibilantsAndTh) {
    enum Ending { kFades, kStops, kKept };
    struct Case {
        const char* text;
        Ending ending;
        int32_t from;  // the noise at the vowel's first frame
    };
    // After F and the voiced dental the noise stops at once; another voiced fricative or a
    // following consonant keeps its own. /s/ fades from further under its level than /sh/ and /th/.
    const Case cases[] = {{"aSa", kFades, 49}, {"asa", kFades, 58}, {"aXa", kFades, 58}, {"aFa", kStops, 0},
                          {"axa", kStops, 0},  {"aZa", kKept, 0},   {"aSL", kKept, 0}};
    for (const Case& k : cases) {
        Window(k.text, 2);
        S().trackValue[kTrackAF] = 73;
        R(kTrackAF).mode = TrackMode::kSteady;
        R(kTrackAF).steadyTarget = 20;
        FadeFricationIntoVowel(*job->ctx);
        const ParameterRecord& af = R(kTrackAF);
        EXPECT_EQ(af.mode, k.ending == kFades ? TrackMode::kGlide : TrackMode::kSteady) << k.text;
        EXPECT_EQ(af.rightTarget, k.from) << k.text;
        EXPECT_EQ(af.steadyTarget, k.ending == kKept ? 20 : 0) << k.text;
        if (k.ending == kFades) {
            EXPECT_EQ(af.rightLength, 3) << k.text;
        }
    }
    // After a sibilant the dental's closure opens into the vowel with a short burst of its own.
    for (const char* text : {"aS&xa", "aZ%xa"}) {
        Window(text, 4);
        S().trackValue[kTrackAF] = 0;
        FadeFricationIntoVowel(*job->ctx);
        const ParameterRecord& af = R(kTrackAF);
        EXPECT_EQ(af.mode, TrackMode::kGlide) << text;
        EXPECT_EQ(af.rightTarget, 52) << text;
        EXPECT_EQ(af.rightLength, 2) << text;
        EXPECT_EQ(af.steadyTarget, 0) << text;
    }
}

// The breath of /h/ swells out of a closure or a pause; after a vowel it goes on from the voice.
TEST_F(VowelFormantRulesTest, BreathOfHRisesOutOfAClosure) {
    struct Case {
        const char* text;
        bool rises;
    };
    const Case cases[] = {{"Dda", true}, {" da", true}, {"Tdo", true}, {"ada", false}, {"DdT", false}};
    for (const Case& k : cases) {
        Window(k.text, 1);
        R(kTrackAH).mode = TrackMode::kSteady;
        R(kTrackAH).steadyTarget = 54;
        ShapeNoiseSegment(*job->ctx);
        const ParameterRecord& ah = R(kTrackAH);
        EXPECT_EQ(ah.mode, k.rises ? TrackMode::kGlide : TrackMode::kSteady) << k.text;
        if (k.rises) {
            EXPECT_EQ(ah.rightTarget, 34) << k.text;
            EXPECT_EQ(ah.rightLength, 4) << k.text;
        }
    }
}

// The noise of /z/ lies under its voice in a coda, before a pause and before a vowel-initial word
// alike ("raise again"); only inside a word before a vowel ("lazy") is it as strong as /s/'s.
TEST_F(VowelFormantRulesTest, VoicedSibilantNoiseIsWeakInACoda) {
    struct Case {
        const char* text;
        int32_t a4, a5;
    };
    const Case cases[] = {{"aZa", 60, 70}, {"aZ&a", 52, 62}, {"aZ a", 52, 62}, {"aS&a", 54, 64}};
    for (const Case& k : cases) {
        Window(k.text, 1);
        ShapeNoiseSegment(*job->ctx);
        EXPECT_EQ(R(kTrackA4).steadyTarget, k.a4) << k.text;
        EXPECT_EQ(R(kTrackA5).steadyTarget, k.a5) << k.text;
    }
}

// F after an unreleased T or D holds its own F2, F3 and bandwidths from its first frame (its left
// join into the stop stays); after a vowel or K it moves out of the sound before as it did.
TEST_F(VowelFormantRulesTest, NoiseOfFAfterAnAlveolarStopHoldsItsOwnSpectrum) {
    struct Case {
        const char* text;
        TrackMode mode;  // set before, and the mode expected after
        TrackMode expected;
    };
    using M = TrackMode;
    const Case cases[] = {{"aTFa", M::kGlide, M::kSteady},
                          {"aDFa", M::kLeftThenGlide, M::kLeftThenSteady},
                          {"aKFa", M::kGlide, M::kGlide},
                          {"aFa", M::kLeftThenGlide, M::kLeftThenGlide}};
    for (const Case& k : cases) {
        Window(k.text, k.text[1] == 'F' ? 1 : 2);
        for (int t : {kTrackF2, kTrackF3, kTrackB1, kTrackB2, kTrackB3}) R(t).mode = k.mode;
        ShapeNoiseSegment(*job->ctx);
        for (int t : {kTrackF2, kTrackF3, kTrackB1, kTrackB2, kTrackB3}) EXPECT_EQ(R(t).mode, k.expected) << k.text << t;
    }
}

// The voiced /h/ that opens a word ("say hold") is breathed: weak voice under strong breath, and
// no voice after a stop ("word hog"). Inside a word ("behind") it keeps its murmur.
TEST_F(VowelFormantRulesTest, VoicedHOpeningAWordIsBreathed) {
    struct Case {
        const char* text;
        int current;
        int32_t voice, breath;
    };
    const Case cases[] = {{"a&da", 2, 36, 68}, {"Z&do", 2, 36, 68}, {"D&do", 2, 0, 68},
                          {"ada", 1, 48, 54}, {"Nda", 1, 48, 54}};
    for (const Case& k : cases) {
        Window(k.text, k.current);
        R(kTrackAV).steadyTarget = 48;
        R(kTrackAH).steadyTarget = 54;
        ShapeNoiseSegment(*job->ctx);
        EXPECT_EQ(R(kTrackAV).steadyTarget, k.voice) << k.text;
        EXPECT_EQ(R(kTrackAH).steadyTarget, k.breath) << k.text;
    }
}

TEST_F(VowelFormantRulesTest, RAfterAVowel) {
    struct Case {
        char vowel;
        int32_t middleF2;  // Hz at the middle point
        bool relativeF3;   // F3 row 0: relative to the boundary
    };
    const Case cases[] = {{'A', 1200, false}, {'a', 1100, false}, {'3', 1100, true}, {'|', 1100, true}};
    for (const Case& k : cases) {
        const char text[] = {' ', k.vowel, 'R', 'a', 0};
        Window(text, 2, 12);
        const int32_t f4 = S().trackValue[kTrackF4];
        ApplyVowelFormantRules(*job->ctx);
        // F4 holds the boundary value.
        EXPECT_EQ(R(kTrackF4).mode, TrackMode::kSteady) << k.vowel;
        EXPECT_EQ(R(kTrackF4).steadyTarget, f4) << k.vowel;
        for (int t = kTrackF1; t <= kTrackF3; ++t) EXPECT_EQ(R(t).mode, TrackMode::kLeftTransition) << k.vowel;
        for (int t = kTrackB1; t <= kTrackB3; ++t) EXPECT_EQ(R(t).mode, TrackMode::kGlideThenBridge) << k.vowel;
        // F1 starts 20 Hz under the boundary and its left target is that start.
        EXPECT_EQ(R(kTrackF1).leftTarget, 480) << k.vowel;
        EXPECT_EQ(Frame(kTrackF1, 0), 480) << k.vowel;
        EXPECT_NEAR(Frame(kTrackF2, 5), k.middleF2, 60) << k.vowel;
        const int32_t f3Start = k.relativeF3 ? 2450 : 2400;
        EXPECT_EQ(R(kTrackF3).leftTarget, f3Start) << k.vowel;
        EXPECT_LE(Frame(kTrackF3, 11), 1400) << k.vowel;  // R's own low F3
    }
}

TEST_F(VowelFormantRulesTest, RKeepsALowThirdFormant) {
    // The lowest F3 over R, after each consonant, at a word start and after a vowel, against L.
    struct Case {
        const char* text;
        int current;
        int32_t highest;  // the lowest frame is at or below this
        int32_t lowest;   // and above this
    };
    const Case cases[] = {
        {" PRa", 2, 1600, 1100}, {" TRa", 2, 1600, 1100}, {" KRa", 2, 1600, 1100}, {" BRi", 2, 1600, 1100},
        {" DRu", 2, 1600, 1100}, {" GRo", 2, 1600, 1100}, {" FRE", 2, 1600, 1100}, {" XRa", 2, 1600, 1100},
        {" &Ra", 2, 1600, 1100}, {"aK&Ra", 3, 1600, 1100}, {" aRa", 2, 1600, 1100},
        {" PLa", 2, 2950, 2200}, {" KLu", 2, 2950, 2200},
    };
    for (const Case& k : cases) {
        Window(k.text, k.current, 10);
        ApplyVowelFormantRules(*job->ctx);
        int32_t low = 99999;
        for (int i = 0; i < 10; ++i) low = std::min(low, Frame(kTrackF3, i));
        EXPECT_LE(low, k.highest) << k.text;
        EXPECT_GT(low, k.lowest) << k.text;
    }
}

TEST_F(VowelFormantRulesTest, LAfterAStopHoldsItsOwnFormants) {
    // The course leaves the stop's locus over the first third of the L and holds the L's own F1,
    // F2 and F3 up to the vowel: a ramp over the whole L never reached them.
    struct Case {
        const char* text;
        int32_t f1, f2, f3;
    };
    const Case cases[] = {{" KLa", 420, 1250, 2700}, {" PLa", 420, 1250, 2750}, {" KLo", 420, 950, 2600},
                          {" BLE", 350, 1350, 2750}};
    for (const Case& k : cases) {
        Window(k.text, 2, 12);
        ApplyVowelFormantRules(*job->ctx);
        EXPECT_NE(Frame(kTrackF2, 0), Frame(kTrackF2, 4)) << k.text;
        for (int i = 4; i < 12; ++i) {
            EXPECT_NEAR(Frame(kTrackF1, i), k.f1, 4) << k.text << " frame " << i;
            EXPECT_NEAR(Frame(kTrackF2, i), k.f2, 8) << k.text << " frame " << i;
            EXPECT_NEAR(Frame(kTrackF3, i), k.f3, 16) << k.text << " frame " << i;
        }
    }
}

TEST_F(VowelFormantRulesTest, InitialRRowsByTheConsonantBefore) {
    struct Case {
        const char* text;
        int current;
        int32_t f3Start, f4Start;
    };
    const Case cases[] = {
        {"aG&Ra", 3, 1792, 2768},  // 1800 Hz in F3's 16 Hz steps
        {"aP&Ra", 3, 2000, 3600},
        {"a~&Ra", 3, 1488, 2640},
        {"aR&Ra", 3, 1488, 3008},
    };
    for (const Case& k : cases) {
        Window(k.text, k.current, 10);
        ApplyVowelFormantRules(*job->ctx);
        EXPECT_EQ(Frame(kTrackF3, 0), k.f3Start) << k.text;
        EXPECT_EQ(Frame(kTrackF4, 0), k.f4Start) << k.text;
        EXPECT_EQ(R(kTrackF4).mode, TrackMode::kLeftTransition) << k.text;
    }
}

TEST_F(VowelFormantRulesTest, LengthsStayWithinSixtyFramesOnEveryTrack) {
    const char* texts[] = {" aTa", " Ta ", " aRa", " aNa"};
    for (const char* text : texts) {
        Window(text, 2, 150);
        ApplyVowelFormantRules(*job->ctx);
        for (int t = 0; t < kTrackCount; ++t) {
            EXPECT_LE(R(t).length, 60) << text << " " << t;
            if (t != kTrackF0) {
                EXPECT_EQ(R(t).length, R(kTrackAV).length) << text << " " << t;
            }
        }
    }
}

TEST_F(VowelFormantRulesTest, PairCases) {
    struct Case {
        const char* text;
        int current;
        int track;
        int32_t ParameterRecord::*field;  // null: the track's mode
        int32_t value;
    };
    using P = ParameterRecord;
    constexpr auto Mode = [](TrackMode m) { return static_cast<int32_t>(m); };
    const Case cases[] = {
        {" Kra", 1, kTrackF2, &P::steadyTarget, 1080},    // K before r
        {" Kga", 1, kTrackAF, &P::steadyTarget, 65},
        {" Kra", 1, kTrackF4, &P::steadyTarget, 2896},
        {"aF a", 1, kTrackF1, &P::steadyTarget, 290},
        {"aK| ", 1, kTrackF3, &P::steadyTarget, 2240},
        {"aTWa", 2, kTrackF2, &P::leftTarget, 1200},      // W after T
        {"aTWa", 2, kTrackF4, &P::rightLength, 3},
        {" Na ", 1, kTrackF2, &P::steadyTarget, 1500},    // N after a pause before a vowel: the alveolar murmur
        {" Na ", 1, kTrackF2, nullptr, Mode(TrackMode::kSteady)},
        {"aNT ", 1, kTrackF1, &P::steadyTarget, 400},     // N after a vowel: F1 100 Hz under the boundary
        {"aNT ", 1, kTrackF1, &P::rightLength, 5},
        {"DNa ", 1, kTrackF1, &P::steadyTarget, 448},     // N after a stop before a vowel: F1 stays at the zero
        {" Na ", 1, kTrackF1, &P::steadyTarget, 448},
        {"a&Na ", 2, kTrackF1, &P::steadyTarget, 450},   // word-initial N after a vowel: half the fall
        {"aTa ", 1, kTrackF1, nullptr, Mode(TrackMode::kGlide)},               // a stop holds F1 at the boundary
        {"aTa ", 1, kTrackF1, &P::rightTarget, 500},
        {"aSa ", 1, kTrackF2, &P::leftLength, 6},         // S after a vowel
        {"aVa ", 1, kTrackAV, &P::rightLength, 4},
        {"MaT ", 1, kTrackFNZ, nullptr, Mode(TrackMode::kSteady)},              // a stressless vowel after M
        {"aMa ", 2, kTrackF1, nullptr, Mode(TrackMode::kGlideThenBridge)},              // after M after a vowel
        {"aCsT", 2, kTrackF1, nullptr, Mode(TrackMode::kSteady)},               // s of C before a stop: F1..F4 held
        {"ata ", 1, kTrackF1, &P::steadyTarget, 470},     // a flap: about the mean of its neighbours
        {"TE  ", 1, kTrackF0, &P::steadyTarget, 62},      // a stressless final vowel
    };
    for (const Case& k : cases) {
        Window(k.text, k.current, 10);
        if (k.track == kTrackF0) R(kTrackF0).steadyTarget = 40;
        ApplyVowelFormantRules(*job->ctx);
        const int32_t got = k.field ? R(k.track).*k.field : Mode(R(k.track).mode);
        EXPECT_EQ(got, k.value) << k.text << " track " << k.track;
    }
}

TEST_F(VowelFormantRulesTest, GlideBetweenVowelsRampsF1) {
    Window(" aYa", 2, 8);
    S().trackValue[kTrackF1] = 600;
    ApplyVowelFormantRules(*job->ctx);
    EXPECT_EQ(R(kTrackF1).mode, TrackMode::kNothing);
    const int32_t target = R(kTrackF1).steadyTarget / 4;
    EXPECT_EQ(S().rings[kTrackF1][(S().trackWrite[kTrackF1] + 8) & 255], target);
    EXPECT_GT(Frame(kTrackF2, 4), Frame(kTrackF2, 0));  // F2 rises towards the glide
}

TEST_F(VowelFormantRulesTest, FinalAccentRisesHoldsAndFalls) {
    struct Case {
        const char* text;  // c at 2, stressed, before a pause
        bool contour;      // rise and fall around the hold
    };
    const Case cases[] = {{" Ba  ", true}, {" Pa  ", false}, {" Ba a", false}};
    for (const Case& k : cases) {
        Window(k.text, 2, 20);
        cur->SetStressedSyllable(true);
        S().trackValue[kTrackF0] = 150;
        S().trackWeight[kTrackF0] = 0;
        R(kTrackF0).steadyTarget = 100;
        const int32_t start = S().trackWrite[kTrackF0];
        ApplyVowelFormantRules(*job->ctx);
        const uint8_t* ring = S().rings[kTrackF0];
        if (std::string(k.text) == " Ba a") {
            EXPECT_EQ(S().trackWrite[kTrackF0], start) << k.text;  // not at a phrase end
            continue;
        }
        const int32_t hold = k.contour ? 3 : 0;
        const int32_t top = k.contour ? 154 : 150;
        EXPECT_EQ(ring[(start + hold) & 255], top / 2) << k.text;
        EXPECT_EQ(ring[(start + hold + 1) & 255], top / 2) << k.text;
        EXPECT_EQ(S().trackWrite[kTrackF0], start + (k.contour ? 8 : 2)) << k.text;
        EXPECT_EQ(R(kTrackF0).length, 20 - (k.contour ? 8 : 2)) << k.text;
        EXPECT_EQ(S().trackValue[kTrackF0], 150) << k.text;
    }
}

TEST_F(VowelFormantRulesTest, AspirationLongerThanTheSegmentWritesNoRamp) {
    Window("TRa", 1, 4);
    S().rule.aspirationFrames = 6;
    const int32_t p = S().trackWrite[kTrackF2];
    S().rings[kTrackF2][(p + 7) & 255] = 33;
    WriteConsonantFormantTrack(*job->ctx, 0, 0, 100, 40, kTrackF2, true);
    EXPECT_EQ(S().phonetic.vowelFrames, 1);
    EXPECT_EQ(S().rings[kTrackF2][(p + 6) & 255], 100);  // the start frame after the aspiration
    EXPECT_EQ(S().rings[kTrackF2][(p + 7) & 255], 33);   // and no ramp
}

}  // namespace
