// The rule engine and its compiled data: every condition op at every context position, the
// first-match choice and the no-match case on fixture groups, the group matrix (including the
// previous symbols that no group names), the invariants of the compiled rules, and the acoustic
// differences that the stop, fricative and liquid rules must make.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "engine/core/node_pool.h"
#include "engine/core/phoneme_features.h"
#include "engine/synth/phonetic_rules/parameter_actions.h"
#include "engine/synth/tables/phoneme_targets.h"
#include "engine/synth/phonetic_rules/phonetic_rules.h"
#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/tests/segment_renderer.h"
#include "engine/synth/tests/segment_window.h"

namespace {

// The rendered frames (within the rings) that carry frication.
std::vector<uint32_t> FramesWithFrication(SegmentRenderer& r) {
    std::vector<uint32_t> frames;
    for (uint32_t f = 0; f < r.FramesRendered() && f < 256; ++f)
        if (r.ctx->synth.rings[kTrackAF][f] != 0) frames.push_back(f);
    return frames;
}

class RuleEngineTest : public ::testing::Test {
protected:
    // Builds prev2 p c n next2 as consecutive segments and points stage 5's window at p, c, n.
    void Window(const char* five) {
        EngineContext& c = *job.ctx;
        PipelineNode* nodes[5];
        for (int i = 0; i < 5; ++i) {
            nodes[i] = AllocNode(c, &c.activeEnd, 0, NodeKind::Segment, static_cast<int8_t>(five[i]));
            nodes[i]->value = 10;
            nodes[i]->arg = 50;
        }
        PointOutputWindow(c, nodes[0], nodes[1], nodes[2], nodes[3]);
        SetPhonemeTargets(c);
    }
    bool Holds(std::vector<uint8_t> code) {
        code.push_back(kConditionEnd);
        return EvaluateRuleCondition(*job.ctx, code.data());
    }
    SynthState& S() { return job.ctx->synth; }
    SegmentRenderer job;
};

constexpr uint8_t kVowelFeature = 2 * 8 + 1;  // plane 2 bit 0x02

TEST_F(RuleEngineTest, EveryConditionOpAtEveryPosition) {
    Window("STaRi");  // positions: 0 current a, 1 next R, 2 next2 i, 3 prev2 S
    const char symbolAt[4] = {'a', 'R', 'i', 'S'};
    const bool vowelAt[4] = {true, false, true, false};
    for (int pos = 0; pos < 4; ++pos) {
        for (int sense = 0; sense < 2; ++sense) {
            const uint8_t feature = static_cast<uint8_t>(8 + pos * 2 + sense);
            const uint8_t list = static_cast<uint8_t>(16 + pos * 2 + sense);
            const bool in = sense == 1;
            SCOPED_TRACE(testing::Message() << "position " << pos << " sense " << sense);
            EXPECT_EQ(Holds({feature, kVowelFeature}), vowelAt[pos] == in);
            // Only the low seven bits of the operand address the feature.
            EXPECT_EQ(Holds({feature, kVowelFeature | 0x80}), vowelAt[pos] == in);
            // A plane beyond the table: no symbol has the feature.
            EXPECT_EQ(Holds({feature, 7 * 8 + 1}), !in);
            EXPECT_EQ(Holds({list, 'L', static_cast<uint8_t>(symbolAt[pos]), 'W'}), in);
            EXPECT_EQ(Holds({list, 'L', 'W'}), !in);
            EXPECT_EQ(Holds({list}), !in);  // an empty list holds no symbol
        }
    }
    // Flag ops: c = 0..7 compares flag k with c AND 1.
    for (int k = 0; k < 11; ++k) S().ruleFlags[k] = static_cast<uint8_t>(k % 2);
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 11; ++k)
            EXPECT_EQ(Holds({static_cast<uint8_t>(c), static_cast<uint8_t>(k)}), (c & 1) == k % 2) << c << " " << k;
    EXPECT_FALSE(Holds({1, 11}));  // no such flag
    EXPECT_FALSE(Holds({0, 200}));
    // The end op at the start holds; ops run in order and all must hold; undefined ops fail.
    EXPECT_TRUE(Holds({}));
    EXPECT_TRUE(Holds({1, 1, 19, 'R', 9, kVowelFeature}));
    EXPECT_FALSE(Holds({1, 1, 19, 'R', 8, kVowelFeature}));
    EXPECT_FALSE(Holds({19, 'R', 1, 0}));  // list ended by the next op byte, which fails
    for (uint8_t op = 25; op < 32; ++op) EXPECT_FALSE(Holds({op})) << int(op);
}

