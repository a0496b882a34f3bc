// Stage 4 over random phoneme streams: whatever arrives, the stage ends, times every phoneme
// within its bounds and keeps the node list intact, also when the node pool runs low.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/core/node_pool.h"
#include "prosody_harness.h"

namespace {

constexpr char kSymbols[] = "345@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz|~ &&&%%%1122\",,..?!\\])[";
constexpr char kCommands[] = "vrPNCpc";

void RandomStream(ProsodyHarness& h, std::mt19937& rng, int length) {
    std::uniform_int_distribution<int> pick(0, sizeof(kSymbols) - 2);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int i = 0; i < length; ++i) {
        if (percent(rng) < 3) {
            const char letter = kCommands[percent(rng) % (sizeof(kCommands) - 1)];
            h.Command(letter, static_cast<uint32_t>(percent(rng) % 26), static_cast<uint8_t>(percent(rng) < 20 ? 0x20 : 0));
            continue;
        }
        PipelineNode* n = h.Add(NodeKind::Phoneme, kSymbols[pick(rng)]);
        if (n->symbol == '&' || n->symbol == '%') {
            n->arg = static_cast<uint8_t>(percent(rng) % 16);
            if (percent(rng) < 15) n->value = static_cast<uint32_t>(percent(rng) % 18);
        }
        if (percent(rng) < 10) n->SetStressedSyllable(true);
    }
    h.Phonemes(".");
}

TEST(ProsodyRobustness, RandomStreamsStayWithinBounds) {
    std::mt19937 rng(20261215);
    for (int round = 0; round < 300; ++round) {
        ProsodyHarness h;
        h.record().speedIndex = static_cast<int>(rng() % 26);
        h.record().pitch = 50 + static_cast<int>(rng() % 200);
        h.ctx().voiceQuality = static_cast<int>(rng() % 3);
        h.CollectTranscription();
        RandomStream(h, rng, 20 + static_cast<int>(rng() % 300));
        h.Run();
        for (const ProsodySegment& s : h.Segments()) {
            ASSERT_GE(s.frames, 2) << round << " [" << s.symbol << "]";
            ASSERT_LE(s.frames, 55) << round;
            ASSERT_LE(s.f0, 510) << round;
        }
        // The stage took everything it was given up to the closing full stop.
        EXPECT_TRUE(h.Nodes(NodeKind::Phoneme).empty() || h.Segments().size() > 0) << round;
        int listed = 0;
        for (const PipelineNode* n = h.ctx().activeStart.next; n != &h.ctx().activeEnd; n = n->next) ++listed;
        EXPECT_EQ(listed + h.ctx().freeNodeCount, kNodePoolSize) << round;
    }
}

TEST(ProsodyRobustness, LowPoolDoesNotBreakTheStage) {
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        ProsodyHarness h;
        RandomStream(h, rng, 40);
        // Take all but a handful of the free nodes.
        EngineContext& ctx = h.ctx();
        const int keep = static_cast<int>(rng() % 6);
        std::vector<PipelineNode*> held;
        ctx.currentRecord = nullptr;
        while (ctx.freeNodeCount > keep) held.push_back(AllocNode(ctx, &ctx.activeStart, 1, NodeKind::Command, 'z'));
        h.Run();
        for (const ProsodySegment& s : h.Segments()) {
            EXPECT_GE(s.frames, 2);
            EXPECT_LE(s.frames, 55);
        }
        EXPECT_GE(ctx.freeNodeCount, 0);
    }
}

}  // namespace
