// The word rules of stage 3: allophones (flaps, glottal stops, syllabic and dark L, affricates,
// releases), function-word reduction in running speech and in isolation, stressed-syllable marks,
// the feature test, and the independence of the rules from what a reused node carried before.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "engine/frontend/words/phonological_rules.h"
#include "engine/frontend/words/user_lexicon.h"
#include "engine/core/node_pool.h"
#include "engine/runtime/tts.h"
#include "word_harness.h"
#include "phoneme_pipeline_fixture.h"

namespace {

// Runs text through the word stage at a speed.
std::string Say(const std::string& text, int speed = 13) {
    WordHarness h;
    h.record().speedIndex = speed;
    h.Text(text);
    h.Run();
    return h.Rendered();
}

// A stage-2 pronunciation (marker and phonemes with stress digits) and a full stop.
std::string SayPronunciation(const std::string& phonemes, int speed = 13) {
    WordHarness h;
    h.record().speedIndex = speed;
    h.Phonemes(phonemes + ".");
    h.Run();
    return h.Rendered();
}

struct BeforeAfter {
    const char* text;
    const char* stored;  // the main lexicon's pronunciation of each word
    const char* spoken;  // what the word stage makes of them in this context
};

// The stored pronunciations of the words of a text (punctuation left out), blank-separated.
std::string Stored(const std::string& text) {
    WordHarness h;
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(i, end - i);
        while (!word.empty() && (word.back() == '.' || word.back() == ',')) word.pop_back();
        if (!out.empty()) out += ' ';
        out += h.LookUpMain(word);
        i = end + 1;
    }
    return out;
}

}  // namespace

// The stored pronunciations against what is spoken at the normal speed.
TEST(PhonologicalRules, WordsAndPhrasesBeforeAndAfterTheRules) {
    const BeforeAfter cases[] = {
        // Flap between a stressed and a reduced vowel.
        {"butter.", "Bv1T3", "&Bv1t3."},
        {"water.", "Ww1T3", "&Ww1t3."},
        // Glottal stop before the syllabic n.
        {"button.", "Bv1Tn", "&Bv1qn."},
        // Flap before the syllabic l, which stays one phoneme.
        {"little.", "Li1Tl", "&Li1tl."},
        // A content word's final stop keeps its stop before a vowel-initial content word, so that
        // bat and bad stay apart; before a function word it flaps. A stop before a pause released.
        {"get up.", "Ge1T v1P", "&Ge1T &v1Pp."},
        {"bat again.", "Ba1T @Ge1N", "&Ba1T &@Ge1N."},
        {"bad again.", "Ba1D @Ge1N", "&Ba1D &@Ge1N."},
        // A T after a stop stays T before a vowel: the past tense of walk is not voiced to D.
        {"walked along.", "Ww1KT @Lw1~", "&Ww1KT &@Lw1~p."},
        {"kept it.", "Ke1PT i1T", "&Ke1PT %iTp."},
        {"short of it.", "sg1T v1V i1T", "&sg1t %v1V %iTp."},
        {"what a day.", "Wv1T @1 DA1", "%Wvt %@ &DA1."},
        // A word-final T glottalised before a nasal (AT keeps its vowel); S T unaspirated.
        {"at night.", "a1T NI1T", "%aq &NI1Tp."},
        {"store.", "STg1", "&SDg1."},
        // The affricate's fricative part, and D T before R.
        {"church.", "C31C", "&Cs31Cs."},
        {"tree.", "TRE1", "&CsRE1."},
        // Function words in running speech: THE before a consonant, AND after a word, OF, TO.
        {"the cat.", "xE1 Ka1T", "%x@ &Ka1Tp."},
        {"cats and dogs.", "Ka1TS a1ND Do1GZ", "&Ka1TS %aND &Do1GZ."},
        {"lots of cats.", "Lo1TS v1V Ka1TS", "&Lo1TS %vV &Ka1TS."},
        {"go to bed.", "GO1 Tb1 Be1D", "&GO1 %Tu &Be1Dp."},
        // A preposition reduces a lax /I/ (WITH), but OF and FROM keep their /V/ and BY its
        // diphthong; FOR after a word takes the r-coloured reduced vowel.
        {"far from home.", "Fr1 FRv1M HO1M", "&Fr1 %FRvM &dO1M."},
        {"with care.", "Wi1x Kk1", "%W@x &Kk1."},
        {"sold by the man.", "SO1LD BI1 xE1 Ma1N", "&SO1jD %BI %x@ &Ma1N."},
        {"wait for me.", "WA1T Fg1 ME1", "&WA1T %F3 %ME."},
        // The same words alone keep their full vowels (and lose their stress).
        {"the.", "xE1", "%xE."},
        {"and.", "a1ND", "%a1NDp."},
        {"of.", "v1V", "%vV."},
        {"to.", "Tb1", "%Tb."},
        // Compounds keep their primary and secondary stress.
        {"blackboard.", "BLa1KBg2D", "&BLa1KBg2Dp."},
        {"classroom.", "KLa1SRb2M", "&KLa1SRb2M."},
    };
    for (const BeforeAfter& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Stored(c.text), c.stored);
        EXPECT_EQ(Say(c.text), c.spoken);
    }
}

