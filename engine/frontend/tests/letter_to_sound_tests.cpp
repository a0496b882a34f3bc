// Letter-to-sound walk: rule choice by left letters and flag words, stress by the syllable count
// and the rules' weights, the second pass over suffix letters, the reduction of U after K and R,
// the rule compiler's checks, the derivation's model of the walk's reduction and of its stress bit,
// and the packed rule table (its invariants, and the stress its weights give).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/frontend/words/letter_to_sound.h"
#include "engine/core/phoneme_features.h"
#include "letter_rule_source.h"
#include "lts_runner.h"
#include "walk_reduction.h"

namespace {

// A small hand-written rule set: the catch-all of every letter, CAKE through the E rule "KAC", a
// silent final E, final A and O carrying weight 1, and -ING after a stem with suffix class 3.
// The vowel rules' results carry no carried bits, which would clear the consonant count the
// stress rule reads; the A catch-all's keeps the vowel to its right from reduction (word 2 bit 3).
constexpr const char* kRules = R"(
E CAK - R=# KAK
E - - R=# -
A - - R=# w1:@ 0x2,0x0
O - - R=# w1:O 0x2,0x0
G N - f2:0x100 ~
@ - - - -
A - - - a 0x2,0x8
B - - - B
C - - - K
D - - - D
E - - - e 0x2,0x0
F - - - F
G - - - G
H - - - H
I - - - i 0x2,0x0
J - - - J
K - - - K
L - - - L
M - - - M
N - - - N
O - - - o 0x2,0x0
P - - - P
Q - - - K
R - - - R
S - - - S
T - - - T
U - - - U 0x2,0x0
V - - - V
W - - - W
X - - - KS
Y - - - i
Z - - - Z
[ - - - [
)";

class LetterToSoundTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rules.Compile(kRules)) << rules.errors().front(); }
    std::string Say(const std::string& letters) {
        LtsWord w;
        w.letters = letters;
        return runner.Pronounce(rules.Set(), w);
    }
    letter_rules::CompiledRules rules;
    LtsRunner runner;
};

TEST_F(LetterToSoundTest, LeftLettersAndCatchAlls) {
    // CAKE: the E rule consumes K A C and outputs all three sounds.
    EXPECT_EQ(Say("CAKE"), "KA1K");
    // Without vowel letters the catch-alls still give phonemes (no doubled consonant).
    EXPECT_EQ(Say("HMM"), "HM");
    EXPECT_EQ(Say("PSST"), "PST");
    // The apostrophe letter is silent; a symbol outside the lists is dropped.
    EXPECT_EQ(StripStress(Say("CAT@S")), "KaTS");
}

