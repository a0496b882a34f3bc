// The string helpers: search, replace with its length limit, trims.
#include <gtest/gtest.h>

#include <string>

#include "engine/preproc/string_helpers.h"

TEST(StringHelpers, FindSubstringIsOneBased) {
    EXPECT_EQ(FindSubstring("#the#of#and#", "#the#"), 1u);
    EXPECT_EQ(FindSubstring("other", "the"), 2u);
    EXPECT_EQ(FindSubstring("", "x"), 0u);
    EXPECT_EQ(FindSubstring("abc", ""), 1u);
}

TEST(StringHelpers, ReplaceAllCollapsesRunsAndKeepsTheLimit) {
    std::string text = "a     b  c";
    ReplaceAll(text, "  ", " ");
    EXPECT_EQ(text, "a b c");

    std::string full(996, 'x');
    full += "ab";
    ReplaceAll(full, "ab", "cd");
    EXPECT_EQ(full.substr(996), "cd");  // equal length at 998 is still made
    ReplaceAll(full, "cd", "cde");
    EXPECT_EQ(full.substr(996), "cd");  // a longer result is not

    std::string over(998, 'x');
    over += "ab";
    ReplaceAll(over, "ab", "c");
    EXPECT_EQ(over.size(), 1000u);  // 999 characters would still be too long
    ReplaceAll(over, "ab", "");
    EXPECT_EQ(over.size(), 998u);
}

TEST(StringHelpers, ReplaceEachRunsOnce) {
    std::string text = "a--b--c";
    ReplaceEach(text, "--", " -- ");
    EXPECT_EQ(text, "a -- b -- c");
}

TEST(StringHelpers, LowerCasedIsComparesTheLowerCase) {
    EXPECT_TRUE(LowerCasedIs("St. LOUIS", "st. louis"));
    EXPECT_TRUE(LowerCasedIs("", ""));
    EXPECT_FALSE(LowerCasedIs("st", "ST"));         // only the text is lower-cased
    EXPECT_FALSE(LowerCasedIs("Mass", "mas"));      // lengths differ
    EXPECT_FALSE(LowerCasedIs("\xC9t\xC9", "\xE9t\xE9"));  // bytes beyond ASCII are left as they are
}

TEST(StringHelpers, Trims) {
    EXPECT_EQ(TrimTrailingSpaces("   "), "");
    EXPECT_EQ(TrimLeadingSpaces("  a b  "), "a b  ");
    EXPECT_EQ(TrimTrailingSpaces(" a\t "), " a\t");
    EXPECT_EQ(TrimLeadingSpaces(""), "");
}
