// The boundary targets and segment-pair cases: the voicing transitions by the voicing and manner of
// the neighbours, the limits of the boundary drops, the fade of voicing into a pause, the decay of
// a final Z or V, the bandwidth bridges next to vowels and a few pair cases, each as records (and
// ring frames where the rules write them) for a window of (previous, current, next).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/node_pool.h"
#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/phonetic_rules/phoneme_classes.h"
#include "engine/synth/phonetic_rules/phonetic_procedures.h"
#include "engine/synth/tables/phoneme_targets.h"
#include "engine/synth/tests/segment_renderer.h"
#include "engine/synth/tests/segment_window.h"

namespace {

using M = TrackMode;

constexpr int32_t kWrite = 100;      // every track's write position in the fixture
constexpr int32_t kSegmentStart = 88;  // twelve frames open to reshaping

class BoundaryTargetsTest : public ::testing::Test {
protected:
    // Builds the node list `nodes` (word marks included) and points stage 5's window at the
    // segments at pi, ci and ni, with p and c lasting pFrames and cFrames. The records then hold
    // the table targets and the default boundary targets (each track's value where it ended).
    void Window(const std::string& nodes, int pi, int ci, int ni, uint32_t pFrames = 10, uint32_t cFrames = 10) {
        EngineContext& c = *job.ctx;
        node.clear();
        for (size_t i = 0; i < nodes.size(); ++i) {
            PipelineNode* n = AllocNode(c, &c.activeEnd, 0, NodeKind::Segment, static_cast<int8_t>(nodes[i]));
            n->value = static_cast<int>(i) == pi ? pFrames : (static_cast<int>(i) == ci ? cFrames : 10);
            n->arg = 50;
            node.push_back(n);
        }
        PointOutputWindow(c, node.front(), node[pi], node[ci], node[ni]);
        SetPhonemeTargets(c);
        SynthState& s = S();
        for (int t = 0; t < kTrackCount; ++t) {
            s.trackWrite[t] = kWrite;
            s.trackSegmentStart[t] = kSegmentStart;
            s.trackValue[t] = ScaleParameter(t, 0);
        }
        s.phonetic.vowelTablesUsed = 0;
        Defaults();
    }
    // A window " p c n " with the segments' neighbours blank.
    void Window3(char p, char c, char n, uint32_t pFrames = 10, uint32_t cFrames = 10) {
        Window(std::string(" ") + p + c + n + " ", 1, 2, 3, pFrames, cFrames);
    }
    void Defaults() {
        for (int t = 0; t < kTrackCount; ++t) {
            R(t).leftTarget = R(t).rightTarget = S().trackValue[t];
            R(t).leftLength = 0;
        }
    }
    SynthState& S() { return job.ctx->synth; }
    ParameterRecord& R(int t) { return S().records[t]; }
    uint8_t Ring(int t, int32_t frame) { return S().rings[t][static_cast<uint32_t>(frame) & 255u]; }