constexpr uint8_t kFlag6Set[] = {1, 6, kConditionEnd};
constexpr uint8_t kFlag6Clear[] = {0, 6, kConditionEnd};
constexpr uint8_t kNone[] = {0};
constexpr uint8_t kCombined[] = {10, 0};
constexpr uint8_t kOddBytes[] = {17, 200, 0};
constexpr ParameterAction kF2Low[] = {{0, 255, {}, 1111, 0, kTrackF2, {}}};
constexpr ParameterAction kF2High[] = {{0, 255, {}, 2222, 0, kTrackF2, {}}};
constexpr ParameterAction kF3Set[] = {{0, 255, {}, 3333, 0, kTrackF3, {}}};
constexpr const ParameterAction* kLowSet[] = {kF2Low, nullptr};
constexpr const ParameterAction* kHighSet[] = {kF2High, nullptr};
constexpr const ParameterAction* kF3SetList[] = {kF3Set, nullptr};

TEST_F(RuleEngineTest, FirstMatchingRuleWins) {
    Window(" TaRi");
    S().ruleFlags[6] = 0;
    const PhoneticRule rules[] = {
        {kFlag6Set, kLowSet, kNone},        // does not hold
        {kFlag6Clear, kHighSet, kNone},     // first that holds
        {nullptr, kF3SetList, kCombined},   // would hold too
    };
    const int32_t f3 = S().records[kTrackF3].steadyTarget;
    EXPECT_EQ(RunFirstMatchingRule(*job.ctx, RuleGroup{rules, 3}), 1);
    EXPECT_EQ(S().records[kTrackF2].steadyTarget, 2222);
    EXPECT_EQ(S().records[kTrackF3].steadyTarget, f3);
    // The count bounds the search: a group of one rule never reaches the second.
    S().ruleFlags[6] = 0;
    EXPECT_EQ(RunFirstMatchingRule(*job.ctx, RuleGroup{rules, 1}), -1);
}

TEST_F(RuleEngineTest, NoMatchingRuleChangesNothing) {
    Window(" TaRi");
    S().ruleFlags[6] = 1;
    const PhoneticRule rules[] = {
        {kFlag6Clear, kLowSet, kCombined},
        {kFlag6Clear, kHighSet, kCombined},
    };
    std::vector<unsigned char> before(sizeof(SynthState));
    std::memcpy(before.data(), &S(), sizeof(SynthState));
    EXPECT_EQ(RunFirstMatchingRule(*job.ctx, RuleGroup{rules, 2}), -1);
    EXPECT_EQ(RunFirstMatchingRule(*job.ctx, RuleGroup{rules, 0}), -1);
    RunProcedureString(*job.ctx, kOddBytes);  // bytes outside 1..16 are skipped
    RunProcedureString(*job.ctx, nullptr);
    EXPECT_EQ(std::memcmp(before.data(), &S(), sizeof(SynthState)), 0);
}

TEST_F(RuleEngineTest, MatrixPlacesEveryPreviousSymbol) {
    struct Case {
        char current, previous;
        int group;
    };
    const Case cases[] = {
        {'R', 'T', 3}, {'R', 'a', 4}, {'D', 'S', 16}, {' ', ' ', 52},
        {'R', 's', 3}, {'R', 't', 3}, {'R', 'M', 3}, {'R', 'L', 4}, {'R', 'S', 4}, {'R', ' ', 4}, {'R', 'p', 4},
        {'W', 'K', 5}, {'W', 'a', 6}, {'l', 'z', 5},
        {'D', ' ', 17}, {'D', 'j', 18}, {'D', 'a', 19},
        {'F', 'E', 23}, {'F', 'o', 24}, {'F', ' ', 24}, {'F', 'S', 25}, {'F', 'L', 25}, {'F', 'j', 26}, {'F', 'N', 27},
        {'V', 'i', 34}, {'V', 'p', 35}, {'V', 'Z', 36}, {'V', 'j', 36}, {'V', 'T', 37},
        {'z', 'J', 42}, {'z', 'D', 43}, {'z', 'a', 44},
        {'H', 'K', 45}, {'d', 'a', 46}, {'h', 'M', 47}, {'h', ' ', 48}, {'Q', 'a', 49}, {'t', 'N', 49},
        {' ', 'K', 50}, {' ', 'S', 51},
        // The previous symbols that no group names go with the fricatives.
        {'R', 'H', 4}, {'R', 'd', 4}, {'F', 'H', 25}, {'F', 'd', 25}, {'V', 'H', 36}, {'V', 'd', 36},
        {'R', 'h', 4}, {'F', 'h', 25},
    };
    for (const Case& k : cases)
        EXPECT_EQ(RuleGroupOf(static_cast<int8_t>(k.current), static_cast<int8_t>(k.previous)), k.group)
            << k.current << " after " << k.previous;
    // Columns past the 59 phoneme indexes, and every symbol outside the alphabet, read as blank.
    for (int c = 0; c < kPhonemeCount; ++c)
        for (int p = kPhonemeCount; p < 64; ++p) EXPECT_EQ(RuleGroupMatrix[c][p], RuleGroupMatrix[c][kBlankPhoneme]);
    for (int s = 1; s < 128; ++s) {
        if (s != ' ' && !IsPhonemeCode(static_cast<int8_t>(s))) {
            EXPECT_EQ(PhonemeIndex(static_cast<int8_t>(s)), kBlankPhoneme) << s;
        }
    }
}

