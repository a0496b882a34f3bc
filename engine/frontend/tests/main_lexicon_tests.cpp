// Main lexicon: the packed format's geometry, the built lexicon against its readable source, and
// the lookup's limits.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/frontend/words/main_lexicon.h"
#include "engine/core/phoneme_features.h"
#include "word_harness.h"
#include "platform/gcc_false_positive.h"

namespace {

struct SourceLine {
    std::string word;
    int wordClass;
    std::string pronunciation;
};

std::vector<SourceLine> ReadSource() {
    std::vector<SourceLine> lines;
    std::ifstream in(SV_MAIN_LEXICON_TSV, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        SourceLine s;
        std::string cls;
        std::getline(ls, s.word, '\t');
        std::getline(ls, cls, '\t');
        std::getline(ls, s.pronunciation, '\t');
        s.wordClass = std::stoi(cls);
        lines.push_back(s);
    }
    return lines;
}

MainLexiconData View(const PackedLexicon& p) {
    return MainLexiconData{p.bytes.data(), static_cast<uint32_t>(p.bytes.size()), p.groups, 0};
}

}  // namespace

// Every key length and every code count: the packed entry has the length the step table gives,
// and its key and codes decode back unchanged, also between neighbouring entries.
TEST(MainLexiconFormat, EveryGeometryPacksAndDecodesBack) {
    const std::string letters = "@ZYXWVUTSRQPONMLKJIHGF";
    const std::string symbols = "345@AZaz|~bBqQ";
    for (int further = 0; further <= kLexiconMaxFurtherLetters; ++further) {
        std::vector<LexiconSourceEntry> entries;
        for (int count = 0; count <= kLexiconMaxCodes; ++count) {
            LexiconSourceEntry e;
            // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
            SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
            e.word = "Q" + letters.substr(0, static_cast<size_t>(further));
            SV_GCC_FALSE_POSITIVE_END
            e.wordClass = static_cast<uint8_t>(count);
            for (int i = 0; i < count; ++i) e.codes += symbols[static_cast<size_t>(i + count) % symbols.size()];
            e.letterToSound = 7;
            std::vector<uint8_t> one;
            ASSERT_TRUE(PackLexiconEntry(e, one)) << further << " " << count;
            EXPECT_EQ(static_cast<int>(one.size()), LexiconEntryLength(further, count)) << further << " " << count;
            entries.push_back(e);
        }
        PackedLexicon packed;
        ASSERT_TRUE(PackLexicon(entries, packed, nullptr));
        const MainLexiconData view = View(packed);
        LexiconEntryView found[kLexiconMaxCodes + 1];
        const std::string& word = entries[0].word;
        ASSERT_EQ(FindMainLexiconEntries(view, word.c_str(), static_cast<int>(word.size()), found, kLexiconMaxCodes + 1),
                  kLexiconMaxCodes + 1);
        for (int count = 0; count <= kLexiconMaxCodes; ++count) {
            EXPECT_EQ(found[count].wordClass, count);
            EXPECT_EQ(found[count].count, count);
            if (count == 0) EXPECT_EQ(found[count].letterToSound, 7);
            else EXPECT_EQ(std::string(found[count].codes), entries[static_cast<size_t>(count)].codes);
        }
    }
}

TEST(MainLexiconFormat, WordsAndCodesBeyondTheFormatAreRefused) {
    std::vector<uint8_t> out;
    LexiconSourceEntry tooLong{std::string(22, 'A'), 0, "a", 1};
    LexiconSourceEntry tooMany{"CAT", 0, std::string(16, 'a'), 1};
    LexiconSourceEntry badSymbol{"CAT", 0, "K!T", 1};
    LexiconSourceEntry badFirst{"@CAT", 0, "Ka", 1};
    for (const LexiconSourceEntry* e : {&tooLong, &tooMany, &badSymbol, &badFirst}) EXPECT_FALSE(PackLexiconEntry(*e, out));
    EXPECT_TRUE(out.empty());
}

// The readable source: every symbol is a phoneme or a stress digit after a vowel, classes are in
// range, and each homograph pair is a class-6 verb line followed by its noun line.
TEST(MainLexiconData, SourceHoldsOnlyAlphabetSymbolsAndWholePairs) {
    const std::vector<SourceLine> lines = ReadSource();
    ASSERT_GT(lines.size(), 100000u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const SourceLine& s = lines[i];
        ASSERT_LE(s.word.size(), 21u) << s.word;
        ASSERT_LE(s.wordClass, 15);
        if (s.pronunciation == "-") continue;
        for (size_t k = 0; k < s.pronunciation.size(); ++k) {
            const char c = s.pronunciation[k];
            if (c == '1' || c == '2') {
                ASSERT_GT(k, 0u) << s.word;
                ASSERT_TRUE(PhonemeHasFeature(static_cast<int8_t>(s.pronunciation[k - 1]), PhonemeFeature::syllabic)) << s.word;
            } else {
                ASSERT_TRUE(IsPhonemeCode(static_cast<int8_t>(c))) << s.word << " " << c;
            }
        }
        if (s.wordClass == 6) {
            ASSERT_LT(i + 1, lines.size());
            EXPECT_EQ(lines[i + 1].word, s.word);
            EXPECT_NE(lines[i + 1].wordClass, 6);
            const bool listed = std::string(StressShiftWordList).find("#" + s.word + "#") != std::string::npos;
            EXPECT_TRUE(listed || s.word == "READ") << s.word;
        }
    }
}

// Every entry of the source is found again with its phonemes and stress: the first of a pair
// after "to", the second when the marker asks for the other reading.
TEST(MainLexiconData, EveryEntryRoundTrips) {
    WordHarness h;
    const std::vector<SourceLine> lines = ReadSource();
    int checked = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const SourceLine& s = lines[i];
        if (s.pronunciation == "-") continue;
        const bool second = i > 0 && lines[i - 1].word == s.word;
        const bool first = i + 1 < lines.size() && lines[i + 1].word == s.word;
        const std::string got = h.LookUpMain(s.word, second ? 4 : 0, first);
        ASSERT_EQ(got, s.pronunciation) << s.word;
        ++checked;
    }
    EXPECT_EQ(static_cast<uint32_t>(checked) + 1, BuiltinMainLexicon().entryCount);  // one class-only entry
}

TEST(MainLexiconData, ATwentyTwoLetterWordIsNeverFound) {
    // A lexicon holding a 21-letter word: it is found, and the same word with one more letter not.
    const std::string word21 = "INTERNATIONALIZATIONS";
    ASSERT_EQ(word21.size(), 21u);
    PackedLexicon packed;
    ASSERT_TRUE(PackLexicon({{word21, 0, "i1NT3", 1}, {"I", 1, "I", 1}}, packed, nullptr));
    const MainLexiconData view = View(packed);
    LexiconEntryView v[2];
    EXPECT_EQ(FindMainLexiconEntries(view, word21.c_str(), 21, v, 2), 1);
    const std::string word22 = word21 + "S";
    EXPECT_EQ(FindMainLexiconEntries(view, word22.c_str(), 22, v, 2), 0);
    EXPECT_EQ(FindMainLexiconEntries(BuiltinMainLexicon(), word22.c_str(), 22, v, 2), 0);
    WordHarness h;
    EXPECT_EQ(h.LookUpMain("COUNTERREVOLUTIONARIES"), "");
}
