// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/readers/pronounceability.h"

void SpellIfUnpronounceable(NormaliserContext&, int, std::string&) {}
