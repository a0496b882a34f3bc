// The token reader on any text, as a job feeds it: the text is split into the TextRing in turns,
// the reader runs over it, and what reaches the CommandRing is taken away as stage 1 would.
#include <cstring>
#include <memory>

#include "engine/runtime/stage_table.h"
#include "engine/core/engine_context.h"
#include "engine/runtime/input/input_feeder.h"
#include "engine/runtime/input/normaliser_feed.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto ctx = std::make_unique<EngineContext>(EngineStages());
    ResetVoiceDefaults(*ctx);
    ctx->lineMode = size > 0 ? data[0] & 1 : 0;
    ctx->readerEnabled = 1;
    if (!CreateNormaliserReader(*ctx)) return 0;
    const std::string text = fuzz::TextOf(data, size);
    const uint32_t length = uint32_t(std::strlen(text.c_str()));
    uint32_t position = 0;
    BeginInputText(*ctx, text.c_str(), length, &position);
    // Each turn either splits more text or runs the reader; a text of n bytes needs far fewer.
    for (uint32_t turn = 0; turn < 64 * (length + 64) && !InputTextConsumed(*ctx); ++turn) {
        ContinueInputText(*ctx, text.c_str(), length, &position);
        ctx->commandRing.read = ctx->commandRing.write;
        ctx->stage1Starved = 1;
    }
    FlushNormaliser(*ctx);
    DeleteNormaliserReader(*ctx);
    return 0;
}
