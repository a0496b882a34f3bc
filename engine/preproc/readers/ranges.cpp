// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/readers/ranges.h"

void ReadRangeWithUnits(NormaliserContext&, int, uint16_t&) {}

void DetectTaggedRange(NormaliserContext&, int, uint16_t&) {}

void DetectNumberRange(NormaliserContext&, int, uint16_t&) {}
