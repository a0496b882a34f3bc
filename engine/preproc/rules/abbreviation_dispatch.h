// The choice of the context rule that judges a dictionary row, by the row's tag, and the
// finishing of an accepted reading: unit agreement, "per" before a second unit, and the
// abbreviation's own period against the end of a sentence.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

// The signature every context rule shares; accepted is 0 on entry and 1 when the row fits.
using AbbreviationRule = void (*)(NormaliserContext& context, int word, uint16_t& accepted);

// The tags of the dictionary, one after another; a row's rule is chosen by the 1-based position
// at which its tag first occurs here.
inline constexpr std::string_view AbbreviationTagList =
    "measure1measure2measure3measure4measure5title1title2title3title4state1state2state3state5state6"
    "citystreetqual1qual2qual3qual4monthdaytimedirectiongenlrangebcadfnamedirection1direction2"
    "direction3title5ampm";

// The rule that judges rows of tag, found by the tag's position in AbbreviationTagList; null
// when the tag selects no rule, and the dispatcher refuses such a row.
AbbreviationRule RuleForTag(std::string_view tag);
// True when tag starts at the position where it first occurs in AbbreviationTagList.
bool IsKnownTag(std::string_view tag);

// Judges the row in candidateKey, candidateExpansion and candidateTag for word; on acceptance
// writes the reading into replacementText and acceptedExpansion. accepted: 1 or 0. A refused
// row leaves the word table as it found it.
void DispatchAbbreviationRule(NormaliserContext& context, int word, uint16_t& accepted);

// The sentence end of an accepted abbreviation: its trailing punctuation joins the reading, and
// its period is either dropped (the abbreviation's own point) or kept with a blank after it.
void FinishAbbreviationPeriod(NormaliserContext& context, int word, uint16_t cutPeriod);