std::vector<int> Codes(const uint8_t* s) {
    std::vector<int> out;
    for (; s && *s; ++s) out.push_back(*s);
    return out;
}

// The procedure string that each group's rules run (the last rule, without condition, runs it
// whatever the context), and the codes any rule of the group may use.
struct GroupProcedures {
    std::vector<int> main;
    std::set<int> allowed;
};
GroupProcedures ExpectedProcedures(int g) {
    const auto both = [](std::vector<int> m, std::set<int> extra = {}) {
        std::set<int> a(m.begin(), m.end());
        a.insert(extra.begin(), extra.end());
        return GroupProcedures{m, a};
    };
    if (g <= 1) return both({2, 3, 4, 10});
    if (g == 2) return both({3, 4, 10});
    if (g == 3 || g == 5) return both({16, 2, 3, 5, 10});
    if (g == 4 || g == 6) return both({16, 3, 5, 10});
    if (g <= 9) return both({16, 3, 5, 8, 10});
    if (g <= 14) return both({16, 1, 6, 8, 9, 10});
    // J (21) is always followed by the z of its frication, so its last rule closes it (9).
    if (g <= 21) return both({16, 6, 8, 9, 10});
    if (g == 22) return both({16, 6, 8, 10}, {9});
    if (g <= 26 || g == 29 || g == 31 || g == 33) return both({16, 1, 6, 7, 10});
    if (g <= 32) return both({16, 1, 2, 6, 7, 10});
    if (g <= 36 || g == 39 || g == 41 || g == 44) return both({16, 6, 7, 10});
    if (g == 40) return both({16, 6, 7, 10}, {2});
    if (g <= 43) return both({16, 2, 6, 7, 10});
    if (g == 45) return both({16, 1, 2, 3, 5, 10});
    if (g == 46 || g == 48) return both({16, 3, 5, 10}, {1});
    if (g == 47) return both({16, 2, 3, 5, 10});
    if (g == 49) return both({16, 8, 10});
    if (g == 50) return both({15, 2, 10});
    if (g == 51) return both({15, 10});
    return both({10});
}

// Walks one condition's byte code; false when it is not well formed.
bool ConditionIsValid(const uint8_t* b) {
    for (int ops = 0; ops < 64; ++ops) {
        const uint8_t c = *b++;
        if (c == kConditionEnd) return true;
        if (c < 8) {
            if (*b++ > 10) return false;
        } else if (c < 16) {
            if (*b++ / 8 >= kFeaturePlanes) return false;
        } else if (c < 24) {
            for (; *b > kConditionEnd; ++b)
                if (*b != ' ' && !IsPhonemeCode(static_cast<int8_t>(*b))) return false;
        } else {
            return false;
        }
    }
    return false;
}

TEST_F(RuleEngineTest, CompiledRulesAreWellFormed) {
    std::set<int> reachable, run;
    for (int c = 0; c < kPhonemeCount; ++c)
        for (int p = 0; p < 64; ++p) reachable.insert(RuleGroupMatrix[c][p]);
    for (int g = 0; g < kRuleGroupCount; ++g) {
        SCOPED_TRACE(testing::Message() << "group " << g);
        const RuleGroup& group = RuleGroupTable[g];
        ASSERT_GE(group.count, 1);
        EXPECT_TRUE(reachable.count(g));
        const GroupProcedures expected = ExpectedProcedures(g);
        const PhoneticRule& last = group.rules[group.count - 1];
        EXPECT_EQ(last.condition, nullptr);
        EXPECT_EQ(Codes(last.procedures), expected.main);
        for (int i = 0; i < group.count; ++i) {
            const PhoneticRule& rule = group.rules[i];
            SCOPED_TRACE(testing::Message() << "rule " << i);
            if (rule.condition) {
                EXPECT_TRUE(ConditionIsValid(rule.condition));
            }
            for (int code : Codes(rule.procedures)) {
                EXPECT_TRUE(expected.allowed.count(code)) << code;
                run.insert(code);
            }
            for (const ParameterAction* const* list = rule.actions; list && *list; ++list) {
                for (const ParameterAction* a = *list;; ++a) {
                    const int op = a->op & 0x7F;
                    EXPECT_TRUE(op == 0 || op == 1 || op == 2 || op == 6 || op == 7) << op;
                    EXPECT_EQ(a->mask, 255);
                    EXPECT_TRUE(ParameterActionTarget(*job.ctx, a->kind, a->index))
                        << int(a->kind) << " " << int(a->index);
                    if (!(a->op & 0x80)) break;
                }
            }
        }
    }
    // Every procedure runs from some rule (11..14 through 10).
    for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16}) EXPECT_TRUE(run.count(code)) << code;
}

