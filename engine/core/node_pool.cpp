// The node pool and the list operations: a first-in, first-out free list of the 618 nodes, the
// active list in text order, and the stage windows through which each stage sees its part of the
// list and hands finished nodes to the next stage.
#include "engine/core/node_pool.h"

#include "engine/core/command_executor.h"

namespace {

// Covers the six kinds with a non-zero mask bit, commands included, so BeginStageWindow stops at a
// command instead of executing it and leaves that to DrainCommands. Free and Sentinel nodes have
// mask 0 and match no stage.
constexpr uint32_t kDrainKindMask = 0x3F;

bool IsSentinel(const PipelineNode* node) { return node->Kind() == NodeKind::Sentinel; }

bool InMask(const PipelineNode* node, uint32_t mask) { return (node->KindMaskBit() & mask) != 0; }

// The outer links, head.prev and tail.next, stay null. With a sentinel at each end, linking and
// unlinking a real node needs no check for the end of the list.
void MakeSentinelPair(PipelineNode& head, PipelineNode& tail) {
    head = PipelineNode{};
    tail = PipelineNode{};
    head.SetKind(NodeKind::Sentinel);
    tail.SetKind(NodeKind::Sentinel);
    head.next = &tail;
    tail.prev = &head;
}

void EmptyWindow(StageRecord& rec) {
    rec.first = rec.handoff = rec.current = rec.scan = rec.last = nullptr;
    rec.cursorA = rec.cursorB = nullptr;
}

void CopySettings(StageRecord& rec, const VoiceSettings& vs) {
    rec.inputMode = vs.inputMode;
    rec.phraseBoundary = vs.phraseBoundary;
    rec.speedIndex = vs.speedIndex;
    rec.pitch = vs.pitch;
    rec.attenuation = vs.attenuation;
    rec.skimLevel = vs.skimLevel;
    rec.optionsN = vs.optionsN;
    rec.optionsA = vs.optionsA;
    rec.voice = vs.voice;
    rec.savedSpeedIndex = -1;
}

// Valid only for a record inside ctx.stageRecords, since the index comes from pointer subtraction.
int RecordIndex(const EngineContext& ctx, const StageRecord* rec) {
    return static_cast<int>(rec - ctx.stageRecords);
}

}  // namespace

void InitNodePool(EngineContext& ctx) {
    ctx.currentRecord = nullptr;
    ctx.freeNodeCount = kNodePoolSize;
    MakeSentinelPair(ctx.freeHead, ctx.freeTail);
    MakeSentinelPair(ctx.activeStart, ctx.activeEnd);
    for (PipelineNode& node : ctx.nodes) {
        node = PipelineNode{};
        // Adding at the tail keeps array order, so the first allocation takes nodes[0]. The free
        // sentinels must already be paired here.
        LinkNodeBefore(&node, &ctx.freeTail);
    }
    for (StageRecord& rec : ctx.stageRecords) {
        EmptyWindow(rec);
        CopySettings(rec, ctx.voiceSettings);
    }
}

// The node must be in no list, because its old links are overwritten without repair. The place
// must have a predecessor, so a head sentinel cannot be passed.
void LinkNodeBefore(PipelineNode* node, PipelineNode* where) {
    PipelineNode* before = where->prev;
    node->prev = before;
    node->next = where;
    before->next = node;
    where->prev = node;
}

void UnlinkNode(PipelineNode* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = node->prev = nullptr;
}

// Takes the oldest free node and puts it right after or right before the given node. With an empty
// pool it returns before changing anything, so the caller can simply retry.
PipelineNode* AllocNode(EngineContext& ctx, PipelineNode* where, int after, NodeKind kind, int8_t symbol) {
    PipelineNode* node = ctx.freeHead.next;
    if (node == &ctx.freeTail) return nullptr;
    UnlinkNode(node);
    --ctx.freeNodeCount;
    LinkNodeBefore(node, after ? where->next : where);
    // A reused node starts clean: nothing of what it carried before survives.
    node->flags = static_cast<uint32_t>(kind);
    node->symbol = symbol;
    node->value = 0;
    node->releaseFrames = 0;
    node->caseMark = 0;
    node->arg = 0;
    node->vowelIndex = 0;
    node->origSymbol = 0;
    node->wordClass = 0;
    node->voiceQualityMode = 0;
    if (StageRecord* rec = ctx.currentRecord) {
        // Growing at an edge moves the window's edge too. When handoff equals first, a node
        // inserted before it becomes the new first but lies ahead of handoff, so EndStageWindow
        // hands it on as finished.
        if (after && where == rec->last) rec->last = node;
        if (!after && where == rec->first) rec->first = node;
    }
    return node;
}

