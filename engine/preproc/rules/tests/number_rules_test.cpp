// The rules the number readers call: unit number agreement, the part-of-speech word lists and
// the day ordinals, each on a paragraph loaded into a context.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/preproc/tests/paragraph_loader.h"
#include "engine/preproc/rules/dates/day_ordinals.h"
#include "engine/preproc/rules/measures/measure_unit_agreement.h"
#include "engine/preproc/rules/part_of_speech_lists.h"

namespace {

// The unit's place counts words from 1. The governing number is given by hand, so a row tests the
// agreement alone and not the search for the number.
struct UnitCase {
    const char* paragraph;
    int unitWord;
    const char* number;
    const char* unit;
    const char* reading;
};

// Returns the unit as InflectMeasureUnit leaves it. The replacement starts as the singular unit,
// so a unit that is not inflected comes back as it was given. The field reading is not used here;
// the caller compares it.
std::string Inflected(const UnitCase& u) {
    auto context = std::make_unique<NormaliserContext>();
    // An ASSERT cannot stand here, because it returns without a value and this function returns a
    // string.
    EXPECT_EQ(LoadParagraph(*context, u.paragraph), 0);
    BeginWordReading(*context, u.unitWord);
    context->governingNumber = u.number;
    context->candidateExpansion = u.unit;
    context->replacementText = u.unit;
    InflectMeasureUnit(*context, u.unitWord);
    return context->replacementText;
}

}  // namespace

// Many rows come in pairs that differ in one thing: "5 ft long" is plural but "5 ft long enough"
// is not, and "it is 5 ft" is plural while "a 5 ft pole" stays singular as a modifier. In units of
// several words the counted word takes the ending: "miles per hour", but "kilowatt hours".
TEST(UnitAgreement, TheNumberAndTheWordsAfterTheUnitDecide) {
    // The places follow the loader's splitting: "5-ft" gives two words, so ft is word 3 of "a 5-ft
    // board", and "1/2" also takes two, which makes ft word 5 in "1 and 1/2 ft of rope".
    const UnitCase cases[] = {
        {"1 ft of rope", 2, "1", "foot", "foot"},
        {"1.5 ft of rope", 2, "1.5", "foot", "feet"},
        {"2 ft of rope", 2, "2", "foot", "feet"},
        {"1 and 1/2 ft of rope", 5, "1 and 1/2", "foot", "feet"},
        {"it is 5 ft", 4, "5", "foot", "feet"},
        {"it is 5 ft. Then we", 4, "5", "foot", "feet"},
        {"5 ft, 3 in", 2, "5", "foot", "feet"},
        {"a 5 ft. pole", 3, "5", "foot", "foot"},
        {"a 5 ft pole", 3, "5", "foot", "foot"},
        {"5 ft is enough", 2, "5", "foot", "feet"},
        {"5 ft long and 3 ft wide", 2, "5", "foot", "feet"},
        {"it is 5 ft long", 4, "5", "foot", "feet"},
        {"5 ft long enough", 2, "5", "foot", "foot"},
        {"a 5-ft board", 3, "5", "foot", "foot"},
        {"30 deg 15' north", 2, "30", "degree", "degrees"},
        {"at 5 mph now", 3, "5", "mile per hour", "miles per hour"},
        {"5 kwh of it", 2, "5", "kilowatt hour", "kilowatt hours"},
        {"5 Hz of it", 2, "5", "Hertz", "Hertz"},
        {"5 pp of it", 2, "5", "pages", "pages"},
        {"5 Ft of rope", 2, "5", "Foot", "feet"},
        {"5 ft / sec", 2, "5", "foot per", "feet per"},
    };
    for (const UnitCase& u : cases) EXPECT_EQ(Inflected(u), u.reading) << u.paragraph;
}

// A comma between digits belongs to the count, so "1,500" is plural. In "1," nothing follows the
// comma, and the number is still one. The last field stays empty because the expected text is
// given beside the call.
TEST(UnitAgreement, CountsWithAThousandsCommaArePlural) {
    EXPECT_EQ(Inflected({"1,500 ft of rope", 2, "1,500", "foot", ""}), "feet");
    EXPECT_EQ(Inflected({"1,000,000 mi of road", 2, "1,000,000", "mile", ""}), "miles");
    EXPECT_EQ(Inflected({"1, ft of rope", 2, "1,", "foot", ""}), "foot");
}

