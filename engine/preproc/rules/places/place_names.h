// The place names that the street, Doctor/Saint/Fort, state and city rules recognise: the states
// and provinces and the cities of the state and city table, the endings of place names, and the
// marks of a word that takes over the reading of a place abbreviation.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

// The endings of place names (Greenwood, Middletown, Burlington).
inline constexpr std::array<std::string_view, 13> PlaceSuffixTable = {
    "ville", "burg", "burgh", "boro", "borough", "bury", "town", "port", "field", "meadow", "wood", "ington", "ingham",
};

// Street names common enough to read a following St. or Dr. as a street.
inline constexpr std::string_view StreetNameList =
    "#central#main#washington#lincoln#jefferson#birch#maple#elm#oak#pine#palm#hill#wall#state#spring#broad#"
    "baker#bourbon#downing#high#park#ash#beech#forest#river#riverside#lake#lakeshore#";

// The lower-case name is a state or province of the state and city table.
bool IsStateOrProvinceName(std::string_view name);
// The lower-case name is a city of the state and city table.
bool IsCityName(std::string_view name);
// The lower-case word ends with one of the place-name endings.
bool HasPlaceSuffix(std::string_view word);
// The closing marks (. , " ? ! : ;) at the end of a text split off in their order: "Va.," gives
// the word "Va" and the marks ".,". A reading moved onto that word keeps its marks so.
void SplitClosingMarks(std::string_view text, std::string& word, std::string& marks);
// The marks of word n after a reading moved onto it: the abbreviation's own period is dropped
// unless the sentence ends there (the paragraph's last word, or, when capitalEndsSentence, a
// capitalised word after it), as the period of any accepted abbreviation is; the word's stored
// trailing marks lose it too.
std::string MovedReadingMarks(NormaliserContext& context, int n, std::string marks, bool capitalEndsSentence);
