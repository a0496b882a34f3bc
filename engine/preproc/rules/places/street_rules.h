// The rule of the street types and address words (tag street): Ave., Blvd., Rd., Ct., St.,
// Apt., Ste., Univ. ... Some are always street words; most need a name, a house number, an
// ordinal, a state name or another street word beside them.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

inline constexpr std::string_view UnambiguousStreetTypeList =
    "#blvd#expy#fwy#hwy#pkwy#tpke#xing#ave#ctr#hts#jct#mtn#rte#rt#pky#";
inline constexpr std::string_view CapitalisedStreetTypeList =
    "#av#ave#rd#pl#crk#cyn#ctr#jct#ln#mtn#pk#rte#trl#univ#cir#aly#ter#terr#tr#";
inline constexpr std::string_view AmbiguousStreetTypeList = "#ct#ctr#dr#pt#sq#st#univ#wy#";
inline constexpr std::string_view SpecialStreetTypeList = "#pt#apt#univ#sq#rm#ste#";
inline constexpr std::string_view CourtPrepositionList = "#on#along#across#at#down#";
// Its "###" makes "#" itself a member.
inline constexpr std::string_view BuildingWordList =
    "#building#bldg#suite#ste#room#rm#condominium#condo#townhouse#th###box#drop#";

void CheckStreetAbbreviation(NormaliserContext& context, int word, uint16_t& accepted);
// Pt. read Port and Univ., by the capital letters around them: accepted becomes 1 or stays.
void CheckStreetByCapitals(NormaliserContext& context, int word, uint16_t& accepted);