// ---- What the rules must make audible.

std::vector<int16_t> Render(const std::vector<TimedSegment>& segments) {
    SegmentRenderer r;
    r.Feed(segments);
    r.Run();
    return r.Samples();
}

// Energy in dB of the band [lo, hi) Hz of n samples from `at`, by a Hann-windowed DFT.
double BandDb(const std::vector<int16_t>& x, size_t at, size_t n, double lo, double hi) {
    const double rate = 11025.0;
    double sum = 1e-9;
    for (int k = static_cast<int>(lo * n / rate); k < static_cast<int>(hi * n / rate); ++k) {
        double re = 0, im = 0;
        for (size_t i = 0; i < n && at + i < x.size(); ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1));
            re += w * x[at + i] * std::cos(2 * M_PI * k * i / n);
            im -= w * x[at + i] * std::sin(2 * M_PI * k * i / n);
        }
        sum += re * re + im * im;
    }
    return 10 * std::log10(sum);
}

// The first 5 ms window whose second difference (which hides a voice bar) reaches a thousandth
// of its loudest window: the release of an utterance-initial stop (a labial burst lies low and
// about 20 dB under the vowel).
size_t ReleaseAt(const std::vector<int16_t>& x) {
    const size_t win = 55;
    std::vector<double> e;
    for (size_t i = 2; i + win < x.size(); i += win) {
        double s = 0;
        for (size_t j = i; j < i + win; ++j) {
            const double d = double(x[j]) - 2.0 * x[j - 1] + x[j - 2];
            s += d * d;
        }
        e.push_back(s);
    }
    double peak = 0;
    for (double v : e) peak = std::max(peak, v);
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i] > peak / 1000) return 2 + i * win;
    return 0;
}

TEST(RuleAcoustics, StopBurstsDifferByPlace) {
    struct Burst {
        double low, mid, high;  // below 1.5 kHz, 1.5-3 kHz, 3-5.5 kHz
    };
    const auto burst = [](char stop, char vowel) {
        const std::vector<int16_t> x = Render({{' ', 20, 50}, {stop, 10, 50}, {vowel, 25, 50}, {'T', 10, 50}, {' ', 20, 50}});
        const size_t at = ReleaseAt(x);
        return Burst{BandDb(x, at, 220, 100, 1500), BandDb(x, at, 220, 1500, 3000), BandDb(x, at, 220, 3000, 5500)};
    };
    const auto spread = [](const Burst& x) {
        return std::max({x.low, x.mid, x.high}) - std::min({x.low, x.mid, x.high});
    };
    // Before a front and before a back vowel (vowels for which the release procedures keep the
    // rules' spectra).
    for (char vowel : {'E', 'o'}) {
        SCOPED_TRACE(vowel);
        const Burst p = burst('P', vowel), t = burst('T', vowel), k = burst('K', vowel);
        // Alveolar diffuse-rising: the high band well above the low one, far more than the labial's.
        EXPECT_GT(t.high - t.low, 10.0);
        EXPECT_GT((t.high - t.low) - (p.high - p.low), 8.0);
        // Velar compact: one band stands well above the others.
        EXPECT_GT(spread(k), 10.0);
        // Labial diffuse-falling: strongest in the low band, and weaker than the other two.
        const auto loudest = [](const Burst& x) { return std::max({x.low, x.mid, x.high}); };
        EXPECT_GT(p.low, std::max(p.mid, p.high));
        EXPECT_LT(loudest(p), loudest(t) - 6.0);
        EXPECT_LT(loudest(p), loudest(k));
    }
    // The velar peak follows the vowel: in the mid band before a front vowel, below it before a
    // back one.
    const Burst front = burst('K', 'E'), back = burst('K', 'o');
    EXPECT_GT(front.mid, front.low + 10.0);
    EXPECT_GT(back.low, back.mid + 3.0);
}

