// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/rules/military_ratings.h"

void ExpandMilitaryRating(NormaliserContext&, int, uint16_t&) {}
