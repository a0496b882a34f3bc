// Stage 1. Bytes are taken through the ring's look-ahead byte, at most ten per call; a call ends
// before the first byte of a new word and then appends a z node holding the ring's read index.
#include "engine/runtime/input/input_nodes.h"

#include "engine/core/node_pool.h"

namespace {

constexpr int kBytesPerCall = 10;
constexpr int kEscape = 0x1B;
constexpr uint32_t kPhonemeBracketOption = 0x20;  // A6: brackets switch phoneme input
constexpr uint32_t kTwoLetterNamesOption = 0x40;  // A7: bracketed input is two-letter names
constexpr uint32_t kBracketBlockingOptions = 0x03;  // N1, N2

// A byte of a forwarded command; a command is always forwarded whole, a missing byte reads 0.
uint8_t CommandByte(CommandRing& ring) {
    const int b = ring.Get();
    return b < 0 ? 0 : static_cast<uint8_t>(b);
}

bool AppendCommandNode(EngineContext& ctx) {
    CommandRing& ring = ctx.commandRing;
    const uint8_t letter = CommandByte(ring);
    const int count = CommandByte(ring);
    uint8_t bytes[4] = {};
    for (int i = 0; i < count; ++i) {
        const uint8_t b = CommandByte(ring);
        if (i < 4) bytes[i] = b;
    }
    PipelineNode* node = AppendInputNode(ctx, NodeKind::Command, static_cast<int8_t>(letter));
    if (!node) return false;
    FillCommandNode(*node, letter, count, bytes);
    if (count == 2 && letter != 'i') {
        const uint32_t options = uint32_t{bytes[1]} * 256 + bytes[0];
        // D and F carry the whole new bit set as A and N do.
        if (letter == 'A' || letter == 'D') ctx.stage1OptionsA = options;
        if (letter == 'N' || letter == 'F') ctx.stage1OptionsN = options;
    }
    return true;
}

bool BracketsSwitchInput(const EngineContext& ctx) {
    return (ctx.stage1OptionsA & kPhonemeBracketOption) && !(ctx.stage1OptionsN & kBracketBlockingOptions);
}

bool AppendInputModeNode(EngineContext& ctx, uint32_t mode) {
    PipelineNode* node = AppendInputNode(ctx, NodeKind::Command, 'I');
    if (!node) return false;
    node->value = mode;
    return true;
}

// The nodes of one byte taken from the look-ahead.
bool AppendNodesForByte(EngineContext& ctx, uint8_t b) {
    if (b == kEscape) return AppendCommandNode(ctx);
    if (b == '[' && BracketsSwitchInput(ctx))
        return AppendInputModeNode(ctx, (ctx.stage1OptionsA & kTwoLetterNamesOption) ? 2 : 1);
    if (b == ']' && BracketsSwitchInput(ctx)) return AppendInputModeNode(ctx, 0);
    return AppendInputNode(ctx, NodeKind::Character, static_cast<int8_t>(b)) != nullptr;
}

}  // namespace

void FillCommandNode(PipelineNode& node, uint8_t letter, int count, const uint8_t (&bytes)[4]) {
    if (letter == 'i') {
        node.value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                     uint32_t{bytes[3]} << 24;
    } else if (count == 1) {
        node.value = bytes[0];
    } else if (count == 2) {
        node.value = bytes[0];
        node.arg = bytes[1];
    } else if (count >= 3) {
        const uint8_t tone = bytes[0];
        node.SetStress(tone & 3u);
        node.SetStressedSyllable((tone & 4u) != 0);
        node.SetMark((tone & 8u) != 0);
        node.value = bytes[1];
        node.arg = bytes[2];
    }
}

bool BuildInputNodes(EngineContext& ctx) {
    CommandRing& ring = ctx.commandRing;
    if (ring.lookAhead == -1) {
        ring.lookAhead = ring.Get();
        if (ring.lookAhead == -1) return false;
    }
    bool made = false;
    bool blankSeen = false;
    for (int taken = 0; taken < kBytesPerCall; ++taken) {
        const uint8_t b = static_cast<uint8_t>(ring.lookAhead);
        if (b == ' ') {
            blankSeen = true;
        } else if (blankSeen) {
            // The first byte of a new word waits in the look-ahead; record how far the ring is read.
            PipelineNode* z = AppendInputNode(ctx, NodeKind::Command, 'z');
            if (!z) return made;
            z->value = ring.read;
            return true;
        }
        // A byte makes one node and may be followed by a z node: without room for both, stop
        // here and take the byte next time.
        if (ctx.freeNodeCount < 2) return made;
        if (AppendNodesForByte(ctx, b)) made = true;
        ring.lookAhead = ring.Get();
        if (ring.lookAhead == -1) return true;
    }
    return true;
}
