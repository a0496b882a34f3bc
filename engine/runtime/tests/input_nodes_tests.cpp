// Stage 1: nodes from CommandRing bytes, the ten-byte calls, the z nodes after blanks, forwarded
// commands, the bracket switches, and text from the escape parser all the way to nodes.
#include <gtest/gtest.h>

#include "engine/runtime/input/escape_parser.h"
#include "engine/runtime/input/input_nodes.h"
#include "engine/core/tests/pipeline_test_helpers.h"

namespace {

// Each test fills the CommandRing of a fresh context, directly through PutText and PutCommand or
// by way of the escape parser, and lets BuildInputNodes turn the bytes into nodes. Its false
// return means nothing was left to build, which is what ends the drain loops. Nodes pile up in the
// active list from call to call, so a later expected string repeats the earlier nodes.
const PipelineNode* LastNode(const EngineContext& ctx) { return ctx.activeEnd.prev; }

TEST(InputNodes, AWordEndsTheCallWithAPositionNode) {
    auto ctx = NewResetContext();
    PutText(*ctx, "ab  cd");
    EXPECT_TRUE(BuildInputNodes(*ctx));
    EXPECT_EQ(DescribeNodes(*ctx), "ab  <z>");
    EXPECT_EQ(LastNode(*ctx)->value, 5u);  // just past the c, which waits in the look-ahead
    EXPECT_EQ(ctx->commandRing.lookAhead, 'c');
    EXPECT_TRUE(BuildInputNodes(*ctx));
    EXPECT_EQ(DescribeNodes(*ctx), "ab  <z>cd");
    // The second call starts with the held c, takes d and finds the ring empty; -1 means no byte
    // is held.
    EXPECT_EQ(ctx->commandRing.lookAhead, -1);
}

TEST(InputNodes, TenBytesPerCall) {
    auto ctx = NewResetContext();
    PutText(*ctx, "abcdefghijkl");
    EXPECT_TRUE(BuildInputNodes(*ctx));
    EXPECT_EQ(DescribeNodes(*ctx), "abcdefghij");
    // Ten bytes became nodes and the eleventh was already read, so it must be held for the next
    // call or it would be lost.
    EXPECT_EQ(ctx->commandRing.lookAhead, 'k');
    EXPECT_TRUE(BuildInputNodes(*ctx));
    EXPECT_EQ(DescribeNodes(*ctx), "abcdefghijkl");
    EXPECT_FALSE(BuildInputNodes(*ctx));
    EXPECT_EQ(ctx->commandRing.lookAhead, -1);
}

TEST(InputNodes, EmptyRingMakesNothing) {
    auto ctx = NewResetContext();
    EXPECT_FALSE(BuildInputNodes(*ctx));
    EXPECT_EQ(ctx->commandRing.lookAhead, -1);
    EXPECT_EQ(ctx->freeNodeCount, kNodePoolSize);
}

TEST(InputNodes, ForwardedCommandsBecomeCommandNodes) {
    auto ctx = NewResetContext();
    PutCommand(*ctx, 'i', {1, 2, 3, 4});
    PutCommand(*ctx, 'p', {200});
    PutCommand(*ctx, 'f', {3, 13});
    PutCommand(*ctx, 't', {9, 40, 120});
    PutCommand(*ctx, 'C', {});
    while (BuildInputNodes(*ctx)) {}
    ASSERT_EQ(DescribeNodes(*ctx), "<i><p><f><t><C>");
    const PipelineNode* n = ctx->activeStart.next;
    // Four parameter bytes are joined lowest first: 1 + 512 + 196608 + 67108864 = 67305985.
    EXPECT_EQ(n->value, 1u + 2u * 256 + 3u * 65536 + 4u * 16777216);
    EXPECT_EQ(n->arg, 0);
    n = n->next;
    EXPECT_EQ(n->value, 200u);
    n = n->next;
    // Here the two bytes are not joined: the first goes to value, the second to arg.
    EXPECT_EQ(n->value, 3u);
    EXPECT_EQ(n->arg, 13);
    n = n->next;  // tone 9 = 0b1001
    EXPECT_EQ(n->Stress(), 1u);
    EXPECT_FALSE(n->StressedSyllable());
    EXPECT_TRUE(n->Mark());
    EXPECT_EQ(n->value, 40u);
    EXPECT_EQ(n->arg, 120);
    n = n->next;
    EXPECT_EQ(n->value, 0u);
}

TEST(InputNodes, BracketsSwitchPhonemeInputOnlyWhenTheOptionsSaySo) {
    auto ctx = NewResetContext();
    PutText(*ctx, "[x]");
    while (BuildInputNodes(*ctx)) {}
    EXPECT_EQ(DescribeNodes(*ctx), "[x]");  // defaults: A7 set, A6 not

    // The reset also empties the node list, so the next description starts at <A> without the
    // earlier "[x]".
    ResetVoiceDefaults(*ctx);
    PutCommand(*ctx, 'A', {0x61, 0x00});  // options 1, 6 and 7
    PutText(*ctx, "[x]");
    while (BuildInputNodes(*ctx)) {}
    EXPECT_EQ(ctx->stage1OptionsA, 0x61u);
    ASSERT_EQ(DescribeNodes(*ctx), "<A><I>x<I>");
    // With option 7 set the opening bracket gives value 2; the closing one gives 0.
    EXPECT_EQ(ctx->activeStart.next->next->value, 2u);
    EXPECT_EQ(LastNode(*ctx)->value, 0u);

    PutCommand(*ctx, 'A', {0x21, 0x00});  // without option 7: one-character codes
    PutText(*ctx, "[");
    // The bytes join to 0x17C1, whose lowest bit is option 1.
    PutCommand(*ctx, 'N', {0xC1, 0x17});  // option 1 blocks the switch
    PutText(*ctx, "]");
    while (BuildInputNodes(*ctx)) {}
    EXPECT_EQ(DescribeNodes(*ctx), "<A><I>x<I><A><I><N>]");
    // Two steps back from "]" over <N> is the <I> of the last "[", now 1 because 0x21 lacks option
    // 7.
    EXPECT_EQ(LastNode(*ctx)->prev->prev->value, 1u);
    EXPECT_EQ(ctx->stage1OptionsN, 0x17C1u);
}

TEST(InputNodes, ClearedOptionsFromTheParserEndTheBracketSwitch) {
    auto ctx = NewResetContext();
    for (char c : std::string("\x1b[6A[x]\x1b[6D[y]")) FeedEscapeParser(*ctx, static_cast<uint8_t>(c));
    while (BuildInputNodes(*ctx)) {}
    // Option 6 is bit 0x20; with it cleared, 0x41 leaves options 1 and 7.
    EXPECT_EQ(ctx->stage1OptionsA, 0x41u);
    const std::string nodes = DescribeNodes(*ctx);
    EXPECT_EQ(nodes.substr(nodes.size() - 3), "[y]");
    EXPECT_EQ(nodes.find("[x]"), std::string::npos);
}

TEST(InputNodes, TextThroughTheParserReachesStageOne) {
    auto ctx = NewResetContext();
    for (char c : std::string("hi \x1b[7i\x1b[200pyo")) FeedEscapeParser(*ctx, static_cast<uint8_t>(c));
    while (BuildInputNodes(*ctx)) {}
    ASSERT_EQ(DescribeNodes(*ctx), "hi <z><i><p>yo");
    // Five steps from the list head: h, i, blank, z, then the index command.
    const PipelineNode* i = ctx->activeStart.next->next->next->next->next;
    EXPECT_EQ(i->value, 7u);
    EXPECT_EQ(i->next->value, 200u);
}

}  // namespace
