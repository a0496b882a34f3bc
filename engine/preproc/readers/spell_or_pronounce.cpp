// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/readers/spell_or_pronounce.h"

void SpellOrPronounceWord(NormaliserContext&, int, uint16_t& handled) { handled = 0; }