    SegmentRenderer job;
    std::vector<PipelineNode*> node;
};

struct AvCase {
    char p, c, n;
    int32_t steady, value;  // AV steady target and AV's value at the boundary
    TrackMode mode;
    int32_t left, right, leftLength, rightLength;
};

TEST_F(BoundaryTargetsTest, VoicingTransitionsByVoicingAndManner) {
    const AvCase cases[] = {
        // voiced sonorant after a vowel: no drop; left length from c's onset rule
        {'a', 'L', 'a', 50, 50, M::kLeftThenGlide, 50, 50, 2, 5},
        // Z between vowels: its voicing steady at 46 from edge to edge, no dip like a closure
        {'a', 'Z', 'a', 50, 50, M::kLeftThenGlide, 46, 46, 2, 6},
        // Z before a consonant: its voicing dips to 42 at its edges
        {'a', 'Z', 'L', 50, 50, M::kLeftThenGlide, 42, 42, 2, 6},
        {'a', 'S', 'a', 0, 50, M::kLeftThenGlide, 34, 34, 3, 0},   // steady 0: voicing leads out from 40, less 6
        {'a', 'V', 'a', 40, 50, M::kLeftThenGlide, 34, 45, 2, 5},  // V before a vowel keeps its right target
        {' ', 'a', 'T', 50, 0, M::kLeftThenGlide, 40, 47, 0, 2},   // blank p: the left drop at most 10, a vowel's brief attack from 3 under
        {' ', 'M', 'a', 50, 0, M::kGlide, 30, 30, 2, 5},   // nasal after a blank: at most 20
        {'D', 'a', 'L', 50, 20, M::kGlide, 50, 60, 2, 5},  // sonorant vowel after a stop starts at 60
        {'G', 'O', 'L', 50, 20, M::kGlide, 50, 56, 2, 5},  // ... 56 after G before a back vowel
        {'G', 'o', 'L', 50, 20, M::kGlide, 50, 60, 2, 5},
        {'D', 'u', 'L', 50, 20, M::kGlide, 50, 56, 2, 5},
        {'B', 'a', 'L', 50, 30, M::kSteady, 50, 60, 2, 5},  // a vowel after B is at its level at once,
        {'B', 'a', 'L', 50, 0, M::kSteady, 50, 60, 2, 5},   // ... whether B ended voiced or silent
        {'B', 'L', 'a', 50, 30, M::kGlide, 50, 30, 2, 5},  // a liquid's voicing continues from the voice bar
        {'S', 'K', 'a', 0, 0, M::kSteady, 0, 0, 0, 0},      // unvoiced stop after a consonant
        {'a', 'K', 'a', 0, 50, M::kLeftThenGlide, 34, 34, 3, 0},
        {'S', 'x', 'a', 40, 0, M::kSteady, 30, 30, 2, 5},   // x after an unvoiced fricative is silent
        {'a', 'q', ' ', 40, 50, M::kSteady, 34, 34, 3, 0},
    };
    for (const AvCase& k : cases) {
        Window3(k.p, k.c, k.n);
        R(kTrackAV).steadyTarget = k.steady;
        R(kTrackAV).rightLength = 0;
        S().trackValue[kTrackAV] = k.value;
        Defaults();
        SetBoundaryTargets(*job.ctx);
        const ParameterRecord& av = R(kTrackAV);
        const std::string at = std::string("(") + k.p + "," + k.c + "," + k.n + ")";
        EXPECT_EQ(av.mode, k.mode) << at;
        EXPECT_EQ(av.leftTarget, k.left) << at;
        EXPECT_EQ(av.rightTarget, k.right) << at;
        EXPECT_EQ(av.leftLength, k.leftLength) << at;
        EXPECT_EQ(av.rightLength, k.rightLength) << at;
    }
    Window3('a', 'Z', 'a');
    SetBoundaryTargets(*job.ctx);
    EXPECT_EQ(R(kTrackAV).steadyTarget, 46);
    // B before a close back vowel also opens F1 and F2 wide.
    Window3('B', 'u', 'L');
    SetBoundaryTargets(*job.ctx);
    for (int t : {kTrackB1, kTrackB2}) {
        EXPECT_EQ(R(t).leftTarget, 75);
        EXPECT_EQ(R(t).rightTarget, 75);
    }
    // D or G at the start of a phrase starts its vowel without a left transition.
    Window(" GaL ", 1, 2, 3);
    SetBoundaryTargets(*job.ctx);
    EXPECT_EQ(R(kTrackAV).mode, TrackMode::kGlide);
    Window("aSGaL", 2, 3, 4);  // G after an unvoiced consonant
    SetBoundaryTargets(*job.ctx);
    EXPECT_EQ(R(kTrackAV).mode, TrackMode::kGlide);
    // A voiced fricative before an unvoiced one loses its voicing.
    Window3('a', 'V', 'S');
    SetBoundaryTargets(*job.ctx);
    EXPECT_EQ(R(kTrackAV).steadyTarget, 0);
    EXPECT_EQ(R(kTrackAV).mode, TrackMode::kGlide);
}

TEST_F(BoundaryTargetsTest, VoicingAfterAPauseRisesWithItsUpperFormantsDamped) {
    struct Case {
        char p, c, n;
        int32_t steady;
        int32_t rise;  // 0: no onset of its own
        int32_t frames = 5;
        bool damped = true;  // B2 and B3 wide at the first frames
    };
    const Case cases[] = {
        {' ', 'a', 'L', 50, 3, 2, false}, {' ', '@', 'T', 50, 3, 2, false},  // a vowel: a brief attack, F2/F3 there at once
        {' ', 'M', 'a', 56, 20}, {' ', 'x', 'a', 47, 10, 2},  // the dental: from the midpoint, at once
        {' ', 'L', 'a', 57, 20}, {' ', 'B', 'a', 50, 0},  // a stop has its own release
        {'a', 'L', 'a', 57, 0},  // voicing that goes on
        {' ', 'S', 'a', 0, 0},
        {'S', 'a', 'L', 50, 14, 2}, {'X', 'a', 'L', 57, 14, 2},  // after a voiceless fricative: less deep, quicker
        {'F', 'L', 'a', 57, 0},  // L after F has its own early voicing
        {'x', 'a', 'L', 50, 0},
    };
    for (const Case& k : cases) {
        Window3(k.p, k.c, k.n, 10, 8);
        R(kTrackAV).steadyTarget = k.steady;
        S().trackValue[kTrackAV] = IsVoicedSymbol(k.p) ? 50 : 0;
        Defaults();
        SetBoundaryTargets(*job.ctx);
        const std::string at = std::string("(") + k.p + "," + k.c + "," + k.n + ")";
        if (k.rise > 0) {
            EXPECT_EQ(R(kTrackAV).rightTarget, k.steady - k.rise) << at;
            EXPECT_EQ(R(kTrackAV).rightLength, k.frames) << at;
            EXPECT_EQ(R(kTrackAV).mode & TrackMode::kGlide, TrackMode::kGlide) << at;
            if (k.damped) {
                EXPECT_GE(R(kTrackB2).rightTarget, 320) << at;
                EXPECT_GE(R(kTrackB3).rightTarget, 480) << at;
                EXPECT_EQ(R(kTrackB3).rightLength, 4) << at;
            } else {
                EXPECT_LT(R(kTrackB2).rightTarget, 320) << at;
                EXPECT_LT(R(kTrackB3).rightTarget, 480) << at;
            }
        } else {
            EXPECT_LT(R(kTrackB2).rightTarget, 320) << at;
        }
    }
    // The vowel after the dental opens at its own voicing, at a phrase start and inside a phrase
    // alike (after a liquid, after a sibilant's gap); after /v/ it rises on from the voicing.
    struct Onset {
        const char* nodes;  // the dental or /v/ at index 2, the vowel at 3
        bool ownLevel;
    };
    for (const Onset& o : {Onset{"  xaL", true}, Onset{" Lxa ", true}, Onset{" Sxa ", true}, Onset{" LVa ", false}}) {
        Window(o.nodes, 2, 3, 4, 10, 8);
        R(kTrackAV).steadyTarget = 57;
        S().trackValue[kTrackAV] = 47;
        Defaults();
        SetBoundaryTargets(*job.ctx);
        if (o.ownLevel) EXPECT_EQ(R(kTrackAV).rightTarget, 57) << o.nodes;
        else EXPECT_LT(R(kTrackAV).rightTarget, 57) << o.nodes;
    }
    // A voiced fricative's noise starts with its voicing: no lead into the pause.
    Window3(' ', 'x', 'a');
    R(kTrackAF).mode = R(kTrackAB).mode = TrackMode::kLeftThenGlide;
    SetBoundaryTargets(*job.ctx);
    EXPECT_EQ(R(kTrackAF).mode & TrackMode::kLeftTransition, TrackMode::kNothing);
    EXPECT_EQ(R(kTrackAB).mode & TrackMode::kLeftTransition, TrackMode::kNothing);
    // A sound of two frames rises over those two.
    Window3(' ', 'L', 'a', 10, 2);
    R(kTrackAV).steadyTarget = 57;
    SetBoundaryTargets(*job.ctx);
    EXPECT_EQ(R(kTrackAV).rightLength, 2);
}

TEST_F(BoundaryTargetsTest, ConsonantAfterAPauseStartsOnItsOwnFormants) {
    constexpr int32_t kPauseF2 = 1396;  // the pause's neutral F2
    constexpr int32_t kOwnF2 = 1650;
    struct Case {
        char c;
        int32_t f2Right;  // F2's right target after the pause
    };
    const Case cases[] = {
        {'x', kOwnF2}, {'S', kOwnF2}, {'L', kOwnF2}, {'M', kOwnF2},  // a consonant starts on its own
        {'a', kPauseF2},  // a vowel keeps the pause's: its tables give its onset
        {'D', kPauseF2},  // a stop keeps it too: its closure hides the move
    };
    for (const Case& k : cases) {
        Window3(' ', k.c, 'a');
        S().trackValue[kTrackF2] = kPauseF2;
        Defaults();
        R(kTrackF2).steadyTarget = kOwnF2;
        SetBoundaryTargets(*job.ctx);
        EXPECT_EQ(R(kTrackF2).rightTarget, k.f2Right) << k.c;
    }
}

TEST_F(BoundaryTargetsTest, BoundaryDropsAreLimited) {
    struct Case {
        char p, c, n;
        int track;
        int32_t value, steady, right;
    };
    const Case cases[] = {
        {'a', 'L', 'a', kTrackA3, 60, 20, 60},  // parallel amplitudes never drop
        {'a', 'L', 'a', kTrackA3, 20, 60, 60},
        {'S', 'a', 'L', kTrackAB, 60, 0, 60},
        {'a', 'L', 'a', kTrackAF, 60, 0, 51},   // AF: 9 after a voiced segment
        {'a', ' ', 'a', kTrackAF, 60, 0, 45},   // 15 into a pause
        {'S', 'a', 'L', kTrackAF, 60, 0, 50},   // 10 after an unvoiced one
        {'a', 'L', 'a', kTrackAH, 30, 0, 30},   // AH: none after a voiced segment
        {'S', 'a', 'L', kTrackAH, 30, 0, 20},
        {'T', 'a', 'L', kTrackAV, 0, 50, 40},
        {'T', 'a', 'L', kTrackAV, 50, 52, 51},  // the midpoint when it is higher
        {'a', 'L', 'a', kTrackGlottalShape, 20, 10, 15},  // source words: the midpoint
        {'a', 'L', 'a', kTrackGlottalShape, 10, 20, 15},
    };
    for (const Case& k : cases) {
        Window3(k.p, k.c, k.n);
        R(k.track).steadyTarget = k.steady;
        S().trackValue[k.track] = k.value;
        Defaults();
        SetBoundaryTargets(*job.ctx);
        const std::string at = std::string("(") + k.p + "," + k.c + "," + k.n + ") track " + std::to_string(k.track);
        EXPECT_EQ(R(k.track).rightTarget, k.right) << at;
        EXPECT_EQ(R(k.track).leftTarget, k.right) << at;
    }
    // The formants, bandwidths, FNZ and F0 keep the targets they came with.
    Window3('a', 'L', 'a');
    S().trackValue[kTrackF2] = 1500;
    Defaults();
    SetBoundaryTargets(*job.ctx);
    EXPECT_EQ(R(kTrackF2).rightTarget, 1500);
    EXPECT_EQ(R(kTrackF2).leftTarget, 1500);
}

TEST_F(BoundaryTargetsTest, VoicingFadesIntoAFinalPause) {
    struct Case {
        const char* nodes;  // ... p c n ..., with p at 1
        TrackMode avMode;
        int32_t avLeft, avRight, avLeftLength;
        TrackMode f0Mode;
        int32_t f0Left, f0LeftLength, writeShift;
    };
    const Case cases[] = {
        {"La  a", M::kLeftThenSteady, 38, 38, 11, M::kLeftThenGlide, 155, 2, 3},  // vowel before a final pause: fades and runs on
        {"La a ", M::kLeftThenGlide, 48, 34, 8, M::kLeftThenGlide, 58, 8, 0},      // a pause inside the phrase: fade only
        {"aN   ", M::kLeftThenSteady, 42, 45, 8, M::kLeftThenGlide, 155, 8, 3},    // N after a vowel
        {"Lp   ", M::kLeftThenSteady, 45, 45, 11, M::kLeftThenGlide, 155, 14, 3},  // p after a liquid
        {"aV   ", M::kLeftThenGlide, 0, 5, 8, M::kLeftThenGlide, 58, 8, 0},       // V: silent left target, 5 on the right
        {"aZ   ", M::kLeftThenGlide, 0, 0, 3, M::kGlide, 0, 0, 0},        // Z does not fade (its voicing has decayed)
        {"La &a", M::kLeftThenGlide, 34, 34, 4, M::kGlide, 0, 0, 0},      // the pause before a word mark is not a fade
    };
    for (const Case& k : cases) {
        Window(k.nodes, 1, 2, k.nodes[3] == '&' ? 4 : 3, 12, 10);
        S().trackValue[kTrackAV] = 50;
        S().trackValue[kTrackF0] = 0;
        S().trackValue[kTrackF1] = 400;
        Defaults();
        R(kTrackAV).mode = TrackMode::kLeftThenGlide;
        R(kTrackF0).mode = TrackMode::kGlide;
        SetBoundaryTargets(*job.ctx);
        EXPECT_EQ(R(kTrackAV).mode, k.avMode) << k.nodes;
        EXPECT_EQ(R(kTrackAV).leftTarget, k.avLeft) << k.nodes;
        EXPECT_EQ(R(kTrackAV).rightTarget, k.avRight) << k.nodes;
        EXPECT_EQ(R(kTrackAV).leftLength, k.avLeftLength) << k.nodes;
        EXPECT_EQ(R(kTrackF0).mode, k.f0Mode) << k.nodes;
        EXPECT_EQ(R(kTrackF0).leftTarget, k.f0Left) << k.nodes;
        EXPECT_EQ(R(kTrackF0).leftLength, k.f0LeftLength) << k.nodes;
        EXPECT_EQ(S().trackWrite[kTrackAV], kWrite + k.writeShift) << k.nodes;
        EXPECT_EQ(R(kTrackAV).length, 10 - k.writeShift) << k.nodes;
    }
    // The frames of voicing that run on into the pause keep the pitch, so that they sound.
    Window("La  a", 1, 2, 3, 12, 10);
    S().trackValue[kTrackAV] = 50;
    S().trackValue[kTrackF0] = 120;
    Defaults();
    SetBoundaryTargets(*job.ctx);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Ring(kTrackF0, kWrite + i), 60) << i;  // 120 Hz in F0's coding
    EXPECT_EQ(S().trackWrite[kTrackF0], kWrite + 3);
    EXPECT_EQ(R(kTrackF0).length, 7);

