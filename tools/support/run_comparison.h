// Comparing measuring runs sentence by sentence: the file of per-sentence scores a run leaves in
// its folder, and the paired difference of two word error rates over the same sentences with a
// bootstrap 95% interval (sentences drawn with replacement from a fixed seed, so the interval
// repeats).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One sentence of one voice in a run.
struct SentenceScore {
    size_t sentence = 0;  // counted from 1 in the sentence list
    std::string voice;
    size_t errors = 0;
    size_t words = 0;
    std::string text;
    std::string hypothesis;
};

// The name of the per-sentence file in a run's folder.
constexpr const char* kSentenceScoresFile = "sentences.tsv";

bool WriteSentenceScores(const std::string& path, const std::vector<SentenceScore>& scores);
bool ReadSentenceScores(const std::string& path, std::vector<SentenceScore>& scores);

// Errors and reference words of one sentence.
struct ErrorCount {
    size_t errors = 0;
    size_t words = 0;
};

struct PairedDifference {
    double difference = 0;  // WER of a minus WER of b, in percentage points
    double low = 0;         // the bootstrap 95% interval of the difference
    double high = 0;
};

constexpr uint32_t kBootstrapSeed = 20240;
constexpr int kBootstrapResamples = 10000;

// The paired difference of a's and b's word error rates, a[i] and b[i] being the same sentence
// (both lists of the same length).
PairedDifference PairedWerDifference(const std::vector<ErrorCount>& a, const std::vector<ErrorCount>& b,
                                     uint32_t seed = kBootstrapSeed, int resamples = kBootstrapResamples);
