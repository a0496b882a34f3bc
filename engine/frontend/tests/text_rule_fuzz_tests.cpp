// Random text, commands and option settings through stage 2, and random byte code through the
// interpreter: no input may make it read outside the program, the pool or the window, lose
// track of its nodes or keep more than a token back. Run under the address and undefined
// behaviour sanitizers in CI.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/frontend/tests/text_rule_harness.h"
#include "engine/frontend/text_rules/text_rule_interpreter.h"
#include "engine/frontend/text_rules/text_rule_program.h"
#include "engine/core/node_pool.h"

namespace {

constexpr char kAlphabet[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789     ..,,,;:'\"!?$%&*+-=<>@/\\^_|~`#()[]{}";

// Hands everything stage 2 finished to nobody: frees it, as the later stages eventually would.
void DrainHandedOn(EngineContext& ctx) {
    StageRecord& rec = ctx.stageRecords[kTextRuleRecord];
    ctx.currentRecord = nullptr;
    PipelineNode* n = ctx.activeStart.next;
    while (n != &ctx.activeEnd && n != rec.first) {
        PipelineNode* next = n->next;
        FreeNode(ctx, n, 1);
        n = next;
    }
    StageRecord& word = ctx.stageRecords[kWordRecord];
    word.first = word.handoff = word.current = word.scan = word.last = nullptr;
}

// The active list is intact, the pool's count adds up and record 0's cursors lie in its window.
void CheckList(const EngineContext& ctx) {
    int live = 0;
    const PipelineNode* prev = &ctx.activeStart;
    for (const PipelineNode* n = ctx.activeStart.next; n != &ctx.activeEnd; n = n->next) {
        ASSERT_EQ(n->prev, prev);
        ASSERT_NE(n->Kind(), NodeKind::Free);
        ASSERT_NE(n->Kind(), NodeKind::Sentinel);
        prev = n;
        ASSERT_LE(++live, kNodePoolSize);
    }
    ASSERT_EQ(live + ctx.freeNodeCount, kNodePoolSize);
    const StageRecord& rec = ctx.stageRecords[kTextRuleRecord];
    for (const PipelineNode* cursor : {rec.handoff, rec.current, rec.scan, rec.cursorA}) {
        if (!cursor) continue;
        bool inWindow = false;
        for (const PipelineNode* n = rec.first; n && n != &ctx.activeEnd; n = n->next) {
            if (n == cursor) inWindow = true;
            if (n == rec.last) break;
        }
        ASSERT_TRUE(inWindow);
    }
}

void PutRandomCommand(TextRuleHarness& h, std::mt19937& rng) {
    static constexpr char kLetters[] = "ACINPVxiza";
    char letter = kLetters[rng() % (sizeof kLetters - 1)];
    uint32_t value = rng() & 0xFF;
    uint8_t arg = static_cast<uint8_t>(rng());
    if (letter == 'I') value = rng() % 3;
    if (letter == 'P') value = rng() % 2, arg = 0;
    if (letter == 'x') letter = 'C';  // a pipeline reset is not stage 2's to test here
    h.PutCommand(letter, value, arg);
}

TEST(TextRuleFuzz, RandomTextAndCommandsStayInsideTheWindow) {
    std::mt19937 rng(20261215);
    size_t handed = 0;
    for (int round = 0; round < 300; ++round) {
        TextRuleHarness h;
        int chunks = 1 + static_cast<int>(rng() % 12);
        for (int c = 0; c < chunks; ++c) {
            int length = static_cast<int>(rng() % 24);
            for (int i = 0; i < length; ++i) {
                uint32_t r = rng() % 100;
                if (r < 4) PutRandomCommand(h, rng);
                else if (r < 7) h.PutText(std::string(1, static_cast<char>(128 + rng() % 128)));
                else h.PutText(std::string(1, kAlphabet[rng() % (sizeof kAlphabet - 1)]));
            }
            h.Run(200);
            ASSERT_NO_FATAL_FAILURE(CheckList(*h.ctx));
            DrainHandedOn(*h.ctx);
            // One token's worth at most waits for more input.
            ASSERT_LT(h.Waiting().size(), 120u) << h.Waiting();
        }
        h.PutCommand('I', 0);
        h.PutEnd();
        h.Run(500);
        ASSERT_NO_FATAL_FAILURE(CheckList(*h.ctx));
        handed += h.HandedOn(true).size();
        EXPECT_EQ(h.Waiting(), "") << "round " << round;
        ASSERT_LE(h.ctx->textRules.callDepth, kTextRuleCallDepth);
    }
    EXPECT_GT(handed, 3000u);  // the rounds did read text
}

TEST(TextRuleFuzz, ExhaustedPoolDropsOutputWithoutHarm) {
    TextRuleHarness h;
    std::mt19937 rng(7);
    while (h.ctx->freeNodeCount > 0) h.PutText(std::string(1, "1,234 cat $5.05 USA "[rng() % 20]));
    h.Run(2000);
    ASSERT_NO_FATAL_FAILURE(CheckList(*h.ctx));
}

TEST(TextRuleFuzz, RandomByteCodeNeverReadsOutsideTheProgram) {
    std::mt19937 rng(99);
    for (int round = 0; round < 400; ++round) {
        // Exactly sized buffers, so that any read past either end is caught by the sanitizer.
        std::vector<uint8_t> code(1 + rng() % 64);
        for (uint8_t& b : code) {
            uint32_t r = rng() % 10;
            b = r < 6 ? static_cast<uint8_t>(rng() % 24) : static_cast<uint8_t>(rng());
        }
        std::vector<char> pool(rng() % 8);
        for (char& c : pool) c = static_cast<char>(rng() % 3 == 0 ? 0 : 'A' + rng() % 26);
        TextRuleProgram program{code.data(), static_cast<uint16_t>(code.size()), pool.empty() ? nullptr : pool.data(),
                                static_cast<uint16_t>(pool.size())};
        TextRuleHarness h(&program);
        for (int c = 0; c < 4; ++c) {
            h.PutText("ab1 .");
            PutRandomCommand(h, rng);
            h.Run(4);
            ASSERT_NO_FATAL_FAILURE(CheckList(*h.ctx));
            DrainHandedOn(*h.ctx);
        }
    }
}

}  // namespace