    // N before a final pause keeps F1 where it was, ending 10 Hz lower.
    Window("aN   ", 1, 2, 3, 12, 10);
    S().trackValue[kTrackAV] = 50;
    S().trackValue[kTrackF1] = 400;
    Defaults();
    SetBoundaryTargets(*job.ctx);
    EXPECT_EQ(R(kTrackF1).mode, TrackMode::kGlide);
    EXPECT_EQ(R(kTrackF1).rightTarget, 400);
    EXPECT_EQ(R(kTrackF1).steadyTarget, 390);

    // Written out, the vowel's last frames fall towards 38 and the pause is silent.
    Window("La  a", 1, 2, 3, 12, 10);
    for (int32_t f = kSegmentStart; f < kWrite; ++f) S().rings[kTrackAV][f] = 50;
    S().rings[kTrackAV][kWrite] = S().rings[kTrackAV][kWrite + 1] = S().rings[kTrackAV][kWrite + 2] = 77;  // stale
    S().trackValue[kTrackAV] = 50;
    Defaults();
    SetBoundaryTargets(*job.ctx);
    WriteParameterTrack(*job.ctx, kTrackAV);
    int32_t last = 51;
    for (int32_t f = kSegmentStart; f < kWrite + 3; ++f) {
        EXPECT_LE(Ring(kTrackAV, f), last) << "frame " << f;
        EXPECT_GE(Ring(kTrackAV, f), 38) << "frame " << f;
        last = Ring(kTrackAV, f);
    }
    EXPECT_LT(Ring(kTrackAV, kWrite + 2), 45);
    for (int32_t f = kWrite + 3; f < kWrite + 10; ++f) EXPECT_EQ(Ring(kTrackAV, f), 0) << "frame " << f;

    // A pause after a silent segment writes silence.
    Window("La  a", 1, 2, 3, 12, 10);
    S().trackValue[kTrackAV] = 0;
    Defaults();
    SetBoundaryTargets(*job.ctx);
    EXPECT_EQ(R(kTrackAV).mode, TrackMode::kSteady);
}

