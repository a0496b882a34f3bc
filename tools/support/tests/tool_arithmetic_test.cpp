// The measuring tools' own arithmetic, without the recogniser: the word error rate's alignment,
// the recogniser batch's control file, parts and hypothesis file, the human control's
// transcriptions, the per-sentence score file and the paired bootstrap interval.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/support/human_control.h"
#include "tools/support/recogniser_batch.h"
#include "tools/support/run_comparison.h"
#include "tools/support/word_error_rate.h"

namespace {

TEST(WordErrorRate, EditDistanceCountsSubstitutionsDeletionsAndInsertions) {
    struct Case {
        const char* reference;
        const char* hypothesis;
        size_t errors;
    };
    const Case cases[] = {
        {"the birch canoe slid", "the birch canoe slid", 0},
        {"the birch canoe slid", "the bird canoe slid", 1},     // substitution
        {"the birch canoe slid", "the canoe slid", 1},          // deletion
        {"the birch canoe slid", "the birch a canoe slid", 1},  // insertion
        {"the birch canoe slid", "", 4},                        // nothing heard
        {"", "a b", 2},                                         // all inserted
        {"a b c d", "b c d e", 2},                              // shifted by one: not four
        {"It's Glue. The SHEET!", "it's glue the sheet", 0},    // case and punctuation
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordEditDistance(NormalisedWords(c.reference), NormalisedWords(c.hypothesis)), c.errors)
            << c.reference << " / " << c.hypothesis;
    EXPECT_EQ(NormalisedWords("Rice is often served, in round bowls."),
              (std::vector<std::string>{"rice", "is", "often", "served", "in", "round", "bowls"}));
}

TEST(RecogniserBatch, ControlFileListsNamesWithoutTheExtension) {
    std::string text = "untouched";
    ASSERT_TRUE(ControlFileText({"1-engine-16k.wav", "12-flite-16k.wav"}, text));
    EXPECT_EQ(text, "1-engine-16k\n12-flite-16k\n");
    ASSERT_TRUE(ControlFileText({}, text));
    EXPECT_EQ(text, "");
    text = "untouched";
    for (const char* bad : {"1-engine.raw", ".wav", "two words.wav", "line\nbreak.wav"})
        EXPECT_FALSE(ControlFileText({"ok.wav", bad}, text)) << bad;
    EXPECT_EQ(text, "untouched");
}

TEST(RecogniserBatch, PartsCoverEveryUtteranceOnce) {
    struct Case {
        size_t count;
        int parts;
        std::vector<size_t> sizes;
    };
    const Case cases[] = {{10, 4, {3, 3, 2, 2}}, {3, 8, {1, 1, 1}}, {5, 1, {5}}, {5, 0, {5}}, {5, -2, {5}}, {0, 4, {}}};
    for (const Case& c : cases) {
        const std::vector<BatchPart> parts = SplitBatch(c.count, c.parts);
        ASSERT_EQ(parts.size(), c.sizes.size()) << c.count << " in " << c.parts;
        size_t next = 0;
        for (size_t p = 0; p < parts.size(); ++p) {
            EXPECT_EQ(parts[p].offset, next);
            EXPECT_EQ(parts[p].count, c.sizes[p]);
            next += parts[p].count;
        }
    }
}

TEST(RecogniserBatch, HypothesesComeInTheOrderOfTheNames) {
    // Parts appended out of order, one utterance unanswered, one heard as nothing, a stray line.
    const std::string file =
        "the box was thrown beside the parked truck (3-engine-16k -21034)\n"
        "SIL HH IY B AY SIL (1-engine-16k -10648)\n"
        " (4-engine-16k -800)\n"
        "garbage without a name\n";
    std::vector<std::string> hypotheses;
    ReadHypotheses(file, {"1-engine-16k.wav", "2-engine-16k.wav", "3-engine-16k.wav", "4-engine-16k.wav"}, hypotheses);
    EXPECT_EQ(hypotheses,
              (std::vector<std::string>{"SIL HH IY B AY SIL", "", "the box was thrown beside the parked truck", ""}));
}

TEST(HumanControl, TranscriptionLinesNameTheirRecordings) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sv_control_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "a1.wav") << "x";
    std::ofstream(folder / "b2.wav") << "x";
    const std::string text =
        "<s> he was not an ill disposed young man </s> (a1)\n"
        "<s> seven of clubs  </s> (missing)\n"
        "<s> five five </s> (b2)\n"
        "no name here\n";
    const std::vector<HumanRecording> r = ReadTranscription(text, folder.string());
    std::filesystem::remove_all(folder);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].wav, (folder / "a1.wav").string());
    EXPECT_EQ(r[0].text, "he was not an ill disposed young man");
    EXPECT_EQ(r[1].text, "five five");
}

TEST(RunComparison, SentenceScoresSurviveTheFile) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("sv_scores_" + std::to_string(getpid()) + ".tsv")).string();
    const std::vector<SentenceScore> written = {{1, "engine", 2, 8, "The birch canoe slid.", "the bird canoe\tslid"},
                                                {1, "flite", 0, 8, "The birch canoe slid.", ""}};
    ASSERT_TRUE(WriteSentenceScores(path, written));
    std::vector<SentenceScore> read;
    ASSERT_TRUE(ReadSentenceScores(path, read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].hypothesis, "the bird canoe slid");  // a tab inside would break the layout
    EXPECT_EQ(read[1].voice, "flite");
    EXPECT_EQ(read[1].errors, 0u);
    EXPECT_EQ(read[1].hypothesis, "");
    std::ofstream(path) << "not a score file\n";
    EXPECT_FALSE(ReadSentenceScores(path, read));
    std::remove(path.c_str());
}

TEST(RunComparison, PairedDifferenceAndItsBootstrapInterval) {
    // Twenty sentences of ten words; b makes one error fewer than a in every one, except that a's
    // sentence 0 carries five extra errors.
    std::vector<ErrorCount> a, b;
    for (int i = 0; i < 20; ++i) {
        a.push_back({static_cast<size_t>(3 + (i % 3) + (i == 0 ? 5 : 0)), 10});
        b.push_back({static_cast<size_t>(2 + (i % 3)), 10});
    }
    const PairedDifference d = PairedWerDifference(a, b, 7, 2000);
    EXPECT_NEAR(d.difference, 100.0 * 25 / 200, 1e-9);
    EXPECT_LE(d.low, d.difference);
    EXPECT_GE(d.high, d.difference);
    EXPECT_GE(d.low, 10.0);   // every sentence pair differs by at least one error in ten
    EXPECT_GT(d.high, 13.0);  // resamples holding sentence 0 twice
    // The same seed gives the same interval; the same runs differ by nothing.
    const PairedDifference again = PairedWerDifference(a, b, 7, 2000);
    EXPECT_EQ(again.low, d.low);
    EXPECT_EQ(again.high, d.high);
    const PairedDifference none = PairedWerDifference(a, a, 7, 2000);
    EXPECT_EQ(none.difference, 0.0);
    EXPECT_EQ(none.low, 0.0);
    EXPECT_EQ(none.high, 0.0);
    EXPECT_EQ(PairedWerDifference({}, {}).difference, 0.0);
}

}  // namespace
