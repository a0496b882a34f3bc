// The phonetic procedures on small windows of (previous, current, next) segments: the consonant
// target rules, the voice onset after stops, closures and releases, frication targets, the vowel
// reduction and two-leg vowel tracks, and the coarticulation weights by segment class.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/core/node_pool.h"
#include "engine/synth/fixed_point.h"
#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/phonetic_rules/phoneme_classes.h"
#include "engine/synth/tables/phoneme_targets.h"
#include "engine/synth/phonetic_rules/phonetic_procedures.h"
#include "engine/synth/phonetic_rules/phonetic_rules.h"
#include "engine/synth/phonetic_rules/rule_context.h"
#include "engine/synth/tests/segment_renderer.h"
#include "engine/synth/tests/segment_window.h"

namespace {

constexpr int32_t kStart = 40;  // write position of every track at the current segment

int SegmentClassOf(char symbol) {
    const auto s = static_cast<int8_t>(symbol);
    if (IsVowelPhoneme(s)) return 0;
    if (IsStopOrNasal(s)) return 3;
    return IsSonorantSymbol(s) ? 1 : 2;
}

class PhoneticProceduresTest : public ::testing::Test {
protected:
    // Points stage 5's window at p, c, n and starts every track at kStart, 8 frames into the
    // previous segment.
    void PointWindowAt(EngineContext& c, PipelineNode* beforeP, PipelineNode* p, PipelineNode* cur, PipelineNode* n) {
        PointOutputWindow(c, beforeP, p, cur, n);
        for (int t = 0; t < kTrackCount; ++t) {
            c.synth.trackWrite[t] = kStart;
            c.synth.trackSegmentStart[t] = kStart - 8;
        }
    }

