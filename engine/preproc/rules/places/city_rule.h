// The rule of the city abbreviations (tag city): L.A., S.F., Phila., Ft. Worth ... read as the
// city only when the state or province follows and the state and city table places the city
// there. A key written over several words moves the city's name onto its last word.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

// The state behind a word tagged as a city (Que., Ont., Col. ...): keys of 4 characters, names
// of 12, blank-padded.
inline constexpr std::string_view CityStateKeys = "que ont col ind la  oklany  n.y washsd  ";
inline constexpr std::string_view CityStateNames =
    "Quebec      Ontario     Colorado    Indiana     Louisiana   Oklahoma    New York    New York    "
    "Washington  South Dakota";
// The state behind a two-letter code: keys of 3 characters, names of 11.
inline constexpr std::string_view TwoLetterStateKeys = "ca co ct in mo fl mi mt ne ut ";
inline constexpr std::string_view TwoLetterStateNames =
    "California Colorado   ConnecticutIndiana    Missouri   Florida    Michigan   Montana    Nebraska   Utah       ";

void CheckCityAbbreviation(NormaliserContext& context, int word, uint16_t& accepted);