TEST_F(LetterToSoundTest, StressFromTheSyllableCountAndWeights) {
    const struct {
        const char* word;
        int primaryVowel;
    } cases[] = {
        {"CAPITAL", 0}, {"PELICAN", 0},  // single consonant after the penultimate vowel
        {"REMEMBER", 1}, {"AGENDA", 1},  // two counted consonants there
        {"CANADA", 1}, {"POTATO", 1},    // final A and O rules carry weight 1
        {"CAT", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PrimaryVowelIndex(Say(c.word)), c.primaryVowel) << c.word << " " << Say(c.word);
}

TEST_F(LetterToSoundTest, UnstressedVowelsAreReduced) {
    // CAPITAL: the final A reduces once the vowel to its left is known; the I keeps its vowel
    // because the rule of the A left of it says so (result word 2 bit 3).
    EXPECT_EQ(StripStress(Say("CAPITAL")), "KaPiT@L");
    EXPECT_EQ(StripStress(Say("PELICAN")), "PeL|K@N");
}

TEST_F(LetterToSoundTest, UAfterKTakesAGlideAfterROnlyB) {
    EXPECT_EQ(Say("MAKUT"), "Ma1KYbT");
    EXPECT_EQ(Say("MARUT"), "Ma1RbT");
}

TEST_F(LetterToSoundTest, SecondPassConvertsSuffixLettersWithTheSuffixClass) {
    LtsWord w;
    w.stemPhonemes = "Jv1MP";
    w.suffixLetters = "[ING";
    w.suffixClass = 3;
    const std::string withClass = runner.Pronounce(rules.Set(), w);
    EXPECT_EQ(withClass, "Jv1MP[i~");
    w.suffixClass = 0;
    EXPECT_EQ(runner.Pronounce(rules.Set(), w), "Jv1MP[|NG");  // before G the I is reduced
}

// A rule source of `vowelRules` (before the catch-alls, the U catch-all among them) after
// %keep-vowels: each consonant letter its own sound, C and Q a K, X K S, Y an i.
std::string KeptVowelSource(const std::string& vowelRules) {
    std::string source = "%keep-vowels\n" + vowelRules;
    for (const char* l = "BDFGHJKLMNPRSTVWZ"; *l; ++l) source += std::string(1, *l) + " - - - " + *l + "\n";
    return source + "@ - - - -\nC - - - K\nQ - - - K\nX - - - KS\nY - - - i\n[ - - - [\n";
}

// Vowel rules that leave their full vowel reducible ("r:", even after %keep-vowels): what the walk
// makes of each vowel is what the derivation's model of it (WalkVowel) predicts.
TEST(LetterToSoundWalkModel, ReducibleVowelsComeOutAsTheDerivationPredicts) {
    letter_rules::CompiledRules rules;
    ASSERT_TRUE(rules.Compile(KeptVowelSource("A - - - r:a\nE - - - r:e\nI - - - r:i\nO - - - r:o\nU - - - v\n")))
        << rules.errors().front();
    LtsRunner runner;
    // Words of one to five vowels: stressed and unstressed ones, before velars, palatals, L and R,
    // at the word end, and in a first syllable before a cluster.
    for (const char* word : {"BANANA", "SOFA", "PETAL", "DIPLOMAT", "ELEPHANT", "TANGO", "MOLOTOV", "BIRTHMARK",
                             "ABRAKADABRA", "TAMPERED", "PALISADE", "ANIMAL", "SPINAKER", "OREGANO", "MELON", "DOG"}) {
        std::string full;
        for (const char* c = word; *c; ++c)
            full += *c == 'A' ? 'a' : *c == 'E' ? 'e' : *c == 'I' ? 'i' : *c == 'O' ? 'o' : *c;
        int vowels = 0;
        for (char c : full) vowels += std::strchr("aeio", c) != nullptr;
        std::string expected = full;
        int right = vowels;
        for (size_t i = 0; i < full.size(); ++i) {
            if (!std::strchr("aeio", full[i])) continue;
            --right;
            const int primaryRight = letter_rules::UnweightedPrimary(vowels);
            expected[i] = letter_rules::WalkVowel(full, i, full[i], right, vowels, primaryRight);
        }
        LtsWord w;
        w.letters = word;
        EXPECT_EQ(StripStress(runner.Pronounce(rules.Set(), w)), expected) << word;
    }
    LtsWord banana;
    banana.letters = "BANANA";
    EXPECT_EQ(StripStress(runner.Pronounce(rules.Set(), banana)), "BaN@N@");  // stressed on the third from the end
}

// The stress bit (flags1 bit 14) reaches the next vowel to the left across consonants and tells it
// whether the walk stressed the syllable to its right; here a T before such a syllable becomes D
// and an A schwa. The engine's walk gives what the derivation's model of the bit (WalkStressBits)
// predicts, for any number of syllables and a final O of weight 2.
TEST(LetterToSoundWalkModel, TheStressBitComesOutAsTheDerivationPredicts) {
    letter_rules::CompiledRules rules;
    ASSERT_TRUE(rules.Compile(KeptVowelSource("T - - stressed D\nA - - stressed @\nO - - R=# w2:O\nE - - R=# -\n"
                                              "A - - - a\nE - - - e\nI - - - i\nO - - - o\nU - - - v\n")))
        << rules.errors().front();
    LtsRunner runner;
    const auto say = [&](const char* word) {
        LtsWord w;
        w.letters = word;
        return StripStress(runner.Pronounce(rules.Set(), w));
    };
    EXPECT_EQ(say("BASTO"), "B@SDO");        // the final O is stressed: the bit crosses S and T
    EXPECT_EQ(say("TATA"), "TaTa");          // the first A is stressed only once the walk ends
    EXPECT_EQ(say("TATATATA"), "T@DaTaTa");  // the third A from the end, then alternation
    for (const char* word : {"BATO", "TOTATE", "ATSATBATSO", "MATADOR", "TASTATIT", "OSTO", "TEATATO", "STRAT@S",
                             "ALABAMATO", "TATATATATAT"}) {
        const std::string letters = word;
        std::vector<std::string> chunks;
        std::vector<int> weights;
        for (size_t i = 0; i < letters.size(); ++i) {
            const char c = letters[i];
            const bool last = i + 1 == letters.size();
            std::string chunk = c == '@' ? "" : std::string(1, c);
            if (c == 'A') chunk = "a";
            if (c == 'E') chunk = last ? "" : "e";
            if (c == 'I') chunk = "i";
            if (c == 'O') chunk = last ? "O" : "o";
            chunks.push_back(chunk);
            weights.push_back(c == 'O' && last ? 2 : 0);
        }
        const std::vector<bool> bits = letter_rules::WalkStressBits(letters, chunks, weights);
        std::string expected;
        for (size_t i = 0; i < letters.size(); ++i)
            expected += letters[i] == 'T' && bits[i] ? "D" : letters[i] == 'A' && bits[i] ? "@" : chunks[i];
        EXPECT_EQ(say(word), expected) << word;
    }
}

TEST(LetterRuleCompiler, RejectsBadSource) {
    const struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"A - - - a\n", "has no rules"},             // not every list has rules
        {"A - - - #\n", "not a phoneme"},            // output outside the alphabet
        {"A - run:ABCDEF - a\n", "at most 5"},       // pattern too long
        {"A - zap:B - a\n", "unknown pattern item"},
        {"A - - R=1 a\n", "not a letter"},
        {"A - - - w5:a\n", "weight"},
    };
    for (const auto& c : cases) {
        letter_rules::CompiledRules r;
        EXPECT_FALSE(r.Compile(c.source)) << c.source;
        bool found = false;
        for (const std::string& e : r.errors()) found = found || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << c.source << " -> " << (r.errors().empty() ? "" : r.errors().front());
    }
    // A list whose last rule has a condition is not closed by a catch-all.
    std::string src = kRules;
    src += "A - - R=B a\n";
    letter_rules::CompiledRules r;
    EXPECT_FALSE(r.Compile(src));
}