TEST(RuleAcoustics, LiquidsAndGlidesByTheirFormants) {
    // R dips F3 and W dips F2 below the vowel and the silence around them; L raises F3 above
    // them. The extremes of the written tracks (F2 byte * 8 + 500, F3 byte * 16) are theirs.
    struct Extremes {
        int minF2, minF3, maxF3;
    };
    const auto extremes = [](char c) {
        SegmentRenderer r;
        r.Feed({{' ', 20, 50}, {c, 10, 50}, {'A', 30, 50}, {' ', 20, 50}});
        r.Run();
        Extremes e{100000, 100000, 0};
        for (uint32_t f = 0; f < r.FramesRendered() && f < 256; ++f) {
            e.minF2 = std::min(e.minF2, r.ctx->synth.rings[kTrackF2][f] * 8 + 500);
            e.minF3 = std::min(e.minF3, r.ctx->synth.rings[kTrackF3][f] * 16);
            e.maxF3 = std::max(e.maxF3, r.ctx->synth.rings[kTrackF3][f] * 16);
        }
        return e;
    };
    const Extremes rr = extremes('R'), ll = extremes('L'), ww = extremes('W');
    EXPECT_LT(rr.minF3, 1900);  // R: F3 low, near F2 (Lehiste: about 1500-1700 Hz)
    EXPECT_GT(ll.maxF3, 2700);  // L: F3 high (about 2700-2900 Hz)
    EXPECT_GT(ll.maxF3 - rr.minF3, 900);
    EXPECT_LT(ww.minF2, 950);   // W: F2 low (about 600-800 Hz)
}

TEST(RuleAcoustics, DarkLStaysAboveTheGlideW) {
    // The lowest F2 of the written track over an utterance.
    const auto minF2 = [](const std::vector<TimedSegment>& segments) {
        SegmentRenderer r;
        r.Feed(segments);
        r.Run();
        int low = 100000;
        for (uint32_t f = 0; f < r.FramesRendered() && f < 256; ++f)
            low = std::min(low, ScaleParameter(kTrackF2, r.ctx->synth.rings[kTrackF2][f]));
        return low;
    };
    // Before a vowel the lateral opens toward a clear /l/; after a front vowel it stays above
    // the /w/ range (600-800 Hz).
    EXPECT_GE(minF2({{' ', 20, 50}, {'a', 25, 50}, {'j', 8, 50}, {'E', 25, 50}, {' ', 20, 50}}), 1100);
    EXPECT_GE(minF2({{' ', 20, 50}, {'i', 25, 50}, {'j', 12, 50}, {' ', 20, 50}}), 900);
    EXPECT_LT(minF2({{' ', 20, 50}, {'i', 25, 50}, {'W', 12, 50}, {' ', 20, 50}}), 850);
}

TEST(RuleAcoustics, SibilantsDifferInTheirSpectralPeak) {
    // s has its energy higher in the band than the palato-alveolar.
    const auto highShare = [](char c) {
        const std::vector<int16_t> x = Render({{' ', 20, 50}, {c, 14, 50}, {'i', 20, 50}, {'P', 10, 50}, {' ', 20, 50}});
        const size_t at = ReleaseAt(x) + 220;
        return BandDb(x, at, 880, 4000, 5500) - BandDb(x, at, 880, 1500, 3500);
    };
    EXPECT_GT(highShare('S') - highShare('s'), 10.0);
}

TEST(RuleAcoustics, AlveolarSibilantPeaksHighInEveryContext) {
    // The noise of /s/ and /z/ is made in front of the tongue tip: its peak lies at the top of the
    // band with little under 3.8 kHz, whatever the sounds around it (before F and after a back
    // vowel it had slid down to 3.5-4 kHz, the spectrum of the palato-alveolar).
    struct Context {
        char before, sibilant, after;
    };
    for (const Context c : {Context{'a', 'S', 'a'}, Context{'o', 'S', 'F'}, Context{'i', 'S', 'T'},
                            Context{'u', 'S', 'L'}, Context{' ', 'S', 'o'}, Context{'a', 'Z', 'a'},
                            Context{'o', 'Z', ' '}}) {
        SCOPED_TRACE(testing::Message() << c.before << c.sibilant << c.after);
        SegmentRenderer r;
        r.Feed({{' ', 20, 50}, {c.before, 20, 50}, {c.sibilant, 14, 50}, {c.after, 20, 50}, {' ', 20, 50}});
        r.Run();
        const std::vector<int16_t> x = r.Samples();
        const std::vector<uint32_t> noisy = FramesWithFrication(r);
        ASSERT_FALSE(noisy.empty());
        const size_t at = (noisy.front() + 4) * 110;  // 40 ms in the middle of the sibilant
        double peak = -1e9, peakHz = 0;
        for (double lo = 1000; lo < 5500; lo += 500) {
            const double db = BandDb(x, at, 440, lo, lo + 500);
            if (db > peak) peak = db, peakHz = lo;
        }
        EXPECT_GE(peakHz, 4000.0);
        EXPECT_GT(BandDb(x, at, 440, 4000, 5000) - BandDb(x, at, 440, 2500, 3800), 15.0);
    }
}

