// The rows of the abbreviation dictionary. Within an initial the keys ascend, except that a key
// stands before the shorter keys it continues; rows of one key are ordered as their rules
// expect to be offered them.
#include "engine/preproc/tables/abbreviation_dictionary.h"

#include <array>

namespace {

constexpr AbbreviationEntry kAbbreviationRows[] = {
    {"#", "number", "range"},
};

constexpr std::array<RowRange, 26> kAbbreviationIndex =
    BuildInitialIndex(std::span<const AbbreviationEntry>(kAbbreviationRows), 1,
                      [](const AbbreviationEntry& row) { return row.key; });

}  // namespace

const std::span<const AbbreviationEntry> AbbreviationDictionary{kAbbreviationRows};

RowRange AbbreviationRowsFor(char initial) { return RowsForInitial(kAbbreviationIndex, initial); }
