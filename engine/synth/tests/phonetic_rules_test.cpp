// The phonetic rule engine: the condition byte code, the group matrix, first-match rule choice,
// and edge cases of the consonant, voice onset, closure and vowel reduction procedures.
#include <gtest/gtest.h>

#include "engine/core/node_pool.h"
#include "engine/synth/phonetic_rules/phonetic_procedures.h"
#include "engine/synth/phonetic_rules/phonetic_rules.h"
#include "engine/synth/tables/phoneme_targets.h"
#include "engine/synth/tests/segment_renderer.h"
#include "engine/synth/tests/segment_window.h"

namespace {

class PhoneticRulesTest : public ::testing::Test {
protected:
    PipelineNode* Node(char symbol, uint32_t value = 10, bool stressed = false) {
        EngineContext& c = *job.ctx;
        PipelineNode* n = AllocNode(c, &c.activeEnd, 0, NodeKind::Segment, static_cast<int8_t>(symbol));
        n->value = value;
        n->arg = 50;
        n->SetStressedSyllable(stressed);
        return n;
    }
    // Builds prev2 p c n next2 in the node list and points stage 5's window at p, c, n.
    void Window(const char* five, uint32_t currentFrames = 10, bool nextStressed = false) {
        PipelineNode* nodes[5];
        for (int i = 0; i < 5; ++i) nodes[i] = Node(five[i], i == 2 ? currentFrames : 10, i == 3 && nextStressed);
        PointOutputWindow(*job.ctx, nodes[0], nodes[1], nodes[2], nodes[3]);
        SetPhonemeTargets(*job.ctx);
    }
    SynthState& S() { return job.ctx->synth; }
    SegmentRenderer job;
};

TEST_F(PhoneticRulesTest, ConditionInterpreter) {
    Window(" TaRi");  // prev2 blank, p T, c a, n R, next2 i
    S().ruleFlags[6] = 1;
    const int8_t vowelFeature = 2 * 8 + 1;  // plane 2 bit 0x02
    struct Case {
        std::vector<uint8_t> code;
        bool holds;
    };
    const Case cases[] = {
        {{24}, true},
        {{1, 6, 24}, true},                       // flag 6 set
        {{0, 6, 24}, false},                      // flag 6 clear
        {{0, 7, 24}, true},
        {{9, vowelFeature, 24}, true},            // current has vowel
        {{8, vowelFeature, 24}, false},           // current lacks vowel
        {{11, vowelFeature, 24}, false},          // next (R) has vowel
        {{10, vowelFeature, 24}, true},
        {{13, vowelFeature, 24}, true},           // next2 (i) has vowel
        {{15, vowelFeature, 24}, false},          // prev2 (blank)
        {{19, 'L', 'R', 24}, true},               // next in {L R}
        {{18, 'L', 'R', 24}, false},
        {{17, 24}, false},                        // empty list holds nothing
        {{16, 24}, true},
        {{23, ' ', 24}, true},                    // prev2 in {blank}
        {{21, 'i', 1, 6, 24}, true},              // list ended by the next op
        {{21, 'i', 0, 6, 24}, false},
        {{1, 6, 19, 'L', 24}, false},             // second op fails
        {{25, 24}, false},                        // undefined op
    };
    for (const Case& k : cases) EXPECT_EQ(EvaluateRuleCondition(*job.ctx, k.code.data()), k.holds) << int(k.code[0]);
    EXPECT_TRUE(EvaluateRuleCondition(*job.ctx, nullptr));
}

TEST_F(PhoneticRulesTest, MatrixSpotChecks) {
    struct Case {
        char current, previous;
        int group;
    };
    const Case cases[] = {
        {'R', 'T', 3}, {'R', 'a', 4}, {'D', 'S', 16}, {' ', ' ', 52}, {'a', 'K', 0}, {'a', 'B', 1},
        {'a', 'S', 2}, {'L', 's', 5}, {'T', ' ', 11}, {'T', 'a', 12}, {'D', 'j', 18}, {'F', 'i', 23},
        {'F', 'O', 24}, {'F', 'j', 26}, {'F', 'P', 27}, {'z', 'J', 42}, {' ', 'T', 50}, {' ', 'a', 51},
    };
    for (const Case& k : cases)
        EXPECT_EQ(RuleGroupOf(static_cast<int8_t>(k.current), static_cast<int8_t>(k.previous)), k.group)
            << k.current << " after " << k.previous;
    // Symbols outside the alphabet read as blank.
    EXPECT_EQ(RuleGroupOf(' ', '#'), 52);
    for (int g = 0; g < kRuleGroupCount; ++g) EXPECT_GE(RuleGroupTable[g].count, 1) << g;
}

TEST_F(PhoneticRulesTest, RAfterAStopTakesTheRuleOfItsVowel) {
    Window(" TRa ");
    ApplyPhoneticRules(*job.ctx);
    // Before an unstressed vowel the vowel formant rules then hold R at the boundary values.
    EXPECT_EQ(S().records[kTrackF1].steadyTarget, S().trackValue[kTrackF1]);
    EXPECT_EQ(S().records[kTrackF3].steadyTarget, S().trackValue[kTrackF3]);
    EXPECT_EQ(S().records[kTrackF3].mode, TrackMode::kSteady);
}

TEST_F(PhoneticRulesTest, ConsonantRules) {
    struct Case {
        const char* five;
        bool nextStressed;
        int track;
        int32_t steady;
    };
    const Case cases[] = {
        {" PRa ", false, kTrackF2, 996},   // R after P before an unstressed vowel
        {" PRi ", false, kTrackF3, 1472},
        {" PRa ", true, kTrackAB, 54},
        {" SBL ", false, kTrackA2, 70},
        {" GYa ", false, kTrackF2, 2036},
        {" KW  ", false, kTrackF2, 800},
        {" aZT ", false, kTrackF1, 296},
    };
    for (const Case& k : cases) {
        Window(k.five, 10, k.nextStressed);
        ApplyConsonantRule(*job.ctx);
        EXPECT_EQ(S().records[k.track].steadyTarget, k.steady) << k.five;
    }
    // l before a pause writes its formants over its whole duration, before anything else over 55 %.
    Window(" al  ", 20);
    ApplyConsonantRule(*job.ctx);
    EXPECT_EQ(S().records[kTrackF2].rightLength, 20);
    Window(" ala ", 20);
    ApplyConsonantRule(*job.ctx);
    EXPECT_EQ(S().records[kTrackF2].rightLength, 11);
    // A consonant without a rule is left alone.
    Window(" aTa ");
    const int32_t f2 = S().records[kTrackF2].steadyTarget;
    ApplyConsonantRule(*job.ctx);
    EXPECT_EQ(S().records[kTrackF2].steadyTarget, f2);
}

TEST_F(PhoneticRulesTest, AspirationAfterPBeforeAStressedVowel) {
    Window(" Pa  ", 12);
    PipelineNode* p = job.ctx->stageRecords[kOutputRecord].handoff;
    p->SetStressedSyllable(true);
    job.ctx->stageRecords[kOutputRecord].current->SetStressedSyllable(true);
    S().rule.aspirationFrames = 4;
    S().trackValue[kTrackAH] = 51;
    const int32_t ah = S().trackWrite[kTrackAH];
    WriteAspirationOnset(*job.ctx);
    EXPECT_EQ(S().rule.aspirationLevel, 55);  // trackValue[2] - 2, raised 6 for the stressed pair
    EXPECT_EQ(S().trackWrite[kTrackAH], ah + 4);
    EXPECT_EQ(S().records[kTrackAV].length, 8);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(S().rings[kTrackAH][(ah + i) & 255], 55);
        EXPECT_EQ(S().rings[kTrackAV][(ah + i) & 255], 0);
    }
}

