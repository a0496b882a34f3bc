// The plain feeder and the token reader road out of the TextRing, the string feeder, the reader
// flush, and the input step of the job loops.
#include "engine/runtime/input/input_feeder.h"

#include "engine/core/engine_context.h"
#include "engine/runtime/input/escape_parser.h"
#include "engine/runtime/input/input_splitter.h"
#include "engine/runtime/input/normaliser_feed.h"

namespace {

// Drives text from the TextRing into the escape parser, through the token reader when one is
// enabled and straight otherwise. A job calls BeginInputText once, then ContinueInputText
// repeatedly until InputTextConsumed holds. These steps coordinate through three context flags:
// inputComplete, textRingDrained and stage1Starved.
constexpr uint8_t kEndMarker[9] = {0x1B, '[', '0', 'i', 0x1B, '[', 'C', ' ', ' '};

bool HasReader(const EngineContext& ctx) { return ctx.readerEnabled && ctx.reader != nullptr; }

}  // namespace

void FeedText(EngineContext& ctx, bool restart) {
    if (HasReader(ctx)) {
        RunNormaliserReader(ctx, restart);
        return;
    }
    int passed = 0;
    while (passed < kFeedBatchBytes) {
        const int b = ctx.textRing.Get();
        if (b < 0) {
            // Set only when a read finds the ring empty, so a ring of exactly 400 bytes is
            // reported drained by the next call.
            ctx.textRingDrained = 1;
            break;
        }
        FeedEscapeParser(ctx, static_cast<uint8_t>(b));
        ++passed;
    }
    // Moving nothing leaves the starved flag alone, as InputTextConsumed relies on it at the end
    // of a text.
    if (passed > 0) ctx.stage1Starved = 0;
}

void FeedString(EngineContext& ctx, const char* text) {
    if (text == nullptr || text[0] == 0) return;
    for (const char* p = text; *p != 0; ++p) FeedEscapeParser(ctx, static_cast<uint8_t>(*p));
    ctx.stage1Starved = 0;
    for (uint8_t b : kEndMarker) FeedEscapeParser(ctx, b);
}

void FlushNormaliser(EngineContext& ctx) {
    if (!HasReader(ctx)) return;
    ctx.textRingDrained = 1;
    ctx.inputComplete = 1;
    // Rings are reset before the reader's flush to drop waiting text, and again afterwards to drop
    // what the flush emitted.
    ResetRings(ctx);
    FlushNormaliserReader(ctx);
    ResetRings(ctx);
    ctx.stage1Starved = 1;
}

void BeginInputText(EngineContext& ctx, const char* text, uint32_t length, uint32_t* position) {
    ctx.inputComplete = 0;
    *position = 0;
    SplitInputText(ctx, text, length, position);
    FeedText(ctx, true);
}

void ContinueInputText(EngineContext& ctx, const char* text, uint32_t length, uint32_t* position) {
    // One turn either splits or feeds, never both. The loop ends when the splitter completes the
    // text or free space falls to kSplitFreeSpace.
    if (!ctx.inputComplete && ctx.textRing.FreeSpace() > kSplitFreeSpace) {
        while (!ctx.inputComplete && ctx.textRing.FreeSpace() > kSplitFreeSpace) {
            SplitInputText(ctx, text, length, position);
        }
    } else if (ctx.stage1Starved && !ctx.textRingDrained) {
        FeedText(ctx, false);
    }
}

bool InputTextConsumed(const EngineContext& ctx) {
    return ctx.stage1Starved && ctx.textRingDrained && ctx.inputComplete;
}
