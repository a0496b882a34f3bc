// Context-pattern matcher: each item kind, the required/alternative evaluation, both directions,
// the word-boundary and window ends, and the well-formedness check the rule compilers use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frontend/words/context_pattern.h"
#include "engine/core/node_pool.h"
#include "word_harness.h"
#include "platform/gcc_false_positive.h"

namespace {

const uint8_t kVowel = PatternClassByte(2, 0x02);
const uint8_t kConsonant = PatternClassByte(1, 0x20);
const uint8_t kBoundary = PatternClassByte(0, 0x08);

// The pattern bytes from items written as (control, symbols).
std::vector<uint8_t> Pattern(std::initializer_list<std::pair<uint8_t, std::string>> items) {
    std::vector<uint8_t> p;
    for (const auto& [control, symbols] : items) {
        p.push_back(control);
        for (char c : symbols) p.push_back(static_cast<uint8_t>(c));
        p.push_back(0);
    }
    p.push_back(0);
    return p;
}

std::string Cls(uint8_t b) { return std::string(1, static_cast<char>(b)); }

class ContextPatternTest : public ::testing::Test {
protected:
    // The Letter node at index i of the word (0 = the marker).
    PipelineNode* At(PipelineNode* marker, int i) {
        PipelineNode* n = marker;
        while (i-- > 0) n = n->next;
        return n;
    }
    bool Left(const std::vector<uint8_t>& p, PipelineNode* n, int consonants = 0) {
        ContextWalkState w;
        w.consonantCount = consonants;
        return MatchContextPattern(h.ctx(), p.data(), n, kContextLeftwards, w);
    }
    WordHarness h;
};

TEST_F(ContextPatternTest, SymbolTestsByModeOnOneNode) {
    PipelineNode* m = h.Word("CAKE");  // & C A K E
    PipelineNode* e = At(m, 4);
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    struct Case {
        std::vector<uint8_t> p;
        bool expected;
    } cases[] = {
        {Pattern({{0x01, "K"}}), true},
        {Pattern({{0x01, "T"}}), false},
        {Pattern({{0x01, Cls(kConsonant)}}), true},
        {Pattern({{0x01, "K" + Cls(kConsonant)}}), true},  // all listed hold
        {Pattern({{0x01, "K" + Cls(kVowel)}}), false},
        {Pattern({{0x05, "TK"}}), true},
        {Pattern({{0x05, "TP"}}), false},
        {Pattern({{0x09, "TP"}}), true},
        {Pattern({{0x09, "TK"}}), false},
        {Pattern({{0x0D, "K" + Cls(kVowel)}}), true},
        {Pattern({{0x0D, "K" + Cls(kConsonant)}}), false},
    };
    SV_GCC_FALSE_POSITIVE_END
    for (const Case& c : cases) EXPECT_EQ(Left(c.p, e), c.expected) << int(c.p[0]) << " " << c.p[1];
}

TEST_F(ContextPatternTest, RunsMatchNodeByNodeAndMoveTheCursor) {
    PipelineNode* m = h.Word("CAKE");
    PipelineNode* e = At(m, 4);
    EXPECT_TRUE(Left(Pattern({{0x11, "KAC"}}), e));
    EXPECT_FALSE(Left(Pattern({{0x11, "KCA"}}), e));
    EXPECT_TRUE(Left(Pattern({{0x12, "KAC" + Cls(kBoundary)}}), e));  // the marker ends the word
    EXPECT_FALSE(Left(Pattern({{0x12, "KACC"}}), e));
    // A run past the start of the list: the missing node fails.
    EXPECT_FALSE(Left(Pattern({{0x13, "KAC&X"}}), e));
    // The cursor moves past a run, so a following test reads the next node out.
    EXPECT_TRUE(Left(Pattern({{0x09, "E"}, {0x10, "C&"}}), At(m, 3)));
    EXPECT_FALSE(Left(Pattern({{0x09, "X"}, {0x01, "K"}}), e));
    EXPECT_TRUE(Left(Pattern({{0x09, "X"}, {0x01, "A"}}), e));
    EXPECT_TRUE(Left(Pattern({{0x1C, "KX"}, {0x01, "C"}}), e));
    // Not all match, succeeding at the first node that fails even when a later node is missing.
    EXPECT_TRUE(Left(Pattern({{0x1D, "XAC"}}), e));
    EXPECT_FALSE(Left(Pattern({{0x1C, "KA"}}), e));
    EXPECT_TRUE(Left(Pattern({{0x1D, "QQQ"}}), At(m, 1)));
}

TEST_F(ContextPatternTest, RequiredItemsAndAlternatives) {
    PipelineNode* m = h.Word("CAKE");
    PipelineNode* e = At(m, 4);
    EXPECT_TRUE(Left({0}, e));
    EXPECT_TRUE(MatchContextPattern(h.ctx(), nullptr, e, kContextLeftwards));
    // Alternatives: the first that holds decides; the last failing one makes the pattern false.
    EXPECT_TRUE(Left(Pattern({{0x01, "T"}, {0x01, "K"}}), e));
    EXPECT_FALSE(Left(Pattern({{0x01, "T"}, {0x01, "P"}}), e));
    // Required items must hold; a pattern ending after one that holds is true.
    EXPECT_TRUE(Left(Pattern({{0x09, "T"}}), e));
    EXPECT_FALSE(Left(Pattern({{0x09, "K"}, {0x01, "A"}}), e));
    EXPECT_TRUE(Left(Pattern({{0x09, "T"}, {0x01, "X"}, {0x01, "A"}}), e));
    EXPECT_FALSE(Left(Pattern({{0x09, "T"}, {0x01, "X"}}), e));
}

TEST_F(ContextPatternTest, WalkAndSyllableItems) {
    PipelineNode* m = h.Word("STRAPPING");  // & S T R A P P I N G
    PipelineNode* i = At(m, 7);
    PipelineNode* a = At(m, 4);
    PipelineNode* r = At(m, 3);
    // 0x20 reads the walk's consonant count and is required.
    EXPECT_TRUE(Left(Pattern({{0x20, ""}}), i, 2));
    EXPECT_FALSE(Left(Pattern({{0x20, ""}}), i, 1));
    EXPECT_FALSE(Left(Pattern({{0x20, ""}, {0x01, "P"}}), i, 1));
    // 0x40 / 0x60: no vowel between the node and the word's start.
    EXPECT_TRUE(Left(Pattern({{0x40, ""}}), a));
    EXPECT_FALSE(Left(Pattern({{0x40, ""}}), i));
    EXPECT_TRUE(Left(Pattern({{0x60, ""}}), i));
    EXPECT_FALSE(Left(Pattern({{0x60, ""}}), r));
    // 0x80: a doubled consonant next.
    EXPECT_TRUE(Left(Pattern({{0x80, ""}}), i));
    EXPECT_FALSE(Left(Pattern({{0x80, ""}}), a));
    // 0xA0 / 0xC0: exactly one vowel out to the boundary.
    EXPECT_TRUE(Left(Pattern({{0xA0, ""}}), i));
    EXPECT_FALSE(Left(Pattern({{0xA0, ""}}), At(m, 9)));
    EXPECT_TRUE(Left(Pattern({{0xC0, ""}}), At(m, 9)));
    EXPECT_FALSE(Left(Pattern({{0xC0, ""}}), i));
}

TEST_F(ContextPatternTest, YAfterAConsonantIsAVowelAndRightwardsTests) {
    PipelineNode* m = h.Word("MYTH");  // & M Y T H
    EXPECT_FALSE(Left(Pattern({{0x40, ""}}), At(m, 4)));
    PipelineNode* y = h.Word("YES");  // a Y after the marker is a consonant
    EXPECT_TRUE(Left(Pattern({{0x40, ""}}), At(y, 2)));
    // Rightwards from the marker of YES: the letters in reading order.
    EXPECT_TRUE(MatchContextPattern(h.ctx(), Pattern({{0x11, "YES"}}).data(), y, kContextRightwards));
    EXPECT_FALSE(MatchContextPattern(h.ctx(), Pattern({{0x12, "YESX"}}).data(), y, kContextRightwards));
}

TEST(ContextPatternFormat, WellFormedPatterns) {
    EXPECT_TRUE(IsWellFormedContextPattern(Pattern({{0x11, "KAC"}, {0x20, ""}, {0x05, "\x91"}}).data(), 12));
    const std::vector<uint8_t> bad[] = {
        Pattern({{0x11, "KA"}}),     // run of 3 with 2 symbols
        Pattern({{0x01, ""}}),       // a symbol test without symbols
        Pattern({{0x40, "A"}}),      // a walk item with symbols
        Pattern({{0x30, "A"}}),      // unknown control
        Pattern({{0x01, "\xB0"}}),   // class 48
    };
    for (const auto& p : bad) EXPECT_FALSE(IsWellFormedContextPattern(p.data(), static_cast<int>(p.size())));
    const uint8_t unterminated[] = {0x01, 'A', 0};
    EXPECT_FALSE(IsWellFormedContextPattern(unterminated, 3));
    EXPECT_EQ(PhonemeClassTable[17], 0x0202);
    EXPECT_EQ(PhonemeClassTable[13], 0x0120);
}

}  // namespace