TEST_F(BoundaryTargetsTest, ZAndVBeforeABlankDecayTheirVoicing) {
    struct Case {
        const char* nodes;  // p at 1, c at 2, n at 3
        uint32_t frames;
        std::vector<uint8_t> av;  // AV frames from the write position
        int32_t writeShift;
    };
    const Case cases[] = {
        // after a vowel: a four-frame onset from 60 towards 50, then 50 decays to 46 and falls silent
        {" aZ a", 10, {59, 56, 54, 52, 49, 47, 46, 0, 0, 0}, 4},
        // after a fricative the whole segment decays from where the voicing was
        {" SV a", 10, {54, 51, 49, 47, 46, 0, 0, 0, 0, 0}, 0},
        // a liquid after the pause keeps the voicing: the decay alone
        {" aZ L", 6, {54, 50, 46, 0, 0, 0}, 0},
        {" aV a", 1, {0}, 0},  // one frame: no decay, one silent frame
    };
    for (const Case& k : cases) {
        Window(k.nodes, 1, 2, 3, 10, k.frames);
        for (int i = 0; i < 16; ++i) S().rings[kTrackAV][kWrite + i] = 99;
        S().trackValue[kTrackAV] = 55;
        Defaults();
        SetBoundaryTargets(*job.ctx);
        EXPECT_EQ(R(kTrackAV).mode, TrackMode::kNothing) << k.nodes;
        EXPECT_EQ(S().trackWrite[kTrackAV], kWrite + k.writeShift) << k.nodes;
        EXPECT_EQ(S().trackWrite[kTrackAV] + R(kTrackAV).length, kWrite + static_cast<int32_t>(k.frames)) << k.nodes;
        for (size_t i = 0; i < k.av.size(); ++i) EXPECT_EQ(Ring(kTrackAV, kWrite + i), k.av[i]) << k.nodes << " frame " << i;
        EXPECT_EQ(Ring(kTrackAV, kWrite + k.frames), 99) << k.nodes << ": nothing written past the segment";
        // The record writes nothing more.
        WriteParameterTrack(*job.ctx, kTrackAV);
        for (size_t i = 0; i < k.av.size(); ++i) EXPECT_EQ(Ring(kTrackAV, kWrite + i), k.av[i]) << k.nodes;
    }
    // Frames written straight into the ring take the voice's attenuation like the records do.
    Window(" SV a", 1, 2, 3, 10, 10);
    job.ctx->stageRecords[kOutputRecord].attenuation = 10;
    S().trackValue[kTrackAV] = 45;
    Defaults();
    SetBoundaryTargets(*job.ctx);
    EXPECT_EQ(Ring(kTrackAV, kWrite + 4), 36);
    EXPECT_EQ(Ring(kTrackAV, kWrite + 5), 0);
}

TEST_F(BoundaryTargetsTest, PhonemeCases) {
    // L after F starts its voicing two frames early, never before the frames open to reshaping.
    struct EarlyVoicing {
        int32_t segmentStart, write, length;
    };
    for (const EarlyVoicing& e : {EarlyVoicing{kSegmentStart, kWrite - 2, 12},  // room: two frames early
                                  EarlyVoicing{kWrite - 1, kWrite - 1, 11}}) {   // one frame open: one early
        Window3('F', 'L', 'a');
        S().trackSegmentStart[kTrackAV] = e.segmentStart;
        SetBoundaryTargets(*job.ctx);
        EXPECT_EQ(S().trackWrite[kTrackAV], e.write) << e.segmentStart;
        EXPECT_EQ(R(kTrackAV).length, e.length) << e.segmentStart;
        if (e.segmentStart == kSegmentStart) {
            EXPECT_EQ(R(kTrackAV).mode, TrackMode::kLeftThenSteady);
        }
    }
    // p after a voiceless stop carries the frication on.
    Window3('T', 'p', 'L');
    S().trackValue[kTrackAF] = 33;
    Defaults();
    SetBoundaryTargets(*job.ctx);
    EXPECT_EQ(R(kTrackAF).rightTarget, 33);
    EXPECT_EQ(R(kTrackAF).rightLength, 10);
    EXPECT_EQ(R(kTrackAF).steadyTarget, 42);
    // q falls before an unvoiced consonant by the pitch it starts from.
    for (const auto& [pitch, target] : {std::pair{90, 40}, std::pair{120, 20}, std::pair{160, 0}}) {
        Window3('a', 'q', 'S');
        S().trackValue[kTrackF0] = pitch;
        Defaults();
        R(kTrackF0).mode = TrackMode::kGlide;
        SetBoundaryTargets(*job.ctx);
        EXPECT_EQ(R(kTrackF0).mode, TrackMode::kLeftThenGlide) << pitch;
        EXPECT_EQ(R(kTrackF0).leftTarget, target) << pitch;
    }
    // The dental after a sibilant has no noise of its own and no voice: a closure; after V it
    // keeps the row's noise and its voice.
    struct Dental {
        char p;
        bool closure;
    };
    for (const Dental& d : {Dental{'S', true}, Dental{'Z', true}, Dental{'V', false}}) {
        Window3(d.p, 'x', '@');
        if (d.closure) {
            S().trackValue[kTrackAF] = 60;
            Defaults();
        }
        SetBoundaryTargets(*job.ctx);
        if (d.closure) {
            EXPECT_EQ(R(kTrackAF).steadyTarget, 0) << d.p;
            EXPECT_EQ(R(kTrackAF).leftTarget, 0) << d.p;
            EXPECT_EQ(R(kTrackAF).rightTarget, 0) << d.p;
            EXPECT_EQ(R(kTrackAV).steadyTarget, 0) << d.p;
        } else {
            EXPECT_EQ(R(kTrackAF).steadyTarget, 55) << d.p;
            EXPECT_GT(R(kTrackAV).steadyTarget, 0) << d.p;
        }
    }
    // Left transitions reach no further back than the frames open to reshaping.
    Window3('a', 'Z', 'a', 40);
    S().trackSegmentStart[kTrackAV] = kWrite - 3;
    SetBoundaryTargets(*job.ctx);
    EXPECT_EQ(R(kTrackAV).leftLength, 3);
}

struct BridgeCase {
    char p, c;
    uint32_t pFrames, cFrames;
    TrackMode mode;
    int32_t leftLength, rightLength;
};

TEST_F(BoundaryTargetsTest, BandwidthBridges) {
    const BridgeCase cases[] = {
        {'a', 'i', 9, 12, M::kGlideThenBridge, 3, 4},  // vowel to vowel without tables: written, then bridged
        {'a', '@', 9, 12, M::kGlideThenBridge, 3, 0},
        {'@', 'a', 9, 12, M::kGlideThenBridge, 1, 4},
        {'a', 'S', 9, 12, M::kGlideThenBridge, 3, 4},  // vowel to consonant
        {'a', 'S', 3, 3, M::kGlideThenBridge, 2, 2},
        {'S', 'a', 9, 12, M::kGlideThenBridge, 3, 3},  // consonant to vowel
        {'S', 'a', 9, 3, M::kGlideThenBridge, 3, 2},
        {'B', 'a', 9, 12, M::kGlideThenBridge, 3, 1},  // after B the vowel's own widths from its first frame
        {'G', 'a', 9, 12, M::kGlideThenBridge, 3, 3},
        {'S', 'T', 9, 12, M::kLeftThenGlide, 0, 11},  // neither: a stop's bandwidths end a frame early
    };
    for (const BridgeCase& k : cases) {
        Window3(k.p, k.c, 'L', k.pFrames, k.cFrames);
        ApplySegmentPairCases(*job.ctx);
        const std::string at = std::string("(") + k.p + "," + k.c + ")";
        for (int t = kTrackB1; t <= kTrackB3; ++t) {
            EXPECT_EQ(R(t).mode, k.mode) << at << " track " << t;
            EXPECT_EQ(R(t).leftLength, k.leftLength) << at << " track " << t;
            EXPECT_EQ(R(t).rightLength, k.rightLength) << at << " track " << t;
            EXPECT_EQ(S().trackWrite[t], kWrite) << at;
        }
    }
    // Into a pause the bandwidths open wide.
    Window3('a', ' ', ' ');
    ApplySegmentPairCases(*job.ctx);
    EXPECT_EQ(R(kTrackB1).rightTarget, 300);
    EXPECT_EQ(R(kTrackB2).leftTarget, 188);
    EXPECT_EQ(R(kTrackB3).rightTarget, 194);
    // Without tables the vowel's frames are written before the bridge is drawn to them.
    Window3('S', 'a', 'L', 9, 12);
    for (int32_t f = kSegmentStart; f < kWrite; ++f) S().rings[kTrackB1][f] = 40;
    for (int32_t f = kWrite; f < kWrite + 12; ++f) S().rings[kTrackB1][f] = 0;  // nothing written yet
    R(kTrackB1).rightTarget = R(kTrackB1).steadyTarget = 160;
    ApplySegmentPairCases(*job.ctx);
    WriteParameterTrack(*job.ctx, kTrackB1);
    for (int32_t f = kWrite - 3; f < kWrite + 12; ++f) {
        EXPECT_GE(Ring(kTrackB1, f), 40) << f;
        EXPECT_LE(Ring(kTrackB1, f), 80) << f;
    }
    EXPECT_EQ(Ring(kTrackB1, kWrite + 11), 80);
}

