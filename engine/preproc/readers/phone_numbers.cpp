// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/readers/phone_numbers.h"

void SpellPhoneDigits(std::string_view source, std::string& destination) { destination = source; }

void ReadAreaCodeNumber(NormaliserContext&, int, uint16_t&) {}

void ReadCuedPhoneNumber(NormaliserContext&, int, uint16_t&) {}

void ReadDigitGroups(NormaliserContext&, int, uint16_t&) {}

void ReadSpecialNumber(NormaliserContext&, int, uint16_t&) {}
