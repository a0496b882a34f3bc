// Token reader hooks of the input feeder. The token reader's own engineer fills these in: create
// a NormaliserReader(0) with its owner set, copy the two flags and Reset/Run it, delete it.
#include "engine/runtime/normaliser_feed.h"

#include "engine/runtime/engine_context.h"

// TOKEN READER SEAM: no token reader is linked in yet, so none is created.
bool CreateNormaliserReader(EngineContext& ctx) {
    ctx.reader = nullptr;
    return false;
}

// TOKEN READER SEAM: nothing can have been created.
void DeleteNormaliserReader(EngineContext& ctx) { ctx.reader = nullptr; }

// TOKEN READER SEAM: reader->endOfInput = textRingDrained; reader->inputComplete = inputComplete;
// if (restart) reader->Reset(); reader->Run();
void RunNormaliserReader(EngineContext& ctx, bool restart) {
    (void)ctx;
    (void)restart;
}
