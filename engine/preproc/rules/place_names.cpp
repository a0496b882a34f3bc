// Place-name lookups over the state and city table.
#include "engine/preproc/rules/place_names.h"

#include "engine/preproc/tables/state_city_table.h"

// The comparison is exact, so callers must lower-case the name first.
bool IsStateOrProvinceName(std::string_view name) {
    for (const StateCityEntry& row : StateCityTable)
        if (row.stateOrProvince == name) return true;
    return false;
}

// The row's state is ignored, so a match does not tell which state the city lies in.
bool IsCityName(std::string_view name) {
    for (const StateCityEntry& row : StateCityTable)
        if (row.city == name) return true;
    return false;
}

// A bare ending passes too: "port" matches just as "newport" does.
bool HasPlaceSuffix(std::string_view word) {
    for (std::string_view ending : PlaceSuffixTable)
        if (word.ends_with(ending)) return true;
    return false;
}
