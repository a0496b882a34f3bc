// The driver: input lines and their pieces, paragraphs gathered from lines, the settings prefix
// and in-band commands passed byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/preproc/preprocess_text.h"
#include "engine/preproc/tests/preprocess_cases.h"

namespace {

TEST(ReadInputLine, LongLinesArriveInPiecesCutAtSentencesOrBlanks) {
    auto context = std::make_unique<NormaliserContext>();
    std::string line;
    const std::string solid(500, 'x');
    const char* input = solid.c_str();
    EXPECT_EQ(ReadInputLine(*context, input, line), 220);
    EXPECT_EQ(ReadLongLinePiece(*context, line), 220);
    EXPECT_EQ(ReadLongLinePiece(*context, line), 60);
    EXPECT_EQ(ReadLongLinePiece(*context, line), 0);
    EXPECT_EQ(*input, '\0');

    // The piece ends after the blank of the last ". " whose period is within 220 characters.
    const std::string sentences = std::string(150, 'a') + ". " + std::string(60, 'b') + ". " +
                                  std::string(100, 'c') + "\r\n";
    input = sentences.c_str();
    EXPECT_EQ(ReadInputLine(*context, input, line), 214);
    EXPECT_EQ(line.substr(line.size() - 2), ". ");
    std::string rest;
    while (ReadLongLinePiece(*context, line) > 0) rest += line;
    EXPECT_EQ(rest, std::string(100, 'c') + "\r\n");  // only the first piece loses its CR

    const std::string lines = "one\r\ntwo";
    input = lines.c_str();
    EXPECT_EQ(ReadInputLine(*context, input, line), 4);
    EXPECT_EQ(line, "one\n");
    EXPECT_EQ(ReadInputLine(*context, input, line), 3);
    EXPECT_EQ(ReadInputLine(*context, input, line), 0);
}

TEST(PreprocessText, ParagraphsGatherFromLinesUntilAnEmptyLineOrAFullParagraph) {
    EXPECT_EQ(Normalised(""), "");
    EXPECT_EQ(OutputLines(Normalised("First line of the paragraph goes on here\nand ends here.\n\nSecond.\n")),
              (std::vector<std::string>{"First line of the paragraph goes on here and ends here.", ".",
                                        "Second.", " "}));
    // Without empty lines, a line that would overfill the paragraph closes it and starts the next.
    std::string text;
    const std::string line = "this line is one of many lines in a long text without breaks\n";
    for (int k = 0; k < 40; ++k) text += line;
    const std::vector<std::string> lines = OutputLines(Normalised(text));
    ASSERT_EQ(lines.size(), 4u);  // two full paragraphs, the rest, and the closing blank line
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_LE(lines[k].size(), 1100u);
        EXPECT_GE(lines[k].size(), 800u);
    }
}

TEST(PreprocessText, AParagraphSplitForRoomKeepsItsSentenceOpen) {
    std::string text;
    const std::string line = "and the quick brown fox jumps over the lazy dog again while\n";
    for (int k = 0; k < 18; ++k) text += line;
    text += "it rains.\n";
    std::string all;
    for (const std::string& l : OutputLines(Normalised(text))) all += l + " ";
    EXPECT_EQ(all.find("while."), std::string::npos) << all;
    EXPECT_EQ(all.find('.'), all.rfind('.')) << all;
    EXPECT_NE(all.find("it rains."), std::string::npos) << all;
}

TEST(PreprocessText, SettingsPrefixAndInBandCommandsSurviveByteForByte) {
    const std::string prefix = "\x1B[9V\x1B[16a\x1B[250r\x1B[200p\x1B[4X\x1B[2c\n";
    const std::string output =
        Normalised(prefix + "Short\nHello \x1B[5S there, \x1B[1;2;3Z(617) 555 and so:-)\x1B[7N on.\n");
    EXPECT_EQ(output.rfind("\x1B[9V\x1B[16a\x1B[250r\x1B[200p\x1B[4X\x1B[2c\r\n", 0), 0u);  // no ".."
    for (const char* command : {"\x1B[5S", "\x1B[1;2;3Z", "\x1B[7N"})
        EXPECT_NE(output.find(command), std::string::npos) << command + 1;
    EXPECT_NE(output.find("Short.  Hello"), std::string::npos);  // the prefix was not the previous line
}

TEST(PreprocessText, CommandsOfAConsumedWordAreKeptAtTheLineEnd) {
    // A command glued between two words is a word of its own; none is ever dropped.
    const std::string output = Normalised("a\x1B[3Sb c\x1B[4S\x1B[5S\n");
    EXPECT_NE(output.find("\x1B[3S"), std::string::npos);
    EXPECT_NE(output.find("\x1B[4S"), std::string::npos);
    EXPECT_NE(output.find("\x1B[5S"), std::string::npos);
    // A command is no word for its neighbours: THE in lower-case text keeps its emphasis.
    EXPECT_EQ(FirstLine("see \x1B[2S THE \x1B[3S cat"), "see \x1B[2S ~THE \x1B[3S cat.");
}

TEST(PreprocessText, ArbitraryTextOfTrickyCharactersIsReadSafely) {
    const std::string alphabet = ".$#*_()-/+:;!?\"'[]<>@~|=^%&,xXqQzZmMaAsStT0123456789 \t\n\r\x1B\x1A";
    uint32_t seed = 12345;
    for (int run = 0; run < 60; ++run) {
        std::string text;
        for (int k = 0; k < 1500; ++k) {
            seed = seed * 1103515245u + 12345u;
            text += alphabet[(seed >> 16) % alphabet.size()];
        }
        std::string output;
        EXPECT_EQ(PreprocessText(text.c_str(), output), 0);
        EXPECT_FALSE(output.empty());
    }
}

}  // namespace
