// Cities of the United States states and the Canadian provinces, in abbreviated and full forms,
// grouped by the initial of the state or province.
#pragma once

#include <span>
#include <string_view>

#include "engine/preproc/tables/initial_index.h"

struct StateCityEntry {
    std::string_view stateOrProvince;  // lower case
    std::string_view city;             // lower case
};

extern const std::span<const StateCityEntry> StateCityTable;

// Whether a row of the table names the city (lower case).
bool HasCity(std::string_view city);

// The rows of the states and provinces whose names begin with the lower case of initial.
RowRange StateCityRowsFor(char initial);
