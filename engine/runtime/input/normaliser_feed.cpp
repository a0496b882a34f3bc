// The feeder's connection to the job's token reader: creating it with the job's context as its
// owner, running it over the TextRing with the context's input flags, flushing and deleting it.
#include "engine/runtime/input/normaliser_feed.h"

#include <new>

#include "engine/preproc/token_reader/normaliser_reader.h"
#include "engine/core/engine_context.h"
#include "engine/runtime/input/escape_parser.h"

bool CreateNormaliserReader(EngineContext& ctx) {
    ctx.reader = new (std::nothrow) NormaliserReader(0);
    if (ctx.reader == nullptr) return false;
    ctx.reader->owner = &ctx;
    ctx.reader->feedParser = FeedEscapeParser;
    return true;
}

void DeleteNormaliserReader(EngineContext& ctx) {
    delete ctx.reader;
    ctx.reader = nullptr;
}

void RunNormaliserReader(EngineContext& ctx, bool restart) {
    NormaliserReader& reader = *ctx.reader;
    reader.endOfInput = ctx.textRingDrained;
    reader.inputComplete = ctx.inputComplete;
    if (restart) reader.Reset();
    reader.Run();
}

void FlushNormaliserReader(EngineContext& ctx) { ctx.reader->FlushAll(); }
