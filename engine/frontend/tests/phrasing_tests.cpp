// Stage 4 phrasing: pause pieces, phrase boundaries and cuts, random pauses and the transcription.
#include <gtest/gtest.h>

#include "engine/frontend/prosody/phrasing.h"
#include "engine/core/node_pool.h"
#include "prosody_harness.h"

namespace {

std::vector<int> PauseFrames(const ProsodyHarness& h) {
    std::vector<int> out;
    for (const ProsodySegment& s : h.Segments())
        if (s.symbol == ' ') out.push_back(s.frames);
    return out;
}

std::vector<int> BoundaryValues(const ProsodyHarness& h) {
    std::vector<int> out;
    for (const PipelineNode* n : h.Nodes(NodeKind::Command))
        if (n->symbol == 'P') out.push_back(static_cast<int>(n->value));
    return out;
}

int Count(const ProsodyHarness& h, NodeKind kind, char symbol) {
    int count = 0;
    for (const PipelineNode* n : h.Nodes(kind))
        if (n->symbol == symbol) ++count;
    return count;
}

TEST(Phrasing, PunctuationPausePieces) {
    struct Case {
        const char* text;
        int speed;
        std::vector<int> pauses;
    };
    const Case cases[] = {
        {"&KAT.", 13, {13, 26}},  {"&KAT!", 13, {13, 26}}, {"&KAT?", 13, {3, 6}},
        {"&KAT,&DOG.", 13, {10, 13, 26}},                  {"&KAT.", 19, {13, 26}},
        {"&KAT?", 25, {3, 6}},    {"&KAT\\&DOG.", 13, {4, 13, 26}},
    };
    for (const Case& c : cases) {
        ProsodyHarness h;
        h.record().speedIndex = c.speed;
        h.Phonemes(c.text);
        h.Run();
        EXPECT_EQ(PauseFrames(h), c.pauses) << c.text << " at speed " << c.speed;
    }
}

TEST(Phrasing, ExplicitPauseIsLimitedAndSplitInPiecesOfFifty) {
    ProsodyHarness h;
    h.Phonemes("&KAT");
    h.Add(NodeKind::Phoneme, '.')->value = 120;
    h.Run();
    EXPECT_EQ(PauseFrames(h), (std::vector<int>{50, 10, 20}));
}

// The first phrase scan of the window: its end state.
int FirstScan(ProsodyHarness& h) {
    BeginStageWindow(h.ctx(), h.record());
    const int state = SegmentPhrase(h.ctx());
    EndStageWindow(h.ctx());
    return state;
}

TEST(Phrasing, LongPhrasesAreCutAndContinueWithoutAMark) {
    struct Case {
        bool shortMode;
        int words;
    };
    for (const Case c : {Case{true, 6}, Case{false, 70}}) {
        ProsodyHarness h;
        if (c.shortMode) h.Command('N', 0, 0x20);  // N option 14
        for (int i = 0; i < c.words; ++i) h.Phonemes("&PAT");
        h.Phonemes(".");
        EXPECT_EQ(FirstScan(h), 4) << c.words;
        h.Run();
        EXPECT_EQ(h.ctx().shortPhraseMode, c.shortMode ? 1 : 0);
        EXPECT_EQ(BoundaryValues(h), (std::vector<int>{2})) << c.words;
        // Every phoneme was timed exactly once.
        EXPECT_EQ(Count(h, NodeKind::Segment, 'A'), c.words);
        EXPECT_EQ(Count(h, NodeKind::Phoneme, 'A'), 0);
        if (c.shortMode) {
            EXPECT_EQ(PauseFrames(h), (std::vector<int>{2, 2}));
        }
    }
}

TEST(Phrasing, CommaWithPhrasingOffEndsThePhrase) {
    ProsodyHarness h;
    h.Phonemes("&KAT");
    h.Command('P', 0);
    h.Phonemes("&DOG,&PIG.");
    BeginStageWindow(h.ctx(), h.record());
    EXPECT_EQ(SegmentPhrase(h.ctx()), 5);
    EndStageWindow(h.ctx());
    h.Run();
    EXPECT_EQ(PauseFrames(h), (std::vector<int>{4, 10, 13, 26}));  // '\' before the P, ',', '.'
}

TEST(Phrasing, QuestionBoundaries) {
    ProsodyHarness statement;
    statement.Phonemes("&WAT&IZ&IT?");
    statement.Run();
    EXPECT_EQ(BoundaryValues(statement), (std::vector<int>{4}));

    ProsodyHarness wh;
    wh.Phonemes("&WAT");
    wh.LastWordClass(13);
    wh.Phonemes("&IZ&IT?");
    wh.Run();
    EXPECT_EQ(BoundaryValues(wh), (std::vector<int>{1}));
}

// Function words after content words, at a slow speed set inside the phrase.
void FunctionWordPhrase(ProsodyHarness& h, char letter, uint32_t speed) {
    h.Phonemes("&KAT");
    h.Command(letter, speed);
    h.Phonemes("%@&DOG%@&PIG%@&HEN%@&KOW.");
}

// The pauses between words: silent Segments of the speed's length, no pause marks.
int WordPauses(const ProsodyHarness& h, int speed) {
    int count = 0;
    for (const PipelineNode* n : h.Nodes(NodeKind::Segment))
        if (n->symbol == ' ' && n->value == static_cast<uint32_t>(WordPauseFrames(speed))) ++count;
    return count;
}

TEST(Phrasing, RandomPausesOnlyAtSlowSpeeds) {
    ProsodyHarness slow;
    FunctionWordPhrase(slow, 'v', 5);
    slow.Run();
    // The mask of speed 5 (0xac6a) pauses at counter values 1 and 3 only.
    EXPECT_EQ(WordPauses(slow, 5), 2);
    EXPECT_EQ(Count(slow, NodeKind::Phoneme, ')'), 0);
    EXPECT_EQ(Count(slow, NodeKind::Segment, ')'), 0);

    // The settings prefix forwards r with the speed index 13: no random pauses.
    ProsodyHarness normal;
    FunctionWordPhrase(normal, 'r', 13);
    normal.Run();
    EXPECT_EQ(WordPauses(normal, 13), 0);
    EXPECT_EQ(normal.ctx().prosody.randomPausesOn, 0);

    // A slow rate set on the stage, as the interface sets it, with no command in the phrase.
    ProsodyHarness set;
    set.record().speedIndex = 0;
    set.Phonemes("&KAT%@&DOG%@&PIG%@&HEN%@&KOW.");
    set.Run();
    // The mask of speed 0 (0xbf7f) pauses at counter values 0 to 3.
    EXPECT_EQ(WordPauses(set, 0), 4);
    EXPECT_GT(WordPauseFrames(0), WordPauseFrames(8));
}

TEST(Phrasing, TranscriptionHasStressDigitsAfterVowels) {
    ProsodyHarness silent;
    silent.ctx().renderSamples = 0;
    silent.CollectTranscription();
    silent.Phonemes("&HE1LO2 &Wv1N,%@&TEp1Q.");
    silent.Run();
    EXPECT_EQ(silent.Transcription(), "&HE1LO2&Wv1N,%@&TE.");

    ProsodyHarness spoken;
    spoken.CollectTranscription();
    spoken.Phonemes("&KAT &DOG.");
    spoken.Run();
    EXPECT_EQ(spoken.Transcription(), "&KAT &DOG.");
}

TEST(Phrasing, StressDigitsBecomeStressAndLeaveTheList) {
    ProsodyHarness h;
    h.Phonemes("&SPE1K.");
    h.Run();
    EXPECT_EQ(Count(h, NodeKind::Phoneme, '1'), 0);
    const std::vector<ProsodySegment> segs = h.Segments();
    ASSERT_GE(segs.size(), 4u);
    EXPECT_TRUE(segs[0].stressed);  // S
    EXPECT_TRUE(segs[1].stressed);  // P
    EXPECT_TRUE(segs[2].stressed);  // E
    EXPECT_FALSE(segs[3].stressed); // K
}


TEST(Phrasing, CommaBreakBeforeAPossessiveAfterContentWords) {
    ProsodyHarness h;
    h.Phonemes("&KAT&DOt");
    h.record().last->origSymbol = 'T';  // the flap replaced a T
    h.Phonemes("&HIZ");
    h.LastWordClass(8);
    h.Phonemes("&BIG&RED&HAT.");
    h.Run();
    // The break: a P 3 before the first word, a comma before "HIZ", and the statement boundary
    // moves to the break word.
    EXPECT_EQ(BoundaryValues(h), (std::vector<int>{3, 1}));
    EXPECT_EQ(Count(h, NodeKind::Phoneme, ','), 1);
    EXPECT_EQ(PauseFrames(h), (std::vector<int>{10, 13, 26}));
    // The flap before the break gets its T back, and a release after it.
    std::string timing = h.Timing();
    EXPECT_NE(timing.find("O:"), std::string::npos);
    EXPECT_NE(timing.find("T:"), std::string::npos);
    EXPECT_EQ(timing.find("t:"), std::string::npos);
    EXPECT_NE(timing.find("p:"), std::string::npos);
}

TEST(Phrasing, ReusedNodesCarryNoStaleMarks) {
    ProsodyHarness h;
    h.Phonemes("&SItI");
    // Marks a previous owner of these nodes left behind.
    for (const PipelineNode* n : h.Nodes(NodeKind::Phoneme)) {
        PipelineNode* m = const_cast<PipelineNode*>(n);
        m->origSymbol = n->symbol == 't' ? 'X' : 1;
        m->vowelIndex = 7;
    }
    h.Phonemes(".");
    h.Run();
    for (const PipelineNode* n : h.Nodes(NodeKind::Segment)) {
        if (n->symbol == ' ') continue;
        EXPECT_EQ(n->origSymbol, 0) << n->symbol;  // no merged-pair or flap mark survives
    }
    EXPECT_EQ(Count(h, NodeKind::Segment, 't'), 1);  // a stale mark is no stop to restore
}

// Stage 3 hands its nodes on a few at a time: the result must not depend on where the windows end.
TEST(Phrasing, NodesArrivingInPiecesGiveTheSameResult) {
    const char* texts[] = {"&HE1LO&Wv1LD,&Tb1DA1.&HA1W&AR&Yb1?", "&KAT&DOt&HIZ&BIG&RED&HAT.",
                           "&KA1T&TO1P!&SSS&ZZZ.", "&PAT&PAT&PAT&PAT&PAT&PAT&PAT&PAT&PAT&PAT."};
    for (const char* text : texts) {
        ProsodyHarness whole;
        whole.CollectTranscription();
        whole.Phonemes(text);
        whole.Run();
        for (size_t piece : {1u, 2u, 5u}) {
            ProsodyHarness parts;
            parts.CollectTranscription();
            const std::string t = text;
            for (size_t i = 0; i < t.size(); i += piece) {
                parts.Phonemes(t.substr(i, piece).c_str());
                parts.Run();
            }
            EXPECT_EQ(parts.Timing(), whole.Timing()) << text << " in pieces of " << piece;
            EXPECT_EQ(PauseFrames(parts), PauseFrames(whole)) << text << " in pieces of " << piece;
            EXPECT_EQ(parts.Transcription(), whole.Transcription()) << text << " in pieces of " << piece;
        }
    }
}

}  // namespace
