// The user dictionary operations that opening and closing instances call: the first instance
// loads the file, the last one frees the table.
#pragma once

#include <cstdint>

// Loads the dictionary file at path into the user dictionary; 0 when it cannot be opened (the
// table is left as it is), 1 otherwise.
uint32_t LoadUserLexiconFile(const char* path);

// Frees every entry of the user dictionary.
void FreeUserLexicon();

// Frees the table itself, once no instance remains at the end of the process or the library's
// unloading; nothing may use the dictionary afterwards.
void DestroyUserLexiconTable();
