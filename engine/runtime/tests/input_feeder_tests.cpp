// Input feeder and the job loops' input step: the plain feeder's portions and flags, the string
// feeder, and a long text that must reach the CommandRing whole through splitter, feeder and
// parser.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/runtime/stage_table.h"
#include "engine/core/engine_context.h"
#include "engine/runtime/input/input_feeder.h"
#include "engine/runtime/input/input_nodes.h"
#include "engine/core/node_pool.h"
#include "platform/gcc_false_positive.h"

namespace {

// The end marker as the parser forwards it: index marker 0, clause command, two blanks.
const std::string kForwardedEndMarker = std::string("\x1bi\x01") + '\0' + "\x1b" "C" + '\0' + "  ";

std::string DrainCommandRing(EngineContext& ctx) {
    std::string out;
    for (int b = ctx.commandRing.Get(); b >= 0; b = ctx.commandRing.Get()) out.push_back(static_cast<char>(b));
    return out;
}

TEST(InputFeeder, PlainFeederMovesAtMost400Bytes) {
    auto ctx = std::make_unique<EngineContext>(EngineStages());
    for (int i = 0; i < 1000; ++i) ctx->textRing.Put('a');
    ctx->textRingDrained = 0;
    ctx->stage1Starved = 1;
    FeedText(*ctx, true);
    EXPECT_EQ(DrainCommandRing(*ctx), std::string(400, 'a'));
    EXPECT_EQ(ctx->stage1Starved, 0);
    EXPECT_EQ(ctx->textRingDrained, 0);
    FeedText(*ctx, false);
    FeedText(*ctx, false);
    EXPECT_EQ(DrainCommandRing(*ctx).size(), 600u);
    EXPECT_EQ(ctx->textRingDrained, 1);
    // An empty ring passes nothing and leaves stage 1 starved.
    ctx->stage1Starved = 1;
    FeedText(*ctx, false);
    EXPECT_EQ(ctx->stage1Starved, 1);
}

TEST(InputFeeder, FeedString) {
    auto ctx = std::make_unique<EngineContext>(EngineStages());
    FeedString(*ctx, "");
    EXPECT_EQ(ctx->stage1Starved, 1);
    EXPECT_TRUE(DrainCommandRing(*ctx).empty());
    FeedString(*ctx, "h\xE9\tx\x1b[200p");
    EXPECT_EQ(ctx->stage1Starved, 0);
    EXPECT_EQ(DrainCommandRing(*ctx), std::string("hay x\x1bp\x01\xC8") + kForwardedEndMarker);
}

TEST(InputFeeder, FlushWithoutReaderKeepsTheRings) {
    auto ctx = std::make_unique<EngineContext>(EngineStages());
    ctx->readerEnabled = 1;  // no reader could be created
    ctx->textRing.Put('a');
    ctx->commandRing.Put('b');
    ctx->stage1Starved = 0;
    FlushNormaliser(*ctx);
    EXPECT_EQ(ctx->textRing.Get(), 'a');
    EXPECT_EQ(ctx->commandRing.Get(), 'b');
    EXPECT_EQ(ctx->stage1Starved, 0);
}

// Stage 1 for as long as it has input and nodes: the nodes it made, characters as themselves and
// commands as "<X>" (without the z position nodes); the pool is then emptied again.
std::string DrainThroughStageOne(EngineContext& ctx) {
    while (ctx.freeNodeCount >= 16 && BuildInputNodes(ctx)) {
    }
    std::string out;
    for (const PipelineNode* n = ctx.activeStart.next; n != &ctx.activeEnd; n = n->next) {
        const char symbol = static_cast<char>(n->symbol);
        if (n->Kind() == NodeKind::Character) {
            out += symbol;
        } else if (symbol != 'z') {
            out += std::string("<") + symbol + ">";
        }
    }
    InitNodePool(ctx);
    return out;
}

// Runs the job loop's input step with a stage 1 that takes what reached the CommandRing each
// turn and reports itself starved when it found nothing.
std::string RunInputLoop(EngineContext& ctx, const std::string& text, bool throughStageOne = false) {
    uint32_t position = 0;
    std::string received;
    BeginInputText(ctx, text.data(), static_cast<uint32_t>(text.size()), &position);
    for (int turn = 0; turn < 100000; ++turn) {
        const std::string got = throughStageOne ? DrainThroughStageOne(ctx) : DrainCommandRing(ctx);
        received += got;
        if (got.empty()) ctx.stage1Starved = 1;
        if (InputTextConsumed(ctx)) break;
        ContinueInputText(ctx, text.data(), static_cast<uint32_t>(text.size()), &position);
    }
    return received;
}

TEST(InputFeeder, LongLineReachesTheCommandRingWhole) {
    std::string line;
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    for (int i = 0; line.size() < 20000; ++i) line += "w" + std::to_string(i % 1000) + " ";
    SV_GCC_FALSE_POSITIVE_END
    line.resize(20000);
    line.back() = 'x';  // line mode would drop a trailing blank
    for (bool lineMode : {true, false}) {
        SCOPED_TRACE(lineMode ? "line mode" : "raw");
        auto ctx = std::make_unique<EngineContext>(EngineStages());
        ctx->lineMode = lineMode;
        const std::string received = RunInputLoop(*ctx, line + '\0');
        // The line's LF reaches the parser as a blank; the NUL of the raw copy is dropped.
        const std::string expected = line + (lineMode ? " " : "") + kForwardedEndMarker;
        EXPECT_EQ(received.size(), expected.size());
        EXPECT_TRUE(received == expected);
        EXPECT_TRUE(InputTextConsumed(*ctx));
    }
}

TEST(InputFeeder, LongLineReachesStageOneWhole) {
    std::string line;
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    for (int i = 0; line.size() < 20000; ++i) line += "w" + std::to_string(i % 1000) + " ";
    SV_GCC_FALSE_POSITIVE_END
    line.resize(20000);
    line.back() = 'x';
    auto ctx = std::make_unique<EngineContext>(EngineStages());
    ResetVoiceDefaults(*ctx);
    ctx->lineMode = 1;
    const std::string nodes = RunInputLoop(*ctx, line + '\0', true);
    const std::string expected = line + " <i><C>  ";
    EXPECT_EQ(nodes.size(), expected.size());
    EXPECT_TRUE(nodes == expected);
}

TEST(InputFeeder, ManyTextsInOneJob) {
    auto ctx = std::make_unique<EngineContext>(EngineStages());
    ctx->lineMode = 1;
    EXPECT_EQ(RunInputLoop(*ctx, std::string("One.") + '\0'), "One. " + kForwardedEndMarker);
    EXPECT_EQ(RunInputLoop(*ctx, std::string("\x1b[180pTwo") + '\0'),
              std::string("\x1bp\x01\xB4Two . ") + kForwardedEndMarker);
    EXPECT_EQ(ctx->voiceSettings.pitch, 360);
}

}  // namespace