TEST_F(BoundaryTargetsTest, BandwidthBridgesEndOnTheVowelTablesFrames) {
    // The tables wrote the vowel's 12 frames of B1..B3 at 80 (160 Hz) and moved the tracks on.
    const auto tablesWrote = [&](uint32_t cFrames) {
        Window3('a', 'i', 'L', 9, cFrames);
        for (int t = kTrackB1; t <= kTrackB3; ++t) {
            for (int32_t f = kSegmentStart; f < kWrite; ++f) S().rings[t][f] = 40;
            for (int32_t i = 0; i < static_cast<int32_t>(cFrames); ++i) S().rings[t][kWrite + i] = 80;
            S().trackWrite[t] = kWrite + cFrames;
            R(t).length = 0;
        }
        S().phonetic.vowelTablesUsed = 1;
    };
    tablesWrote(12);
    ApplySegmentPairCases(*job.ctx);
    for (int t = kTrackB1; t <= kTrackB3; ++t) {
        EXPECT_EQ(R(t).mode, TrackMode::kLinearBridge);
        EXPECT_EQ(S().trackWrite[t], kWrite);
        EXPECT_EQ(R(t).length, 12);
        WriteParameterTrack(*job.ctx, t);
        // Linear from frame 97 (40) to frame 104 (80), over 3 + 4 frames.
        const uint8_t expected[7] = {40, 45, 51, 57, 62, 68, 74};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(Ring(t, kWrite - 3 + i), expected[i]) << t << " " << i;
        for (int32_t f = kWrite + 4; f < kWrite + 12; ++f) EXPECT_EQ(Ring(t, f), 80);
    }
    EXPECT_EQ(S().phonetic.vowelTablesUsed, 1);  // kept for the consonant after the vowel

    // A flag without the frames (the tables stopped short) is a fault: checked in debug builds;
    // in release builds the segment is written as without tables.
    tablesWrote(12);
    for (int t = kTrackB1; t <= kTrackB3; ++t) {
        S().trackWrite[t] = kWrite;
        R(t).length = 12;
    }
    EXPECT_DEBUG_DEATH(ApplySegmentPairCases(*job.ctx), "vowel tables");
#ifdef NDEBUG
    for (int t = kTrackB1; t <= kTrackB3; ++t) {
        EXPECT_EQ(R(t).mode, TrackMode::kGlideThenBridge);
        EXPECT_EQ(S().trackWrite[t], kWrite);
        EXPECT_EQ(R(t).length, 12);
    }
#endif
}

TEST_F(BoundaryTargetsTest, VowelTablesFlagIsConsumedByTheNextConsonant) {
    struct Case {
        char p, c;
        TrackMode f1Mode, f3Mode;
        int32_t f2Right;
    };
    const Case cases[] = {
        {'a', 'T', M::kGlide, M::kGlide, 1500},  // formants continue from where the vowel tables left them
        {'a', 'N', M::kGlide, M::kLeftThenGlide, 0},     // a nasal keeps its own targets and closes the vowel toward them
        {'S', 'L', M::kSteady, M::kGlide, 1500},  // L after a non-vowel holds F1
    };
    for (const Case& k : cases) {
        Window3(k.p, k.c, 'a');
        S().trackValue[kTrackF2] = 1500;
        for (int t = kTrackF1; t <= kTrackF4; ++t) {
            R(t).mode = TrackMode::kLeftThenGlide;
            R(t).rightTarget = 0;
        }
        S().phonetic.vowelTablesUsed = 1;
        ApplySegmentPairCases(*job.ctx);
        const std::string at = std::string("(") + k.p + "," + k.c + ")";
        EXPECT_EQ(R(kTrackF1).mode, k.f1Mode) << at;
        EXPECT_EQ(R(kTrackF3).mode, k.f3Mode) << at;
        EXPECT_EQ(R(kTrackF2).rightTarget, k.f2Right) << at;
        EXPECT_EQ(S().phonetic.vowelTablesUsed, 0) << at;
    }
}

// F2 and F3 of a vowel fall into a labial or labiodental consonant (the lips close), not into S.
TEST_F(BoundaryTargetsTest, VowelFallsIntoTheLipsClosing) {
    for (const char c : {'P', 'B', 'F', 'V', 'S'}) {
        Window3('E', c, '@', 10, 8);
        S().trackValue[kTrackF2] = 2300;
        S().trackValue[kTrackF3] = 3000;
        S().phonetic.vowelTablesUsed = 1;
        ApplySegmentPairCases(*job.ctx);
        const bool lips = c != 'S';
        EXPECT_EQ(HasLeftTransition(R(kTrackF2).mode), lips) << c;
        if (lips) {
            EXPECT_LT(R(kTrackF2).leftTarget, 2300 - 100) << c;
        }
    }
}

