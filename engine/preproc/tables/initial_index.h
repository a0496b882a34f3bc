// Rows of a constant table grouped by the lower-cased initial of their first column: the range
// of rows for one initial, computed at compile time from the rows themselves.
#pragma once

#include <array>
#include <span>
#include <string_view>

// Rows first..last (first > last when there are none).
struct RowRange {
    int first = 1;
    int last = 0;
};

// The ranges of the initials 'a'..'z' in a table whose rows from firstRow on are grouped by
// initial. Row 0 is also the table's row for characters outside the letters.
template <typename Row, typename Column>
constexpr std::array<RowRange, 26> BuildInitialIndex(std::span<const Row> rows, int firstRow,
                                                     Column column) {
    std::array<RowRange, 26> index{};
    for (int row = firstRow; row < int(rows.size()); ++row) {
        const std::string_view key = column(rows[size_t(row)]);
        if (key.empty()) continue;
        const char initial = key[0] >= 'A' && key[0] <= 'Z' ? char(key[0] - 'A' + 'a') : key[0];
        if (initial < 'a' || initial > 'z') continue;
        RowRange& range = index[size_t(initial - 'a')];
        if (range.first > range.last) range.first = row;
        range.last = row;
    }
    return index;
}

// The rows for an initial: none for a capital, the letter's group for 'a'..'z', and row 0 alone
// for any other character ("{" included).
constexpr RowRange RowsForInitial(const std::array<RowRange, 26>& index, char initial) {
    if (initial >= 'A' && initial <= 'Z') return RowRange{};
    if (initial >= 'a' && initial <= 'z') return index[size_t(initial - 'a')];
    return RowRange{0, 0};
}