// Level in dB of 40 ms of samples centred on frame `frame` (a frame is 110 samples).
double LevelDbAt(const std::vector<int16_t>& x, uint32_t frame) {
    const size_t at = frame * 110 - 220;
    double sum = 1e-9;
    for (size_t i = at; i < at + 440 && i < x.size(); ++i) sum += double(x[i]) * x[i];
    return 10 * std::log10(sum / 440);
}

// The frames of a vowel, a fricative and a vowel, found in the rendered rings.
struct VcvFrames {
    uint32_t vowel;                  // middle of the first vowel
    uint32_t noiseBegin, noiseEnd;   // the voiceless frames of the fricative
    std::vector<int16_t> samples;
};
VcvFrames RenderVcv(char c) {
    SegmentRenderer r;
    r.Feed({{' ', 20, 50}, {'a', 25, 50}, {c, 14, 50}, {'a', 25, 50}, {' ', 20, 50}});
    r.Run();
    const auto& rings = r.ctx->synth.rings;
    VcvFrames v{0, 0, 0, r.Samples()};
    uint32_t f = 0;
    while (f < 256 && rings[kTrackAV][f] == 0) ++f;
    const uint32_t voiceBegin = f;
    while (f < 256 && rings[kTrackAV][f] != 0) ++f;
    v.vowel = (voiceBegin + f) / 2;
    v.noiseBegin = f;
    while (f < 256 && rings[kTrackAV][f] == 0) ++f;
    v.noiseEnd = f;
    return v;
}

TEST(RuleAcoustics, FricativeNoiseHoldsItsLevelAndFIsFlatAndWeak) {
    // F1 falls from the vowel into the fricative; the noise of S does not fall with it.
    const VcvFrames s = RenderVcv('S');
    ASSERT_GE(s.noiseEnd - s.noiseBegin, 10u);
    EXPECT_NEAR(LevelDbAt(s.samples, s.noiseBegin + 3), LevelDbAt(s.samples, s.noiseEnd - 3), 4.0);
    // F is about 20 dB under the vowel (Jongman, Wayland and Wong 2000).
    const VcvFrames f = RenderVcv('F');
    ASSERT_GE(f.noiseEnd - f.noiseBegin, 10u);
    const uint32_t middle = (f.noiseBegin + f.noiseEnd) / 2;
    EXPECT_LT(LevelDbAt(f.samples, middle), LevelDbAt(f.samples, f.vowel) - 15.0);
    // The noise of F is flat: its lower half is not far under its upper half (the radiated bypass
    // alone rises about 14 dB from the one to the other).
    const size_t at = middle * 110 - 220;
    EXPECT_GT(BandDb(f.samples, at, 440, 1000, 2500), BandDb(f.samples, at, 440, 3500, 5000) - 6.0);
}

TEST(RuleAcoustics, NoiseOfFStopsWhereTheVoiceStarts) {
    // Frication or aspiration over the voice after F excites the vowel's formants: heard as /h/.
    SegmentRenderer r;
    r.Feed({{' ', 20, 50}, {'F', 12, 50}, {'a', 25, 50}, {' ', 20, 50}});
    r.Run();
    const auto& rings = r.ctx->synth.rings;
    uint32_t f = 0;
    while (f < 256 && rings[kTrackAF][f] == 0) ++f;
    while (f < 256 && rings[kTrackAV][f] == 0) ++f;
    ASSERT_LT(f, 100u);
    for (const uint32_t onset = f; f < onset + 8; ++f) {
        EXPECT_GT(rings[kTrackAV][f], 0) << f;
        EXPECT_EQ(rings[kTrackAF][f], 0) << f;
        EXPECT_EQ(rings[kTrackAH][f], 0) << f;
    }
}

TEST(RuleAcoustics, FricationAfterAVowelStartsInTheFricativesSpectrum) {
    // Where the noise of S starts over the end of the vowel, the vowel's F2 and F3 carry none of
    // it: noise through them there is heard as the closure and release of /t/.
    SegmentRenderer r;
    r.Feed({{' ', 20, 50}, {'a', 25, 50}, {'S', 14, 50}, {'a', 25, 50}, {' ', 20, 50}});
    r.Run();
    const auto& rings = r.ctx->synth.rings;
    uint32_t f = 0;
    while (f < 256 && rings[kTrackAF][f] == 0) ++f;
    ASSERT_LT(f, 60u);
    int overlap = 0;
    for (; f < 256 && rings[kTrackAV][f] != 0; ++f, ++overlap) {
        EXPECT_EQ(rings[kTrackA2][f], 0) << f;
        EXPECT_EQ(rings[kTrackA3][f], 0) << f;
    }
    EXPECT_GT(overlap, 0);
}

