// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/readers/numeric_word.h"

void ReadNumericWord(NormaliserContext&, int, uint16_t&, uint16_t&) {}
