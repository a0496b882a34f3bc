// Affix stripping: suffixes and prefixes split off behind '[' boundaries, the stem repairs
// (doubled consonant, silent E before the shorter stem, Y for I, T before -CY), the code that
// forbids prefixes, the rule data's invariants and the rule compiler's checks; then whole words
// through the letter-to-sound rules and the word stage, keeping their stem's stress.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/frontend/words/affix_stripping.h"
#include "engine/frontend/words/context_pattern.h"
#include "engine/frontend/words/user_lexicon.h"
#include "engine/frontend/words/word_stage.h"
#include "engine/frontend/words/word_stage_seams.h"
#include "engine/core/node_pool.h"
#include "engine/runtime/tts.h"
#include "word_harness.h"
#include "phoneme_pipeline_fixture.h"

namespace {

// A word set up as PronounceWord hands it to the lookups: the marker a Phoneme node, the stem
// cursors on its first and last letter, a blank after it.
class PreparedWord {
public:
    explicit PreparedWord(const std::string& word) {
        marker_ = h_.Word(word);
        PipelineNode* last = h_.record().last;
        h_.Phonemes(" ");
        EngineContext& c = h_.ctx();
        StageRecord& rec = h_.record();
        WordStageState& ws = c.wordStage;
        marker_->SetKind(NodeKind::Phoneme);
        ws.nextStart = marker_;
        ws.nextFirstLetter = marker_->next;
        ws.nextEnd = last;
        rec.cursorA = ws.nextFirstLetter;
        rec.cursorB = ws.nextEnd;
        c.currentRecord = &rec;
    }
    ~PreparedWord() { h_.ctx().currentRecord = nullptr; }

    EngineContext& ctx() { return h_.ctx(); }
    WordStageState& ws() { return h_.ctx().wordStage; }
    PipelineNode* marker() { return marker_; }

    // The word after its marker: phonemes with their stress digits, each run of Letter nodes in
    // angle brackets ("Rv1N<[ING>").
    std::string Text() {
        std::string out;
        bool inLetters = false;
        const WordStageState& ws = h_.ctx().wordStage;
        for (const PipelineNode* n = marker_->next; n; n = n->next) {
            const bool letter = n->Kind() == NodeKind::Letter;
            if (letter != inLetters) out += letter ? '<' : '>';
            inLetters = letter;
            out += static_cast<char>(n->symbol);
            if (!letter) out += StressText(n->Stress());
            if (n == ws.nextEnd) break;
        }
        if (inLetters) out += '>';
        return out;
    }

private:
    WordHarness h_;
    PipelineNode* marker_ = nullptr;
};

struct StripCase {
    const char* word;
    bool found;
    const char* expected;
};

void ExpectStrips(const StripCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        PreparedWord w(cases[i].word);
        EXPECT_EQ(StripAffixesAndLookUp(w.ctx()), cases[i].found) << cases[i].word;
        EXPECT_EQ(w.Text(), cases[i].expected) << cases[i].word;
    }
}

class AffixStrippingTest : public ::testing::Test {
protected:
    void SetUp() override { FreeUserLexicon(); }
    void TearDown() override { FreeUserLexicon(); }
};

}  // namespace

TEST_F(AffixStrippingTest, SuffixesLeaveTheirLettersBehindABoundaryAfterTheStemsPhonemes) {
    const StripCase cases[] = {
        {"running", true, "Rv1N<[ING>"},     // RUNN undoubled to RUN
        {"visited", true, "Vi1ZiT<[ED>"},    // the plain stem; VISIT takes no E
        {"happiness", true, "Ha1PE<[NESS>"}, // HAPPI becomes HAPPY
        {"unhappily", true, "@NHa1PE<[LY>"},
        {"cheaply", true, "CE1P<[L[Y>"},     // no CHEAPLE: the -Y of -LE words goes on to -L
        {"elegancy", true, "e1L@GnT<[CY>"},  // the T that -CY absorbed
    };
    ExpectStrips(cases, std::size(cases));
}