TEST(PartOfSpeechLists, HoldTheListedWordsWithCorrectSpellingsBeside) {
    // Every list is a run of '#'-separated words, none empty, and the lookup finds every word in
    // its own list.
    for (int n = 0; n < kPartOfSpeechListCount; ++n) {
        const std::string_view list = PartOfSpeechLists[size_t(n)];
        // This has to be an ASSERT: without a closing "#" the find below would return npos, end +
        // 1 would wrap to 0, and the loop would start over without end.
        ASSERT_TRUE(list.size() > 1 && list.starts_with('#') && list.ends_with('#')) << "list " << n + 1;
        for (size_t start = 1; start < list.size();) {
            const size_t end = list.find('#', start);
            const std::string_view word = list.substr(start, end - start);
            EXPECT_FALSE(word.empty()) << "list " << n + 1;
            // The lookup numbers the lists from 1 and the array from 0. Giving the same number
            // twice limits the search to that one list, so a word found only in another list
            // fails.
            EXPECT_TRUE(InPartOfSpeechLists(std::string(word), n + 1, n + 1)) << word;
            // After the last word this equals list.size() and ends the loop: in "#a#bc#" the
            // starts are 1 and 3, then 6.
            start = end + 1;
        }
    }

    // Only whole words match: list 6 holds "up" but not "upon", and "u" is in no list although
    // listed words begin with it.
    EXPECT_TRUE(InPartOfSpeechLists("up", 6, 6));
    EXPECT_TRUE(InPartOfSpeechLists("upon", 5, 5));
    EXPECT_FALSE(InPartOfSpeechLists("upon", 6, 6));
    EXPECT_FALSE(InPartOfSpeechLists("u"));
    EXPECT_TRUE(InPartOfSpeechLists("he's"));
    EXPECT_TRUE(InPartOfSpeechLists("can't"));
    EXPECT_FALSE(InPartOfSpeechLists("cant"));
    EXPECT_TRUE(InPartOfSpeechLists("in", 5, 6));
    EXPECT_FALSE(InPartOfSpeechLists("rope"));
    // The misspelt entries are meant to stay in the lists next to the correct forms, so tidying
    // one away fails here.
    for (const char* word :
         {"wnet", "went", "porduce", "produce", "wherupon", "whereupon", "deliverate", "deliberate", "legistlate",
          "legislate", "reconsidel", "reconsider", "rebell", "ignor"})
        EXPECT_TRUE(InPartOfSpeechLists(word)) << word;

    // The money lists are a separate set: "creat" is only in them, and "goes" only in the general
    // ones.
    EXPECT_TRUE(InMoneyPartOfSpeechLists("creat"));
    EXPECT_TRUE(InMoneyPartOfSpeechLists("create"));
    EXPECT_FALSE(InMoneyPartOfSpeechLists("goes"));
    EXPECT_TRUE(InPartOfSpeechLists("goes"));
    EXPECT_FALSE(InPartOfSpeechLists("creat"));
}

// The row covers the endings that break the pattern (11th to 13th against 21st to 23rd), a leading
// zero that is dropped (03 gives 3rd), numbers that are no day (0 and 45 stay), and a day joined
// to its year, which gains a space after the comma.
TEST(DayOrdinals, DayNumbersBecomeOrdinals) {
    auto context = std::make_unique<NormaliserContext>();
    ASSERT_EQ(LoadParagraph(*context, "11 12 13 21 22 23 31 03 1 2 0 45 5,1997 10,1997, 5"), 0);
    const char* expected[] = {"11th", "12th", "13th", "21st", "22nd",      "23rd",        "31st", "3rd",
                              "1st",  "2nd",  "0",    "45",   "5th, 1997", "10th, 1997,", "5th"};
    // Each of "5,1997" and "10,1997," must load as one word; otherwise expected[w - 1] would
    // belong to a different word.
    ASSERT_EQ(context->wordCount, 15);
    for (int w = 1; w <= 15; ++w) {
        // A copy is needed, because MakeDayOrdinal rewrites the text in place and the old form is
        // compared afterwards.
        const std::string before = context->words.text[size_t(w)];
        MakeDayOrdinal(*context, w);
        EXPECT_EQ(context->words.text[size_t(w)], expected[w - 1]) << before;
        const bool changed = before != expected[w - 1];
        // The tag must follow the change in both directions: a rewritten word becomes ordnl and no
        // longer counts as a number, while 0 and 45 must not get the tag.
        EXPECT_EQ(context->words.classTag[size_t(w)] == "ordnl", changed) << before;
        if (changed) {
            EXPECT_EQ(context->words.isNumber[size_t(w)], 0) << before;
        }
    }
}
