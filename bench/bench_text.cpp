// The benchmark text: the intelligibility check's sentences, shuffled with a fixed seed.
#include "bench/bench_text.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <vector>

// A sentence file that cannot be opened gives an empty text and zero words.
std::string BenchmarkText(int passes, int* words) {
    std::ifstream in(SV_SENTENCES_PATH);
    std::vector<std::string> sentences;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) sentences.push_back(line);
    }
    std::mt19937 shuffle(12345);
    std::string text;
    *words = 0;
    for (int pass = 0; pass < passes; ++pass) {
        // Shuffles the previous pass's order further with the same generator, so the fixed seed
        // determines the whole sequence of passes.
        std::shuffle(sentences.begin(), sentences.end(), shuffle);
        for (size_t i = 0; i < sentences.size(); ++i) {
            text += sentences[i];
            // The count restarts each pass: of 12 sentences, breaks follow the fifth and tenth,
            // and the last two run into the next pass.
            text += (i % 5 == 4) ? "\n\n" : " ";
            *words += static_cast<int>(std::count(sentences[i].begin(), sentences[i].end(), ' ') + 1);
        }
    }
    return text;
}
