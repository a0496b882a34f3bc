// Paragraph rewriting, reading and output through PreprocessText: the rewriting table, the word
// readings the paragraph makes itself, the 78-column output, and the paragraph limits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/preproc/paragraph.h"
#include "engine/preproc/tests/preprocess_cases.h"

namespace {

struct Case {
    const char* input;
    const char* firstLine;
};

void ExpectFirstLines(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(FirstLine(c.input), c.firstLine) << "input: " << c.input;
}

TEST(ParagraphRewriting, EmoticonsSeparatorsPunctuationParenthesesAndSymbolWords) {
    ExpectFirstLines({
        {"well :-) then", "well ha ha then."},
        {"ok ;-) and :-( and >:-> fine", "ok wink and groan and heh heh fine."},
        {"to <-> fro ==> here", "to to and from fro to here."},
        {"a ==================== b", "a b."},      // 20 equals signs: an even run disappears
        {"a ===================== b", "a = b."},   // 21 leave one
        {"ex #### why **** zed", "ex why zed."},
        {"x ** y", "x ** y."},  // a lone pair is no run
        {"wait..... now", "wait.  now."},
        {"what?? no!!!", "what?  no!"},
        {"the (big)dog", "the (big) dog."},
        {"dog(s) here", "dogs here."},
        {"it costs $$ and $$$ and $s", "it costs dollars and dollars and dollars."},
        {"a \"!\" b", "a \"exclamation!\"  b."},
        {"note : this ; that", "note colon this semicolon that."},
        {"a ~5 units", "a approximately 5 units."},
        {"a | b | c", "a , b , c."},
        {"word\tword", "word word."},
    });
}

TEST(ParagraphRewriting, LineEndsOfShortLinesBecomePauses) {
    EXPECT_EQ(FirstLine("Title here\nnext line that is long enough to pass the thirty-nine mark.\n"),
              "Title here.  next line that is long enough to pass the thirty nine mark.");
}

TEST(ParagraphReading, DashesSlashesRatiosAndCommonWords) {
    ExpectFirstLines({
        {"a -5 and - 5 and -$3 and -4%", "a minus 5 and - 5 and minus 3 dollars and minus 4%."},
        {"so -- then", "so - - then."},
        {"he/she and fwd/rev and cats/dogs", "he or she and forward or reverse and cats / dogs."},
        {"I paid $5/hour", "I paid 5 dollars per hour."},
        {"the ratio 3:1 wins", "the ratio 3 to 1 wins."},
        {"THE cat", "~THE cat."},
        {"THE CAT SAT", "THE CAT S-A-T"},
        {"u s a people", "~u-s-aye people."},
        {"x-y-z a b", "x y ~zab."},  // dashes end runs; z a b is one
    });
}

TEST(ParagraphReading, CapitalAIsTheLetterOnlyAfterACapitalisedWordInTheSentence) {
    ExpectFirstLines({
        {"Vitamin A", "Vitamin aye."},
        {"I saw THE A", "I saw ~THE aye."},
        {"Done. A cat", "Done.  A cat."},
        {"Why? A cat", "Why?  A cat."},
        {"Note: A cat", "Note: A cat."},
    });
}

std::string Emitted(const std::string& workText) {
    auto context = std::make_unique<NormaliserContext>();
    std::string output;
    context->output = &output;
    context->workText = workText;
    EmitWorkText(*context);
    EXPECT_TRUE(context->workText.empty());
    return output;
}

TEST(ParagraphOutput, WrapsBlankFreeRunsAt78ColumnsAndEndsLinesWithCrLf) {
    EXPECT_EQ(Emitted(std::string(100, 'x')), std::string(78, 'x') + " " + std::string(22, 'x') + "\r\n");
    EXPECT_EQ(Emitted(""), "\r\n");
    EXPECT_EQ(Emitted("verbatim line\n"), "verbatim line\r\n");
    const std::string blanks = std::string(70, 'a') + " " + std::string(20, 'b');
    EXPECT_EQ(Emitted(blanks), blanks + "\r\n");
    // Through the whole preprocessor, every line ends with CR LF and holds no other line end.
    std::string words;
    for (int k = 0; k < 40; ++k) words += "word ";
    const std::string output = Normalised(words + "\n\nmore words\n");
    size_t lineFeeds = 0;
    for (size_t at = output.find('\n'); at != std::string::npos; at = output.find('\n', at + 1)) {
        ++lineFeeds;
        EXPECT_EQ(output[at - 1], '\r');
    }
    EXPECT_EQ(lineFeeds, OutputLines(output).size());
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t from = text.find_first_not_of(" \r\n.");
    while (from != std::string::npos) {
        const size_t end = text.find_first_of(" \r\n.", from);
        words.push_back(text.substr(from, end - from));
        from = text.find_first_not_of(" \r\n.", end);
    }
    return words;
}

// One paragraph through NormaliseParagraph, as the driver hands it over.
std::string NormalisedParagraph(const std::string& paragraph) {
    auto context = std::make_unique<NormaliserContext>();
    std::string output;
    context->output = &output;
    context->workText = paragraph;
    EXPECT_EQ(NormaliseParagraph(*context), 0);
    return output;
}

TEST(ParagraphLimits, NoWordIsLostInLongParagraphsOrLongWords) {
    // 300 words in one paragraph: the word table holds 249, the rest goes on in a second line,
    // and only the paragraph's real last word ends the sentence.
    std::string many;
    std::vector<std::string> expected;
    for (int k = 0; k < 300; ++k) {
        expected.push_back("word" + std::to_string(k));
        many += expected.back() + " ";
    }
    const std::string output = NormalisedParagraph(many);
    EXPECT_EQ(Words(output), expected);
    const std::vector<std::string> lines = OutputLines(output);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Words(lines[0]).back(), "word248");
    EXPECT_EQ(lines[0].back(), '8');
    EXPECT_EQ(lines[1].substr(lines[1].size() - 2), "9.");

    // A word of 40 letters is read as words of 30 and 10 letters.
    const std::string longWord = std::string(30, 'a') + std::string(10, 'b');
    EXPECT_EQ(FirstLine(longWord), std::string(30, 'a') + " " + std::string(10, 'b') + ".");

    // Readings beyond 1995 characters close the line early and go on in the next one.
    std::string wide;
    std::vector<std::string> wideWords;
    for (int k = 0; k < 240; ++k) {
        wideWords.push_back("alphabet" + std::to_string(100 + k));
        wide += wideWords.back() + " ";
    }
    const std::string wideOutput = NormalisedParagraph(wide);
    EXPECT_EQ(Words(wideOutput), wideWords);
    EXPECT_EQ(OutputLines(wideOutput).size(), 2u);
    for (const std::string& line : OutputLines(wideOutput)) EXPECT_LE(line.size(), 1995u);
}

TEST(ParagraphLimits, OutputGrowsPastTheOldCap) {
    std::string text;
    for (int k = 0; k < 3000; ++k) text += "alpha beta gamma.\n\n";
    const std::string output = Normalised(text);
    EXPECT_GT(output.size(), 20000u);
    EXPECT_EQ(output.rfind("alpha beta gamma.") + 40 > output.size(), true);
}

}  // namespace