// Every rule of the packed table answers as its source rule does: left letters, output, context
// pattern and both flag pairs, read through the pools.
TEST(LetterRuleTableData, PackedTableMatchesTheSourceAndKeepsItsInvariants) {
    std::ifstream in(SV_LETTER_RULES_TXT);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    letter_rules::CompiledRules source;
    ASSERT_TRUE(source.Compile(text.str())) << source.errors().front();
    const LetterRuleSet table = LetterRuleTable();
    for (int i = 0; i < kLetterRuleLists; ++i) {
        const LetterRuleList& list = table.lists[i];
        ASSERT_EQ(list.count, source.rules(i).size()) << "list " << char('@' + i);
        ASSERT_GT(list.count, 0u);
        const LetterRule& last = table.Rule(list, list.count - 1);
        EXPECT_STREQ(table.LeftLetters(last), "");
        EXPECT_EQ(table.Context(last)[0], 0);
        EXPECT_EQ(table.ConditionFlags(last)[0] | table.ConditionFlags(last)[1], 0u);
        for (uint32_t k = 0; k < list.count; ++k) {
            const LetterRule& r = table.Rule(list, k);
            const letter_rules::SourceRule& want = source.rules(i)[k];
            ASSERT_EQ(std::string(table.LeftLetters(r)), std::string(want.left.rbegin(), want.left.rend()));
            ASSERT_EQ(std::string(table.Output(r)), want.output);
            const uint8_t* context = table.Context(r);
            ASSERT_EQ(std::string(context, context + want.context.size()), want.context);
            ASSERT_EQ(table.ConditionFlags(r)[0], want.condition[0]);
            ASSERT_EQ(table.ConditionFlags(r)[1], want.condition[1]);
            ASSERT_EQ(table.ResultFlags(r)[0], want.result[0]);
            ASSERT_EQ(table.ResultFlags(r)[1], want.result[1]);
            EXPECT_EQ((want.result[0] | want.result[1]) & kFlagsNeverStored, 0u);
            const char* o = table.Output(r);
            while (*o && IsLetterOutputControl(*o)) ++o;
            for (; *o; ++o) EXPECT_TRUE(*o == '[' || IsPhonemeCode(static_cast<int8_t>(*o))) << *o;
        }
    }
}

