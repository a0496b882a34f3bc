// The input feeder: moves characters from the TextRing towards the escape parser, through the
// job's token reader or straight, feeds single strings, discards what the reader holds, and the
// input step that every job loop runs around SplitInputText and FeedText.
#pragma once

#include <cstdint>

struct EngineContext;

// Most bytes the plain feeder moves in one call.
inline constexpr int kFeedBatchBytes = 400;
// The splitter continues a text only while the TextRing has more free bytes than this.
inline constexpr uint32_t kSplitFreeSpace = 2048;

// Moves text from the TextRing to the parser; restart marks the start of a new text.
void FeedText(EngineContext& ctx, bool restart);
// Passes a NUL-terminated string straight to the parser, followed by the end marker; an empty
// string passes nothing.
void FeedString(EngineContext& ctx, const char* text);
// Discards the text the reader still holds and everything it emits (stop, restart, skip).
void FlushNormaliser(EngineContext& ctx);

// The job loops' input step. BeginInputText starts a text (position is reset to 0);
// ContinueInputText is one turn: the splitter while the ring has room, else the feeder when
// stage 1 starves. InputTextConsumed: every byte of the text has gone through the parser and stage
// 1 has nothing left; the text is finished when the scheduler also reports the end of an utterance.
void BeginInputText(EngineContext& ctx, const char* text, uint32_t length, uint32_t* position);
void ContinueInputText(EngineContext& ctx, const char* text, uint32_t length, uint32_t* position);
bool InputTextConsumed(const EngineContext& ctx);