    // Builds the nodes before-p, p, c, n, after-n from `five` ('_' is a blank) and points stage
    // 5's window at p, c, n. `stress` marks the stressed nodes with 'S' in the same positions.
    void Window(const char* five, uint32_t currentFrames = 10, const char* stress = ".....",
                uint32_t previousFrames = 8) {
        job = std::make_unique<SegmentRenderer>();
        EngineContext& c = *job->ctx;
        PipelineNode* nodes[5];
        for (int i = 0; i < 5; ++i) {
            const char symbol = five[i] == '_' ? ' ' : five[i];
            nodes[i] = AllocNode(c, &c.activeEnd, 0, NodeKind::Segment, static_cast<int8_t>(symbol));
            nodes[i]->value = i == 2 ? currentFrames : (i == 1 ? previousFrames : 10);
            nodes[i]->arg = 50;
            nodes[i]->SetStressedSyllable(stress[i] == 'S');
        }
        PointWindowAt(c, nodes[0], nodes[1], nodes[2], nodes[3]);
        SynthState& s = c.synth;
        s.maxTransition = 30;
        s.rule.segmentClass = SegmentClassOf(five[1] == '_' ? ' ' : five[1]);
        SetPhonemeTargets(c);
    }
    SynthState& S() { return job->ctx->synth; }
    ParameterRecord& R(int track) { return S().records[track]; }
    uint8_t Ring(int track, int32_t frame) { return S().rings[track][frame & 255]; }
    std::unique_ptr<SegmentRenderer> job;
};

// ---------------------------------------------------------------------------------------------
// Consonant target rules.

TEST_F(PhoneticProceduresTest, ConsonantRulesByNeighbours) {
    enum Field { kSteady, kRightLength, kRelease, kWeight };
    struct Case {
        const char* five;
        const char* stress;
        Field field;
        int index;
        int32_t expected;
    };
    const Case cases[] = {
        {"_PRa_", ".....", kSteady, kTrackF2, 996},  // R after P before an unstressed vowel
        {"_PRi_", ".....", kSteady, kTrackF3, 1472},
        {"_PRO_", ".....", kSteady, kTrackF2, 996},
        {"_PRa_", "...S.", kSteady, kTrackAB, 54},   // before a stressed vowel the bypass instead
        {"_SBL_", ".....", kSteady, kTrackA2, 70},
        {"_GYa_", ".....", kSteady, kTrackF2, 2036},
        {"_KW__", ".....", kSteady, kTrackF2, 800},
        {"_aZT_", ".....", kSteady, kTrackF1, 296},  // Z after a vowel before a stop
        {"_aZI_", ".....", kSteady, kTrackAF, 64},
        {"_TZe_", ".....", kSteady, kTrackAF, 60},   // after a stop
        {"_SZe_", ".....", kSteady, kTrackAF, 69},
        {"__DN_", ".....", kRelease, 1, 55},         // D after a pause before a nasal
        {"_aDE_", "...S.", kRelease, 0, 0},          // before a stressed front vowel
        {"_aDE_", "...S.", kSteady, kTrackAB, 62},
        {"_SDa_", "...S.", kRelease, 0, 127},        // after S: no closure of AV
        {"_SDa_", "...S.", kRelease, 2, 48},
        {"_aGo_", ".....", kSteady, kTrackGlottalShape, 8},
        {"_eja_", ".....", kSteady, kTrackB1, 78},
        {"_3Mt_", ".....", kSteady, kTrackF3, 1750},  // M after an r-coloured vowel, no vowel next
        {"_aMT_", ".....", kWeight, kTrackF3, 26240},  // after a front vowel
        {"_CsR_", "..S..", kSteady, kTrackA3, 66},
        {"_CsR_", ".....", kSteady, kTrackAF, 58},
        {"_aX__", ".....", kWeight, kTrackF2, 26240},
    };
    for (const Case& k : cases) {
        Window(k.five, 10, k.stress);
        ApplyConsonantRule(*job->ctx);
        int32_t got = 0;
        switch (k.field) {
            case kSteady: got = R(k.index).steadyTarget; break;
            case kRightLength: got = R(k.index).rightLength; break;
            case kRelease: got = S().releaseParams[k.index]; break;
            case kWeight: got = S().trackWeight[k.index]; break;
        }
        EXPECT_EQ(got, k.expected) << k.five << " " << k.stress << " field " << k.field << " index " << k.index;
    }
}

TEST_F(PhoneticProceduresTest, LBeforeAPauseWritesItsFormantsOverTheWholeSegment) {
    Window("_al__", 20);
    ApplyConsonantRule(*job->ctx);
    EXPECT_EQ(R(kTrackF2).steadyTarget, 790);
    for (int t = kTrackF1; t <= kTrackF4; ++t) EXPECT_EQ(R(t).rightLength, 20) << t;
    Window("_ala_", 20);
    ApplyConsonantRule(*job->ctx);
    EXPECT_EQ(R(kTrackF2).steadyTarget, 814);
    for (int t = kTrackF1; t <= kTrackB3; ++t) {
        EXPECT_EQ(R(t).rightLength, 11) << t;  // 55 % of 20 frames
        EXPECT_EQ(R(t).leftLength, 3) << t;
    }
}

TEST_F(PhoneticProceduresTest, ConsonantWithoutARuleKeepsItsTargets) {
    Window("_aTa_");
    ParameterRecord before[kTrackCount];
    std::memcpy(before, S().records, sizeof before);
    int32_t release[3];
    std::memcpy(release, S().releaseParams, sizeof release);
    ApplyConsonantRule(*job->ctx);
    EXPECT_EQ(std::memcmp(before, S().records, sizeof before), 0);
    EXPECT_EQ(std::memcmp(release, S().releaseParams, sizeof release), 0);
}

TEST_F(PhoneticProceduresTest, ZAfterJCopiesTheBoundaryValuesBeforeK) {
    Window("_Jzk_");
    for (int t = 0; t < kTrackCount; ++t) S().trackValue[t] = 100 + t;
    ApplyConsonantRule(*job->ctx);
    for (int t = kTrackF1; t <= kTrackF4; ++t) EXPECT_EQ(R(t).steadyTarget, 100 + t) << t;
    EXPECT_EQ(R(kTrackAF).steadyTarget, 101);
    EXPECT_EQ(R(kTrackAH).steadyTarget, 102);
}

// A fricative's noise starts two frames early after a vowel, but not after the short reduced
// vowel of "the", which stays voiced and clean.
TEST_F(PhoneticProceduresTest, FricationLeadsIntoALongVowelOnly) {
    for (const auto& [previousFrames, lead] : {std::pair{5u, 0}, std::pair{6u, 0}, std::pair{9u, 2}}) {
        Window("x@Sa_", 10, ".....", previousFrames);
        AdjustOnsetAfterStop(*job->ctx);
        EXPECT_EQ(S().trackWrite[kTrackAF], kStart - lead) << previousFrames;
        EXPECT_EQ(R(kTrackAF).length, SegmentFrames(*OutputWindow(*job->ctx).current) + lead) << previousFrames;
    }
}

// ---------------------------------------------------------------------------------------------
// Voice onset after stops.

TEST_F(PhoneticProceduresTest, VoiceOnsetAfterStops) {
    struct Case {
        const char* five;
        const char* stress;
        uint32_t frames;
        int32_t aspiration;    // aspirationFrames given by the stop
        int32_t written;       // frames of onset written into AV and AH
        int32_t level;         // aspirationLevel
        int32_t afFrames;      // frames of AF filled at the start of c
        int32_t afLevel;       // AF in the first frame
        int32_t afStep;        // and the fall in each frame after it
        int32_t f0Frames;      // frames of F0 delay
    };
    // AH and AF boundary values are 51 and 66.
    const Case cases[] = {
        {"_Pa__", ".SS..", 12, 4, 4, 55, 4, 0, 0, 3},   // P before a stressed vowel: no frication, louder breath, F0 waits
        {"_Ta__", ".SS..", 12, 4, 4, 55, 4, 0, 0, 3},
        {"_Ka__", ".SS..", 12, 4, 4, 59, 4, 48, 5, 4},  // after K the F0 waits the full onset; the noise starts 16 under, fades
        {"_KO__", ".SS..", 12, 4, 4, 59, 4, 39, 5, 4},  // stressed K's breath 10 steps up
        {"_Ki__", ".SS..", 12, 6, 6, 59, 6, 50, 5, 6},  // before i from under the boundary level itself
        {"_KL__", ".SS..", 12, 4, 4, 49, 4, 66, 0, 4},  // K before L keeps the boundary frication
        {"_Pa__", "..S..", 12, 4, 4, 49, 0, 0, 0, 0},   // unstressed stop: aspiration only, at the release's level
        {"_Pa__", ".SS..", 3, 4, 1, 55, 1, 0, 0, 0},    // a 3-frame vowel keeps one frame
        {"_Pa__", ".SS..", 2, 4, 0, 55, 0, 0, 0, 0},    // a shorter one none
        {"_Py__", ".....", 12, 4, 4, 51, 0, 0, 0, 0},   // P before y: the boundary level itself
        {"_Tp__", ".....", 12, 4, 4, 45, 0, 0, 0, 0},   // before the reduced vowel 6 less
    };
    for (const Case& k : cases) {
        Window(k.five, k.frames, k.stress);
        S().rule.aspirationFrames = k.aspiration;
        S().trackValue[kTrackAH] = 51;
        S().trackValue[kTrackAF] = 66;
        S().savedF0 = 120;
        WriteAspirationOnset(*job->ctx);
        const std::string what = std::string(k.five) + " " + k.stress + " " + std::to_string(k.frames);
        EXPECT_EQ(S().rule.aspirationLevel, k.level) << what;
        EXPECT_EQ(S().trackWrite[kTrackAH], kStart + k.written) << what;
        EXPECT_EQ(S().trackWrite[kTrackAV], kStart + k.written) << what;
        EXPECT_EQ(R(kTrackAV).length, static_cast<int32_t>(k.frames) - k.written) << what;
        for (int i = 0; i < k.written; ++i) {
            EXPECT_EQ(Ring(kTrackAH, kStart + i), k.level) << what << " frame " << i;
            EXPECT_EQ(Ring(kTrackAV, kStart + i), 0) << what << " frame " << i;
        }
        EXPECT_EQ(S().trackWrite[kTrackAF], kStart + k.afFrames) << what;
        for (int i = 0; i < k.afFrames; ++i)
            EXPECT_EQ(Ring(kTrackAF, kStart + i), std::max(k.afLevel - k.afStep * i, 0)) << what << " frame " << i;
        EXPECT_EQ(S().trackWrite[kTrackF0], kStart + k.f0Frames) << what;
        if (k.f0Frames > 0) {
            EXPECT_EQ(S().trackValue[kTrackF0], 120) << what;
        }
        if (k.written > 0) {
            EXPECT_EQ(R(kTrackAV).mode, TrackMode::kGlide) << what;
        }
    }
}

TEST_F(PhoneticProceduresTest, ShortAspirationOptionGivesTwoFrames) {
    Window("_Pa__", 12, ".SS..");
    job->ctx->stageRecords[kOutputRecord].optionsA |= 1u << 4;
    S().rule.aspirationFrames = 6;
    WriteAspirationOnset(*job->ctx);
    EXPECT_EQ(S().trackWrite[kTrackAH], kStart + 2);
}

TEST_F(PhoneticProceduresTest, FricationExtensionIsTakenOffOnceByTheNextSegment) {
    Window("_aXa_", 10, ".....", 8);
    S().records[kTrackAF].length = 10;
    // n is a sonorant of 10 frames: two frames of frication more.
    SetVoicingAmplitudeTargets(*job->ctx);
    EXPECT_EQ(S().phonetic.fricationExtension, 2);
    EXPECT_EQ(R(kTrackAF).length, 12);
    // The noise of F stops as the lips open, that of Z and V where the vowel opens out: none is
    // carried. Before a liquid Z's noise runs on.
    for (const char* five : {"_aFa_", "_aZa_", "_aVa_"}) {
        Window(five, 10, ".....", 8);
        S().records[kTrackAF].length = 10;
        SetVoicingAmplitudeTargets(*job->ctx);
        EXPECT_EQ(S().phonetic.fricationExtension, 0) << five;
        EXPECT_EQ(R(kTrackAF).length, 10) << five;
    }
    Window("_aZL_", 10, ".....", 8);
    S().records[kTrackAF].length = 10;
    SetVoicingAmplitudeTargets(*job->ctx);
    EXPECT_EQ(S().phonetic.fricationExtension, 2);
    // Before an obstruent nothing is carried.
    Window("_aXT_");
    S().phonetic.fricationExtension = 2;
    SetVoicingAmplitudeTargets(*job->ctx);
    EXPECT_EQ(S().phonetic.fricationExtension, 0);
    EXPECT_EQ(R(kTrackAF).length, 10);
    // The vowel after the fricative gives them back, once.
    Window("_Za__", 10);
    S().phonetic.fricationExtension = 2;
    ApplyLiquidGlideCoarticulation(*job->ctx);
    EXPECT_EQ(R(kTrackAF).length, 8);
    EXPECT_EQ(S().phonetic.fricationExtension, 0);
}

TEST_F(PhoneticProceduresTest, TransitionLengthsByPlace) {
    struct Case {
        const char* five;
        void (*procedure)(EngineContext&);
        int32_t formant, f1;
    };
    const Case cases[] = {
        {"_Pa__", SetTransitionShapesByCategory, 6, 4},   // labial p
        {"_Ka__", SetTransitionShapesByCategory, 10, 6},  // velar p
        {"_aT__", SetTransitionModesByContext, 8, 5},     // alveolar c
        {"_iT__", SetTransitionModesByContext, 5, 3},     // after a high vowel
        {"_aS__", SetTransitionModesByContext, 8, 5},
    };
    for (const Case& k : cases) {
        Window(k.five);
        k.procedure(*job->ctx);
        EXPECT_EQ(R(kTrackF2).rightLength, k.formant) << k.five;
        EXPECT_EQ(R(kTrackFNZ).rightLength, k.formant) << k.five;
        EXPECT_EQ(R(kTrackF1).rightLength, k.f1) << k.five;
    }
}

TEST_F(PhoneticProceduresTest, SourceAndTransitionRules) {
    enum Field { kSteady, kRightTarget };
    struct Case {
        const char* five;
        const char* stress;
        void (*procedure)(EngineContext&);
        Field field;
        int track;
        int32_t expected;
    };
    // Boundary values are 100 + track.
    const Case cases[] = {
        {"_KO__", ".....", ApplyLiquidGlideCoarticulation, kSteady, kTrackA4, 105},  // burst held
        {"_KO__", ".....", ApplyLiquidGlideCoarticulation, kSteady, kTrackAB, 108},
        {"_Ki__", ".....", ApplyLiquidGlideCoarticulation, kSteady, kTrackA3, 104},  // and before a front vowel
        {"_KE__", ".....", ApplyLiquidGlideCoarticulation, kSteady, kTrackA5, 106},
        {"_TO__", ".....", ApplyLiquidGlideCoarticulation, kSteady, kTrackA4, 60},   // not after T
        {"aTp__", ".....", ApplyLiquidGlideCoarticulation, kSteady, kTrackA4, 105},  // T released into a pause
        {"NTp__", ".....", ApplyLiquidGlideCoarticulation, kSteady, kTrackA2, 103},  // after a vowel, N or L:
        {"lTp__", ".....", ApplyLiquidGlideCoarticulation, kSteady, kTrackA5, 106},  // its burst held
        {"aTp__", ".....", ApplyLiquidGlideCoarticulation, kSteady, kTrackAB, 108},
        {"STp__", ".....", ApplyLiquidGlideCoarticulation, kSteady, kTrackA4, 60},   // not the T of a cluster
        {"KTp__", ".....", ApplyLiquidGlideCoarticulation, kSteady, kTrackA2, 60},
        {"_Pp__", ".....", ApplyLiquidGlideCoarticulation, kSteady, kTrackAV, 0},
        {"_PR__", ".....", ApplyLiquidGlideCoarticulation, kSteady, kTrackAB, 0},
        {"_aia_", "...S.", ApplyLiquidGlideCoarticulation, kSteady, kTrackAV, 58},  // before a stressed vowel
        {"_aia_", "..S..", ApplyLiquidGlideCoarticulation, kSteady, kTrackAV, 62},  // stressed after an unstressed
        {"_aHg_", ".....", SetVoicingGainsAndShapes, kSteady, kTrackAH, 55},
        {"_RK__", ".....", SetVelarFormantTargets, kSteady, kTrackF2, 1700},
        {"_RK__", ".....", SetVelarFormantTargets, kSteady, kTrackF3, 1900},
        {"_ydb_", ".....", SetVelarFormantTargets, kSteady, kTrackF1, 182},
        {"_aJa_", ".....", SetVelarFormantTargets, kSteady, kTrackAF, 64},
        {"_TBa_", ".....", SetVoicingAmplitudeTargets, kSteady, kTrackAV, 50},  // B before a vowel
        {"_TBT_", ".....", SetVoicingAmplitudeTargets, kSteady, kTrackAV, 0},   // unvoiced on both sides
        {"_aBT_", ".....", SetVoicingAmplitudeTargets, kSteady, kTrackAV, 50},  // after a voiced segment
        {"_aBT_", ".....", SetVoicingAmplitudeTargets, kSteady, kTrackA3, 0},
        {"aDa__", ".....", SetTransitionShapesByCategory, kRightTarget, kTrackAV, 52},  // voiced both sides
    };
    for (const Case& k : cases) {
        Window(k.five, 10, k.stress);
        for (int t = 0; t < kTrackCount; ++t) S().trackValue[t] = 100 + t;
        k.procedure(*job->ctx);
        const int32_t got = k.field == kSteady ? R(k.track).steadyTarget : R(k.track).rightTarget;
        EXPECT_EQ(got, k.expected) << k.five << " " << k.stress << " track " << k.track;
    }
}

// ---------------------------------------------------------------------------------------------
// Closures and releases.

struct ClosureCase {
    const char* five;
    const char* stress;
    uint32_t frames;
    int32_t releaseMode;
    int32_t release[3];
    int32_t steady[3];  // AV, AF, AH steady targets before the procedure
    // Expected:
    int32_t releaseModeAfter;
    int32_t closure[3];   // closure frames written per track
    int32_t level[3];     // steady target after (the release level)
};

TEST_F(PhoneticProceduresTest, ClosureAndRelease) {
    const ClosureCase cases[] = {
        // A 4-frame stop whose release is as long as it: 2 frames of closure, 2 of release; AV
        // has release level 127 and is left alone.
        {"_aPi_", ".....", 4, 4, {127, 60, 48}, {0, 0, 0}, 2, {0, 2, 2}, {0, 60, 48}},
        // No closure at all.
        {"_aTa_", ".....", 8, 127, {127, 63, 55}, {0, 0, 0}, 127, {0, 0, 0}, {0, 0, 0}},
        // B after a pause: the voice bar of the last three frames; a release level 62 before a vowel.
        {"__Ba_", ".....", 8, 1, {50, 65, 40}, {50, 0, 0}, 1, {7, 7, 7}, {50, 62, 40}},
        // D into a stressed vowel: a burst of two frames at least 60; unstressed as the rows give it.
        {"_aDa_", "...S.", 8, 1, {45, 55, 0}, {0, 0, 0}, 2, {6, 6, 6}, {45, 60, 0}},
        {"_aDa_", ".....", 8, 1, {45, 55, 0}, {0, 0, 0}, 1, {7, 7, 7}, {45, 55, 0}},
        // D before T, D, C or J opens into the next closure: no burst of its own. Before K it keeps it.
        {"_aDT_", ".....", 8, 1, {45, 55, 0}, {0, 0, 0}, 1, {7, 7, 7}, {45, 0, 0}},
        {"_aDD_", ".....", 8, 1, {45, 55, 0}, {0, 0, 0}, 1, {7, 7, 7}, {45, 0, 0}},
        {"_aDC_", ".....", 8, 1, {45, 55, 0}, {0, 0, 0}, 1, {7, 7, 7}, {45, 0, 0}},
        {"_aDJ_", ".....", 8, 1, {45, 55, 0}, {0, 0, 0}, 1, {7, 7, 7}, {45, 0, 0}},
        {"_aDK_", ".....", 8, 1, {45, 55, 0}, {0, 0, 0}, 1, {7, 7, 7}, {45, 55, 0}},
        // T and D before the voiced dental slide into it without a burst of their own.
        {"_aTx_", ".....", 8, 2, {127, 58, 48}, {0, 0, 0}, 2, {0, 6, 6}, {0, 0, 48}},
        {"_aDx_", ".....", 8, 1, {45, 55, 0}, {0, 0, 0}, 1, {7, 7, 7}, {45, 0, 0}},
        // G before a back vowel: a burst of at least 71; before a front vowel as the rows give it.
        {"_aGO_", ".....", 8, 1, {45, 55, 0}, {0, 0, 0}, 1, {7, 7, 7}, {45, 71, 0}},
        {"_aGu_", ".....", 8, 1, {45, 74, 0}, {0, 0, 0}, 1, {7, 7, 7}, {45, 74, 0}},
        {"_aGi_", ".....", 8, 1, {45, 55, 0}, {0, 0, 0}, 1, {7, 7, 7}, {45, 55, 0}},
        // Unstressed C after a nasal: every release level 6 less, never below 0.
        {"_nCa_", ".....", 8, 1, {4, 70, 51}, {0, 0, 0}, 1, {7, 7, 7}, {0, 64, 45}},
    };
    for (const ClosureCase& k : cases) {
        Window(k.five, k.frames, k.stress);
        S().rule.releaseMode = k.releaseMode;
        for (int i = 0; i < 3; ++i) {
            S().releaseParams[i] = k.release[i];
            R(i).steadyTarget = k.steady[i];
        }
        for (int t = 0; t < 3; ++t)
            for (int f = kStart; f < kStart + 16; ++f) S().rings[t][f] = 99;
        EditConsonantTrackRings(*job->ctx);
        const std::string what = k.five;
        EXPECT_EQ(S().rule.releaseMode, k.releaseModeAfter) << what;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(S().trackWrite[i], kStart + k.closure[i]) << what << " track " << i;
            EXPECT_EQ(R(i).length, static_cast<int32_t>(k.frames) - k.closure[i]) << what << " track " << i;
            if (k.release[i] != 127 || i != 0) {
                EXPECT_EQ(R(i).steadyTarget, k.level[i]) << what << " track " << i;
            }
            // Frames past the closure are left for the release.
            EXPECT_EQ(Ring(i, kStart + k.closure[i]), 99) << what << " track " << i;
        }
    }
}