TEST(LetterRuleTableData, EveryLetterAloneAndEveryPairIsPronounced) {
    // Whatever the data, the walk converts every letter: no Letter node is left behind.
    LtsRunner runner;
    for (char a = 'A'; a <= 'Z'; ++a) {
        for (char b = 'A'; b <= 'Z'; ++b) {
            LtsWord w;
            w.letters = std::string(1, a) + b + "[" + a;
            const std::string out = runner.Pronounce(LetterRuleTable(), w);
            EXPECT_EQ(out.find('?'), std::string::npos) << w.letters << " -> " << out;
        }
    }
}

TEST(LetterRuleTableData, WeightsPlaceTheStressByTheWordsEnding) {
    // With weight 0 the walk would stress the third vowel from the end (or the first): the
    // derived weights move it where such words have it.
    const struct {
        const char* word;
        int primaryVowel;
    } cases[] = {
        {"ZORBANIC", 1},   // before -IC
        {"MARZIPANO", 2},  // before a final O
        {"ZELENSKY", 1},   // on the heavy penultimate
        {"POTATO", 1},
    };
    LtsRunner runner;
    for (const auto& c : cases) {
        LtsWord w;
        w.letters = c.word;
        const std::string out = runner.Pronounce(LetterRuleTable(), w);
        EXPECT_EQ(PrimaryVowelIndex(out), c.primaryVowel) << c.word << " " << out;
    }
}

TEST(LetterRuleTableData, AffixLettersAroundAStemFoundInALexicon) {
    // The packed rules voice -ED and -S by the stem's last phoneme and keep the stem's stress.
    const struct {
        const char* prefix;
        const char* stem;
        const char* suffix;
        const char* expected;
    } cases[] = {
        {"", "Vi1Z|T", "[ED", "Vi1Z|T[|D"},
        {"", "HO1P", "[ED", "HO1P[T"},
        {"", "Do1G", "[S", "Do1G[Z"},
        {"", "Ka1T", "[S", "Ka1T[S"},
        {"", "Ra1N", "[ING", "Ra1N[i~"},
        {"", "Ha1PE", "[NESS", "Ha1PE[N|S"},
        {"UN[", "Ha1PE", "", "vN[Ha1PE"},
    };
    LtsRunner runner;
    for (const auto& c : cases) {
        LtsWord w;
        w.letters = c.prefix;
        w.stemPhonemes = c.stem;
        w.suffixLetters = c.suffix;
        EXPECT_EQ(runner.Pronounce(LetterRuleTable(), w), c.expected) << c.prefix << c.stem << c.suffix;
    }
}

}  // namespace
