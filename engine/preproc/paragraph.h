// One gathered paragraph from work text to output: the rewriting of the whole text, the cutting
// of its words, the reading of each word by the chain of readers, and the writing out.
#pragma once

#include <cstdint>
#include <string>

#include "engine/preproc/normaliser_context.h"

// A paragraph's readings are written out in lines of at most this many characters; a longer one
// closes early and the words after it go on in a line of their own.
inline constexpr size_t kMaxRebuiltLength = 1995;
// Output lines are cut into pieces of at most this many columns.
inline constexpr size_t kOutputColumns = 78;

// Rewrites workText into speakable text and writes it out; workText is empty on return.
// 0, or 0xFFFF when memory ran out.
uint16_t NormaliseParagraph(NormaliserContext& context);

// Appends workText to the output as one line (pieces of at most 78 columns joined by blanks,
// ended by CR LF) and empties it.
void EmitWorkText(NormaliserContext& context);

// From the 1-based position where the next word of workText begins: the 1-based position of the
// character that ends it (left unchanged when nothing ends it) and what ended it ("", "-", "- ",
// "/", "+"). Digits in parentheses directly at the position lose their parentheses.
void FindNextWordEnd(NormaliserContext& context, size_t position, size_t& end, std::string& delimiter);
