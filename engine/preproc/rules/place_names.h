// The place names that the street and Doctor/Saint/Fort rules recognise: the states and
// provinces and the cities of the state and city table, and the endings of place names.
#pragma once

#include <array>
#include <string_view>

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
