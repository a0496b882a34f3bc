// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/rules/day_ordinals.h"

void MakeDayOrdinal(NormaliserContext&, int) {}
