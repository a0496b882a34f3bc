// The rules of the compass points (tags direction1, direction2, direction3): N, S, E, W read as
// points only in an address, after a coordinate, before a state, a place, another point or a
// region; NE, NW, SE, SW in an address, before a state or a few regions; ENE, NNW ... in capitals
// or lower case.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

inline constexpr std::string_view CompassStreetWordList = "#street#st#drive#dr#";
inline constexpr std::string_view CompassStreetNameList =
    "#central#main#washington#lincoln#jefferson#birch#maple#elm#oak#pine#palm#hill#";
inline constexpr std::array<std::string_view, 3> CompassStateNameLists = {
    "#alabama#alaska#arizona#arkansas#california#colorado#connecticut#delaware#florida#georgia#hawaii#idaho#"
    "illinois#indiana#iowa#kansas#kentucky#louisiana#maine#maryland#massachusetts#michigan#minnesota#"
    "mississippi#missouri#",
    "#montana#nebraska#nevada#new hampshire#new jersey#new mexico#new york#north carolina#north dakota#ohio#"
    "oklahoma#oregon#pennsylvania#rhode island#south carolina#south dakota#tennessee#texas#utah#vermont#"
    "virginia#washington#",
    "#west virginia#wisconsin#wyoming#",
};
inline constexpr std::string_view CompassPlaceWordList =
    "#valley#heights#mount#mountain#falls#city#village#town#township#fort#bay#harbor#ridge#peak#summit#spring#"
    "springs#bend#bluff#bluffs#island#junction#plain#plains#point#rapids#center#";
inline constexpr std::string_view PointsAfterByList = "#n#e#s#w#ne#nw#se#sw#nne#nnw#sse#ssw#wnw#ene#wsw#ese#";
inline constexpr std::string_view PointsAfterToList = "#nw#se#sw#nne#nnw#sse#ssw#wnw#ene#wsw#ese#";
inline constexpr std::string_view RegionsAfterNorthList =
    "#america#american#atlantic#carolina#dakota#korea#pacific#pole#vietnam#sea#";
inline constexpr std::string_view RegionsAfterSouthList =
    "#africa#african#america#american#carolina#china#dakota#georgia#korea#pacific#pole#vietnam#yemen#";
inline constexpr std::string_view RegionsAfterEastList = "#china#german#germany#";
inline constexpr std::string_view RegionsAfterWestList = "#german#germany#indies#irian#virginia#";

// direction1; may set candidateExpansion to "Northern", "Eastern" or "Western".
void CheckCompassDirectionAbbreviation(NormaliserContext& context, int word, uint16_t& accepted);
// direction2.
void CheckRegionDirectionAbbreviation(NormaliserContext& context, int word, uint16_t& accepted);
// direction3.
void CheckDirectionFlagAbbreviation(NormaliserContext& context, int word, uint16_t& accepted);
