// The rule of the titles and ranks (tags title1 to title4): forms of address, military and police
// ranks and office holders, read as titles before a name, a known given name or surname, or for
// legislators beside a state or party word. Two-word keys (lt col) read over the next word.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

inline constexpr std::string_view UnambiguousTitleList =
    "#sgt#ssgt#msgt#tsgt#comdr#cmdr#lieut#radm#bros#sens#capt#messrs#esq#pvt#";
inline constexpr std::string_view PeriodTitleList = "#mr#mrs#mt#";
inline constexpr std::string_view CapitalisedTitleList = "#ens#capt#esq#";
inline constexpr std::string_view NameTitleList = "#mr#mrs#messrs#dr#gen#cpl#pvt#lt#prof#adm#mt#";
// Words after Col. that make it no colonel; "legistlature" is kept as it has always been
// written here, with the right spelling beside it.
inline constexpr std::string_view ColonelExclusionList =
    "#president#ambassador#minister#peso#andes#govt#government#natl#national#gov#governor#state#"
    "rockies#sen#senator#rep#representative#legistlature#legislature#";

void CheckTitleAbbreviation(NormaliserContext& context, int word, uint16_t& accepted);