TEST_F(PhoneticProceduresTest, VoiceBarOfBAfterAPause) {
    Window("__Ba_", 8);
    S().rule.releaseMode = 1;
    S().releaseParams[0] = 50;
    R(kTrackAV).steadyTarget = 40;
    EditConsonantTrackRings(*job->ctx);
    // The voice bar lies 8 steps under the voicing level; the track goes on from that level.
    for (int f = 0; f < 4; ++f) EXPECT_EQ(Ring(kTrackAV, kStart + f), 0) << f;
    for (int f = 4; f < 7; ++f) EXPECT_EQ(Ring(kTrackAV, kStart + f), 32) << f;
    EXPECT_EQ(S().trackValue[kTrackAV], 40);
    EXPECT_EQ(R(kTrackAV).mode, TrackMode::kSteady);
}

TEST_F(PhoneticProceduresTest, ClosureSilenceOfAStopAfterAPause) {
    // The closure of P, T and K after a pause holds AF and AH at 0, and their release levels
    // follow it.
    for (const char* five : {"__Pa_", "__Ta_", "__Ka_"}) {
        Window(five, 10, "...S.");
        SetVoicingAmplitudeTargets(*job->ctx);
        EditConsonantTrackRings(*job->ctx);
        const int32_t closure = S().trackWrite[kTrackAF] - kStart;
        EXPECT_GE(closure, 7) << five;
        for (int f = 0; f < closure; ++f) {
            EXPECT_EQ(Ring(kTrackAF, kStart + f), 0) << five << " " << f;
            EXPECT_EQ(Ring(kTrackAH, kStart + f), 0) << five << " " << f;
        }
        EXPECT_GT(R(kTrackAF).steadyTarget, 50) << five;
    }
}

