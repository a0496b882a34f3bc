// Invariants of the text-rule data: the built-in program assembles, fits its 14-bit positions,
// lands every jump and call on a test and reaches every step; the word lists have their
// categories, keys in list order, keys that their case rule can match and pronunciations
// written in the phoneme alphabet.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/frontend/text_rules/builtin_word_lists.h"
#include "engine/frontend/text_rules/text_rule_assembler.h"
#include "engine/frontend/text_rules/text_rule_program.h"
#include "engine/frontend/text_rules/text_rule_source.h"
#include "engine/core/phoneme_features.h"

namespace {

std::string Keys(unsigned category) {
    std::string out;
    for (const WordListEntry& e : BuiltinWordList(category)) out += std::string(out.empty() ? "" : " ") + e.word;
    return out;
}

TEST(TextRuleData, ProgramAssemblesWithinItsLimits) {
    AssembledTextRules a = AssembleTextRules(TextRuleSource());
    for (const std::string& e : a.errors) ADD_FAILURE() << e;
    EXPECT_LT(a.code.size(), 16384u);
    EXPECT_LT(a.pool.size(), 65536u);
    // Assembling is deterministic: the engine's image is the same program.
    const TextRuleProgram& builtin = BuiltinTextRuleProgram();
    ASSERT_EQ(builtin.codeSize, a.code.size());
    EXPECT_EQ(std::vector<uint8_t>(builtin.code, builtin.code + builtin.codeSize), a.code);
}

TEST(TextRuleData, EveryStepIsReachableAndEveryTargetIsAStep) {
    const TextRuleProgram& p = BuiltinTextRuleProgram();
    struct Step {
        uint32_t blocks[2][2];  // start and length of the true and the false block
        uint32_t next;
    };
    // The code is a sequence of steps; walk it linearly.
    std::vector<uint32_t> order;
    std::vector<Step> steps(p.codeSize);
    std::vector<bool> isStep(p.codeSize + 1, false);
    for (uint32_t pos = 0; pos < p.codeSize;) {
        uint8_t op = p.code[pos];
        ASSERT_LE(op, kTestWordListExact) << "test opcode at " << pos;
        uint32_t count = pos + 1 + RuleTestOperandBytes(op);
        ASSERT_LT(count, p.codeSize);
        uint32_t t = p.code[count] >> 4, f = p.code[count] & 15;
        Step s{{{count + 1, t}, {count + 1 + t, f}}, count + 1 + t + f};
        ASSERT_LE(s.next, p.codeSize);
        steps[pos] = s;
        isStep[pos] = true;
        order.push_back(pos);
        pos = s.next;
    }
    std::set<uint32_t> reached;
    std::vector<uint32_t> todo = {0};
    while (!todo.empty()) {
        uint32_t pos = todo.back();
        todo.pop_back();
        if (!reached.insert(pos).second) continue;
        ASSERT_TRUE(isStep[pos]) << "a transfer lands inside a step at " << pos;
        const Step& s = steps[pos];
        bool always = p.code[pos] == kTestAlways;
        for (int which = 0; which < (always ? 1 : 2); ++which) {
            const auto& block = s.blocks[which];
            bool fallsThrough = true;
            for (uint32_t a = block[0]; a < block[0] + block[1] && fallsThrough;) {
                uint8_t op = p.code[a];
                int length = RuleActionLength(op);
                ASSERT_LE(a + length, block[0] + block[1]) << "action split across blocks at " << a;
                if (op & 0x80) {
                    todo.push_back(((op & 63u) << 8) | p.code[a + 1]);
                    if (!(op & 0x40)) fallsThrough = false;
                }
                if (op == kActReturn) fallsThrough = false;
                a += length;
            }
            if (fallsThrough && s.next < p.codeSize) todo.push_back(s.next);
        }
    }
    for (uint32_t pos : order) EXPECT_TRUE(reached.count(pos)) << "unreachable step at " << pos;
}

TEST(TextRuleData, WordListsHaveTheirCategoriesInListOrder) {
    const size_t counts[kWordListCategoryCount] = {4, 10, 101, 56, 12, 4, 14, 10, 10, 14, 3,
                                                   3, 4,  10,  8,  3, 16, 10, 32, 4, 4, 42};
    for (unsigned c = 0; c < kWordListCategoryCount; ++c) EXPECT_EQ(BuiltinWordList(c).size(), counts[c]) << c;
    EXPECT_TRUE(BuiltinWordList(kWordListCategoryCount).empty());
    EXPECT_EQ(Keys(kListAbbreviations),
              "gov't ng jr sr ave av ct rd pl blvd ie eg bc etc oz ozs lb lbs mm cm km mg gm kg kt kts ml mi sec "
              "secs msec ns min mins hr hrs inc ltd pm dept cu hz khz mhz ghz pf misc bldg univ secy cf ext hq ea "
              "mgr vol sq ppd feb apr jun jul aug sep sept oct nov dec mon tue tues thu thur thurs fri aly crk cyn "
              "ctr cir xing fwy expy hwy jct ln mtn pk pkwy pky plz rte tpke ter terr tr wy ttoal tts mph qnx");
    EXPECT_EQ(Keys(kListStates),
              "al ak az ar as ca co ct de dc fl ga gu hi id il in ia ks ky la me md ma mi mn ms mo mt ne nv nh nj "
              "nm ny nc nd oh ok or pa pr ri sc sd tn tt tx ut vt va vi wa wv wi wy");
    EXPECT_EQ(Keys(kListCompassPoints), "ne sw nw se ene ese nne nnw sse ssw wnw wsw");
}

TEST(TextRuleData, KeysCanMatchUnderTheirCaseRule) {
    for (unsigned c = 0; c < kWordListCategoryCount; ++c) {
        bool exact = c == kListCapitalDays || c == kListCapitalWords;
        for (const WordListEntry& e : BuiltinWordList(c)) {
            ASSERT_NE(e.word[0], 0) << c;
            if (exact) continue;
            for (const char* k = e.word; *k; ++k) EXPECT_FALSE(*k >= 'A' && *k <= 'Z') << c << " " << e.word;
        }
    }
}

TEST(TextRuleData, PronunciationsAreWrittenInThePhonemeAlphabet) {
    for (unsigned c = 0; c < kWordListCategoryCount; ++c) {
        for (const WordListEntry& e : BuiltinWordList(c)) {
            std::string p = e.pronunciation;
            if (c >= kListNumberWords) {
                EXPECT_EQ(p, "") << e.word;
                continue;
            }
            ASSERT_FALSE(p.empty()) << c << " " << e.word;
            EXPECT_TRUE(p[0] == '&' || p[0] == '%') << e.word << " " << p;
            for (size_t i = 0; i < p.size(); ++i) {
                char s = p[i];
                if (s == '&' || s == '%') {
                    EXPECT_TRUE(i + 1 < p.size() && p[i + 1] != '&' && p[i + 1] != '%') << e.word << " " << p;
                } else if (s == '1' || s == '2') {
                    EXPECT_TRUE(i > 0 && PhonemeHasFeature(p[i - 1], PhonemeFeature::syllabic))
                        << "stress after a non-vowel: " << e.word << " " << p;
                } else if (s == ',') {
                    EXPECT_EQ(i + 1, p.size()) << "a pause only at the end: " << e.word << " " << p;
                } else {
                    EXPECT_TRUE(IsPhonemeCode(s)) << "'" << s << "' in " << e.word << " " << p;
                }
            }
        }
    }
}

}  // namespace
