// The rule of the words that number the parts of a text or series (chap., sec., fig., pp.):
// read before a number, a Roman numeral or a letter, or after a number or an ordinal, and made
// plural before a list or a range of operands.
#pragma once

#include <cstdint>
#include <string>

#include "engine/preproc/normaliser_context.h"

// The operand class of word n: "num", "rom" or "letr"; class is left unchanged when the word is
// no operand or lies outside the paragraph.
void ClassifyRangeOperand(const NormaliserContext& context, int n, std::string& operandClass);

// The rule of the tag "range".
void CheckRangeAbbreviation(NormaliserContext& context, int word, uint16_t& accepted);
