// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/readers/roman_numerals.h"

void ReadRomanNumeral(NormaliserContext&, int) {}