TEST_F(AffixStrippingTest, TheSilentEIsTriedBeforeAShorterStemThatTheLexiconAlsoHolds) {
    // The lexicon holds HOP, WRIT, US and MAK as well; the E comes first.
    const StripCase cases[] = {
        {"hoping", true, "HO1P<[ING>"},
        {"writing", true, "RI1T<[ING>"},
        {"using", true, "Yb1Z<[ING>"},  // the verb reading of USE before -ING
        {"making", true, "MA1K<[ING>"},
        {"hopping", true, "Ho1P<[ING>"},  // a doubled consonant takes no E
        {"sleeping", true, "SLE1P<[ING>"},
    };
    ExpectStrips(cases, std::size(cases));
}

TEST_F(AffixStrippingTest, APrefixStaysLettersBeforeItsBoundaryAndItsStemIsRepairedToo) {
    const StripCase cases[] = {
        {"antiwar", true, "<ANTI[>Wg1"},
        {"unducks", true, "<UN[>Dv1K<[S>"},
        {"unmaking", true, "<UN[>MA1K<[ING>"},  // the E refused for UNMAK is tried again for MAK
        {"rewrapping", true, "<RE[>Ra1P<[ING>"},
    };
    ExpectStrips(cases, std::size(cases));
}

TEST_F(AffixStrippingTest, ASuffixOfCodeTwoForbidsPrefixes) {
    PreparedWord w("unduckling");
    EXPECT_FALSE(StripAffixesAndLookUp(w.ctx()));
    EXPECT_EQ(w.ws().noPrefix, 2);
    EXPECT_EQ(w.Text(), "<UNDUCK[LING>");  // UN[DUCK would have been found
}

TEST_F(AffixStrippingTest, SuffixRulesSetTheClassCodeAndTheMatchedRule) {
    PreparedWord w("visited");
    ASSERT_TRUE(StripAffixesAndLookUp(w.ctx()));
    EXPECT_EQ(w.ws().wordClass, 6);
    EXPECT_EQ(w.ws().noPrefix, 4);
    ASSERT_NE(w.ws().matchedAffixRule, nullptr);
    EXPECT_STREQ(static_cast<const AffixRule*>(w.ws().matchedAffixRule)->name, "ed");

    PreparedWord self("zorpself");
    StripAffixesAndLookUp(self.ctx());
    EXPECT_EQ(self.ws().wordClass, 8);
    EXPECT_EQ(self.marker()->symbol, '%');  // a function word
}

TEST_F(AffixStrippingTest, WordsThatMustKeepTheirLettersAreNotStripped) {
    const StripCase cases[] = {
        {"bus", false, "<BUS>"},        // too short to lose a suffix
        {"table", false, "<TABLE>"},    // -ABLE would leave no vowel
        {"zorbus", false, "<ZORBUS>"},  // no -S after U
        {"strngs", false, "<STRNGS>"},  // no vowel at all
        {"alike", false, "<ALIKE>"},    // -LIKE would leave a one-letter stem
        {"abbasi", false, "<A[BBASI>"}, // AB- only before N: BASI is in the lexicon
    };
    ExpectStrips(cases, std::size(cases));
}

// The letter rules then read the word whole, as they were derived: no boundary of a failed
// attempt and no E reached for stays.
TEST_F(AffixStrippingTest, AWordNoLookupFindsIsLeftWholeInItsOwnSpelling) {
    for (const char* word : {"zoping", "krintance", "unplorked"}) {
        PreparedWord w(word);
        EXPECT_FALSE(LookupWord(w.ctx()));
        std::string expected = std::string("<") + word + ">";
        for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(w.Text(), expected) << word;
        EXPECT_EQ(w.ws().silentEAdded, 0);
        EXPECT_EQ(w.ctx().stageRecords[kWordRecord].cursorA, w.ws().nextFirstLetter) << word;
        EXPECT_EQ(w.ctx().stageRecords[kWordRecord].cursorB, w.ws().nextEnd) << word;
    }
}

TEST_F(AffixStrippingTest, TheUserDictionaryServesASuffixStem) {
    AddUserWord("zop", "Zo1P");
    PreparedWord w("zoping");
    EXPECT_TRUE(StripAffixesAndLookUp(w.ctx()));
    EXPECT_EQ(w.Text(), "Zo1P<[ING>");
}

