// The lists of known personal names that the title rule consults: for every initial a to z, the
// common surnames, then the male and then the female given names, each a "#"-list of lower-case
// names ("##" where an initial has none of a kind).
#pragma once

#include <span>
#include <string_view>

struct InitialNames {
    std::string_view surnames;
    std::string_view male;
    std::string_view female;
};

// Indexed by the initial's position in the alphabet (a = 0).
extern const std::span<const InitialNames, 26> PersonalNameLists;
