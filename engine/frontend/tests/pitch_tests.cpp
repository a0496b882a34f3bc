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
