// The rules of the unit abbreviations (tags measure1 to measure5): a unit is read as a unit
// beside a number, a counting word or another unit, and the number that governs it is recorded
// for the agreement of the unit with its number.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

// The measure2 keys still read as units when written with a capital initial.
inline constexpr std::string_view CapitalisedUnitKeyList = "#yd#hr#qt#gal#yr#tsp#wk#deg#";

// Fills governingNumber from the word before the unit, puts "per " before the expansion of a
// unit after a slash, and accepts unless it returns early.
void FindMeasureNumber(NormaliserContext& context, int word, uint16_t& accepted);

void CheckMeasure1Abbreviation(NormaliserContext& context, int word, uint16_t& accepted);
void CheckMeasure2Abbreviation(NormaliserContext& context, int word, uint16_t& accepted);
void CheckMeasure3Abbreviation(NormaliserContext& context, int word, uint16_t& accepted);
void CheckMeasure4Abbreviation(NormaliserContext& context, int word, uint16_t& accepted);
void CheckMeasure5Abbreviation(NormaliserContext& context, int word, uint16_t& accepted);