TEST(RuleAcoustics, VowelEndsIntoTheNoiseOfSWithoutBreath) {
    // Where the noise of /s/ starts over the end of a vowel, the voice dies away under it and no
    // breath comes between them: breath through the vowel's formants is the release of /t/, and
    // noise over the full voice is /z/.
    SegmentRenderer r;
    r.Feed({{' ', 20, 50}, {'a', 25, 50}, {'S', 14, 50}, {'a', 25, 50}, {' ', 20, 50}});
    r.Run();
    const auto& rings = r.ctx->synth.rings;
    const std::vector<uint32_t> noisy = FramesWithFrication(r);
    ASSERT_FALSE(noisy.empty());
    const uint32_t first = noisy.front();
    ASSERT_GT(first, 5u);
    const int vowel = rings[kTrackAV][first - 3];
    int overlap = 0;
    for (uint32_t f = first - 4; f < first + 4; ++f) {
        EXPECT_EQ(rings[kTrackAH][f], 0) << f;
        if (f >= first && rings[kTrackAV][f] != 0) {
            ++overlap;
            EXPECT_LT(rings[kTrackAV][f], vowel - 6) << f;
        }
    }
    EXPECT_GT(overlap, 0);
    // Where the voice comes back after /s/, the noise is already well under its level.
    uint32_t f = noisy.front();
    while (f < 256 && rings[kTrackAV][f] == 0) ++f;
    while (f < 256 && rings[kTrackAV][f] != 0) ++f;
    while (f < 256 && rings[kTrackAV][f] == 0) ++f;
    ASSERT_LT(f, 200u);
    EXPECT_LT(rings[kTrackAF][f], rings[kTrackAF][f - 3] - 20) << f;
}

TEST(RuleAcoustics, FricativeNoiseRisesAfterAStop) {
    // Noise that starts at full level out of a closure is the burst of /t/: /s/ after /d/ rises.
    for (const int8_t fricative : {'S', 'X'}) {
        SCOPED_TRACE(testing::Message() << "fricative " << fricative);
        SegmentRenderer r;
        r.Feed({{' ', 20, 50}, {'a', 20, 50}, {'D', 8, 50}, {fricative, 12, 50}, {'a', 25, 50}, {' ', 20, 50}});
        r.Run();
        const auto& af = r.ctx->synth.rings[kTrackAF];
        const uint32_t start = 60;  // ring frame of the fricative's first frame (segment frame 48)
        int peak = 0;
        for (uint32_t f = start; f < start + 12; ++f) peak = std::max<int>(peak, af[f]);
        EXPECT_GE(peak, 50);
        EXPECT_LE(af[start] + 10, peak);
        EXPECT_LT(af[start], af[start + 2]);
    }
}

TEST(RuleAcoustics, VoiceIsAtItsLevelSoonAfterAVoicelessFricative) {
    // The lips open at once after /f/, and after /s/, /sh/ and /th/ the glottis is already closing
    // as the noise ends: a slow voice rise behind the noise is heard as /h/.
    for (const int8_t fricative : {'F', 'S', 's', 'X'}) {
        SCOPED_TRACE(testing::Message() << "fricative " << fricative);
        SegmentRenderer r;
        r.Feed({{' ', 20, 50}, {fricative, 12, 50}, {'a', 25, 50}, {' ', 20, 50}});
        r.Run();
        const auto& av = r.ctx->synth.rings[kTrackAV];
        uint32_t f = 32;
        while (f < 60 && av[f] == 0) ++f;
        const uint32_t onset = f;
        while (f < 60 && av[f] + 3 < av[onset + 8]) ++f;
        EXPECT_LE(f - onset, 2u);
    }
}

TEST(RuleAcoustics, AffricateDzhClosesBeforeItsFrication) {
    // /dZ/ is a closure with a voice bar, then frication: without the closure it is a /z/-like
    // noise from the vowel on, and "rage" is heard as "rate".
    SegmentRenderer r;
    r.Feed({{' ', 20, 50}, {'A', 15, 50}, {'J', 7, 50}, {'z', 5, 50}, {'a', 20, 50}, {' ', 20, 50}});
    r.Run();
    const auto& rings = r.ctx->synth.rings;
    uint32_t f = 0;
    while (f < 256 && rings[kTrackAV][f] == 0) ++f;
    const uint32_t vowel = f;
    while (f < 256 && rings[kTrackAF][f] == 0) ++f;
    ASSERT_LT(f, 256u);
    EXPECT_GE(f, vowel + 15 + 4);  // four closure frames at least
    for (uint32_t c = vowel + 16; c < f; ++c) EXPECT_GT(rings[kTrackAV][c], 0) << c;
}