TEST_F(PhoneticProceduresTest, BypassClosedUntilTheRelease) {
    // P before R and T before a stressed vowel keep the bypass path at 0 over the closure.
    struct Case {
        const char* five;
        const char* stress;
        int32_t releaseMode;
        int32_t closure;
        int32_t ab;
    };
    const Case cases[] = {
        {"_aPR_", ".....", 1, 7, 60},
        {"_aTa_", "...S.", 2, 6, 62},
        {"__Ta_", "...S.", 2, 6, 55},   // after a pause
        {"_aTa_", "...S.", 127, 8, 62},  // no closure: the whole segment
    };
    for (const Case& k : cases) {
        Window(k.five, 8, k.stress);
        S().rule.releaseMode = k.releaseMode;
        S().releaseParams[0] = S().releaseParams[1] = S().releaseParams[2] = 127;
        for (int f = kStart; f < kStart + 8; ++f) S().rings[kTrackAB][f] = 99;
        EditConsonantTrackRings(*job->ctx);
        EXPECT_EQ(S().trackWrite[kTrackAB], kStart + k.closure) << k.five;
        for (int f = 0; f < k.closure; ++f) EXPECT_EQ(Ring(kTrackAB, kStart + f), 0) << k.five;
        EXPECT_EQ(R(kTrackAB).steadyTarget, k.ab) << k.five;
        EXPECT_EQ(S().trackValue[kTrackAB], 0) << k.five;
    }
}

