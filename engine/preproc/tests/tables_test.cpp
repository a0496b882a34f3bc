// The lookup tables: row counts per tag and per initial, the letter index, the order that the
// tagger's early stop relies on, and the other constant tables.
#include <gtest/gtest.h>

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
    EXPECT_EQ(counted, expected);
    EXPECT_EQ(AbbreviationDictionary.size(), 902u);
    EXPECT_EQ(AbbreviationDictionary[0].key, "#");
    EXPECT_EQ(AbbreviationDictionary[0].expansion, "number");
    EXPECT_EQ(AbbreviationDictionary[0].tag, "range");
}

TEST(AbbreviationDictionary, RowRangesPerInitial) {
    const Ranges expected = {
        {'a', {1, 66}}, {'b', {67, 112}}, {'c', {113, 182}}, {'d', {183, 211}}, {'e', {212, 237}},
        {'f', {238, 263}}, {'g', {264, 291}}, {'h', {292, 317}}, {'i', {318, 340}}, {'j', {341, 351}},
        {'k', {352, 370}}, {'l', {371, 409}}, {'m', {410, 487}}, {'n', {488, 563}}, {'o', {564, 583}},
        {'p', {584, 639}}, {'q', {640, 648}}, {'r', {649, 669}}, {'s', {670, 792}}, {'t', {793, 824}},
        {'u', {825, 830}}, {'v', {831, 843}}, {'w', {844, 882}}, {'x', {883, 885}}, {'y', {886, 901}},
    };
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

TEST(StateCityTable, RowsAndRangesPerInitial) {
    EXPECT_EQ(StateCityTable.size(), 824u);
    const Ranges expected = {
        {'a', {0, 41}}, {'b', {42, 51}}, {'c', {52, 195}}, {'d', {196, 201}}, {'f', {202, 224}},
        {'g', {225, 232}}, {'h', {233, 245}}, {'i', {246, 303}}, {'k', {304, 317}}, {'l', {318, 329}},
        {'m', {330, 448}}, {'n', {449, 565}}, {'o', {566, 637}}, {'p', {638, 662}}, {'q', {663, 674}},
        {'r', {675, 679}}, {'s', {680, 693}}, {'t', {694, 752}}, {'u', {753, 757}}, {'v', {758, 786}},
        {'w', {787, 821}}, {'y', {822, 823}},
    };
    ExpectRanges(StateCityRowsFor, expected);
    for (size_t r = 1; r < StateCityTable.size(); ++r)
        EXPECT_LE(StateCityTable[r - 1].stateOrProvince, StateCityTable[r].stateOrProvince) << r;
}

TEST(OtherTables, WordClassesSuffixesAndOrdinalStems) {
    EXPECT_EQ(FindWordClass("mile", ""), "measure");
    EXPECT_EQ(FindWordClass("hi", "hi"), "which");  // "his"
    EXPECT_EQ(FindWordClass("page", ""), "measure");  // before its "prerange" reading
    EXPECT_EQ(FindWordClass("unlisted", ""), "");
    EXPECT_EQ(WordClassTable.size(), 375u);
    EXPECT_EQ(NumberSuffixTable.front(), "+");
    EXPECT_EQ(NumberSuffixTable.back(), "#");
    EXPECT_NE(FindSubstring(OrdinalStems, "#twentie#"), 0u);
}

}  // namespace
