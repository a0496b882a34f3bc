// The rule of the United States state abbreviations (tags state1, state2, state3): IN, OR, ME,
// Mass, Ill, La ... are often words, so the rule gathers place evidence around the word (a ZIP
// code, the city before, a town ending, a university, a list of states, a government word, a
// fixed phrase) and accepts by the written form, two coinciding pieces of evidence, or the
// evidence that suits the particular key.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

inline constexpr std::string_view State1FormList = "#AK#Ca#CA#Conn#DE#IL#La#Mon#MT#N.C#N.D#N.M#N.H#n.J#O#R.I#S.C#s.D#TX#WA#WY#Wy#";
inline constexpr std::string_view State3FormList =
    "#Ala#Ariz#Ark#Calif#Colo#Fla#Ga#Ia#Kan#Kans#Ky#Md#Mich#Minn#Neb#Nebr#Nev#Okla#Oreg#Penna#Tenn#Va#Vt#Wis#Wisc#"
    "Wyo#NDak#SDak#NMex#WVa#AZ#CA#FL#DC#GA#IA#KS#KY#MN#ND#NV#NM#NJ#NY#VT#WI#WV#WY#";
inline constexpr std::string_view State3TwoWordFormList = "#N Dak#N Mex#S Dak#W Va#";
inline constexpr std::string_view State3LowerFormList =
    "#ala#ariz#ark#calif#colo#fla#ga#ia#kan#kans#ky#md#mich#minn#neb#nebr#nev#okla#oreg#penna#tenn#va#vt#wis#wisc#"
    "wyo#ndak#sdak#nmex#wva#az#ca#fl#dc#ga#ia#ks#ky#mn#nd#nv#nm#nj#ny#wi#wv#wy#";
inline constexpr std::string_view State3LowerTwoWordFormList = "#n dak#n mex#s dak#w va#";
inline constexpr std::string_view CityPrefixList = "#san#santa#los#las#st#saint#north#south#east#west#new#";
inline constexpr std::string_view StatePlaceSuffixList2 =
    "#island#jct#junction#plain#plains#pt#point#rapids#ctr#center#cyn#canyon#afb#";
inline constexpr std::string_view StatePlacePrefixList = "#mt#mount#mtn#mountain#ft#fort#lake#lk#port#pt#mcas#camp#";
inline constexpr std::string_view CaliforniaWordList = "#california#calif#cal#ca#";
// "legistlature" and "legistlator" are kept as written: "legislature" is no government word here.
inline constexpr std::string_view GovernmentWordList1 =
    "#state#govt#government#lottery#lotteries#delegate#delegation#primary#primaries#election#law#legistlature#"
    "assembly#assemblies#senate#gov#governor#lt#lieutenant#assemblyman#assemblywoman#assemblymen#assemblywomen#"
    "senator#";
inline constexpr std::string_view GovernmentWordList2 =
    "#congressman#congresswoman#congressmen#congresswomen#legistlator#legistlative#representative#atty#attorney#"
    "natl#national#hwy#highway#ptrl#coastline#border#dept#department#court#judge#judiciary#judicial#supreme#dist#"
    "district#";
inline constexpr std::string_view GovernmentWordList3 = "#appellate#rptr#";
inline constexpr std::string_view PlacePhraseList =
    "#state of#sen from#senator from#congressman from#congreswoman from#representative from#governor of#"
    "federal and#";

void CheckStateAbbreviation(NormaliserContext& context, int word, uint16_t& accepted);
// The dictionary keys of two words (n c, w va): verdict 0 no decision, 1 accept, 2 refuse. A key
// spread over two words moves the reading onto the second, which keeps its punctuation.
void CheckStateExpansion(NormaliserContext& context, int word, uint16_t& verdict);
