// The tag dispatcher: every dictionary tag maps to a rule, the sentence end of an accepted
// abbreviation, and a refused row leaving the word table as it found it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/preproc/tests/paragraph_loader.h"
#include "engine/preproc/rules/abbreviation_dispatch.h"
#include "engine/preproc/tables/abbreviation_dictionary.h"
#include "engine/preproc/rules/tests/first_line_cases.h"

namespace {

std::unique_ptr<NormaliserContext> Loaded(const char* paragraph) {
    auto context = std::make_unique<NormaliserContext>();
    EXPECT_EQ(LoadParagraph(*context, paragraph), 0);
    return context;
}

void SetRow(NormaliserContext& context, int word, const char* key, const char* expansion, const char* tag) {
    BeginDictionaryWordReading(context, word);
    context.candidateKey = key;
    context.candidateExpansion = expansion;
    context.candidateTag = tag;
}

TEST(AbbreviationDispatch, EveryDictionaryTagSelectsItsPlaceInTheTagList) {
    for (const AbbreviationEntry& row : AbbreviationDictionary)
        EXPECT_TRUE(IsKnownTag(row.tag)) << row.key << " " << row.tag;
    for (const char* tag : {"measure1", "measure2", "measure3", "measure4", "measure5", "qual1", "qual2", "qual3",
                            "qual4", "range", "direction", "bcad", "fname"})
        EXPECT_NE(RuleForTag(tag), nullptr) << tag;
    // A tag that is not in the list, or that first occurs inside another tag, selects nothing.
    for (const char* tag : {"", "state4", "ion1", "xyz"}) EXPECT_FALSE(IsKnownTag(tag)) << tag;
}

TEST(AbbreviationDispatch, TagsWithoutARuleAreRefused) {
    // A row whose tag selects no rule (not in the tag list, or first found inside another tag) is
    // refused and changes nothing, where a row of a known tag is accepted.
    for (const char* tag : {"", "state4", "ion1", "xyz"}) {
        auto context = Loaded("It is in Xyz now");
        SetRow(*context, 3, "in", "Indiana", tag);
        context->replacementText = "in";
        uint16_t accepted = 1;
        DispatchAbbreviationRule(*context, 3, accepted);
        EXPECT_EQ(accepted, 0) << tag;
        EXPECT_EQ(context->replacementText, "in") << tag;
        EXPECT_EQ(context->acceptedExpansion, "") << tag;
    }
    auto context = Loaded("It is 5 in. long");
    SetRow(*context, 4, "in", "inch", "measure1");
    uint16_t accepted = 0;
    DispatchAbbreviationRule(*context, 4, accepted);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(context->acceptedExpansion, "inches");
}

TEST(AbbreviationDispatch, PeriodIsTheAbbreviationsOwnOrEndsTheSentence) {
    ExpectFirstLines({
        {"It is 1 ft. long now.", "It is 1 foot long now."},          // mid-sentence
        {"It is 1 ft. The end.", "It is 1 foot.  The end."},          // before a capitalised word
        {"It is 1 ft.", "It is 1 foot."},                             // last word, with its period
        {"We walked 1 mi", "We walked 1 mile."},                      // last word, without one
        {"Wm. Smith came.", "William Smith came."},                   // a given name before its surname
        {"It was 5 deg. C today.", "It was 5 degrees Celsius today."}, // degrees before their scale
    });
}

TEST(AbbreviationDispatch, CityAndStreetReadingsAtTheSentenceEnd) {
    // A city before a capitalised word keeps the sentence open and drops its period; a street,
    // also in the plural, may end it.
    struct Case {
        const char* tag;
        const char* expansion;
        const char* expected;
    } cases[] = {
        {"city", "Saint Louis", "Saint Louis"},
        {"title5", "Street", "Street. "},
        {"title5", "Streets", "Streets. "},
        {"title5", "Drives", "Drives. "},
        {"title5", "Doctor", "Doctor"},
    };
    for (const Case& c : cases) {
        auto context = Loaded("It is on St. Louis Road");
        SetRow(*context, 4, "st", c.expansion, c.tag);
        context->replacementText = c.expansion;
        FinishAbbreviationPeriod(*context, 4, 1);
        EXPECT_EQ(context->replacementText, c.expected) << c.expansion;
    }
}

TEST(AbbreviationDispatch, ARefusedRowLeavesTheWordTableAsItFoundIt) {
    // The measure rule stops "the" counting, then refuses; the range row that follows sees the
    // table as it was and gives the reading it gives alone.
    auto context = Loaded("Read the sec. 3 now");
    ASSERT_EQ(context->words.countWord[2], 1);
    SetRow(*context, 3, "sec", "second", "measure1");
    uint16_t accepted = 0;
    DispatchAbbreviationRule(*context, 3, accepted);
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(context->words.countWord[2], 1);
    EXPECT_EQ(context->words.text[2], "the");
    SetRow(*context, 3, "sec", "section", "range");
    DispatchAbbreviationRule(*context, 3, accepted);
    EXPECT_EQ(accepted, 1);
    const std::string afterRefusal = context->replacementText;

    auto alone = Loaded("Read the sec. 3 now");
    SetRow(*alone, 3, "sec", "section", "range");
    DispatchAbbreviationRule(*alone, 3, accepted);
    EXPECT_EQ(afterRefusal, alone->replacementText);
    EXPECT_EQ(afterRefusal, "section");
}

TEST(AbbreviationDispatch, PerGoesBeforeASecondUnitOnlyOnce) {
    ExpectFirstLines({
        {"Go 5 mi/hr now.", "Go 5 miles per hour now."},
        {"Go 5 ft/sec now.", "Go 5 feet per second now."},  // the second unit stays singular
        {"Go 5 in/sec now.", "Go 5 inches per second now."},
        {"Pay $5/lb now.", "Pay 5 dollars per pound now."},
    });
}

}  // namespace
