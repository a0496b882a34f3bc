// The date line of a mail header, rewritten into words.
#pragma once

#include <cstdint>
#include <string>

#include "engine/preproc/normaliser_context.h"

// Rewrites the "Date:" line in currentLine; may set mailSystem.
void RewriteDateLine(NormaliserContext& context);

// Gives a day number of 1 to 31 its English ordinal suffix, in place.
void AppendDayOrdinalSuffix(std::string& text);
