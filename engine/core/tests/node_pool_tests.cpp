// The node pool and the window operations: allocation order and reuse, clean reused nodes, the
// window edges of FreeNode, NextNode and PrevNode, and the hand-over between records.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/node_pool.h"
#include "engine/core/tests/pipeline_test_helpers.h"

namespace {

// A window on record `index` over `count` fresh character nodes "a", "b", ...
std::vector<PipelineNode*> MakeWindow(EngineContext& ctx, int index, int count) {
    std::vector<PipelineNode*> nodes;
    // A third argument of 0 inserts before the given node, so inserting before the end sentinel
    // appends.
    for (int i = 0; i < count; ++i) nodes.push_back(AllocNode(ctx, &ctx.activeEnd, 0, NodeKind::Character, static_cast<int8_t>('a' + i)));
    StageRecord& rec = ctx.stageRecords[index];
    // The count must be at least 1, since front() and back() need a node. With handoff equal to
    // first, nothing counts as finished yet.
    rec.first = rec.handoff = rec.current = rec.scan = nodes.front();
    rec.last = nodes.back();
    return nodes;
}

TEST(NodePool, AllocatesInArrayOrderAndReusesFirstFreedFirst) {
    auto ctx = NewResetContext();
    // Using up the whole pool proves the order node by node and leaves it empty for the checks
    // below.
    for (int i = 0; i < kNodePoolSize; ++i) {
        PipelineNode* node = AllocNode(*ctx, &ctx->activeEnd, 0, NodeKind::Character, 'x');
        ASSERT_EQ(node, &ctx->nodes[i]);
    }
    EXPECT_EQ(ctx->freeNodeCount, 0);
    // An empty pool gives null and leaves the count at 0.
    EXPECT_EQ(AllocNode(*ctx, &ctx->activeEnd, 0, NodeKind::Character, 'x'), nullptr);
    EXPECT_EQ(ctx->freeNodeCount, 0);

    FreeNode(*ctx, &ctx->nodes[5], 1);
    FreeNode(*ctx, &ctx->nodes[2], 1);
    EXPECT_EQ(ctx->freeNodeCount, 2);
    // Free nodes form a queue: node 5 was freed before node 2, so it comes back first although its
    // index is higher.
    EXPECT_EQ(AllocNode(*ctx, &ctx->activeEnd, 0, NodeKind::Letter, 'y'), &ctx->nodes[5]);
    EXPECT_EQ(AllocNode(*ctx, &ctx->activeEnd, 0, NodeKind::Letter, 'y'), &ctx->nodes[2]);
    EXPECT_EQ(ctx->activeEnd.prev, &ctx->nodes[2]);
}

TEST(NodePool, ReusedNodeCarriesNothingOver) {
    auto ctx = NewResetContext();
    PipelineNode* node = AllocNode(*ctx, &ctx->activeEnd, 0, NodeKind::Phoneme, 'a');
    // The kind is stored in the low bits of flags, so the other bits are filled with leftovers
    // that must vanish on reuse.
    node->flags = 0xFFFFFFF3u;
    node->value = 9;
    node->releaseFrames = 4;
    node->caseMark = node->arg = node->vowelIndex = node->origSymbol = node->wordClass = node->voiceQualityMode = 7;
    // The rest of the pool is used up first. Otherwise the queue would hand out other nodes before
    // the freed one.
    for (int i = 1; i < kNodePoolSize; ++i) AllocNode(*ctx, &ctx->activeEnd, 0, NodeKind::Character, 'x');
    FreeNode(*ctx, node, 1);
    ASSERT_EQ(AllocNode(*ctx, &ctx->activeEnd, 0, NodeKind::Segment, 'b'), node);
    // Equality with the bare kind shows that no other flag bit survived.
    EXPECT_EQ(node->flags, static_cast<uint32_t>(NodeKind::Segment));
    EXPECT_EQ(node->symbol, 'b');
    // The fields are joined with OR, so the result is 0 only if every one of them is 0.
    EXPECT_EQ(node->value | node->releaseFrames | node->caseMark | node->arg | node->vowelIndex | node->origSymbol |
                  node->wordClass | node->voiceQualityMode,
              0u);
}

TEST(NodePool, InsertingAtAWindowEdgeMovesTheEdge) {
    auto ctx = NewResetContext();
    auto nodes = MakeWindow(*ctx, kWordRecord, 2);
    StageRecord& rec = ctx->stageRecords[kWordRecord];
    // AllocNode and FreeNode adjust the edges of the current record, so it must be set before they
    // are called.
    ctx->currentRecord = &rec;
    // Inserting after the last node makes the new node last, and inserting before the first makes
    // it first. The third insertion lies between two nodes and moves neither edge.
    PipelineNode* after = AllocNode(*ctx, nodes[1], 1, NodeKind::Phoneme, 'z');
    PipelineNode* before = AllocNode(*ctx, nodes[0], 0, NodeKind::Phoneme, 'y');
    PipelineNode* inside = AllocNode(*ctx, nodes[1], 0, NodeKind::Phoneme, 'm');
    EXPECT_EQ(rec.last, after);
    EXPECT_EQ(rec.first, before);
    EXPECT_EQ(DescribeNodes(*ctx), "{y}a{m}b{z}");
    EXPECT_EQ(inside->prev, nodes[0]);
}

TEST(NodePool, FreeNodeAtTheWindowEdges) {
    auto ctx = NewResetContext();
    {
        auto nodes = MakeWindow(*ctx, kWordRecord, 1);
        StageRecord& rec = ctx->stageRecords[kWordRecord];
        ctx->currentRecord = &rec;
        // Freeing the only node empties the window, so both edges become null instead of pointing
        // at a free node.
        EXPECT_EQ(FreeNode(*ctx, nodes[0], 1), nullptr);
        EXPECT_EQ(rec.first, nullptr);
        EXPECT_EQ(rec.last, nullptr);
        EXPECT_EQ(nodes[0]->Kind(), NodeKind::Free);
    }
    // The full reset returns all nodes to the pool, so the count checked below starts from the
    // full size.
    ResetPipeline(*ctx, 1);
    auto nodes = MakeWindow(*ctx, kWordRecord, 4);
    StageRecord& rec = ctx->stageRecords[kWordRecord];
    ctx->currentRecord = &rec;
    EXPECT_EQ(FreeNode(*ctx, nodes[3], 1), nullptr);  // last: a forward return would leave
    EXPECT_EQ(rec.last, nodes[2]);
    EXPECT_EQ(FreeNode(*ctx, nodes[0], 0), nullptr);  // first: a backward return would leave
    EXPECT_EQ(rec.first, nodes[1]);
    // The window is now b and c. Freeing b with a forward return gives c, which is still inside.
    EXPECT_EQ(FreeNode(*ctx, nodes[1], 1), nodes[2]);
    // Four nodes were taken and three freed.
    EXPECT_EQ(ctx->freeNodeCount, kNodePoolSize - 1);
    EXPECT_EQ(DescribeNodes(*ctx), "c");
}

TEST(NodePool, NextAndPrevStopAtTheWindowAndTheListEnds) {
    auto ctx = NewResetContext();
    auto nodes = MakeWindow(*ctx, kWordRecord, 3);
    StageRecord& rec = ctx->stageRecords[kWordRecord];
    // Node a stays in the active list but now lies outside the window, which tells the window
    // limit from the list limit.
    rec.first = nodes[1];
    ctx->currentRecord = &rec;
    EXPECT_EQ(NextNode(*ctx, nodes[1]), nodes[2]);
    EXPECT_EQ(NextNode(*ctx, nodes[2]), nullptr);
    EXPECT_EQ(PrevNode(*ctx, nodes[1]), nullptr);
    // Without a current record only the list ends limit the walk, so a can be reached from b
    // again.
    ctx->currentRecord = nullptr;
    EXPECT_EQ(PrevNode(*ctx, nodes[1]), nodes[0]);
    EXPECT_EQ(PrevNode(*ctx, nodes[0]), nullptr);  // never a sentinel
    EXPECT_EQ(NextNode(*ctx, nodes[2]), nullptr);
}

TEST(NodePool, AppendInputNodeExtendsTheFirstRecord) {
    auto ctx = NewResetContext();
    PipelineNode* a = AppendInputNode(*ctx, NodeKind::Character, 'a');
    PipelineNode* b = AppendInputNode(*ctx, NodeKind::Character, 'b');
    const StageRecord& rec = ctx->stageRecords[kTextRuleRecord];
    EXPECT_EQ(rec.first, a);
    // The first node sets all five pointers of the empty record. The second moves only last, so
    // the stage's position stays put.
    EXPECT_EQ(rec.handoff, a);
    EXPECT_EQ(rec.current, a);
    EXPECT_EQ(rec.scan, a);
    EXPECT_EQ(rec.last, b);
    EXPECT_EQ(DescribeNodes(*ctx), "ab");
}

TEST(NodePool, BeginStageWindowExecutesCommandsThatAreNotTheStagesOwn) {
    auto ctx = NewResetContext();
    PipelineNode* v = AppendInputNode(*ctx, NodeKind::Command, 'V');
    v->value = 5;
    PipelineNode* p = AppendInputNode(*ctx, NodeKind::Command, 'p');
    p->value = 100;
    StageRecord& word = ctx->stageRecords[kWordRecord];
    // The nodes are put straight into the word record, so the test does not depend on the stage
    // before it.
    word.first = word.handoff = word.current = word.scan = v;
    word.last = p;

    // Both nodes are commands, which the word stage does not handle. They are executed and passed,
    // and null positions mean the window is finished.
    EXPECT_FALSE(BeginStageWindow(*ctx, word));
    EXPECT_EQ(word.current, nullptr);
    EXPECT_EQ(word.handoff, nullptr);
    EXPECT_EQ(word.scan, nullptr);
    EXPECT_EQ(word.voice, 5);
    // The argument 100 arrives as pitch 200. Both commands change this record's settings as they
    // are passed.
    EXPECT_EQ(word.pitch, 200);
    EXPECT_TRUE(EndStageWindow(*ctx));
    EXPECT_EQ(word.first, nullptr);
    // Executed commands are not freed. They move on with the text, so the next record receives v
    // to p in order.
    EXPECT_EQ(ctx->stageRecords[kProsodyRecord].first, v);
    EXPECT_EQ(ctx->stageRecords[kProsodyRecord].last, p);
    EXPECT_EQ(ctx->currentRecord, nullptr);
}

TEST(NodePool, BeginStageWindowStopsAtTheFirstNodeOfItsKinds) {
    auto ctx = NewResetContext();
    PipelineNode* c = AppendInputNode(*ctx, NodeKind::Character, 'c');
    PipelineNode* cmd = AppendInputNode(*ctx, NodeKind::Command, 'v');
    cmd->value = 20;
    PipelineNode* letter = AppendInputNode(*ctx, NodeKind::Letter, 'L');
    StageRecord& word = ctx->stageRecords[kWordRecord];
    word.first = word.handoff = word.current = word.scan = c;
    word.last = letter;
    // The character is not of the word stage's kinds and is passed over, the command is executed,
    // and the walk stops at the letter. The handoff stands there too, so c and the command are
    // already finished.
    EXPECT_TRUE(BeginStageWindow(*ctx, word));
    EXPECT_EQ(word.scan, letter);
    EXPECT_EQ(word.current, letter);
    EXPECT_EQ(word.handoff, letter);
    EXPECT_EQ(word.speedIndex, 20);
    EndStageWindow(*ctx);
}

TEST(NodePool, EndStageWindowHandsTheFinishedRangeOn) {
    auto ctx = NewResetContext();
    auto nodes = MakeWindow(*ctx, kTextRuleRecord, 4);
    StageRecord& rules = ctx->stageRecords[kTextRuleRecord];
    ctx->currentRecord = &rules;
    // Nothing is finished, so nothing moves and the result is false.
    EXPECT_FALSE(EndStageWindow(*ctx));  // handoff is still first
    // EndStageWindow clears the current record, so it has to be set again before each further
    // call.
    ctx->currentRecord = &rules;
    rules.handoff = nodes[2];
    // With the handoff at c, the word record gets a and b and this record keeps c and d. The
    // receiver was empty, so its position starts at a.
    EXPECT_TRUE(EndStageWindow(*ctx));
    const StageRecord& word = ctx->stageRecords[kWordRecord];
    EXPECT_EQ(word.first, nodes[0]);
    EXPECT_EQ(word.current, nodes[0]);
    EXPECT_EQ(word.last, nodes[1]);
    EXPECT_EQ(rules.first, nodes[2]);
    EXPECT_EQ(rules.last, nodes[3]);
}

TEST(NodePool, DrainFreesExactlyTheNodesBeforeHandoff) {
    auto ctx = NewResetContext();
    auto nodes = MakeWindow(*ctx, kDrainRecord, 5);
    const int32_t before = ctx->freeNodeCount;
    StageRecord& drain = ctx->stageRecords[kDrainRecord];
    ctx->currentRecord = &drain;
    // The drain is the last record, so its finished nodes go back to the pool: a, b and c are
    // freed, d and e stay.
    drain.handoff = drain.current = drain.scan = nodes[3];
    EXPECT_TRUE(EndStageWindow(*ctx));
    EXPECT_EQ(ctx->freeNodeCount, before + 3);
    EXPECT_EQ(DescribeNodes(*ctx), "de");
    EXPECT_EQ(drain.first, nodes[3]);
    EXPECT_EQ(drain.last, nodes[4]);

    ctx->currentRecord = &drain;
    // A null handoff means the whole window is finished, so the remaining two nodes are freed and
    // the pool is full again.
    drain.handoff = drain.current = drain.scan = nullptr;
    EXPECT_TRUE(EndStageWindow(*ctx));
    EXPECT_EQ(ctx->freeNodeCount, kNodePoolSize);
    EXPECT_EQ(drain.first, nullptr);
    EXPECT_EQ(drain.last, nullptr);
}

}  // namespace
