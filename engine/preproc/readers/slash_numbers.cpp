// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/readers/slash_numbers.h"

void ReadSlashNumber(NormaliserContext&, int, std::string&) {}

void ReadNumericDate(NormaliserContext&, int, uint16_t&) {}
