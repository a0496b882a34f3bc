// The suffixes that may follow the digits of a number word: dropped before the word is judged a
// number, and read by the range and measure rules.
#pragma once

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 9> NumberSuffixTable = {
    "+", "K", "k", "M", "m", "million", "billion", "'", "#",
};
