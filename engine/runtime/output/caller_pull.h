// Caller-pull output (device -3): the caller fetches the samples with tts_GetData, blocking or
// with a callback, and moves the reading position with tts_Jump. The worker DataPullThreadProc
// renders in one-second blocks, as the file output does, and fills the caller's buffers from them
// (PullBlock); while it waits for a blocking caller's next buffer, that tts_GetData carries the
// worker's run on by the same steps on the caller's thread (PullRun). A jump moves the
// CommandRing's read index back or forth over the text already parsed, counting characters, words
// or sentences.
#pragma once

#include <cstdint>

#include "engine/core/state/rings.h"

struct EngineInstance;

// Where a jump of characters, words or sentences leaves the CommandRing's read index.
struct JumpMove {
    uint32_t readIndex = 0;
    bool starved = false;  // the scan reached the write index: stage 1 has nothing to read
    bool active = false;   // a forward jump waits for more text; `count` holds what is left
};

// Moves from `from` (the consumed position) by `count` units of `type` (0 characters, 1 words,
// 2 sentences; count not 0). Commands in the ring are stepped over whole: a jump never lands
// inside one and never counts their argument bytes as text. textRingDrained tells that no more
// text will come.
JumpMove MoveCommandRingRead(const CommandRing& ring, uint32_t from, uint16_t type, int32_t& count,
                             bool textRingDrained);

// The caller-pull worker started by tts_Speak.
void DataPullThreadProc(EngineInstance& instance);
