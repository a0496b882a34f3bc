// Word cutting and tagging through the paragraph loader: punctuation, flags, number classes,
// word classes, dictionary states and cities, two-word names, area codes, letter runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/preproc/tests/paragraph_loader.h"
#include "engine/preproc/word_tagging.h"

namespace {

// Runs a paragraph through LoadParagraph into a context of its own and checks the columns of the
// word table it fills. Words are numbered from 1 after cutting, so a change to the cutting shifts
// the indices behind it. The last test goes on from the loaded table: it selects a word with
// BeginDictionaryWordReading, may set candidateTag, and then reads the result of
// ResolveAbbreviationPeriod from replacementText.
struct Loaded {
    std::unique_ptr<NormaliserContext> context = std::make_unique<NormaliserContext>();
    // A fatal assertion needs a function that returns void, which a constructor is not, so a
    // failed load is reported and the test goes on.
    explicit Loaded(const char* paragraph) { EXPECT_EQ(LoadParagraph(*context, paragraph), 0); }
    const WordTable& words() const { return context->words; }
    int count() const { return context->wordCount; }
};

TEST(WordTagging, NumberClassesClockTimesAndOrdinals) {
    const Loaded p("1996 12 45 2500 7 10:30 25:00 21st twentieth 3.5 1,000.");
    // Entry 0 is filler that lines tags[i] up with word i. 10:30 is timenum, while 25:00 is no
    // clock time and gets no tag.
    const char* tags[] = {"", "year", "day", "oldyr", "", "day", "timenum", "", "ordnl", "ordnl", "oldyr", ""};
    ASSERT_EQ(p.count(), 11);
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(p.words().classTag[i], tags[i]) << "word " << i;
    // The flag and the tag are independent: 2500 and 1,000 have no tag yet count as numbers, 21st
    // is tagged yet does not.
    for (int i : {1, 2, 3, 4, 5, 10, 11}) EXPECT_EQ(p.words().isNumber[i], 1) << "word " << i;
    for (int i : {6, 7, 8, 9}) EXPECT_EQ(p.words().isNumber[i], 0) << "word " << i;
    EXPECT_EQ(p.words().trailing[11], ".");
    EXPECT_EQ(p.words().endsWithPeriod[11], 1);
}

TEST(WordTagging, PunctuationAndCaseFlags) {
    const Loaded p("(\"Hello\" THE end?!) dataBase");
    // Four pieces between blanks make five words, since dataBase is cut before its inner capital.
    ASSERT_EQ(p.count(), 5);
    EXPECT_EQ(p.words().text[1], "\"Hello\"");  // the scan moves "(" into the leading marks
    // The quotes are recorded among the marks and also stay in the text.
    EXPECT_EQ(p.words().leading[1], "(\"");
    EXPECT_EQ(p.words().trailing[1], "\"");
    EXPECT_EQ(p.words().capitalised[1], 1);
    EXPECT_EQ(p.words().allCapitals[2], 1);
    EXPECT_EQ(p.words().classTag[2], "which");
    EXPECT_EQ(p.words().countWord[2], 1);
    EXPECT_EQ(p.words().trailing[3], "?!)");
    EXPECT_EQ(p.words().lowerInitial[3], 1);
    EXPECT_EQ(p.words().text[4], "data");
    EXPECT_EQ(p.words().capitalised[5], 1);
}

TEST(WordTagging, StatesProvincesAndCities) {
    const Loaded p("Virginia Va in me oh New York Los Angeles Boston Que");
    const WordTable& w = p.words();
    EXPECT_EQ(w.isStateName[1], 1);
    EXPECT_EQ(w.classTag[1], "Virginia");
    EXPECT_EQ(w.isStateName[2], 1);
    EXPECT_EQ(w.classTag[2], "Virginia");
    for (int i : {3, 4, 5}) EXPECT_EQ(w.isStateName[i], 0) << "word " << i;
    EXPECT_EQ(w.classTag[4], "Maine");  // the class stays; only the flag is withheld
    // Both words of a two-word name carry the flag and the full name.
    for (int i : {6, 7}) {
        EXPECT_EQ(w.isStateName[i], 1);
        EXPECT_EQ(w.classTag[i], "New York");
    }
    EXPECT_EQ(w.classTag[8], "city");
    EXPECT_EQ(w.classTag[9], "city");
    EXPECT_EQ(w.classTag[10], "city");
    EXPECT_EQ(w.classTag[11], "Quebec");
}

TEST(WordTagging, WordClassesCountingWordsAndLetterForms) {
    const Loaded p("three dozen of miles avenue am ad xiv");
    const WordTable& w = p.words();
    EXPECT_EQ(w.classTag[1], "number");
    EXPECT_EQ(w.countWord[1], 1);
    EXPECT_EQ(w.countWord[2], 1);  // "doz..."
    EXPECT_EQ(w.countWord[3], 1);  // "of" after it
    EXPECT_EQ(w.classTag[3], "which");
    EXPECT_EQ(w.classTag[4], "measure");
    EXPECT_EQ(w.classTag[5], "street");
    EXPECT_EQ(w.classTag[6], "ampm");
    EXPECT_EQ(w.classTag[7], "bcad");
    EXPECT_EQ(w.classTag[8], "roman");
}

TEST(WordCutting, AreaCodesDelimitersAndLetterRuns) {
    // A joined run keeps its places: y I B M fill words 9 to 12, which leaves and as 13 and A. as
    // 14.
    const Loaded p("call (617) 555-1212 a/b x+y I B M and A. B. C. Smith");
    const WordTable& w = p.words();
    EXPECT_EQ(w.text[2], "617");
    EXPECT_EQ(w.text[3], "555");
    EXPECT_EQ(w.delimiter[3], "-");
    EXPECT_EQ(w.text[4], "1212");
    EXPECT_EQ(w.delimiter[5], "/");
    EXPECT_EQ(w.delimiter[7], "+");
    EXPECT_EQ(w.text[8], "+");  // the "+" begins the next word
    EXPECT_EQ(w.text[9], "");  // y I B M: the run's last word carries it
    EXPECT_EQ(w.text[11], "");
    EXPECT_EQ(w.text[12], "~yIBM");
    EXPECT_EQ(w.text[14], "A.");  // initials with periods before a name form no run
    EXPECT_EQ(w.text[16], "C.");
}

TEST(WordTagging, DictionaryFormAndSentencePeriod) {
    Loaded p("Mr. Smith and St. The end");
    NormaliserContext& c = *p.context;
    BeginDictionaryWordReading(c, 1);
    EXPECT_EQ(c.currentWord, "mr");
    EXPECT_EQ(c.currentWordAsWritten, "Mr");
    EXPECT_EQ(c.currentHadPeriod, 1);
    int first = 0, last = 0;
    FindAbbreviationRange(c, first, last);
    EXPECT_LE(first, last);
    // A title before a capitalised name keeps the sentence going; a street word ends it.
    c.candidateTag = "title2";
    ResolveAbbreviationPeriod(c, 1);
    EXPECT_EQ(c.replacementText, "Mr.");
    BeginDictionaryWordReading(c, 4);
    c.candidateTag = "street";
    ResolveAbbreviationPeriod(c, 4);
    // The blank after the period marks the end of a sentence; the replacement for Mr. above has
    // none.
    EXPECT_EQ(c.replacementText, "St. ");
    BeginDictionaryWordReading(c, 6);
    // The last word has no period in the input and still gets one, with the closing blank.
    ResolveAbbreviationPeriod(c, 6);
    EXPECT_EQ(c.replacementText, "end. ");
}

}  // namespace
