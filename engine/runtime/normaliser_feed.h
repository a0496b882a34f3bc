// The feeder's connection to the job's token reader (NormaliserReader): creating it, running it
// over the TextRing and deleting it. Until the token reader is linked in, no reader is created and
// every job takes the plain feeder road.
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