TEST_F(AffixStrippingTest, EveryRuleIsWellFormedAndEveryListHoldsRulesOfItsLetter) {
    ASSERT_GT(AffixRuleCount, 80);
    for (int i = 0; i < AffixRuleCount; ++i) {
        const AffixRule& r = AffixRules[i];
        ASSERT_NE(r.letters, nullptr);
        ASSERT_GT(std::strlen(r.letters), 0u) << r.name;
        ASSERT_NE(r.continuation, nullptr) << r.name;
        EXPECT_TRUE(IsWellFormedContextPattern(r.context, 256)) << r.name;
        EXPECT_TRUE(r.wordClass == 0 || r.wordClass == 6 || r.wordClass == 8 || r.wordClass == 15) << r.name;
        EXPECT_TRUE(r.code >= 0 && r.code <= 7) << r.name;
    }
    const char suffixLetters[] = "DEFGHKLMNOPRSTWXY";
    const char prefixLetters[] = "ABCDEFGHIMNOPRSTUV";
    for (char c = 'A'; c <= 'Z'; ++c) {
        const int8_t letter = static_cast<int8_t>(c);
        EXPECT_EQ(SuffixRuleList(letter) != nullptr, std::strchr(suffixLetters, c) != nullptr) << c;
        EXPECT_EQ(PrefixRuleList(letter) != nullptr, std::strchr(prefixLetters, c) != nullptr) << c;
        if (const AffixRule* const* l = SuffixRuleList(letter)) {
            for (; *l; ++l) EXPECT_EQ((*l)->letters[0], c) << (*l)->name;  // stored backwards
        }
        if (const AffixRule* const* l = PrefixRuleList(letter)) {
            for (; *l; ++l) EXPECT_EQ((*l)->letters[0], c) << (*l)->name;
        }
    }
    EXPECT_EQ(SuffixRuleList('a'), nullptr);
    EXPECT_EQ(SuffixRuleList('['), nullptr);
}

namespace {

// Runs the rule compiler on a source text; its exit status.
int CompileRules(const std::string& source) {
    // Named by the process, so that runs of the test from several builds at once never share them.
    const std::string dir = ::testing::TempDir() + "affix_rules_case_" + std::to_string(getpid());
    const std::string in = dir + ".txt";
    const std::string out = dir + ".cpp";
    std::ofstream(in) << source;
    const std::string command = std::string(SV_AFFIX_RULES_COMPILE) + " " + in + " " + out + " 2>/dev/null";
    return std::system(command.c_str());
}

}  // namespace

TEST(AffixRuleCompilerTest, AcceptsAWellFormedSourceAndRefusesEachKindOfFault) {
    const std::string good =
        "rule s suffix S lookup code=3 next=er context: !{SU}\n"
        "rule er suffix ER lookup code=7 silente=always context: !first\n"
        "rule un prefix UN lookup context: !first <c><v>\n"
        "list suffix S: s\nlist suffix R: er\nlist prefix U: un\n";
    EXPECT_EQ(CompileRules(good), 0);
    const char* const faults[] = {
        "rule s suffix S next=nowhere\nlist suffix S: s\n",           // continuation names no rule
        "rule s suffix S\nlist suffix S: t\n",                        // list names no rule
        "rule s suffix Sx\nlist suffix S: s\n",                       // letters not A-Z
        "rule s suffix S\nlist suffix T: s\n",                        // rule under the wrong letter
        "rule s suffix S\nrule t suffix T\nlist suffix S: s\n",       // unreachable rule
        "rule s suffix S context: <q>\nlist suffix S: s\n",           // unknown class
        "rule s suffix S context: ABCDEF\nlist suffix S: s\n",        // sequence too long
        "rule s suffix S context: {AB\nlist suffix S: s\n",           // malformed set
        "rule s suffix S code=9\nlist suffix S: s\n",                 // code out of range
        "rule s suffix S class=5\nlist suffix S: s\n",                // class not 0, 6, 8, 15
        "rule s suffix S\nrule s suffix S\nlist suffix S: s\n",       // name defined twice
        "rule u prefix U@\nlist prefix U: u\n",                       // apostrophe in a prefix
    };
    for (const char* f : faults) EXPECT_NE(CompileRules(f), 0) << f;
}

