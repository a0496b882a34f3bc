// The RegnalNameList: given names of monarchs, popes and saints that take a regnal number
// (Henry VIII, Pius XII), in three "#"-lists. Where the names come from: README-regnal-names.md.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/preproc/string_helpers.h"
#include "platform/gcc_false_positive.h"

inline constexpr std::array<std::string_view, 3> RegnalNameList = {
    "#alexander#alfonso#amadeus#benedict#boniface#callixtus#casimir#catherine#celestine#charles#"
    "christian#clement#constantine#david#edward#elizabeth#eugene#felix#ferdinand#francis#frederick#"
    "george#gregory#gustav#haakon#hadrian#harold#henry#honorius#innocent#isabella#ivan#",
    "#james#john#julius#leo#leopold#louis#lucius#ludwig#malcolm#margaret#martin#mary#nicholas#olaf#"
    "otto#paul#peter#philip#pius#ramses#richard#robert#rudolf#sergius#sixtus#stephen#umberto#urban#"
    "victor#wilhelm#william#",
    "#anastasius#sigismund#",
};

// Whether the lower-case name is in the list.
inline bool IsRegnalName(std::string_view name) {
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    const std::string key = "#" + std::string(name) + "#";
    SV_GCC_FALSE_POSITIVE_END
    for (std::string_view list : RegnalNameList) {
        if (FindSubstring(list, key) != 0) return true;
    }
    return false;
}
