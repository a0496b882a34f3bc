// The text-rule interpreter on small fixture programs: leaving and retrying a test whose node
// has not arrived, yield and resume at the same byte, call and return, counters, word lists,
// explicit values and the hand-over rules of FinishTextRules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frontend/text_rules/builtin_word_lists.h"
#include "engine/frontend/tests/text_rule_harness.h"
#include "engine/frontend/text_rules/text_rule_assembler.h"
#include "engine/frontend/text_rules/text_rule_interpreter.h"
#include "engine/core/node_pool.h"

namespace {

using namespace rules;

// A program image over raw bytes (no string pool).
TextRuleProgram RawProgram(const std::vector<uint8_t>& code) {
    return {code.data(), static_cast<uint16_t>(code.size()), nullptr, 0};
}

TEST(TextRuleInterpreter, TestWaitingForANodeLeavesAndRunsAgainUnchanged) {
    // 0: advance; true (a command follows) sets counter 0 to 1, false sets it to 2.
    // 5: yield, then back to 0.
    const std::vector<uint8_t> code = {kTestAdvance, 0x33, kActSetCounter, 0, 1, kActSetCounter, 0, 2,
                                       kTestAlways, 0x30, kActYield, kActJump, 0};
    TextRuleProgram program = RawProgram(code);
    TextRuleHarness h(&program);
    h.PutText("a");
    EXPECT_FALSE(RunTextRules(*h.ctx));  // scan is the window's last node: nothing to decide yet
    EXPECT_EQ(h.ctx->textRules.programCounter, 0);
    EXPECT_EQ(h.ctx->textRules.atTest, 1);
    EXPECT_EQ(h.ctx->textRules.counters[0], 0);
    ASSERT_NE(h.Record().scan, nullptr);
    EXPECT_EQ(h.Record().scan->symbol, 'a');

    PipelineNode* command = h.PutCommand('V', 0);
    EXPECT_TRUE(RunTextRules(*h.ctx));  // the same test runs again, now true, and yields
    EXPECT_EQ(h.ctx->textRules.counters[0], 1);
    EXPECT_EQ(h.Record().scan, command);
}

TEST(TextRuleInterpreter, YieldLeavesAndResumesAtTheSameByte) {
    // inc c0, yield, inc c1, jump 0
    const std::vector<uint8_t> code = {kTestAlways, 0x70, kActIncCounter, 0, kActYield, kActIncCounter, 1, kActJump, 0};
    TextRuleProgram program = RawProgram(code);
    TextRuleHarness h(&program);
    h.PutText("a");
    TextRuleState& st = h.ctx->textRules;

    EXPECT_TRUE(RunTextRules(*h.ctx));
    EXPECT_EQ(st.programCounter, 4);  // on the yield action
    EXPECT_EQ(st.atTest, 0);
    EXPECT_EQ(st.yielded, 1);
    EXPECT_EQ(st.counters[0], 1);
    EXPECT_EQ(st.counters[1], 0);

    EXPECT_TRUE(RunTextRules(*h.ctx));  // resumes at the yield, goes on, loops, yields again
    EXPECT_EQ(st.programCounter, 4);
    EXPECT_EQ(st.counters[0], 2);
    EXPECT_EQ(st.counters[1], 1);
}

TEST(TextRuleInterpreter, CallReturnsIntoTheMiddleOfTheCallersBlock) {
    // 0: call 11, inc c1, yield      7: jump 0      11: c0 = 9, return
    const std::vector<uint8_t> code = {kTestAlways, 0x50, kActCall, 11, kActIncCounter, 1, kActYield,
                                       kTestAlways, 0x20, kActJump, 0,
                                       kTestAlways, 0x40, kActSetCounter, 0, 9, kActReturn};
    TextRuleProgram program = RawProgram(code);
    TextRuleHarness h(&program);
    h.PutText("a");
    TextRuleState& st = h.ctx->textRules;
    EXPECT_TRUE(RunTextRules(*h.ctx));
    EXPECT_EQ(st.counters[0], 9);
    EXPECT_EQ(st.counters[1], 1);
    EXPECT_EQ(st.callDepth, 0);
    EXPECT_EQ(st.programCounter, 6);
}

TEST(TextRuleInterpreter, FalseBlockRunsAfterSkippingTheTrueBlock) {
    // symbol 'b'? true: c0 = 1; false: c0 = 2, c1 = 3. Then yield.
    const std::vector<uint8_t> code = {kTestSymbol, 'b', 0x36, kActSetCounter, 0, 1, kActSetCounter, 0, 2, kActSetCounter, 1, 3,
                                       kTestAlways, 0x10, kActYield};
    TextRuleProgram program = RawProgram(code);
    TextRuleHarness h(&program);
    h.PutText("a");
    EXPECT_TRUE(RunTextRules(*h.ctx));
    EXPECT_EQ(h.ctx->textRules.counters[0], 2);
    EXPECT_EQ(h.ctx->textRules.counters[1], 3);
    EXPECT_EQ(h.ctx->textRules.programCounter, 14);
}

TEST(TextRuleInterpreter, CountersAreEightBitAndTested) {
    AssembledTextRules a = AssembleTextRules({
        Set(0, 0), Dec(0),  // wraps to 255
        If(CountAbove(0, 254), {Set(1, 1)}),
        Set(2, 255), Inc(2),  // wraps to 0
        If(CountIs(2, 0), {Set(3, 1)}),
        If(CountIs(12, 0), {Set(4, 1)}),  // no counter 12: false
        Yield(),
    });
    ASSERT_TRUE(a.errors.empty());
    TextRuleProgram program = a.Image();
    TextRuleHarness h(&program);
    h.PutText("a");
    EXPECT_TRUE(RunTextRules(*h.ctx));
    const uint8_t* c = h.ctx->textRules.counters;
    EXPECT_EQ(c[0], 255);
    EXPECT_EQ(c[1], 1);
    EXPECT_EQ(c[2], 0);
    EXPECT_EQ(c[3], 1);
    EXPECT_EQ(c[4], 0);
}

TEST(TextRuleInterpreter, MalformedProgramsRestartInsteadOfRunningAway) {
    struct Case {
        const char* name;
        std::vector<uint8_t> code;
    };
    const std::vector<Case> cases = {
        {"return without a call", {kTestAlways, 0x10, kActReturn}},
        {"block past the end", {kTestAlways, 0xF0, kActIncCounter}},
        {"jump past the end", {kTestAlways, 0x20, kActJump | 0x3F, 0xFF}},
        {"operand past the end", {kTestAlways, 0x30, kActEmitPhonemes}},
        {"string outside the pool", {kTestAlways, 0x30, kActEmitPhonemes, 0x12, 0x34}},
        {"endless recursion", {kTestAlways, 0x20, kActCall, 0}},
        {"endless loop", {kTestAlways, 0x20, kActJump, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextRuleProgram program = RawProgram(c.code);
        TextRuleHarness h(&program);
        h.PutText("abc");
        h.Run(5);
        EXPECT_LE(h.ctx->textRules.callDepth, kTextRuleCallDepth);
        EXPECT_LE(h.ctx->textRules.programCounter, c.code.size());
    }
}

TEST(TextRuleInterpreter, WordListsMatchTheWholeTokenFromTheMark) {
    TextRuleHarness h;
    h.PutText("MPh7");
    StageRecord& rec = h.Record();
    h.ctx->currentRecord = &rec;
    PipelineNode* m = rec.first;
    PipelineNode* p = m->next;
    PipelineNode* hNode = p->next;
    PipelineNode* seven = hNode->next;
    TextRuleState& st = h.ctx->textRules;

    rec.cursorA = m;
    rec.scan = hNode;
    EXPECT_TRUE(MatchWordList(*h.ctx, kListAbbreviations, 1));
    EXPECT_STREQ(st.matchedPronunciation, "&MI1jZP3f13");
    EXPECT_FALSE(MatchWordList(*h.ctx, kListCapitalWords, 0));  // "MPh" is not "MPH"
    hNode->symbol = 'H';
    EXPECT_TRUE(MatchWordList(*h.ctx, kListCapitalWords, 0));

    rec.scan = p;  // "mp" is no entry, and "mph" does not end on scan
    EXPECT_FALSE(MatchWordList(*h.ctx, kListAbbreviations, 1));

    st.numberWordSeen = 0;
    rec.cursorA = rec.scan = seven;
    EXPECT_TRUE(MatchWordList(*h.ctx, kListDigits, 1));
    EXPECT_STREQ(st.matchedPronunciation, "&Se1V|N");
    EXPECT_EQ(st.numberWordSeen, 1);

    p->SetKind(NodeKind::Letter);  // every node compared must be a Character node
    rec.cursorA = m;
    rec.scan = hNode;
    EXPECT_FALSE(MatchWordList(*h.ctx, kListAbbreviations, 1));
    h.ctx->currentRecord = nullptr;
}

TEST(TextRuleInterpreter, CharacterClassesAndWordBreakingCommands) {
    struct Case {
        int charClass;
        int8_t ch;
        bool expected;
    };
    const Case cases[] = {
        {4, 'a', true}, {4, 'Z', true}, {4, '\'', true}, {4, '1', false}, {5, '0', true}, {5, '9', true},
        {5, 'a', false}, {6, 'q', true}, {6, 'Q', false}, {7, 'Q', true}, {7, 'q', false}, {14, 31, true},
        {14, 32, false}, {14, static_cast<int8_t>(0xE9), true}, {19, '.', true}, {19, ',', false}, {3, 'a', false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchRuleCharClass(c.charClass, c.ch), c.expected) << c.charClass << " " << int{c.ch};
    for (char letter : std::string("CFINx")) EXPECT_FALSE(IsWordBreakingCommand(letter));
    for (char letter : std::string("ViPApazf")) EXPECT_TRUE(IsWordBreakingCommand(letter));
}

TEST(TextRuleInterpreter, WaitingHandsOnOnlyLeadingCommandsAndClauseBoundaries) {
    // Emit a phoneme before the token, then wait on the token forever.
    AssembledTextRules a = AssembleTextRules({
        If(CountIs(0, 0), {Set(0, 1), Execute(), Pass(), EmitPh("x")}),
        Label("wait"), If(Advance(), {}), Jump("wait"),
    });
    ASSERT_TRUE(a.errors.empty());
    TextRuleProgram program = a.Image();
    TextRuleHarness h(&program);
    h.PutCommand('C');  // inserts a ']' before itself when executed
    h.PutText("ab");
    h.Run();
    EXPECT_EQ(h.HandedOn(true), "]{C}");  // the 'x' waits with the token
    EXPECT_EQ(h.Waiting(), "xab");
}

// The explicit-value notation after a phoneme in phoneme-input mode 1.
TEST(TextRuleInterpreter, ExplicitValuesStoreOnlyInRange) {
    struct Case {
        const char* notation;
        int arg;  // expected PipelineNode.arg of the phoneme, as a signed byte
        int value;
        bool relative;
    };
    const Case cases[] = {
        {"/120;10/", 60, 10, false},
        {"/0;5/", 1, 5, false},        // a first number written as 0 becomes 2
        {"/;7/", 0, 7, false},         // a missing first number is 0
        {"/250;10/", 0, 0, false},     // pitch out of range: nothing stored
        {"/120;61/", 0, 0, false},     // duration out of range
        {"!140;120!", 20, 20, true},
        {"!60!", -20, 0, true},        // (60 - 100) / 2, no duration
        {"!140;30!", 0, 0, true},      // duration below 40
        {"!999;50!", 0, 0, true},      // a number above 255 stops the reading
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notation);
        TextRuleHarness h;
        h.PutCommand('I', 1);
        h.PutText(std::string("dA") + c.notation + "L");
        h.PutCommand('I', 0);
        h.PutEnd();
        h.Run();
        EXPECT_EQ(h.HandedOn(), "&dAL]");
        const PipelineNode* a = nullptr;
        for (const PipelineNode* n = h.ctx->activeStart.next; n != &h.ctx->activeEnd; n = n->next)
            if (n->symbol == 'A') a = n;
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(static_cast<int8_t>(a->arg), c.arg);
        EXPECT_EQ(static_cast<int32_t>(a->value), c.value);
        EXPECT_EQ(a->RelativeValues(), c.relative);
    }
}

TEST(TextRuleInterpreter, PendingValuesPassToTheNextWordStart) {
    TextRuleHarness h;
    h.ctx->textRules.pendingValueNode.value = 9;
    h.ctx->textRules.pendingValueNode.arg = 12;
    h.ctx->textRules.pendingValueNode.flags |= 1u << 5;
    h.Read("cat");
    const PipelineNode* marker = h.ctx->activeStart.next;
    ASSERT_EQ(marker->symbol, '&');
    EXPECT_EQ(marker->value, 9u);
    EXPECT_EQ(marker->arg, 12);
    EXPECT_TRUE(marker->flags & (1u << 5));
    EXPECT_FALSE(h.ctx->textRules.pendingValueNode.flags & (1u << 5));
}

}  // namespace