// The vowel before a nasal carries the nasal's place in its last frames: F2 and F3 as they come
// out of the ring at the vowel's last frame, for a front vowel and a back one.
TEST_F(BoundaryTargetsTest, VowelClosesIntoTheNasalsPlace) {
    struct Land {
        int32_t f2, f3;
    };
    const auto closeInto = [&](char nasal, int32_t f2, int32_t f3, char vowel = 'e') {
        Window3(vowel, nasal, '@', 10, 8);
        const int32_t ends[2] = {f2, f3};
        for (int i = 0; i < 2; ++i) {
            const int t = kTrackF2 + i;
            S().trackValue[t] = ends[i];
            for (int32_t f = kSegmentStart; f < kWrite; ++f) S().rings[t][f] = static_cast<uint8_t>(EncodeParameter(t, ends[i]));
        }
        ApplySegmentPairCases(*job.ctx);
        WriteParameterTrack(*job.ctx, kTrackF2);
        WriteParameterTrack(*job.ctx, kTrackF3);
        return Land{ScaleParameter(kTrackF2, Ring(kTrackF2, kWrite - 1)), ScaleParameter(kTrackF3, Ring(kTrackF3, kWrite - 1))};
    };
    for (const Land v : {Land{2000, 2600}, Land{1000, 2400}}) {
        const std::string at = " after F2 " + std::to_string(v.f2);
        const Land m = closeInto('M', v.f2, v.f3), n = closeInto('N', v.f2, v.f3), ng = closeInto('~', v.f2, v.f3);
        EXPECT_LT(m.f2, v.f2) << at;  // the lips lower every formant
        EXPECT_LT(m.f3, v.f3) << at;
        EXPECT_GE(n.f2, 1450) << at;  // the tongue tip pulls F2 toward 1700-1900 Hz
        EXPECT_LE(n.f2, 2000) << at;
        EXPECT_GT(n.f2, m.f2 + 100) << at;
        EXPECT_LT(ng.f3 - ng.f2, v.f3 - v.f2 - 200) << at;  // the velar pinch
    }
    // A clear fall from a front vowel: some 300 Hz, where N stays near the vowel's F2.
    EXPECT_LE(closeInto('M', 2000, 2600).f2, 1700);
    EXPECT_GE(closeInto('N', 2000, 2600).f2 - closeInto('M', 2000, 2600).f2, 250);
    const Land ng = closeInto('~', 2000, 2600);
    EXPECT_LE(ng.f3 - ng.f2, 400);
    // After /ɪ/ too: F2 rises into the pinch, never dips toward an alveolar or labial locus.
    const Land ngAfterI = closeInto('~', 2000, 2600, 'i');
    EXPECT_GE(ngAfterI.f2, 2000);
    EXPECT_LE(ngAfterI.f3 - ngAfterI.f2, 400);
    // A vowel too short for a transition keeps its frames.
    Window3('e', 'M', '@', 3, 8);
    S().trackValue[kTrackF2] = 2000;
    ApplySegmentPairCases(*job.ctx);
    EXPECT_EQ(R(kTrackF2).leftLength, 0);
}

// At the closure of a nasal after an open vowel F1 drops to the nasal zero at once.
TEST_F(BoundaryTargetsTest, MurmurF1DropsAtTheClosure) {
    struct Case {
        char vowel, nasal;
        int32_t vowelF1;
        TrackMode mode;
    };
    const Case cases[] = {
        {'a', 'M', 700, M::kSteady}, {'a', 'N', 700, M::kSteady}, {'a', '~', 700, M::kSteady},  // at once
        {'i', 'M', 400, M::kLinearRamp},  // after a close vowel F1 falls along its line
    };
    for (const Case& k : cases) {
        Window3(k.vowel, k.nasal, '@', 10, 8);
        S().trackValue[kTrackF1] = k.vowelF1;
        ApplySegmentPairCases(*job.ctx);
        EXPECT_EQ(R(kTrackF1).mode, k.mode) << k.vowel << k.nasal;
        if (k.mode == M::kSteady) {
            EXPECT_EQ(R(kTrackF1).steadyTarget, 448) << k.nasal;
        }
    }
}

// A labial stop's burst before a vowel lies low: F2 at most 1000 Hz and most of the noise in A2,
// falling through F3, F4 and F5, with the flat bypass weak, and broad F2 and F3; at a word's end its
// levels are capped lower still.
TEST_F(BoundaryTargetsTest, LabialBurstLiesLowAndFallsAndIsWeakerAtAWordsEnd) {
    const std::tuple<const char*, int, int32_t> cases[] = {{" aPa ", 3, 54}, {" aBa ", 3, 54}, {" aP&a ", 4, 50}, {" aB&a ", 4, 50}};
    for (const auto& [nodes, ni, a3] : cases) {
        Window(nodes, 1, 2, ni);
        for (int t : {kTrackA3, kTrackA4, kTrackA5, kTrackAB}) R(t).steadyTarget = 60;
        R(kTrackF2).steadyTarget = 1700;
        ApplySegmentPairCases(*job.ctx);
        EXPECT_EQ(R(kTrackF2).steadyTarget, 1000) << nodes;
        EXPECT_EQ(R(kTrackA2).steadyTarget, 66) << nodes;
        EXPECT_EQ(R(kTrackA3).steadyTarget, a3) << nodes;
        EXPECT_LT(R(kTrackA4).steadyTarget, R(kTrackA3).steadyTarget) << nodes;
        EXPECT_LT(R(kTrackA5).steadyTarget, R(kTrackA3).steadyTarget) << nodes;
        EXPECT_LE(R(kTrackAB).steadyTarget, 34) << nodes;
    }
    // Inside a word the parting lips leave F2 and F3 broad, at a word's end the rows' stand.
    for (const auto& [nodes, ni, b] : {std::tuple{" aBa ", 3, 500}, std::tuple{" aPa ", 3, 500}, std::tuple{" aB&a ", 4, 120}}) {
        Window(nodes, 1, 2, ni);
        R(kTrackB2).steadyTarget = R(kTrackB3).steadyTarget = 120;
        ApplySegmentPairCases(*job.ctx);
        EXPECT_EQ(R(kTrackB2).steadyTarget, b) << nodes;
        EXPECT_EQ(R(kTrackB3).steadyTarget, b) << nodes;
    }
}

// An F that opens a stressed syllable holds F2 and F3 near the labial locus, well under the
// vowel's, so its noise has no peak where the vowel's F2 lies; so does V before a vowel, stressed
// or not, its F1 low at the narrowing too. Unstressed F, and F or V before a consonant keep the
// rows' values.
TEST_F(BoundaryTargetsTest, StressedOnsetFAndOnsetVLieLow) {
    struct Case {
        const char* nodes;
        bool stressed, low;
    };
    for (const Case& k : {Case{" Fa ", true, true}, Case{" Fa ", false, false}, Case{" Va ", true, true},
                          Case{" Va ", false, true}, Case{" FR ", true, false}, Case{" VR ", false, false}}) {
        Window(k.nodes, 0, 1, 2);
        node[1]->SetStressedSyllable(k.stressed);
        node[2]->SetStressedSyllable(k.stressed);
        R(kTrackF1).steadyTarget = 450;
        R(kTrackF2).steadyTarget = 1900;
        R(kTrackF3).steadyTarget = 2600;
        ApplySegmentPairCases(*job.ctx);
        EXPECT_EQ(R(kTrackF2).steadyTarget < 1300, k.low) << k.nodes << k.stressed;
        EXPECT_EQ(R(kTrackF3).steadyTarget < 2400, k.low) << k.nodes << k.stressed;
        if (k.nodes[1] == 'V') {
            EXPECT_EQ(R(kTrackF1).steadyTarget < 300, k.low) << k.nodes << k.stressed;
        }
    }
}

