// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/rules/abbreviation_dispatch.h"

void DispatchAbbreviationRule(NormaliserContext&, int, uint16_t& accepted) { accepted = 0; }