// The pause draws breath over the end of the sound before it, but not after the released /d/ of
// -nd or -ld: there the breath came as a second noise after the burst (sound heard as sounds).
TEST_F(PhoneticRulesTest, PauseBreathesExceptAfterTheReleaseOfNdAndLd) {
    struct Case {
        const char* before;  // the symbol before the window
        const char* window;  // prev2 p c n next2, the pause current
        int32_t level;
    };
    const Case cases[] = {
        {"N", "Dp   ", 0}, {"L", "Dp   ", 0}, {"l", "Dp   ", 0},  // -nd, -ld released into the pause
        {"a", "Dp   ", 51}, {"N", "Gp   ", 51}, {"N", "Tp   ", 51},  // after a vowel; other stops
        {"a", "Na   ", 51},                                        // a vowel before the pause
    };
    for (const Case& k : cases) {
        Node(k.before[0]);
        Window(k.window);
        S().rule.segmentShift = 1;
        S().rule.aspirationLevel = 51;
        S().trackWrite[kTrackAH] = 8;
        S().trackSegmentStart[kTrackAH] = 0;
        AdjustSegmentLength(*job.ctx);
        EXPECT_EQ(S().trackValue[kTrackAH], k.level) << k.window;
    }
}

TEST_F(PhoneticRulesTest, FourFrameStopGetsTwoFramesOfClosure) {
    Window(" aPa ", 4);
    S().rule.releaseMode = 4;
    S().releaseParams[0] = 127;
    S().releaseParams[1] = 60;
    S().releaseParams[2] = 48;
    const int32_t af = S().trackWrite[kTrackAF];
    const int32_t av = S().trackWrite[kTrackAV];
    EditConsonantTrackRings(*job.ctx);
    EXPECT_EQ(S().rule.releaseMode, 2);
    EXPECT_EQ(S().trackWrite[kTrackAF], af + 2);
    EXPECT_EQ(S().records[kTrackAF].length, 2);
    EXPECT_EQ(S().trackWrite[kTrackAV], av);  // release level 127: AV untouched
}

