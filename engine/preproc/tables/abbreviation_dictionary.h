// The abbreviation dictionary: one row per reading of an abbreviation (key, expansion, tag). The
// tag names the context rule that judges whether the reading fits. Row 0 is the one row offered
// for a word that does not begin with a letter; rows 1.. are grouped by the initial of their key.
#pragma once

#include <span>
#include <string_view>

#include "engine/preproc/tables/initial_index.h"

struct AbbreviationEntry {
    std::string_view key;        // lower case; the words of a key are joined by single blanks
    std::string_view expansion;  // the reading
    std::string_view tag;        // the context tag that selects the rule
};

extern const std::span<const AbbreviationEntry> AbbreviationDictionary;

// The dictionary rows for a word's first character.
RowRange AbbreviationRowsFor(char initial);
