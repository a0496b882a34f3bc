// sv_normalise on a long text: every word that no reader rewrites comes out, in order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

#include "engine/preproc/string_helpers.h"
#include "engine/preproc/tables/abbreviation_dictionary.h"

namespace {

constexpr std::string_view kPlainWords[] = {
    "quick", "brown", "fox", "jumps", "lazy", "dog", "river", "green", "house", "table", "window",
    "garden", "bright", "summer", "evening", "quiet", "music", "story", "paper", "pencil", "orange",
    "yellow", "purple", "silver", "market", "bridge", "castle", "forest", "meadow", "valley", "ocean",
    "island", "desert", "thunder", "rain", "cloud", "wind", "stone", "flower", "baker",
};

std::vector<std::string> WordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        while (!word.empty() && (word.back() == '.' || word.back() == ',')) word.pop_back();
        if (!word.empty()) words.push_back(word);
        word.clear();
    };
    for (char c : text) {
        if (c == ' ' || c == '\r' || c == '\n') flush();
        else word += c;
    }
    flush();
    return words;
}

TEST(NormaliseTool, KeepsEveryPlainWordOfA20000WordText) {
    for (std::string_view word : kPlainWords)
        for (const AbbreviationEntry& row : AbbreviationDictionary) ASSERT_NE(LowerCased(row.key), word);
    std::string text;
    std::vector<std::string> expected;
    for (int k = 0; k < 20000; ++k) {
        expected.emplace_back(kPlainWords[(k * 7 + k / 40) % std::size(kPlainWords)]);
        text += expected.back();
        text += (k % 10 == 9) ? ". " : " ";
        if (k % 15 == 14) text += "\n";
        if (k % 400 == 399) text += "\n";
    }
    // Named by process, so that builds testing side by side do not share the files.
    const std::string stem = testing::TempDir() + "sv_normalise_" + std::to_string(getpid());
    const std::string input = stem + "_input.txt";
    const std::string result = stem + "_output.txt";
    std::ofstream(input, std::ios::binary) << text;
    const std::string command = std::string(SV_NORMALISE_PATH) + " < " + input + " > " + result;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(result, std::ios::binary);
    const std::string output{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(WordsOf(output), expected);
    std::remove(input.c_str());
    std::remove(result.c_str());
}

}  // namespace