TEST(PhonologicalRules, FlapsNeedSpeedSevenAndTheBoundarySetting) {
    EXPECT_EQ(Say("butter.", 7), "&Bv1t3.");
    EXPECT_EQ(Say("butter.", 6), "&Bv1T3.");
    WordHarness h;
    h.record().phraseBoundary = 0;
    h.Text("butter.");
    h.Run();
    EXPECT_EQ(h.Rendered(), "&Bv1T3.");
}

TEST(PhonologicalRules, AFlapRemembersItsStopAndLinksTheWordBoundary) {
    WordHarness h;
    h.Text("sat on.");
    h.Run();
    const PipelineNode* flap = nullptr;
    const PipelineNode* upMarker = nullptr;
    for (const PipelineNode* n = h.ctx().activeStart.next; n != &h.ctx().activeEnd; n = n->next) {
        if (n->symbol == 't') flap = n;
        if (flap && !upMarker && (n->symbol == '&' || n->symbol == '%')) upMarker = n;
    }
    ASSERT_NE(flap, nullptr);
    EXPECT_EQ(flap->origSymbol, 'T');
    ASSERT_NE(upMarker, nullptr);
    EXPECT_TRUE(upMarker->RelativeValues());
}

TEST(PhonologicalRules, SyllabicLFromSchwaAndL) {
    // A stage-2 pronunciation: T o T @ L, the flap before the schwa, and @ L at the word end as one l.
    EXPECT_EQ(SayPronunciation("&To1T@L"), "&To1tl.");
    // Before a vowel the L stays a consonant.
    EXPECT_EQ(SayPronunciation("&To1T@LE"), "&To1t@jE.");
}

TEST(PhonologicalRules, APhraseFinalStopIsReleasedAtEverySpeed) {
    EXPECT_EQ(Say("cat.", 18), "&Ka1Tp.");
    EXPECT_EQ(Say("cat.", 19), "&Ka1Tp.");
    EXPECT_EQ(Say("cat.", 25), "&Ka1Tp.");
}

TEST(PhonologicalRules, AFunctionWordBeforeAStressedWordLosesOneLevelOrAll) {
    // HE (class 1, stored with primary stress) before a content word.
    EXPECT_EQ(Say("he sat.", 8), "%HE2 &Sa1Tp.");
    EXPECT_EQ(Say("he sat.", 9), "%HE &Sa1Tp.");
    // Phrase-final with one vowel: a pronoun loses its stress at any speed.
    EXPECT_EQ(Say("sat he.", 5), "&Sa1T %HE.");
}

TEST(PhonologicalRules, ToAndDidYouInRunningSpeech) {
    // TO after a word and before a consonant is reduced to T u; D and Y of DID YOU merge.
    EXPECT_EQ(Say("go to bed."), "&GO1 %Tu &Be1Dp.");
    EXPECT_EQ(Say("did you."), "%Di1Jz %b.");
}

TEST(PhonologicalRules, StressedSyllablesAreMarkedOnTheVowelAndItsOnset) {
    WordHarness h;
    h.Text("blackboard.");
    h.Run();
    std::string marks;
    for (const PipelineNode* n = h.ctx().activeStart.next; n != &h.ctx().activeEnd; n = n->next)
        if (n->StressedSyllable()) marks += static_cast<char>(n->symbol);
    // B L a of black, B g of board: the K and D that close the syllables are not onsets.
    EXPECT_EQ(marks, "BLaBg");
}

