// Intelligent preprocessing: the rewriting of a whole text into plain speakable words, line by
// line and paragraph by paragraph, that tts_Speak and tts_SaveFile run when the context mode is 4.
#pragma once

#include <cstdint>
#include <string>

#include "engine/preproc/normaliser_context.h"

// Rewrites the NUL-terminated input and appends the result to output: every paragraph and every
// line passed through as written becomes one line ended by CR LF, wrapped at 78 columns.
// 0 when the whole input was processed, -1 when it stopped early because memory ran out; the
// output so far stays valid in both cases.
int16_t PreprocessText(NormaliserContext& context, const char* input, std::string& output);

// The same with a context of its own; -1 also when the context cannot be had.
int16_t PreprocessText(const char* input, std::string& output);

// Copies the next input line (with its "\n") into line and advances input; the line's length,
// 0 at the end of the input. A line longer than kMaxLineLength is kept in pendingLongLine and its
// first piece handed out.
int ReadInputLine(NormaliserContext& context, const char*& input, std::string& line);

// The next piece of the pending long line into line; its length, 0 when none is pending.
int ReadLongLinePiece(NormaliserContext& context, std::string& line);

// Handles currentLine: classifies it as a mail line and joins, flushes or writes it. 0, or
// 0xFFFF when memory ran out.
uint16_t NormaliseMailLine(NormaliserContext& context);
