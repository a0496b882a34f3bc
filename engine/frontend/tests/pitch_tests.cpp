// Pitch targets of stage 4: declination, the final fall, the question rise, voice-quality
// settings, the nuclear accent and the F0 range.
#include <gtest/gtest.h>

#include "prosody_harness.h"

namespace {

std::vector<ProsodySegment> Pitched(ProsodyHarness& h, const char* text, int pitch = 85) {
    h.record().pitch = pitch;
    h.Phonemes(text);
    h.Run();
    std::vector<ProsodySegment> out;
    for (const ProsodySegment& s : h.Segments())
        if (s.symbol != ' ') out.push_back(s);
    return out;
}

bool IsVowel(char c) { return std::string("AEIOUaeiouv@|").find(c) != std::string::npos; }

TEST(Pitch, DeclarativeDeclinesToAFinalFall) {
    for (int base : {85, 120}) {
        ProsodyHarness h;
        const std::vector<ProsodySegment> segs = Pitched(h, "&KAT&DOG&PIG&HEN&KOW.", base);
        std::vector<int> vowels;
        for (const ProsodySegment& s : segs)
            if (IsVowel(s.symbol)) vowels.push_back(s.f0);
        ASSERT_EQ(vowels.size(), 5u);
        for (size_t i = 1; i < vowels.size(); ++i) EXPECT_LT(vowels[i], vowels[i - 1]) << base << " vowel " << i;
        EXPECT_GT(vowels.front(), base);
        EXPECT_LE(vowels.front(), base + base / 3 + 4);
        EXPECT_LT(vowels.back(), base);  // the final fall
        // After the final syllable's target, F0 decays by 8 Hz per phoneme.
        EXPECT_EQ(segs.back().f0, vowels.back() - 8);
    }
}

TEST(Pitch, QuestionRisesInItsFinalSyllable) {
    for (int base : {85, 120}) {
        ProsodyHarness h;
        const std::vector<ProsodySegment> segs = Pitched(h, "&IZ&IT&DAN?", base);
        ASSERT_EQ(segs.size(), 7u);
        EXPECT_EQ(segs[5].f0 / 2, (2 * base - base / 8) / 2) << base;  // 'A': 1.875 x base
        EXPECT_GT(segs[5].f0, segs[3].f0);
    }
}

TEST(Pitch, VoiceQualitySettings) {
    for (int quality : {1, 2}) {
        ProsodyHarness h;
        h.ctx().voiceQuality = quality;
        Pitched(h, "&Ta1M&Ha1Z&Ka1M.", 100);
        for (const PipelineNode* n : h.Nodes(NodeKind::Segment)) {
            if (n->symbol == ' ') continue;
            EXPECT_EQ(n->arg, quality == 1 ? 0 : 50) << n->symbol;
            EXPECT_EQ(n->voiceQualityMode, quality);
        }
    }
}

TEST(Pitch, NuclearAccentIsTheLastStressedVowel) {
    ProsodyHarness h;
    Pitched(h, "&Ta1M&Ha1Z&Ka1M.");
    std::vector<const PipelineNode*> stressed;
    for (const PipelineNode* n : h.Nodes(NodeKind::Segment))
        if (n->symbol == 'a') stressed.push_back(n);
    ASSERT_EQ(stressed.size(), 3u);
    EXPECT_FALSE(stressed[0]->RelativeValues());
    EXPECT_FALSE(stressed[1]->RelativeValues());
    EXPECT_TRUE(stressed[2]->RelativeValues());
}

// The segments of a phrase built word by word, each word with its class (0: a content word).
std::vector<ProsodySegment> PitchedWords(std::initializer_list<std::pair<const char*, uint8_t>> words) {
    ProsodyHarness h;
    h.record().pitch = 85;
    for (const auto& [word, cls] : words) {
        h.Phonemes(word);
        if (cls) h.LastWordClass(cls);
    }
    h.Run();
    std::vector<ProsodySegment> out;
    for (const ProsodySegment& s : h.Segments())
        if (s.symbol != ' ') out.push_back(s);
    return out;
}

TEST(Pitch, AStressedVowelRisesInItsOwnWord) {
    // "wait an hour": the nuclear vowel begins its word, so the rise is on that vowel and not on
    // the n of "an" before it.
    const std::vector<ProsodySegment> s = PitchedWords({{"&Wa1T", 0}, {"%aN", 10}, {"&f13.", 0}});
    ASSERT_EQ(s.size(), 7u);
    const ProsodySegment &an = s[3], &n = s[4], &hour = s[5];
    EXPECT_EQ(n.symbol, 'N');
    EXPECT_LE(n.f0, an.f0 + 4);
    EXPECT_GE(hour.f0, n.f0 + 20);
    // A consonant onset inside the word still carries the rise: the W of "wait".
    EXPECT_GT(s[0].f0, s[1].f0);
    // A voiceless onset has no pitch to carry it: in "when ten" the rise is on the vowel of "ten".
    const std::vector<ProsodySegment> t = PitchedWords({{"&Wa1N", 0}, {"&Te1N.", 0}});
    ASSERT_EQ(t.size(), 6u);
    ASSERT_EQ(t[3].symbol, 'T');
    EXPECT_GE(t[4].f0, t[3].f0 + 20);
}

TEST(Pitch, FunctionWordsStayBelowTheAccents) {
    // "got his keys": a stressed function word ("his", a possessive) takes no accent of its own,
    // so its onset and vowel stay at the level of the phrase's line; as a content word it would rise.
    const auto his = [](uint8_t cls) {
        return PitchedWords({{"&Go1T", 0}, {"%di1Z", cls}, {"&KE1Z", 0}, {"&Ta1M.", 0}});
    };
    const std::vector<ProsodySegment> function = his(4), content = his(0);
    ASSERT_EQ(function.size(), 12u);
    ASSERT_EQ(function[4].symbol, 'i');
    EXPECT_LE(function[4].f0 + 15, content[4].f0);  // i of "his"
    EXPECT_LE(function[3].f0 + 15, content[3].f0);  // its onset
    EXPECT_LE(function[4].f0 + 10, function[7].f0);  // E of "keys"
}

TEST(Pitch, TargetsStayInTheVoiceRangeForEveryContour) {
    // Word markers carrying accent codes choose the contours; positions 0 and at the phrase's end
    // must not divide by zero.
    struct Marked {
        const char* text;
        std::vector<uint32_t> codes;  // pending code of each word marker in order
    };
    const Marked cases[] = {
        {"&KAT&DOG&PIG.", {6, 0, 0}}, {"&KAT&DOG&PIG.", {0, 7, 0}}, {"&KAT&DOG&PIG.", {0, 0, 8}},
        {"&KAT&DOG&PIG.", {7, 6, 0}}, {"&KAT&DOG&PIG.", {6, 7, 0}}, {"&KAT&DOG&PIG.", {0, 6, 7}},
        {"&KAT&DOG&PIG.", {7, 0, 6}}, {"&Wa1T!", {0}},               {"&A1!", {0}},
        {"&KA1T&DO1G!", {0, 0}},      {"&KAT,&DOG?", {0, 0}},        {"&K|1T&D\"OG&P|G.", {17, 0, 12}},
    };
    for (const Marked& c : cases) {
        for (int base : {50, 85, 125, 208, 250}) {
            ProsodyHarness h;
            h.record().pitch = base;
            h.Phonemes(c.text);
            size_t k = 0;
            for (const PipelineNode* n : h.Nodes(NodeKind::Phoneme))
                if (n->symbol == '&' && k < c.codes.size()) const_cast<PipelineNode*>(n)->value = c.codes[k++];
            h.Run();
            for (const ProsodySegment& s : h.Segments()) {
                if (s.symbol == ' ') continue;
                EXPECT_GE(s.f0, 46) << c.text << " base " << base << " " << s.symbol;
                EXPECT_LE(s.f0, 500) << c.text << " base " << base << " " << s.symbol;
            }
        }
    }
}

}  // namespace