TEST(PhonemeFeatureTest, BothSensesOfACodeOnEveryPlane) {
    struct Case {
        FeatureCode code;
        char member;
        char other;
    };
    const Case cases[] = {
        {0x020, 'T', 'S'},  // plane 0: stop
        {0x120, 'L', 'a'},  // plane 1: consonant
        {0x202, '@', 'l'},  // plane 2: vowel
        {0x320, 'w', 'i'},  // plane 3: rounded
        {0x440, 'n', 'a'},  // plane 4: reduced
        {0x580, 'Q', 'T'},  // plane 5: L Q R
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto m = static_cast<int8_t>(c.member);
        const auto o = static_cast<int8_t>(c.other);
        EXPECT_TRUE(PhonemeHasFeature(m, c.code));
        EXPECT_FALSE(PhonemeHasFeature(o, c.code));
        EXPECT_FALSE(PhonemeHasFeature(m, -c.code));
        EXPECT_TRUE(PhonemeHasFeature(o, -c.code));
        PipelineNode node;
        node.symbol = m;
        EXPECT_TRUE(NodeHasFeature(&node, c.code, 1));
        EXPECT_FALSE(NodeHasFeature(&node, c.code, -1));
        EXPECT_FALSE(NodeHasFeature(&node, -c.code, 1));
        EXPECT_TRUE(NodeHasFeature(&node, -c.code, -1));
        EXPECT_FALSE(NodeHasFeature(nullptr, c.code, 1));
        EXPECT_FALSE(NodeHasFeature(nullptr, c.code, -1));
    }
    // A code beyond the six planes names no feature; the most negative code is its absence.
    EXPECT_FALSE(PhonemeHasFeature(static_cast<int8_t>('T'), 0x620));
    EXPECT_TRUE(PhonemeHasFeature(static_cast<int8_t>('T'), INT32_MIN));
}

namespace {

class PhonologyPipelineTest : public PhonemePipelineTest {};

}  // namespace

// Every node of the pool is reused many times over a long text; a second run through the same
// instance meets nodes that carried flaps, vowel numbers and other words before.
TEST_F(PhonologyPipelineTest, ALongTextComesOutTheSameWhenSpokenTwice) {
    std::string text;
    const char* sentences[] = {
        "The butter and the water were better at the little bottle shop.",
        "Did you get a letter from them about the button?",
        "He has to see the city at night, and then call me at eight.",
        "What a pretty kitten; it sat on the table all of the time.",
        "Press one for the store, or stay on the line to talk to us.",
    };
    for (int i = 0; i < 8; ++i)
        for (const char* s : sentences) text += std::string(s) + " ";
    const std::string first = Phonemes(text.c_str());
    const std::string second = Phonemes(text.c_str());
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("Bv1t3"), std::string::npos) << first;
    EXPECT_NE(first.find("Bv1qn"), std::string::npos) << first;
    // Each sentence alone is transcribed as inside the long text.
    const std::string alone = Phonemes(sentences[0]);
    EXPECT_EQ(first.substr(0, alone.size()), alone);
}

// The harness with every free node left holding a flap's stop and a vowel number.
TEST(PhonologicalRules, StaleFieldsOfReusedNodesChangeNothing) {
    const std::string text = "the butter and the water were better at the little bottle.";
    const std::string clean = Say(text);
    WordHarness h;
    EngineContext& c = h.ctx();
    for (PipelineNode* n = c.freeHead.next; n && n != &c.freeTail; n = n->next) {
        n->origSymbol = 'T';
        n->vowelIndex = 3;
        n->wordClass = 10;
    }
    h.Text(text);
    h.Run();
    EXPECT_EQ(h.Rendered(), clean);
}

// Random phoneme words at every speed: the rules insert and delete around word boundaries, and the
// list must stay linked both ways with every word still pronounced.
TEST(PhonologicalRules, RandomPhonemeWordsKeepTheListWhole) {
    static constexpr char kSymbols[] = "345@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnoqrstuvwxyz|~[";
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        WordHarness h;
        h.record().speedIndex = static_cast<int32_t>(rng() % 26);
        h.record().phraseBoundary = static_cast<int32_t>(rng() % 2);
        const int words = 1 + static_cast<int>(rng() % 5);
        for (int w = 0; w < words; ++w) {
            std::string word(1, rng() % 3 == 0 ? '%' : '&');
            const int length = 1 + static_cast<int>(rng() % 6);
            for (int i = 0; i < length; ++i) {
                word += kSymbols[rng() % (sizeof(kSymbols) - 1)];
                if (rng() % 4 == 0) word += "12\""[rng() % 3];
            }
            PipelineNode* marker = h.Phonemes(word);
            marker->arg = static_cast<uint8_t>(rng() % 16);
            if (rng() % 4 == 0) h.Phonemes(rng() % 2 ? "," : ".");
        }
        h.Phonemes(".");
        h.Run();
        const EngineContext& c = h.ctx();
        int count = 0;
        for (const PipelineNode* n = c.activeStart.next; n != &c.activeEnd; n = n->next, ++count) {
            ASSERT_EQ(n->next->prev, n);
            ASSERT_EQ(n->Kind(), NodeKind::Phoneme);
        }
        EXPECT_EQ(count + c.freeNodeCount, kNodePoolSize);
    }
}
