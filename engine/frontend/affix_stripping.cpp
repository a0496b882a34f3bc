// Suffix and prefix stripping with stem lookups. Stand-in until the affix rules are built: no
// affix is stripped and the word is left to the letter-to-sound rules.
#include "engine/frontend/word_stage_seams.h"

bool StripAffixesAndLookUp(EngineContext&) { return false; }
