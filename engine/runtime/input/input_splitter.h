// The input splitter: copies a queued text into the TextRing a batch at a time, raw or, with line
// mode, tidied line by line (sentence ends for bare lines, lower case for lines in capitals, pauses
// for empty lines). A batch that does not fit resumes at the byte where the ring refused it.
#pragma once

#include <cstdint>

struct EngineContext;

// Copies the next batch of text (length bytes, a terminating NUL included when the caller passes
// one). *position 0 starts a new text; on return it holds how far the text has been taken. Once the
// whole text and the end marker are in the TextRing, inputComplete is set.
void SplitInputText(EngineContext& ctx, const char* text, uint32_t length, uint32_t* position);
