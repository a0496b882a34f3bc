// Stage 3: the lookup order, homographs by context, stress digits and marks, skimming, class-only
// entries and letter names, through the word stage's runs.
#include <gtest/gtest.h>

#include "engine/frontend/words/main_lexicon.h"
#include "engine/frontend/words/user_lexicon.h"
#include "engine/frontend/words/word_stage.h"
#include "engine/core/node_pool.h"
#include "word_harness.h"

namespace {

class WordStageTest : public ::testing::Test {
protected:
    void SetUp() override { FreeUserLexicon(); }
    void TearDown() override { FreeUserLexicon(); }

    std::string Say(const std::string& text) {
        WordHarness h;
        h.Text(text);
        h.Run();
        return h.Rendered();
    }
};

}  // namespace

TEST_F(WordStageTest, WordsTakeTheLexiconPronunciationAndFunctionWordsLoseStress) {
    // "the" loses its stress and takes the schwa; "on" is a function word that keeps its vowel.
    EXPECT_EQ(Say("the cat sat on the mat."), "%x@ &Ka1T &Sa1t %o1N %x@ &Ma1Tp.");
}

TEST_F(WordStageTest, TheUserDictionaryComesFirstAndIsFoundInUpperCase) {
    AddUserWord("cat", "Do1G");
    AddUserWord("zzyzx", "ZI1ZiKS");
    EXPECT_EQ(Say("the Cat zzyzx."), "%x@ &Do1G &ZI1ZiKS.");
}

TEST_F(WordStageTest, AUserPronunciationWithoutADigitStressesItsFirstFullVowel) {
    AddUserWord("kat", "KaT");
    AddUserWord("kut", "K@T");
    AddUserWord("kit", "K@Ti2");
    EXPECT_EQ(Say("kat kut kit."), "&Ka1T &K@1T &K@Ti1.");
}

TEST_F(WordStageTest, HomographsFollowThePreviousWord) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"the record.", "%x@ &Re1K3Dp."},
        {"to record.", "%Tb &R|Kg1Dp."},
        {"a present.", "%@ &PRe1ZnTp."},
        {"to present.", "%Tb &PREZe1NTp."},
        {"record.", "&Re1K3Dp."},        // no previous word: the more frequent reading, the noun
        {"use.", "&Yb1Z."},              // ... which for USE is the verb
        {"he records.", "%HE &R|Kg1DZ."},  // an inflected form goes through its stem's pair
        {"the records.", "%x@ &Re1K3DZ."},
        {"he read.", "%HE &Re1Dp."},     // past tense after he, she, it
        {"i read.", "%I &RE1Dp."},
    };
    for (const Case& c : cases) EXPECT_EQ(Say(c.text), c.expected) << c.text;
}

TEST_F(WordStageTest, AStemFoundBeforeIngTakesTheVerbReading) {
    WordHarness h;
    EngineContext& c = h.ctx();
    PipelineNode* the = h.Word("THE");
    the->SetFunctionWordClass(1);
    PipelineNode* marker = h.Word("RECORDING");
    StageRecord& rec = h.record();
    WordStageState& ws = c.wordStage;
    ws.wordStart = the;
    ws.nextStart = marker;
    ws.nextFirstLetter = marker->next;
    ws.nextEnd = rec.last;
    rec.cursorA = marker->next;
    rec.cursorB = rec.last->prev->prev->prev;  // the D before ING
    c.currentRecord = &rec;
    ASSERT_TRUE(LookupMainLexicon(c));
    c.currentRecord = nullptr;
    EXPECT_EQ(h.Rendered(), "<&><T><H><E> <&>RiKg1D<I><N><G>");
}

TEST_F(WordStageTest, StressDigitsOfAStageTwoPronunciationBecomeStress) {
    WordHarness h;
    h.Phonemes("&Do1L3");
    h.Phonemes(".");
    h.Run();
    EXPECT_EQ(h.Rendered(), "&Do1j3.");  // L before an unstressed vowel is dark
}

TEST_F(WordStageTest, EmphasisAndDeemphasisMarksChangeThePrimaryStress) {
    EXPECT_EQ(Say("~cat `cat cat."), "&Ka\"T &Ka2T &Ka1Tp.");
}

TEST_F(WordStageTest, SkimLevelTwoSpeaksEverySecondContentWord) {
    WordHarness h;
    h.ctx().stageRecords[kWordRecord].skimLevel = 2;
    h.Text("the cat sat on the mat with a dog.");
    h.Run();
    EXPECT_EQ(h.Rendered(), "&Sa1t &Dw1Gp.");
}

TEST_F(WordStageTest, AClassOnlyEntryKeepsItsClassAndFallsToTheLetterRules) {
    WordHarness h;
    PipelineNode* marker = h.Word("WHATSOEVER");
    h.Phonemes(".");
    h.Run();
    EXPECT_EQ(marker->symbol, '%');
    EXPECT_EQ(marker->arg, 13);
    // The letter rules pronounce it: phonemes only, with a primary stress.
    EXPECT_EQ(h.Rendered().find('<'), std::string::npos) << h.Rendered();
    EXPECT_NE(h.Rendered().find('1'), std::string::npos) << h.Rendered();
}

TEST_F(WordStageTest, UnknownWordsFallToTheLetterRulesAndWordsLongerThanTheLexiconAreNotFound) {
    // No vowel letters: still phonemes only.
    const std::string noVowels = Say("zqx.");
    EXPECT_EQ(noVowels.find('<'), std::string::npos) << noVowels;
    EXPECT_EQ(noVowels.rfind("&S", 0), 0u) << noVowels;  // Z devoiced before K
    // Longer than any key of the class lists and the lexicon: still pronounced by the letter rules.
    const std::string longWord = Say(std::string(120, 'b') + "a.");
    EXPECT_EQ(longWord.find('<'), std::string::npos) << longWord;
    EXPECT_NE(longWord.find('1'), std::string::npos) << longWord;
}

TEST_F(WordStageTest, ALetterReadByItsNameTakesTheLettersName) {
    WordHarness h;
    h.ctx().textRules.numberWordSeen = 1;
    PipelineNode* marker = h.Word("A");
    h.Phonemes(".");
    h.Run();
    EXPECT_EQ(marker->caseMark, 2);
    EXPECT_EQ(h.ctx().textRules.numberWordSeen, 0);
    EXPECT_EQ(h.Rendered(), "&A1.");
}

TEST_F(WordStageTest, VowelsAreNumberedWithinTheirWord) {
    WordHarness h;
    h.Text("banana.");
    h.Run();
    std::string indexes;
    for (const PipelineNode* n = h.ctx().activeStart.next; n != &h.ctx().activeEnd; n = n->next)
        if (n->vowelIndex) indexes += static_cast<char>('0' + n->vowelIndex);
    EXPECT_EQ(indexes, "123");
}
