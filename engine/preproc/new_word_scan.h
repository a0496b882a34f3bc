// The clean-up of a newly cut word before it is tagged: initials, dotted names and addresses,
// glued words, units glued to numbers, prefixes, dollar and pound signs, emphasis marks. It may
// rewrite the work text from the word on, so that the following words are cut anew.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/preproc/normaliser_context.h"

// Word wordCount, cut from the 1-based position p of workText and ended at end (moved by the
// scan). 0, or 0xFFFF when memory ran out.
uint16_t ScanNewWord(NormaliserContext& context, size_t p, size_t& end);
