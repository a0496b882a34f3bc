// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/rules/personal_names.h"

void IsPersonalName(NormaliserContext&, int, uint16_t&) {}