TEST_F(PhoneticRulesTest, ReductionWeightsOfShortVowels) {
    EXPECT_EQ(VowelReductionWeight(1), 28864);
    EXPECT_EQ(VowelReductionWeight(24), 528);
    EXPECT_EQ(VowelReductionWeight(200), 528);
    EXPECT_EQ(VowelReductionWeight(0), 28864);
}

TEST_F(PhoneticRulesTest, SilenceAfterSilenceRunsOnlyTheCombinedRules) {
    Window("     ");
    S().records[kTrackF2].rightTarget = 100;
    S().records[kTrackF1].rightTarget = 300;
    ApplyPhoneticRules(*job.ctx);
    EXPECT_GE(S().records[kTrackF2].rightTarget, S().records[kTrackF1].rightTarget + 200);
}

TEST_F(PhoneticRulesTest, RenderedStopsDifferByPlace) {
    // Whole utterances through stage 5 with the rules: each renders and they are not identical.
    std::vector<std::vector<int16_t>> outs;
    for (char stop : {'P', 'T', 'K'}) {
        SegmentRenderer r;
        r.Feed({{' ', 10, 50}, {stop, 8, 50}, {'a', 20, 50}, {'T', 8, 50}, {' ', 10, 50}});
        r.Run();
        outs.push_back(r.Samples());
        EXPECT_FALSE(outs.back().empty());
    }
    EXPECT_NE(outs[0], outs[1]);
    EXPECT_NE(outs[1], outs[2]);
}

TEST_F(PhoneticRulesTest, EverySymbolRendersBetweenEachKindOfNeighbour) {
    // Every group's procedures run on short and long segments without leaving the rings.
    const char* alphabet = "45AEIOUabcefgikruwy3@ov|jlLWYRpdhHBPDTtJCGKQqVFxXZSzsMmNn~";
    for (const char* c = alphabet; *c; ++c) {
        for (char neighbour : {'a', 'T', 'S', 'N', 'R', ' '}) {
            for (uint32_t frames : {1u, 9u}) {
                SegmentRenderer r;
                r.Feed({{neighbour, 6, 50}, {*c, frames, 50}, {neighbour, 6, 50}, {'i', 8, 50}});
                r.Run();
                EXPECT_FALSE(r.ringOverrun) << *c << " next to " << neighbour;
            }
        }
    }
}

}  // namespace
