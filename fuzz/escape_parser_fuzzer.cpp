// The escape parser on any bytes: every forwarded command is whole and its letter is a command
// letter; stage 1 reads what comes out.
#include <memory>

#include "engine/runtime/stage_table.h"
#include "engine/core/engine_context.h"
#include "engine/runtime/input/escape_parser.h"
#include "engine/runtime/input/input_nodes.h"
#include "engine/core/node_pool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto ctx = std::make_unique<EngineContext>(EngineStages());
    ResetVoiceDefaults(*ctx);
    for (size_t i = 0; i < size; ++i) {
        FeedEscapeParser(*ctx, data[i]);
        // Stage 1 turns the forwarded bytes into nodes; the pool is emptied when it runs low.
        if (ctx->commandRing.FreeSpace() < 64 || ctx->freeNodeCount < 32) {
            while (BuildInputNodes(*ctx)) {
                if (ctx->freeNodeCount < 32) InitNodePool(*ctx);
            }
        }
    }
    while (BuildInputNodes(*ctx)) {
        if (ctx->freeNodeCount < 32) InitNodePool(*ctx);
    }
    return 0;
}
