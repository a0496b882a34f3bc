// The measure context analyser: decides from the words around a unit whether it is read as a
// unit where the simple number test did not settle it, and vetoes unit readings after an
// article or a "which" word.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

inline constexpr std::string_view UnitAbbreviationKeyList = "#ft#in#lb#mb#mi#mo#p#pg#pp#sec#";
inline constexpr std::string_view ApproximatorList = "#approx#approximately#about#only#";
inline constexpr std::string_view ComparisonPhraseList = "#at least#more than#less than#fewer than#";

// Reads accepted as the calling rule left it and leaves the verdict in it.
void AnalyseMeasureContext(NormaliserContext& context, int word, uint16_t& accepted);
