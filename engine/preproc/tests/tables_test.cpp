// The lookup tables: row counts per tag and per initial, the letter index, the order that the
// tagger's early stop relies on, and the other constant tables.
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "engine/preproc/string_helpers.h"
#include "engine/preproc/tables/abbreviation_dictionary.h"
#include "engine/preproc/tables/number_suffix_table.h"
#include "engine/preproc/tables/ordinal_stems.h"
#include "engine/preproc/tables/state_city_table.h"
#include "engine/preproc/tables/word_class_table.h"

namespace {

using Ranges = std::map<char, std::pair<int, int>>;

// The ranges of the source lists, moved by the rows this engine adds to them: an added row
// lengthens the range of its initial and moves every later range on by one.
Ranges ShiftedBy(Ranges ranges, std::initializer_list<char> addedInitials) {
    for (char added : addedInitials) {
        for (auto& [initial, range] : ranges) {
            if (initial > added) ++range.first;
            if (initial >= added) ++range.second;
        }
    }
    return ranges;
}

// Every initial a..z gets the rows expected for it, or none.
void ExpectRanges(RowRange (*rowsFor)(char), const Ranges& expected) {
    for (char c = 'a'; c <= 'z'; ++c) {
        const RowRange range = rowsFor(c);
        const auto it = expected.find(c);
        if (it == expected.end()) {
            EXPECT_GT(range.first, range.last) << c;
            continue;
        }
        EXPECT_EQ(range.first, it->second.first) << c;
        EXPECT_EQ(range.last, it->second.second) << c;
    }
}

// The units added to the source lists, each written as it stands after its number: cc, g, L,
// mL, mW, MW, nm, Wh, A, V; and the other added rows by tag: the zones pt, et, ct, mt, the eras
// ce, bce, and YoY, QoQ.
constexpr int kAddedUnitRows = 10;
constexpr int kAddedZoneRows = 4;
constexpr int kAddedEraRows = 2;
constexpr int kAddedGeneralRows = 2;
constexpr int kAddedRows = kAddedUnitRows + kAddedZoneRows + kAddedEraRows + kAddedGeneralRows;

TEST(AbbreviationDictionary, RowsPerTag) {
    const std::map<std::string_view, int> expected = {
        {"city", 271}, {"genl", 119}, {"state3", 61}, {"street", 45}, {"state2", 41}, {"title3", 39},
        {"time", 38}, {"measure2", 35}, {"range", 26}, {"month", 24}, {"title2", 20}, {"state1", 20},
        {"state5", 19}, {"day", 17}, {"measure4", 16}, {"state6", 13}, {"qual1", 11}, {"measure3", 11},
        {"title1", 9}, {"direction3", 8}, {"measure1", 8}, {"direction2", 8}, {"title4", 6}, {"fname", 6},
        {"title5", 6}, {"direction1", 6}, {"measure5", 4}, {"bcad", 4}, {"ampm", 4}, {"qual4", 3},
        {"direction", 2}, {"qual3", 1}, {"qual2", 1},
    };
    std::map<std::string_view, int> counted;
    for (const AbbreviationEntry& row : AbbreviationDictionary) ++counted[row.tag];
    --counted["measure2"];  // "h", the unit of km/h, added to the source lists
    counted["measure3"] -= kAddedUnitRows;  // units written in their own case (mL, nm, Wh)
    counted["time"] -= kAddedZoneRows;
    counted["bcad"] -= kAddedEraRows;
    counted["genl"] -= kAddedGeneralRows;
    EXPECT_EQ(counted, expected);
    EXPECT_EQ(AbbreviationDictionary.size(), 902u + 1 + kAddedRows);
    EXPECT_EQ(AbbreviationDictionary[0].key, "#");
    EXPECT_EQ(AbbreviationDictionary[0].expansion, "number");
    EXPECT_EQ(AbbreviationDictionary[0].tag, "range");
}

TEST(AbbreviationDictionary, RowRangesPerInitial) {
    // The source lists' ranges, and the row "h" and the unit rows added.
    const Ranges expected = ShiftedBy({
        {'a', {1, 66}}, {'b', {67, 112}}, {'c', {113, 182}}, {'d', {183, 211}}, {'e', {212, 237}},
        {'f', {238, 263}}, {'g', {264, 291}}, {'h', {292, 317}}, {'i', {318, 340}}, {'j', {341, 351}},
        {'k', {352, 370}}, {'l', {371, 409}}, {'m', {410, 487}}, {'n', {488, 563}}, {'o', {564, 583}},
        {'p', {584, 639}}, {'q', {640, 648}}, {'r', {649, 669}}, {'s', {670, 792}}, {'t', {793, 824}},
        {'u', {825, 830}}, {'v', {831, 843}}, {'w', {844, 882}}, {'x', {883, 885}}, {'y', {886, 901}},
    }, {'h', 'c', 'g', 'l', 'm', 'm', 'm', 'n', 'w', 'a', 'v', 'p', 'e', 'c', 'm', 'c', 'b', 'y', 'q'});
    ExpectRanges(AbbreviationRowsFor, expected);
    EXPECT_GT(AbbreviationRowsFor('A').first, AbbreviationRowsFor('A').last);  // capitals get no rows
    for (char other : {'5', '{', '$', '\0', char(0xE9)}) {
        EXPECT_EQ(AbbreviationRowsFor(other).first, 0);
        EXPECT_EQ(AbbreviationRowsFor(other).last, 0);
    }
}

// The tagger stops at the first key that sorts after the word over the word's length; every key
// must still be found by that scan, and a key stands before the shorter keys it continues.
TEST(AbbreviationDictionary, EveryKeyIsFoundByTheEarlyStoppingScan) {
    for (size_t r = 1; r < AbbreviationDictionary.size(); ++r) {
        const std::string word = LowerCased(AbbreviationDictionary[r].key);
        const RowRange range = AbbreviationRowsFor(word[0]);
        bool found = false;
        for (int row = range.first; row <= range.last && !found; ++row) {
            const std::string key = LowerCased(AbbreviationDictionary[size_t(row)].key);
            if (key == word) found = true;
            else if (word < key.substr(0, word.size())) break;
        }
        EXPECT_TRUE(found) << word;
    }
    auto position = [](std::string_view key) {
        for (size_t r = 0; r < AbbreviationDictionary.size(); ++r)
            if (AbbreviationDictionary[r].key == key) return r;
        return size_t(0);
    };
    EXPECT_LT(position("a d t"), position("a d"));
    EXPECT_LT(position("ft collins"), position("ft"));
}

TEST(AbbreviationDictionary, SameKeyRowsInTheOrderTheirRulesExpect) {
    auto tagsOf = [](std::string_view key) {
        std::string tags;
        for (const AbbreviationEntry& row : AbbreviationDictionary)
            if (row.key == key) tags += std::string(row.tag) + " ";
        return tags;
    };
    EXPECT_EQ(tagsOf("ft"), "measure2 title5 ");
    EXPECT_EQ(tagsOf("st"), "title5 street ");
    EXPECT_EQ(tagsOf("dr"), "title5 street ");
    EXPECT_EQ(tagsOf("lt col"), "title3 ");
    EXPECT_EQ(tagsOf("mont"), "state2 city city city ");
}

// The row of state and city, or -1.
int StateCityRow(std::string_view state, std::string_view city) {
    for (size_t r = 0; r < StateCityTable.size(); ++r)
        if (StateCityTable[r].stateOrProvince == state && StateCityTable[r].city == city) return int(r);
    return -1;
}

TEST(StateCityTable, RowsAndRangesPerInitial) {
    // The source lists' 823 rows and ranges, and the rows added to them: syracuse, and the
    // correct spelling right after each of four misspelt rows, which stay as the lists give them.
    struct Respelt {
        std::string_view state, asListed, corrected;
    };
    constexpr Respelt kRespelt[] = {
        {"new york", "niagra f", "niagara f"},
        {"new york", "niagra falls", "niagara falls"},
        {"ontario", "samia", "sarnia"},
        {"quebec", "trois riveres", "trois rivieres"},
    };
    for (const Respelt& row : kRespelt) {
        const int listed = StateCityRow(row.state, row.asListed);
        EXPECT_GE(listed, 0) << row.asListed;
        EXPECT_EQ(StateCityRow(row.state, row.corrected), listed + 1) << row.corrected;
    }
    EXPECT_GE(StateCityRow("new york", "syracuse"), 0);
    EXPECT_EQ(StateCityTable.size(), 823u + 1 + std::size(kRespelt));
    const Ranges expected = ShiftedBy({
        {'a', {0, 41}}, {'b', {42, 51}}, {'c', {52, 195}}, {'d', {196, 201}}, {'f', {202, 224}},
        {'g', {225, 232}}, {'h', {233, 245}}, {'i', {246, 303}}, {'k', {304, 317}}, {'l', {318, 329}},
        {'m', {330, 448}}, {'n', {449, 564}}, {'o', {565, 636}}, {'p', {637, 661}}, {'q', {662, 673}},
        {'r', {674, 678}}, {'s', {679, 692}}, {'t', {693, 751}}, {'u', {752, 756}}, {'v', {757, 785}},
        {'w', {786, 820}}, {'y', {821, 822}},
    }, {'n', 'n', 'n', 'o', 'q'});
    ExpectRanges(StateCityRowsFor, expected);
    for (size_t r = 1; r < StateCityTable.size(); ++r)
        EXPECT_LE(StateCityTable[r - 1].stateOrProvince, StateCityTable[r].stateOrProvince) << r;
}

TEST(StateCityTable, HasCityFindsEveryRowsCityAndNoOther) {
    for (const StateCityEntry& row : StateCityTable) EXPECT_TRUE(HasCity(row.city)) << row.city;
    for (std::string_view name : {"", "springfieldx", "Boston", "new", "alabama", "zzz"})
        EXPECT_FALSE(HasCity(name)) << name;
    EXPECT_TRUE(HasCity("niagara falls"));
}

TEST(OtherTables, WordClassesSuffixesAndOrdinalStems) {
    EXPECT_EQ(FindWordClass("mile", ""), "measure");
    EXPECT_EQ(FindWordClass("hi", "hi"), "which");  // "his"
    EXPECT_EQ(FindWordClass("page", ""), "measure");  // before its "prerange" reading
    EXPECT_EQ(FindWordClass("unlisted", ""), "");
    EXPECT_EQ(WordClassTable.size(), 375u + 1);  // "free" among the modifiers after a unit
    EXPECT_EQ(NumberSuffixTable.front(), "+");
    EXPECT_EQ(NumberSuffixTable.back(), "#");
    EXPECT_NE(FindSubstring(OrdinalStems, "#twentie#"), 0u);
}

}  // namespace