namespace {

// The primary stress marks ('1') of a rendered word.
int PrimaryMarks(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '1';
    return n;
}

}  // namespace

TEST_F(AffixStrippingTest, AffixLettersBecomePhonemesAndTheStemKeepsItsStress) {
    // The words are in the lexicon whole; here they go the affix way, as a word that is not would.
    const struct {
        const char* word;
        const char* stem;  // the stem's phonemes as the lexicon stresses them
    } cases[] = {
        {"running", "Rv1N"}, {"hoping", "HO1P"},   {"writing", "RI1T"},
        {"happiness", "Ha1PE"}, {"visited", "Vi1ZiT"}, {"unhappily", "@NHa1PE"},
    };
    for (const auto& c : cases) {
        PreparedWord w(c.word);
        ASSERT_TRUE(StripAffixesAndLookUp(w.ctx())) << c.word;
        ApplyLetterToSoundRules(w.ctx());
        ApplyStressDigits(w.ctx());
        const std::string t = w.Text();
        EXPECT_EQ(t.rfind(c.stem, 0), 0u) << c.word << ": " << t;
        EXPECT_EQ(PrimaryMarks(t), 1) << c.word << ": " << t;  // the suffix takes no primary stress
        EXPECT_EQ(t.find('<'), std::string::npos) << c.word << ": " << t;  // no letter left
        EXPECT_GT(t.size(), std::strlen(c.stem)) << c.word << ": " << t;   // the suffix was spoken
    }
}

TEST_F(AffixStrippingTest, WordsFoundInNoLexiconTakeTheirStemsPronunciationInTheWordStage) {
    // The word rules may turn the stem's consonants into allophones; its stressed vowel stays.
    const struct {
        const char* word;
        const char* stem;  // the stem's vowel with the lexicon's primary stress
    } cases[] = {
        {"unmaking", "A1"}, {"unhoping", "O1"}, {"rehoping", "O1"},
        {"prewriting", "I1"}, {"unvisited", "i1"}, {"unducks", "v1"},
    };
    for (const auto& c : cases) {
        WordHarness h;
        h.Text(std::string(c.word) + ".");
        h.Run();
        const std::string t = h.Rendered();
        EXPECT_NE(t.find(c.stem), std::string::npos) << c.word << ": " << t;
        EXPECT_EQ(PrimaryMarks(t), 1) << c.word << ": " << t;
        EXPECT_EQ(t.find('<'), std::string::npos) << c.word << ": " << t;
        EXPECT_EQ(t.find('['), std::string::npos) << c.word << ": " << t;  // boundaries go with the word rules
    }
}

TEST_F(AffixStrippingTest, ArbitraryWordsLeaveNoLetterAndNoBoundaryBehind) {
    // Words made of affix letters around short stems, and pseudo-random letter strings.
    const char* const pieces[] = {"UN", "RE", "ANTI", "DIS", "ING", "NESS", "ED", "S", "ES", "LY", "ABLE", "IE",
                                  "Y", "I", "EN", "CY", "AN", "LL", "PP", "E", "@S", "LING", "SELF", "IZE"};
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < 400; ++i) {
        std::string word;
        const int parts = 1 + static_cast<int>(next() % 5);
        for (int k = 0; k < parts; ++k) {
            if (next() % 3 == 0) word += static_cast<char>('A' + next() % 26);
            else word += pieces[next() % std::size(pieces)];
        }
        WordHarness h;
        h.Text(word + ".");
        h.Run();
        const std::string t = h.Rendered();
        EXPECT_EQ(t.find('<'), std::string::npos) << word << ": " << t;
        EXPECT_EQ(t.find('['), std::string::npos) << word << ": " << t;
    }
}

namespace {

class AffixPipelineTest : public PhonemePipelineTest {};

}  // namespace

TEST_F(AffixPipelineTest, AnUnknownInflectedWordIsSpokenWithItsStemFromTheLexicon) {
    const std::string t = Phonemes("They were unmaking it.");
    EXPECT_NE(t.find("MA1K"), std::string::npos) << t;
}
