// Stand-in for the user dictionary store until it is built: the dictionary stays empty, so every
// load reports a file that could not be opened.
#include "engine/runtime/user_lexicon_seam.h"

uint32_t LoadUserLexiconFile(const char* /*path*/) { return 0; }

void FreeUserLexicon() {}