PipelineNode* AppendInputNode(EngineContext& ctx, NodeKind kind, int8_t symbol) {
    StageRecord* saved = ctx.currentRecord;
    // With no current record, AllocNode adjusts no window; the text rule record is updated by hand
    // below.
    ctx.currentRecord = nullptr;
    PipelineNode* node = AllocNode(ctx, &ctx.activeEnd, 0, kind, symbol);
    ctx.currentRecord = saved;
    if (!node) return nullptr;
    StageRecord& rec = ctx.stageRecords[kTextRuleRecord];
    rec.last = node;
    // A null pointer means the stage had used up its input, so it starts at this node; a set
    // pointer keeps its place. Appending A and then B to an empty window leaves first at A and
    // last at B.
    if (!rec.scan) rec.scan = node;
    if (!rec.current) rec.current = node;
    if (!rec.handoff) rec.handoff = node;
    if (!rec.first) rec.first = node;
    return node;
}

// Returns the neighbour on the chosen side, or null if that lies outside the window or is a
// sentinel. It is read first because unlinking clears the links. Only first and last are
// corrected: a caller that frees the node under handoff, current, scan or a cursor must move that
// pointer itself.
PipelineNode* FreeNode(EngineContext& ctx, PipelineNode* node, int returnNext) {
    PipelineNode* result = returnNext ? node->next : node->prev;
    if (result && IsSentinel(result)) result = nullptr;
    if (StageRecord* rec = ctx.currentRecord) {
        if (node == rec->last) {
            if (node == rec->first) {
                rec->first = rec->last = nullptr;
                result = nullptr;
            } else {
                rec->last = node->prev;
                if (returnNext) result = nullptr;
            }
        } else if (node == rec->first) {
            rec->first = node->next;
            if (!returnNext) result = nullptr;
        }
    }
    UnlinkNode(node);
    LinkNodeBefore(node, &ctx.freeTail);
    node->SetKind(NodeKind::Free);
    ++ctx.freeNodeCount;
    return result;
}

// The window's last node ends the walk even where the list goes on, which keeps a stage out of
// nodes not yet handed to it. Without a current record only the sentinels bound the walk.
PipelineNode* NextNode(const EngineContext& ctx, const PipelineNode* node) {
    if (ctx.currentRecord && node == ctx.currentRecord->last) return nullptr;
    PipelineNode* next = node->next;
    return (next && !IsSentinel(next)) ? next : nullptr;
}

PipelineNode* PrevNode(const EngineContext& ctx, const PipelineNode* node) {
    if (ctx.currentRecord && node == ctx.currentRecord->first) return nullptr;
    PipelineNode* prev = node->prev;
    return (prev && !IsSentinel(prev)) ? prev : nullptr;
}

bool BeginStageWindow(EngineContext& ctx, StageRecord& record) {
    ctx.currentRecord = &record;
    while (record.scan && !InMask(record.scan, record.kindMask)) record.scan = NextNode(ctx, record.scan);
    while (record.current && !InMask(record.current, record.kindMask)) {
        // A refused command stays at current, so the next call tries it again and nothing behind
        // it is passed.
        if (ExecuteCommandNode(ctx, record.current) == 0) break;
        PipelineNode* old = record.current;
        record.current = NextNode(ctx, old);
        // If nothing unfinished lies before the command, handoff moves along and the command goes
        // on to the next stage. Otherwise handoff stays at the earlier unfinished node.
        if (record.handoff == old) record.handoff = record.current;
    }
    return record.scan != nullptr;
}

// Hands on the nodes from first up to, but not including, handoff; a null handoff means the whole
// window. With A B C D and handoff at C, the next record's last becomes B, its null pointers
// become A, and this window now starts at C.
bool EndStageWindow(EngineContext& ctx) {
    StageRecord* rec = ctx.currentRecord;
    ctx.currentRecord = nullptr;
    if (!rec || !rec->first || rec->handoff == rec->first) return false;
    const int index = RecordIndex(ctx, rec);
    if (index < kDrainRecord) {
        PipelineNode* lastHanded = rec->handoff ? rec->handoff->prev : rec->last;
        StageRecord& next = ctx.stageRecords[index + 1];
        next.last = lastHanded;
        if (!next.scan) next.scan = rec->first;
        if (!next.current) next.current = rec->first;
        if (!next.handoff) next.handoff = rec->first;
        if (!next.first) next.first = rec->first;
    } else {
        // The drain's finished nodes go back to the pool; FreeNode keeps the window consistent.
        ctx.currentRecord = rec;
        while (rec->first && rec->first != rec->handoff) FreeNode(ctx, rec->first, 1);
        ctx.currentRecord = nullptr;
    }
    rec->first = rec->handoff;
    // The null pointers matter later: they tell the next hand-over or AppendInputNode to start
    // this stage at the first new node.
    if (!rec->handoff) rec->first = rec->current = rec->scan = rec->last = nullptr;
    return true;
}

void ResetDrainStage(EngineContext& ctx) { ctx.stageRecords[kDrainRecord].kindMask = kDrainKindMask; }