// A table vowel after a consonant: the consonant's last frame holds F1 290 Hz and the given F2 and
// F3, the tables' track the vowel's 600, F2 and 2600 Hz over 12 frames.
class VowelOpeningTest : public BoundaryTargetsTest {
protected:
    void Open(const std::string& nodes, int pi, int ci, bool stressed, int32_t vowelF2 = 1900,
              int32_t consonantF2 = 1200, int32_t consonantF3 = 2200, int32_t vowelFrames = 12,
              const int32_t* f2Course = nullptr) {
        Window(nodes, pi, ci, ci + 1, 10, 12);
        node[pi]->SetStressedSyllable(stressed);
        node[ci]->SetStressedSyllable(stressed);
        SynthState& s = S();
        s.phonetic.vowelTablesUsed = 1;
        s.phonetic.vowelFrames = vowelFrames;
        for (int t = kTrackB1; t <= kTrackB3; ++t) R(t).length = 0;
        const std::pair<int, int32_t> ends[] = {{kTrackF1, 290}, {kTrackF2, consonantF2}, {kTrackF3, consonantF3}};
        const int32_t vowel[3] = {600, vowelF2, 2600};
        for (int i = 0; i < 3; ++i) {
            const int t = ends[i].first;
            s.rings[t][(kWrite - 1) & 255] = static_cast<uint8_t>(EncodeParameter(t, ends[i].second));
            for (int32_t f = 0; f < 12; ++f) {
                const int32_t hz = t == kTrackF2 && f2Course ? f2Course[f] : vowel[i];
                s.rings[t][(kWrite + f) & 255] = static_cast<uint8_t>(EncodeParameter(t, hz));
            }
            R(t).mode = TrackMode::kLeftTransition;  // the tables' left join
        }
        R(kTrackAV).steadyTarget = 60;
        R(kTrackAV).rightTarget = 45;
        ApplySegmentPairCases(*job.ctx);
    }
    std::vector<int32_t> Track(int t) {
        std::vector<int32_t> v;
        for (int32_t f = 0; f < 12; ++f) v.push_back(ScaleParameter(t, Ring(t, kWrite + f)));
        return v;
    }
    static int32_t Coded(int t, int32_t hz) { return ScaleParameter(t, EncodeParameter(t, hz)); }
};

// Out of a stressed onset F the voicing starts a little under the vowel's F2 and F3 (the labial
// locus equation: a small rise), rises fast at first and is on the tables' track five frames in;
// F1 rises from the consonant's over two frames; voice and bandwidths start at the vowel's own.
// None joins back into the noise. Out of V, stressed or not, the formants rise the same way, its
// voice onset keeps its rise. The formants keep the tables' track after an unstressed F, across a
// word's boundary, and after S or D; the voice onset keeps its rise but across the boundary.
TEST_F(VowelOpeningTest, VowelRisesOutOfAStressedOnsetFAndOutOfV) {
    const int32_t f2v = Coded(kTrackF2, 1900);
    Open(" Fa ", 1, 2, true);
    const std::vector<int32_t> f1 = Track(kTrackF1), f2 = Track(kTrackF2), f3 = Track(kTrackF3);
    EXPECT_GT(f2[0], 1700);  // near the vowel, not at the consonant's 1200
    EXPECT_LT(f2[0], f2v - 50);
    EXPECT_EQ(f2[5], f2v);
    EXPECT_GT(f2[1] - f2[0], f2[4] - f2[3]);  // fast at first
    for (int f = 1; f <= 5; ++f) EXPECT_GE(f2[f], f2[f - 1]) << f;
    EXPECT_LT(f3[0], Coded(kTrackF3, 2600));
    EXPECT_GT(f1[0], 290);
    EXPECT_LT(f1[0], f1[2]);
    EXPECT_EQ(f1[2], Coded(kTrackF1, 600));
    for (int t : {kTrackF1, kTrackF2, kTrackF3}) EXPECT_EQ(R(t).mode & TrackMode::kLeftTransition, TrackMode::kNothing) << t;
    EXPECT_GE(R(kTrackAV).rightTarget, 58);
    for (int t = kTrackB1; t <= kTrackB3; ++t) EXPECT_EQ(R(t).rightLength, 0) << t;

    for (const bool stressed : {true, false}) {
        Open(" Va ", 1, 2, stressed);
        const std::vector<int32_t> v2 = Track(kTrackF2);
        EXPECT_GT(v2[0], 1700) << stressed;
        EXPECT_LT(v2[0], f2v - 50) << stressed;
        EXPECT_EQ(v2[5], f2v) << stressed;
        EXPECT_LT(R(kTrackAV).rightTarget, 58) << stressed;
    }

    struct Unchanged {
        const char* nodes;
        int pi;
        bool stressed;
    };
    for (const Unchanged& k : {Unchanged{" Fa ", 1, false}, Unchanged{" F&a ", 1, true}, Unchanged{" V&a ", 1, true},
                               Unchanged{" Sa ", 1, true}, Unchanged{" Da ", 1, true}}) {
        Open(k.nodes, k.pi, k.pi + (k.nodes[k.pi + 1] == '&' ? 2 : 1), k.stressed);
        EXPECT_EQ(Track(kTrackF2)[0], f2v) << k.nodes << k.stressed;
        if (k.nodes[k.pi + 1] != '&') {
            EXPECT_LT(R(kTrackAV).rightTarget, 58) << k.nodes << k.stressed;
        }
    }
}

// Out of a labial stop's release the voice starts on the stop's locus equation (some 0.7 of the
// vowel's F2 plus 250 Hz), not at the burst's low F2 and not at the vowel's own: before a front
// vowel F2 rises some 300 Hz over five frames, fast at first; before a back vowel it stays flat.
// Stressed or not, B or P alike; a stop at a word's end before a vowel keeps the tables' track.
TEST_F(VowelOpeningTest, VowelRisesOutOfALabialStopFromItsLocus) {
    const int32_t f2v = Coded(kTrackF2, 1900);
    for (const auto& [nodes, stressed] : {std::pair{" Ba ", true}, std::pair{" Pa ", false}}) {
        Open(nodes, 1, 2, stressed, 1900, 1000, 2400);
        const std::vector<int32_t> f1 = Track(kTrackF1), f2 = Track(kTrackF2);
        EXPECT_GT(f2[0], 1550) << nodes;  // well over the burst's 1000 Hz
        EXPECT_LT(f2[0], f2v - 150) << nodes;  // and well under the vowel: a labial rise
        EXPECT_EQ(f2[5], f2v) << nodes;
        EXPECT_GT(f2[1] - f2[0], f2[4] - f2[3]) << nodes;
        for (int f = 1; f <= 5; ++f) EXPECT_GE(f2[f], f2[f - 1]) << nodes << f;
        EXPECT_LT(f1[0], f1[2]) << nodes;  // F1 rises over the first two frames
        EXPECT_EQ(f1[2], Coded(kTrackF1, 600)) << nodes;
    }
    Open(" Bo ", 1, 2, true, 1000, 1000, 2400);
    for (int32_t f2 : Track(kTrackF2)) EXPECT_EQ(f2, Coded(kTrackF2, 1000));
    Open(" B&a ", 1, 3, true, 1900, 1000, 2400);
    EXPECT_EQ(Track(kTrackF2)[0], f2v);
}

// /ju/ starts on its palatal glide and falls from there: out of F, B or P the opening rises to the
// glide's peak and ends there, so the peak stays in the first frames; ramped to a later frame, it
// laid a low, flat F2 over the glide (few heard as two). A monophthong's opening is unchanged.
TEST_F(VowelOpeningTest, OpeningKeepsThePeakOfTheGlideOfJu) {
    const int32_t course[12] = {2100, 2100, 2100, 2100, 1900, 1700, 1500, 1400, 1300, 1200, 1100, 1100};
    const int32_t peak = Coded(kTrackF2, 2100);
    for (const char* nodes : {" FU ", " BU ", " PU "}) {
        Open(nodes, 1, 2, true, 1900, 1000, 2400, 12, course);
        const std::vector<int32_t> f2 = Track(kTrackF2);
        EXPECT_EQ(f2[1], peak) << nodes;
        EXPECT_LE(f2[0], peak) << nodes;
        for (int f = 4; f < 12; ++f) EXPECT_EQ(f2[f], Coded(kTrackF2, course[f])) << nodes << f;
    }
    Open(" Fa ", 1, 2, true, 1900, 1200, 2200, 12, course);
    EXPECT_LT(Track(kTrackF2)[1], Coded(kTrackF2, 1800));
}