TEST_F(PhoneticProceduresTest, ReleaseLevelsByNeighbours) {
    struct Case {
        const char* five;
        const char* stress;
        int index;
        int32_t expected;
    };
    const Case cases[] = {
        {"_aKe_", ".....", 1, 62},  // K before e after a vowel
        {"_TKe_", ".....", 1, 68},
        {"_aKi_", ".....", 1, 73},  // before i: the burst well over the table's 57
        {"_aKi_", "...S.", 1, 73},  // stressed or not
        {"_aKM_", ".....", 1, 127},
        {"_aPy_", ".....", 2, 51},  // P before y: 3 more aspiration
        {"_aPT_", ".....", 1, 70},  // before an unvoiced stop
        {"_aTr_", ".....", 1, 65},  // T before an r-coloured vowel
        {"_aTn_", ".....", 2, 48},
        {"_NTK_", ".....", 1, 68},  // T before a velar after a consonant keeps its burst
        {"_STG_", ".....", 1, 68},
        {"_STM_", ".....", 1, 127},  // and before a nasal or a labial has none
        {"_PTB_", ".....", 1, 0},
        // Before the release segment at a phrase's end: the burst 6 under its level elsewhere
        // (60 after S), with no voicing.
        {"_SBp_", ".....", 1, 54},
        {"_aBp_", ".....", 0, 0},
        {"_aDp_", ".....", 0, 0},
        {"_aGp_", ".....", 0, 0},
        {"_SBa_", ".....", 1, 60},
        {"_aGN_", ".....", 2, 40},  // G after a vowel before a nasal
    };
    for (const Case& k : cases) {
        Window(k.five, 10, k.stress);
        S().rule.releaseMode = 127;
        EditConsonantTrackRings(*job->ctx);
        EXPECT_EQ(S().releaseParams[k.index], k.expected) << k.five << " [" << k.index << "]";
    }
}

// Between a word's last segment and the next word's mark the node list holds command nodes (the
// input's 'z', the phrasing's 'P'); the neighbours the procedures read are the marks past them.
TEST_F(PhoneticProceduresTest, NeighboursLookPastCommandNodes) {
    job = std::make_unique<SegmentRenderer>();
    EngineContext& c = *job->ctx;
    struct Node {
        NodeKind kind;
        char symbol;
    };
    // "W a D" "@ N": the marks of both words after command nodes.
    const Node list[] = {{NodeKind::Segment, 'W'}, {NodeKind::Command, 'z'}, {NodeKind::Phoneme, '&'},
                         {NodeKind::Segment, 'a'}, {NodeKind::Segment, 'D'}, {NodeKind::Command, 'z'},
                         {NodeKind::Command, 'P'}, {NodeKind::Phoneme, '%'}, {NodeKind::Segment, '@'},
                         {NodeKind::Command, 'z'}, {NodeKind::Segment, 'N'}};
    PipelineNode* nodes[std::size(list)];
    for (size_t i = 0; i < std::size(list); ++i) {
        nodes[i] = AllocNode(c, &c.activeEnd, 0, list[i].kind, static_cast<int8_t>(list[i].symbol));
        nodes[i]->value = 10;
    }
    PointWindowAt(c, nodes[0], nodes[3], nodes[4], nodes[8]);
    SetPhonemeTargets(c);

    const RuleContext k(c);
    EXPECT_EQ(k.BeforeC(), 'a');
    EXPECT_EQ(k.AfterC(), '%');
    EXPECT_EQ(k.BeforeP(), '&');
    EXPECT_EQ(k.SymbolBeforeP(), 'W');
    EXPECT_EQ(k.AfterN(), 'N');
    EXPECT_EQ(GetContextSymbol(c, 4), 'N');  // the node after the next segment
    EXPECT_EQ(GetContextSymbol(c, 6), '&');  // the node before the previous one

    // D at the end of a word after a vowel, before a vowel-initial word: a release of its own
    // out of the full closure.
    S().rule.releaseMode = 127;
    EditConsonantTrackRings(c);
    EXPECT_EQ(S().releaseParams[1], 52);
}

