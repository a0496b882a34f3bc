// The lookup tables: a rule for every tag, no repeated rows, the letter index, the order that the
// tagger's early stop relies on, and the other constant tables.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/preproc/rules/abbreviation_dispatch.h"
#include "engine/preproc/string_helpers.h"
#include "engine/preproc/tables/abbreviation_dictionary.h"
#include "engine/preproc/tables/number_suffix_table.h"
#include "engine/preproc/tables/ordinal_stems.h"
#include "engine/preproc/tables/state_city_table.h"
#include "engine/preproc/tables/word_class_table.h"

namespace {

// The initial index of a table: every initial a..z that has rows names the run of rows whose key
// (keyOf) starts with it in either case, the runs follow each other in letter order and together cover every row
// from firstRow on; an initial without rows gets an empty range.
template <typename Table, typename KeyOf>
void ExpectInitialIndex(RowRange (*rowsFor)(char), const Table& table, size_t firstRow, KeyOf keyOf) {
    int next = int(firstRow);
    for (char c = 'a'; c <= 'z'; ++c) {
        const RowRange range = rowsFor(c);
        if (range.first > range.last) continue;
        EXPECT_EQ(range.first, next) << c;
        for (int row = range.first; row <= range.last; ++row)
            EXPECT_EQ(LowerCased(keyOf(table[size_t(row)]))[0], c) << row;
        next = range.last + 1;
    }
    EXPECT_EQ(next, int(table.size()));
}

TEST(AbbreviationDictionary, EveryTagHasARuleAndNoRowRepeats) {
    EXPECT_EQ(AbbreviationDictionary[0].key, "#");
    EXPECT_EQ(AbbreviationDictionary[0].expansion, "number");
    EXPECT_EQ(AbbreviationDictionary[0].tag, "range");
    // The source lists give one row twice; a second try of the same row reads the same.
    const std::tuple<std::string_view, std::string_view, std::string_view> listedTwice{"ny", "New York", "city"};
    std::set<std::tuple<std::string_view, std::string_view, std::string_view>> rows;
    for (const AbbreviationEntry& row : AbbreviationDictionary) {
        EXPECT_TRUE(IsKnownTag(row.tag) && RuleForTag(row.tag) != nullptr) << row.key << " " << row.tag;
        const bool fresh = rows.insert({row.key, row.expansion, row.tag}).second;
        EXPECT_TRUE(fresh || std::tuple(row.key, row.expansion, row.tag) == listedTwice)
            << row.key << " " << row.tag;
    }
}

TEST(AbbreviationDictionary, RowRangesPerInitial) {
    ExpectInitialIndex(AbbreviationRowsFor, AbbreviationDictionary, 1,
                       [](const AbbreviationEntry& row) { return row.key; });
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
    ExpectInitialIndex(StateCityRowsFor, StateCityTable, 0,
                       [](const StateCityEntry& row) { return row.stateOrProvince; });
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
    EXPECT_EQ(FindWordClass("free", ""), "postmod");  // among the modifiers after a unit
    EXPECT_EQ(NumberSuffixTable.front(), "+");
    EXPECT_EQ(NumberSuffixTable.back(), "#");
    EXPECT_NE(FindSubstring(OrdinalStems, "#twentie#"), 0u);
}

}  // namespace
