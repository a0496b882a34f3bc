// Telephone numbers, digit groups and special numbers, and the spoken form of a digit group.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

// The spoken form of one group of digits into destination.
void SpellPhoneDigits(std::string_view source, std::string& destination);

// "1", area code, exchange and line number, or exchange and line number alone.
void ReadAreaCodeNumber(NormaliserContext& context, int i, uint16_t& handled);

// A number after a telephone cue word.
void ReadCuedPhoneNumber(NormaliserContext& context, int i, uint16_t& handled);

// Groups of digits read digit by digit.
void ReadDigitGroups(NormaliserContext& context, int i, uint16_t& handled);

// Special numbers (emergency and service numbers and the like).
void ReadSpecialNumber(NormaliserContext& context, int i, uint16_t& handled);