// After P the rise waits for the voice: over the aspiration F2 holds at its labial onset, and the
// voiced vowel carries the rise (risen within the breath, its voice began on a T's flat F2).
// After B, with no breath to wait for, it starts at once. F1 rises over two frames in both.
TEST_F(VowelOpeningTest, AfterPTheVoiceCarriesTheLabialRise) {
    const int32_t f2v = Coded(kTrackF2, 1900);
    for (const auto& [nodes, held] : {std::pair{" Pa ", true}, std::pair{" Ba ", false}}) {
        Open(nodes, 1, 2, true, 1900, 1000, 2400, 8);  // four frames of aspiration
        const std::vector<int32_t> f1 = Track(kTrackF1), f2 = Track(kTrackF2);
        EXPECT_LT(f2[0], f2v - 150) << nodes;
        for (int f = 1; f < 4; ++f) EXPECT_EQ(f2[f] == f2[0], held) << nodes << f;
        EXPECT_GT(f2[4], f2[3]) << nodes;
        EXPECT_EQ(f2[8], f2v) << nodes;
        EXPECT_LT(f1[0], f1[2]) << nodes;
    }
}

TEST_F(BoundaryTargetsTest, SegmentPairCases) {
    // M after a before a labial, and before p: the lengths of F2, F3 and F4 (-1: not checked).
    struct Lengths {
        char n;
        int32_t left[3], right[3];
    };
    for (const Lengths& k : {Lengths{'B', {2, 2, 2}, {3, 3, 3}}, Lengths{'p', {3, 3, -1}, {4, 3, 3}}}) {
        Window3('a', 'M', k.n);
        ApplySegmentPairCases(*job.ctx);
        for (int i = 0; i < 3; ++i) {
            const int t = kTrackF2 + i;
            if (k.left[i] >= 0) {
                EXPECT_EQ(R(t).leftLength, k.left[i]) << k.n << " track " << t;
            }
            EXPECT_EQ(R(t).rightLength, k.right[i]) << k.n << " track " << t;
        }
    }

    // M after a vowel lowers F1 along a line over its first half, then holds it (from a vowel
    // whose F1 lies under the nasal zero; from an open one it drops at once).
    Window3('o', 'M', 'o', 10, 8);
    S().trackValue[kTrackF1] = 440;
    for (int i = 0; i < 8; ++i) S().rings[kTrackF1][kWrite + i] = 0;
    ApplySegmentPairCases(*job.ctx);
    EXPECT_EQ(R(kTrackF1).mode, TrackMode::kLinearRamp);
    EXPECT_EQ(R(kTrackF1).rightLength, 4);
    EXPECT_EQ(R(kTrackF1).steadyTarget, 390);
    WriteParameterTrack(*job.ctx, kTrackF1);
    const uint8_t f1[8] = {107, 104, 101, 97, 97, 97, 97, 97};  // 440 Hz to 390 Hz in F1's coding
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Ring(kTrackF1, kWrite + i), f1[i]) << i;

    // A vowel before a nasal is nasalised over its last two thirds: the nasal zero leads out
    // toward the nasal's; at most 12 frames, at least 3.
    for (const auto& [p, c, pFrames, leftLength] : {std::tuple{'a', 'N', 12, 8}, std::tuple{'i', 'M', 30, 12},
                                                     std::tuple{'@', '~', 3, 3}}) {
        Window3(p, c, 'a', pFrames, 8);
        R(kTrackFNZ).mode = TrackMode::kLeftThenGlide;
        ApplySegmentPairCases(*job.ctx);
        EXPECT_EQ(R(kTrackFNZ).mode & TrackMode::kLeftTransition, TrackMode::kLeftTransition) << c;
        EXPECT_EQ(R(kTrackFNZ).leftTarget, R(kTrackFNZ).steadyTarget) << c;
        EXPECT_GT(R(kTrackFNZ).leftTarget, 400) << c;
        EXPECT_EQ(R(kTrackFNZ).leftLength, leftLength) << c;
    }
    Window3('S', 'N', 'a');  // after a consonant there is no vowel to nasalise
    ApplySegmentPairCases(*job.ctx);
    EXPECT_NE(R(kTrackFNZ).leftTarget, R(kTrackFNZ).steadyTarget);

    // n: the nasal zero bridges; after n the formants and bandwidths lead out over a third of it.
    Window3('n', 'a', 'L', 9, 10);
    ApplySegmentPairCases(*job.ctx);
    EXPECT_EQ(R(kTrackFNZ).mode, TrackMode::kGlideThenBridge);
    EXPECT_EQ(R(kTrackFNZ).leftLength, 3);
    EXPECT_EQ(R(kTrackF2).mode, TrackMode::kLeftThenGlide);
    EXPECT_EQ(R(kTrackF2).leftLength, 3);

    // p after the velar nasal: the murmur's voicing fades over two frames, without a burst of
    // frication, and is silent after them.
    Window3('~', 'p', 'L');
    ApplySegmentPairCases(*job.ctx);
    EXPECT_EQ(R(kTrackAV).steadyTarget, 0);
    EXPECT_EQ(R(kTrackAF).steadyTarget, 0);
    EXPECT_EQ(R(kTrackA2).steadyTarget, 0);
    EXPECT_EQ(R(kTrackA5).mode, TrackMode::kSteady);
    EXPECT_EQ(Ring(kTrackAF, kWrite), 0);
    EXPECT_EQ(Ring(kTrackAV, kWrite), 50);
    EXPECT_EQ(Ring(kTrackAV, kWrite + 1), 46);
    EXPECT_EQ(S().trackWrite[kTrackAV], kWrite + 2);
    EXPECT_EQ(R(kTrackAV).length, 8);

    // An open vowel is voiced a little more softly; a stays at 60 (its row's AV, left as it is).
    struct Open {
        char vowel;
        int32_t avBefore;  // 0: the row's
        int32_t av;
    };
    for (const Open& k : {Open{'o', 50, 47}, Open{'a', 0, 60}}) {
        Window3('S', k.vowel, 'L');
        R(kTrackF1).steadyTarget = 750;
        if (k.avBefore) R(kTrackAV).steadyTarget = k.avBefore;
        ApplySegmentPairCases(*job.ctx);
        EXPECT_EQ(R(kTrackAV).steadyTarget, k.av) << k.vowel;
    }

    // After a vowel, the previous segment's formants end within it.
    Window("aL%Ta", 1, 3, 4, 4, 10);
    for (int t = kTrackF1; t <= kTrackF4; ++t) R(t).leftLength = 9;
    ApplySegmentPairCases(*job.ctx);
    for (int t = kTrackF1; t <= kTrackF4; ++t) EXPECT_EQ(R(t).leftLength, 4);
}

}  // namespace
