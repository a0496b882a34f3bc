// For tests of single readers and rules: loads one paragraph into a context as the paragraph
// reading would see it before its first word (rewritten, cut, scanned and tagged, letter runs
// joined; no reader run), and prepares one word as the reading prepares it for a reader.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

// Fills the word table of context from paragraph. The rest of the context is set as
// PreprocessText sets it. 0, or 0xFFFF when memory ran out.
uint16_t LoadParagraph(NormaliserContext& context, std::string_view paragraph);

// currentWord and replacementText := the text of word i (its first 58 characters), as on entry
// to the number, range and clock readers.
void BeginWordReading(NormaliserContext& context, int i);

// BeginWordReading, then currentWord in dictionary form (StripWordPunctuation), as on entry to
// the abbreviation rules, military ratings and spell-or-pronounce.
void BeginDictionaryWordReading(NormaliserContext& context, int i);