// D at the end of a word before M releases through the nose, as before N: no oral burst.
TEST_F(PhoneticProceduresTest, WordFinalDIntoANasalHasNoBurst) {
    for (const char nasal : {'M', 'N'}) {
        job = std::make_unique<SegmentRenderer>();
        EngineContext& c = *job->ctx;
        const char list[] = {'a', 'D', '%', nasal, 'a'};
        PipelineNode* nodes[std::size(list)];
        for (size_t i = 0; i < std::size(list); ++i) {
            const NodeKind kind = list[i] == '%' ? NodeKind::Phoneme : NodeKind::Segment;
            nodes[i] = AllocNode(c, &c.activeEnd, 0, kind, static_cast<int8_t>(list[i]));
            nodes[i]->value = 10;
        }
        PointWindowAt(c, nodes[0], nodes[0], nodes[1], nodes[3]);
        SetPhonemeTargets(c);
        S().rule.releaseMode = 127;
        EditConsonantTrackRings(c);
        EXPECT_EQ(S().rule.releaseMode, 127) << nasal;
        for (int f = kStart; f < kStart + 10; ++f) EXPECT_EQ(Ring(kTrackAF, f), 0) << nasal << " frame " << f;
    }
}

// ---------------------------------------------------------------------------------------------
// Frication targets.

TEST_F(PhoneticProceduresTest, FricationTargets) {
    struct Case {
        const char* five;
        int track;
        int32_t expected;
    };
    const Case cases[] = {
        {"_aZa_", kTrackAF, 58},   // between vowels Z's noise lies well under S's
        {"_aZL_", kTrackAF, 64},
        {"_aZa_", kTrackA4, 72},
        {"_aZa_", kTrackA5, 72},
        {"_aZX_", kTrackAH, 50},
        {"_aZF_", kTrackGlottalShape, 17},
        {"_NZF_", kTrackAF, 69},
        {"_CsR_", kTrackAF, 68},
        {"_CsR_", kTrackA6, 55},
        {"_Csa_", kTrackA3, 70},
        {"_Ksg_", kTrackAF, 75},
        {"_aze_", kTrackAF, 68},   // s-like defaults when no rule applies
        {"_azE_", kTrackAF, 72},
        {"__Za_", kTrackGlottalShape, 12},
        {"_BZa_", kTrackB1, 70},
        {"_aVa_", kTrackAV, 41},
        {"__Va_", kTrackAV, 45},   // after a pause
        {"_aVx_", kTrackAV, 48},   // after a vowel before a consonant: the weak coda voice
        {"_aV__", kTrackAV, 48},   // and before a pause
        {"_SVx_", kTrackAV, 55},   // not after a consonant
        {"_iSa_", kTrackAH, 0},    // S before a vowel: no breath
        {"_iFT_", kTrackAH, 31},   // breath level - 20 before a consonant
    };
    for (const Case& k : cases) {
        Window(k.five);
        SetFricationTargets(*job->ctx);
        EXPECT_EQ(R(k.track).steadyTarget, k.expected) << k.five << " track " << k.track;
    }
    Window("_aZa_");
    SetFricationTargets(*job->ctx);
    EXPECT_EQ(R(kTrackAF).rightLength, 2);
}

// TH after a vowel at a word's end is weaker and flatter than TH inside a word.
TEST_F(PhoneticProceduresTest, WordFinalDentalIsWeakAndFlat) {
    const auto targets = [&](bool wordEnd) {
        job = std::make_unique<SegmentRenderer>();
        EngineContext& c = *job->ctx;
        std::vector<char> list = {'a', 'X', 'a', ' '};
        if (wordEnd) list.insert(list.begin() + 2, '%');
        std::vector<PipelineNode*> nodes;
        for (const char symbol : list) {
            const NodeKind kind = symbol == '%' ? NodeKind::Phoneme : NodeKind::Segment;
            nodes.push_back(AllocNode(c, &c.activeEnd, 0, kind, static_cast<int8_t>(symbol)));
            nodes.back()->value = 10;
        }
        PointWindowAt(c, nodes[0], nodes[0], nodes[1], nodes[wordEnd ? 3 : 2]);
        SetPhonemeTargets(c);
        SetFricationTargets(c);
        return std::pair{R(kTrackAF).steadyTarget, R(kTrackAB).steadyTarget};
    };
    const auto [insideAF, insideAB] = targets(false);
    const auto [finalAF, finalAB] = targets(true);
    EXPECT_EQ(insideAB, 55);
    EXPECT_EQ(finalAB, 48);
    EXPECT_EQ(finalAF, insideAF - 6);
}

TEST_F(PhoneticProceduresTest, FullFricationUnlessTheOptionIsCleared) {
    Window("_aSa_");
    SetFricationTargets(*job->ctx);
    EXPECT_EQ(R(kTrackAF).steadyTarget, 66);
    Window("_aSa_");
    job->ctx->stageRecords[kOutputRecord].optionsA &= ~1u;
    SetFricationTargets(*job->ctx);
    EXPECT_EQ(R(kTrackAF).steadyTarget, 51);
    Window("_aFa_");  // labial: never reduced
    job->ctx->stageRecords[kOutputRecord].optionsA &= ~1u;
    SetFricationTargets(*job->ctx);
    EXPECT_EQ(R(kTrackAF).steadyTarget, 53);
}

// ---------------------------------------------------------------------------------------------
// Vowels: reduction and the two-leg formant tracks.

TEST_F(PhoneticProceduresTest, ReductionOfShortVowels) {
    struct Case {
        uint32_t frames;
        int32_t weight;
    };
    const Case cases[] = {{1, 28864}, {2, 21648}, {4, 16728}, {12, 4592}, {23, 656}, {24, 528}, {60, 528}};
    for (const Case& k : cases) {
        EXPECT_EQ(VowelReductionWeight(static_cast<int32_t>(k.frames)), k.weight) << k.frames;
        Window("_Ti__", k.frames);
        WriteVowelTransitions(*job->ctx);
        // i: F1 380 towards 490, F2 1924 towards 1450; its second target F1 472, F2 1644.
        EXPECT_EQ(R(kTrackF1).steadyTarget, 380 + ScaleQ15(110, k.weight)) << k.frames;
        EXPECT_EQ(R(kTrackF2).steadyTarget, 1924 + ScaleQ15(-474, k.weight)) << k.frames;
        EXPECT_EQ(S().vowelOffsetTargets[0], 472 + ScaleQ15(18, k.weight)) << k.frames;
        EXPECT_EQ(S().vowelOffsetTargets[1], 1644 + ScaleQ15(-194, k.weight)) << k.frames;
    }
    EXPECT_EQ(VowelReductionWeight(0), 28864);
    EXPECT_EQ(VowelReductionWeight(INT32_MAX), 528);
    // Syllabic consonants and the reduced vowels are not pulled.
    Window("_T@__", 2);
    WriteVowelTransitions(*job->ctx);
    EXPECT_EQ(R(kTrackF1).steadyTarget, 432);
}

