// The escape parser: every character on its way to stage 1 passes FeedEscapeParser, which folds
// Latin-1 letters into ASCII, reads, validates and clamps in-band commands (ESC "[" numbers
// letter), applies them to the current VoiceSettings and forwards them into the CommandRing as
// ESC, letter, count and argument bytes.
#pragma once

#include <cstdint>

struct EngineContext;

// The only way into the parser: filters control bytes, queues the byte in the EscapeRing and
// runs the parser over it unless the parser is already running.
void FeedEscapeParser(EngineContext& ctx, uint8_t c);
// Takes one byte from the EscapeRing and advances the state machine; false when it was empty.
bool ParseEscapeChar(EngineContext& ctx);
// Back to text state; the draining guard is cleared.
void ResetEscapeParser(EngineContext& ctx);
// Returns the first ASCII character of a byte (0: drop it) and stores the second, or 0, back.
uint8_t FoldLatin1Char(uint8_t* byte);

// The command letter with its numbers, as the parser has read them. count is 0..16; a number is
// -1 when omitted and at most 255.
struct EscapeCommand {
    uint8_t letter = 0;
    int count = 0;
    const int32_t* numbers = nullptr;
};
// Validates, clamps and applies one command; forwards it when it is forwarded and fits whole.
// Returns true when the command was valid (forwarded or not).
bool ExecuteEscapeCommand(EngineContext& ctx, const EscapeCommand& command);
