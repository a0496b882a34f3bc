// The rule of the Canadian province and territory abbreviations (tags state5 and state6): only
// the listed written forms (Ont., ON, B.C., P.E.I. ...) are read as provinces, and only after a
// city of the province, before a country word or a postal code, in a list of provinces, or after
// the words of a place name.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

inline constexpr std::string_view ProvinceFormList =
    "#AB#Alta#B.C#Man#MB#N.B#NB#Nfld#N.S#NS#Ont#ON#P.E.I#PEI#PE#Que#P.Q#PQ#Sask#SK#N.W.T#NWT#Y.T#YT#";
inline constexpr std::string_view ProvincePlacePrefixList =
    "#st#saint#ste#sainte#sault#mont#val#grande#north#south#east#west#new#";
inline constexpr std::string_view ProvincePlaceSuffixList2 =
    "#island#jct#junction#plain#plains#pt#point#rapids#ctr#center#cyn#canyon#";
inline constexpr std::string_view ProvincePlaceWordList = "#mt#mount#mtn#mountain#ft#fort#lake#lk#port#";

void CheckProvinceAbbreviation(NormaliserContext& context, int word, uint16_t& accepted);