// The F2 bytes of a 30-frame O between two T's: onset 1239 Hz (1236 after the reduction towards
// 1450 with weight 528), second target 830 Hz, boundary value (830 + 1239) / 2 = 1034 Hz. The
// offset time is O's 24 frames scaled to the segment: (24 * 30 / 30 + 24) / 2 = 24; the first
// leg takes 15416 / 32767 of the 30 frames: 14.
TEST_F(PhoneticProceduresTest, TwoLegVowelTrack) {
    Window("TTOT_", 30, "..S..");
    WriteVowelTransitions(*job->ctx);
    const int32_t onset = EncodeParameter(kTrackF2, 1239);
    const int32_t boundary = EncodeParameter(kTrackF2, 1034);
    const int32_t second = EncodeParameter(kTrackF2, 830);
    EXPECT_EQ(S().rule.vowelOffsetTime, 24);
    EXPECT_EQ(S().rule.vowelTransitionFrames, 14);
    EXPECT_NEAR(Ring(kTrackF2, kStart), onset, 1);
    EXPECT_NEAR(Ring(kTrackF2, kStart + 13), boundary, 1);  // end of the first leg
    EXPECT_NEAR(Ring(kTrackF2, kStart + 14), boundary, 1);  // start of the second
    EXPECT_NEAR(Ring(kTrackF2, kStart + 29), second, 4);
    for (int f = 1; f < 30; ++f) EXPECT_LE(Ring(kTrackF2, kStart + f), Ring(kTrackF2, kStart + f - 1)) << f;
    // F1 rises from 496 towards 388 the same way: onset and boundary bytes.
    EXPECT_NEAR(Ring(kTrackF1, kStart), EncodeParameter(kTrackF1, 496 + ScaleQ15(-6, 528)), 1);
    // The record is left for the regular write: onset reshaped towards the boundary target by
    // kLeftAndRightTransition, over the whole segment from the segment's first frame.
    for (int t = kTrackF1; t <= kTrackB3; ++t) {
        EXPECT_EQ(R(t).mode, TrackMode::kLeftAndRightTransition) << t;
        EXPECT_EQ(R(t).length, 30) << t;
        EXPECT_EQ(S().trackWrite[t], kStart) << t;
        EXPECT_EQ(S().trackSegmentStart[t], kStart - 8) << t;
    }
    EXPECT_EQ(R(kTrackF2).steadyTarget, 1239);
    EXPECT_EQ(R(kTrackF2).rightTarget, 1034);  // left by the second leg for the boundary rules
    // The vowel loses 3 of its voicing when unstressed: stressed here.
    EXPECT_EQ(R(kTrackAV).steadyTarget, 60);
}

TEST_F(PhoneticProceduresTest, TwoLegVowelTrackByPrevious) {
    // After a vowel the first leg starts at the boundary value and the rings keep the legs.
    Window("_aOT_", 30, "..S..");
    S().trackValue[kTrackF2] = 1652;
    WriteVowelTransitions(*job->ctx);
    EXPECT_NEAR(Ring(kTrackF2, kStart), EncodeParameter(kTrackF2, 1652), 1);
    EXPECT_EQ(R(kTrackF2).mode, TrackMode::kNothing);
    EXPECT_EQ(R(kTrackF2).rightTarget, 1652);
    // After N the onset is the nasal row's (any other vowel: F2 1459); F2..F4 are kept, F1 and
    // the bandwidths reshape their left side only.
    Window("_NOT_", 30, "..S..");
    WriteVowelTransitions(*job->ctx);
    EXPECT_NEAR(Ring(kTrackF2, kStart), EncodeParameter(kTrackF2, 1459), 1);
    EXPECT_EQ(R(kTrackF2).mode, TrackMode::kNothing);
    EXPECT_EQ(R(kTrackF2).rightTarget, 1459);
    EXPECT_EQ(R(kTrackF1).mode, TrackMode::kLeftTransition);
    EXPECT_EQ(R(kTrackF1).rightTarget, 340);
    EXPECT_EQ(R(kTrackB2).mode, TrackMode::kLeftTransition);
    // After M, F2 keeps the mode of its legs.
    Window("_MOT_", 30, "..S..");
    WriteVowelTransitions(*job->ctx);
    EXPECT_EQ(R(kTrackF2).mode, TrackMode::kGlide);
    EXPECT_EQ(R(kTrackF3).mode, TrackMode::kLeftAndRightTransition);
}

TEST_F(PhoneticProceduresTest, FirstLegAsLongAsTheSegmentEndsOnTheSecondTarget) {
    Window("TTOT_", 30, "..S..");
    R(kTrackF2).length = 10;  // shorter than the 14-frame first leg
    WriteVowelTransitions(*job->ctx);
    EXPECT_EQ(S().rule.vowelTransitionFrames, 10);
    EXPECT_NEAR(Ring(kTrackF2, kStart + 9), EncodeParameter(kTrackF2, 830), 1);
    EXPECT_EQ(R(kTrackF2).length, 10);
}

TEST_F(PhoneticProceduresTest, VowelOfNoFramesWritesNothing) {
    Window("TTOT_", 0, "..S..");
    for (int f = 0; f < 64; ++f) S().rings[kTrackF2][f] = 7;
    WriteVowelTransitions(*job->ctx);
    for (int f = 0; f < 64; ++f) EXPECT_EQ(S().rings[kTrackF2][f], 7) << f;
    EXPECT_EQ(S().rule.vowelOffsetTime, 24);
}

