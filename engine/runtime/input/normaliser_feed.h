// The feeder's connection to the job's token reader (NormaliserReader): creating it, running it
// over the TextRing, flushing and deleting it.
#pragma once

struct EngineContext;

// Allocates the job's reader (mode 0, owned by ctx) into ctx.reader; false when that fails, and
// the job then runs without a reader.
bool CreateNormaliserReader(EngineContext& ctx);
// Deletes ctx.reader, if any, and clears it.
void DeleteNormaliserReader(EngineContext& ctx);
// Copies textRingDrained and inputComplete into the reader's end-of-input and input-complete
// flags, resets the reader when restart is set, then runs it once. Needs ctx.reader.
void RunNormaliserReader(EngineContext& ctx, bool restart);
// Writes out and forgets everything the reader holds, whatever room the rings have, and ends
// phoneme input (stop, restart, skip: the caller discards what reached the rings). Needs ctx.reader.
void FlushNormaliserReader(EngineContext& ctx);