TEST(RuleAcoustics, NoiseOverAVowelKeepsTheSpectrumOfItsFricative) {
    // Where the frication of a fricative runs into the vowel before or after it, it keeps the
    // fricative's parallel levels: noise through the vowel's levels (A2..A5 all 60) excites the
    // vowel's formants, which is the release and aspiration of /t/.
    for (const int8_t fricative : {'S', 'Z', 's', 'z', 'X', 'x', 'V'}) {
        SCOPED_TRACE(testing::Message() << "fricative " << fricative);
        SegmentRenderer r;
        r.Feed({{' ', 20, 50}, {'a', 25, 50}, {fricative, 10, 50}, {'a', 25, 50}, {' ', 20, 50}});
        r.Run();
        const auto& rings = r.ctx->synth.rings;
        const std::vector<uint32_t> noisy = FramesWithFrication(r);
        for (const uint32_t f : noisy) {
            const bool vowelLevels = rings[kTrackA2][f] == 60 && rings[kTrackA3][f] == 60 &&
                                     rings[kTrackA4][f] == 60 && rings[kTrackA5][f] == 60;
            EXPECT_FALSE(vowelLevels) << f;
        }
        EXPECT_GE(noisy.size(), 8u);
    }
}

TEST(RuleAcoustics, StopBeforeALabialHasNoBurstOfItsOwn) {
    // The lips close for /p/, /b/ or /f/ before the tongue leaves the ridge: /d/ there opens
    // behind them, with no burst of its own. A burst through the stop's levels (A4, A5 strong) just
    // before the labial's low, weak burst or noise is heard as /d/, /t/ or /k/.
    for (const char labial : {'P', 'B', 'F'}) {
        SCOPED_TRACE(labial);
        SegmentRenderer r;
        r.Feed({{' ', 20, 50}, {'a', 20, 50}, {'D', 8, 50}, {labial, 12, 50}, {'a', 25, 50}, {' ', 20, 50}});
        r.Run();
        const auto& rings = r.ctx->synth.rings;
        const std::vector<uint32_t> noisy = FramesWithFrication(r);
        for (const uint32_t f : noisy) {
            EXPECT_LE(rings[kTrackA4][f], 50) << f;
            EXPECT_LE(rings[kTrackA5][f], 50) << f;
        }
        EXPECT_FALSE(noisy.empty());  // the labial's own burst or noise is still there
    }
}

TEST(RuleAcoustics, VowelClosesIntoAVelarWithItsF2AndF3Together) {
    // The tongue back meeting the palate brings F2 and F3 of the vowel together before K; the
    // lips lower both before P. With the tables' flat ending a final K was heard as P.
    const auto ending = [](char vowel, char stop) {
        SegmentRenderer r;
        r.Feed({{' ', 20, 50}, {vowel, 20, 50}, {stop, 10, 50}, {' ', 20, 50}});
        r.Run();
        const auto& rings = r.ctx->synth.rings;
        uint32_t last = 0;  // the vowel's last voiced frame
        for (uint32_t f = 0; f < r.FramesRendered() && f < 256; ++f)
            if (rings[kTrackAV][f] != 0) last = f;
        return std::pair{ScaleParameter(kTrackF2, rings[kTrackF2][last]), ScaleParameter(kTrackF3, rings[kTrackF3][last])};
    };
    for (const char vowel : {'v', 'o', 'i', 'E'}) {
        SCOPED_TRACE(vowel);
        const auto [f2k, f3k] = ending(vowel, 'K');
        const auto [f2p, f3p] = ending(vowel, 'P');
        EXPECT_LT(f3k - f2k, f3p - f2p - 150);
        EXPECT_GT(f2k, f2p);
        EXPECT_GE(f2k, 1300);
    }
}

TEST(RuleAcoustics, BreathOfHHasTheFormantsOfItsVowel) {
    // /h/ after a stop: no F1 rise from the stop's low F1 (the cue of a voiced release).
    SegmentRenderer r;
    r.Feed({{' ', 20, 50}, {'a', 20, 50}, {'D', 8, 50}, {'d', 6, 50}, {'a', 25, 50}, {' ', 20, 50}});
    r.Run();
    const auto& rings = r.ctx->synth.rings;
    int lo = 255, hi = 0, frames = 0;
    for (uint32_t f = 30; f < r.FramesRendered() && f < 256; ++f) {
        if (rings[kTrackAH][f] < 40) continue;
        ++frames;
        lo = std::min<int>(lo, rings[kTrackF1][f]);
        hi = std::max<int>(hi, rings[kTrackF1][f]);
    }
    EXPECT_GE(frames, 3);
    EXPECT_LE((hi - lo) * 4, 100);  // Hz; from the stop's F1 it rose by more than 300
}

}  // namespace
