// The stems of the ordinal number words without their "st", "nd", "rd" or "th": "fourth" is the
// stem "four" and "twentieth" the stem "twentie". A "#" list.
#pragma once

#include <string_view>

inline constexpr std::string_view OrdinalStems =
    "#fir#seco#thi#four#fif#six#seven#eigh#nin#ten#eleven#twelf#thirteen#fourteen#fifteen#sixteen"
    "#seventeen#eighteen#nineteen#twentie#thirtie#fortie#fiftie#sixtie#seventie#eightie#ninetie"
    "#hundred#thousand#";