TEST_F(PhoneticProceduresTest, VowelsWithoutSecondTarget) {
    // o after a vowel: a transition from the boundary values over half the segment.
    Window("_aoT_", 20, "..S..");
    for (int t = kTrackF1; t <= kTrackF4; ++t) S().trackValue[t] = 1000 + t;
    WriteVowelTransitions(*job->ctx);
    for (int t = kTrackF1; t <= kTrackF4; ++t) {
        EXPECT_EQ(R(t).mode, TrackMode::kGlide) << t;
        EXPECT_EQ(R(t).rightTarget, 1000 + t) << t;
        EXPECT_EQ(R(t).rightLength, 10) << t;
    }
    // @ takes a third of the next, boundary and own F3; unstressed it loses 2 of its voicing.
    Window("_T@S_", 6);
    S().trackValue[kTrackF3] = 2400;
    WriteVowelTransitions(*job->ctx);
    EXPECT_EQ(R(kTrackF3).steadyTarget, ScaleQ15(2688 + 2400 + 2352, 10824));
    EXPECT_EQ(R(kTrackAV).steadyTarget, 58);
    // Unstressed full vowel loses 3.
    Window("_TOT_", 20);
    WriteVowelTransitions(*job->ctx);
    EXPECT_EQ(R(kTrackAV).steadyTarget, 57);
}

TEST_F(PhoneticProceduresTest, VowelWrittenByTheTablesIsFinished) {
    // Whatever contexts the vowel tables hold: a vowel they write keeps its targets and has no
    // aspiration; one they do not write takes the transitions.
    int written = 0;
    for (char vowel : {'a', 'i', 'E', 'O', 'u', 'A'}) {
        for (const char* five : {"_T?a_", "_K?T_", "_a?N_", "_S?l_", "_B?__"}) {
            char buffer[6];
            std::strcpy(buffer, five);
            buffer[2] = vowel;
            Window(buffer, 20, "..S..");
            S().rule.aspirationFrames = 4;
            ApplyConsonantVowelTransitions(*job->ctx);
            if (S().phonetic.vowelTablesUsed) {
                ++written;
                EXPECT_EQ(S().rule.aspirationFrames, 127) << buffer;
                // No reduction, no loci: the track ends on the record's offset.
                EXPECT_EQ(R(kTrackF2).steadyTarget, S().trackValue[kTrackF2]) << buffer;
            } else {
                EXPECT_NE(R(kTrackF2).mode, TrackMode::kLeftThenGlide) << buffer;  // set up for the write after the rules
            }
        }
    }
    if (written == 0) GTEST_SKIP() << "the vowel tables hold none of these contexts";
}

// ---------------------------------------------------------------------------------------------
// Coarticulation weights by segment class.

TEST_F(PhoneticProceduresTest, WeightsByClass) {
    struct Case {
        const char* five;
        int track;
        int32_t weight;
    };
    const Case cases[] = {
        {"_Ta__", kTrackF1, 16400},  // vowel after a stop
        {"_Ta__", kTrackF2, 0},
        {"_PL__", kTrackF2, 6560},   // sonorant after a labial
        {"_PL__", kTrackF3, 22960},
        {"_PS__", kTrackF2, 0},      // not for S after P
        {"_TR__", kTrackF3, 0},
        {"_aK__", kTrackF1, 32766},  // K after a full vowel
        {"_aK__", kTrackF2, 6560},
        {"_aK__", kTrackF3, 32766},
        {"_an__", kTrackF1, 24600},  // nasal after a sonorant
        {"_an__", kTrackF3, 29520},
        {"_an__", kTrackFNZ, 18040},
        {"_MO__", kTrackF1, 8200},   // vowel after a nasal
        {"_MO__", kTrackF2, 3280},
        {"_MO__", kTrackF4, 29520},
        {"_Ma__", kTrackF2, 0},      // front vowel: F2 weight of the stop rule stays
        {"_NS__", kTrackF3, 0},
        {"_Ts__", kTrackF2, 0},
        {"_as__", kTrackF2, 26240},
    };
    for (const Case& k : cases) {
        Window(k.five);
        for (int t = 0; t < kTrackCount; ++t) S().trackWeight[t] = 11111;
        AdjustGainsAndFormantTargets(*job->ctx);
        EXPECT_EQ(S().trackWeight[k.track], k.weight) << k.five << " track " << k.track;
    }
}

TEST_F(PhoneticProceduresTest, VelarMurmurAfterAVowel) {
    struct Case {
        const char* five;
        int32_t f2, f3;
    };
    const Case cases[] = {
        {"_E~a_", kVelarPinchF2, kVelarPinchF3},  // front vowel to vowel: the velar pinch
        {"_u~a_", 1450, 2270},                    // back vowel to vowel: halfway to the velar row
        {"_u~K_", 1450, 2270},                    // back vowel before a stop: the same
        {"_E~K_", 1200, 2500},                    // front vowel before a stop
    };
    for (const Case& k : cases) {
        Window(k.five);
        S().trackValue[kTrackF2] = 1000;  // where the vowel ended
        S().trackValue[kTrackF3] = 2300;
        AdjustGainsAndFormantTargets(*job->ctx);
        EXPECT_EQ(R(kTrackF2).steadyTarget, k.f2) << k.five;
        EXPECT_EQ(R(kTrackF3).steadyTarget, k.f3) << k.five;
    }
}

TEST_F(PhoneticProceduresTest, ByPreviousRulesOnlyAfterAStopOrNasal) {
    // N before S: the nasal's loci for F3 and F4.
    Window("_NS__");
    AdjustGainsAndFormantTargets(*job->ctx);
    EXPECT_EQ(R(kTrackF3).rightTarget, 2600);
    EXPECT_EQ(R(kTrackF4).rightTarget, 3400);
    // N before T: the procedure ends before them.
    Window("_NT__");
    R(kTrackF3).rightTarget = 1234;
    AdjustGainsAndFormantTargets(*job->ctx);
    EXPECT_EQ(R(kTrackF3).rightTarget, 1234);
    // T before R: F3 towards 2300.
    Window("_TR__");
    AdjustGainsAndFormantTargets(*job->ctx);
    EXPECT_EQ(R(kTrackF3).rightTarget, 2300);
    // A nasal after a vowel starting an utterance... after a pause: AV weight and length.
    Window("__n__");
    AdjustGainsAndFormantTargets(*job->ctx);
    EXPECT_EQ(S().trackWeight[kTrackAV], 13120);
    EXPECT_EQ(R(kTrackAV).rightLength, 6);
    EXPECT_EQ(R(kTrackF1).mode, TrackMode::kLeftThenSteady);
}

}  // namespace
