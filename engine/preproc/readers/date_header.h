// The "Date:" line of a mail header, rewritten into words: the three numeric layouts
// (month/day/year with slashes or dashes, year/month/day) and the textual layout of Internet mail
// with weekday, month, day ordinal, year, time and zone.
#pragma once

#include <cstdint>
#include <string>

#include "engine/preproc/normaliser_context.h"

// Rewrites the "Date:" line in currentLine; may set mailSystem to the numeric layout it found.
// A result that would not fit the mail reader's line buffer leaves the line as it was.
void RewriteDateLine(NormaliserContext& context);

// month/day/year; the separators are the 1-based positions of the two "/" or "-" in currentLine.
void RewriteShortNumericDate(NormaliserContext& context, int firstSeparator, int secondSeparator);
// year/month/day with a four-digit year; the same positions.
void RewriteLongNumericDate(NormaliserContext& context, int firstSeparator, int secondSeparator);

// Gives a day number of 1 to 31 its English ordinal suffix, in place.
void AppendDayOrdinalSuffix(std::string& text);
