// Input splitter: what each kind of line becomes in the TextRing, line endings, batches of 20
// lines, raw copying, and texts that do not fit the ring, which resume where the ring refused them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/stage_table.h"
#include "engine/core/engine_context.h"
#include "engine/runtime/input/input_splitter.h"

namespace {

const std::string kEndMarker = "\x1b[0i\x1b[C  ";

std::unique_ptr<EngineContext> NewContext(bool lineMode) {
    auto ctx = std::make_unique<EngineContext>(EngineStages());
    ctx->lineMode = lineMode ? 1 : 0;
    return ctx;
}

std::string DrainTextRing(EngineContext& ctx, size_t most = SIZE_MAX) {
    std::string out;
    for (int b = 0; out.size() < most && (b = ctx.textRing.Get()) >= 0;) out.push_back(static_cast<char>(b));
    return out;
}

// The text in a buffer of exactly its own size, so that any read past it shows under ASan.
struct Text {
    explicit Text(const std::string& s) : bytes(s.begin(), s.end()) {}
    const char* data() const { return bytes.data(); }
    uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }
    std::vector<char> bytes;
};

// Splits the whole text, emptying the ring after every call; returns what reached it.
std::string SplitAll(EngineContext& ctx, const Text& text, int* calls = nullptr) {
    uint32_t position = 0;
    ctx.inputComplete = 0;
    std::string out;
    int n = 0;
    do {
        SplitInputText(ctx, text.data(), text.size(), &position);
        out += DrainTextRing(ctx);
        ++n;
    } while (!ctx.inputComplete && n < 100000);
    if (calls) *calls = n;
    return out;
}

std::string Padded(std::string s, size_t length) {
    s.resize(length, ' ');
    return s;
}

struct SplitCase {
    const char* name;
    std::string text;
    std::string ring;  // without the end marker
};

TEST(InputSplitter, LineModeTable) {
    const std::string dashes200 = "----------\n" + Padded("Some words follow here.", 188) + '\0';
    const std::string caps60 = Padded("THIS LINE IS ALL IN CAPITALS AND ENDS WITH A PERIOD.", 59) + '\0';
    const std::string capsTrimmed = "this line is all in capitals and ends with a period.";
    const std::string long131 = std::string(140, 'x');
    const std::vector<SplitCase> cases = {
        {"short capitals", std::string("HELLO WORLD") + '\0', "HELLO WORLD .\n"},
        {"long capitals lowered, no period", caps60, capsTrimmed + "\n"},
        {"two empty lines", std::string("Hi\n\n\n") + '\0', "Hi .\n.\n\n"},
        {"dashes in a long text", dashes200, ".\n" + Padded("Some words follow here.", 23) + "\n"},
        {"dashes in a short text", "--\nab.", "-- .\nab.\n"},
        {"ends in a four-byte escape", "word \x1b[5i\n", "word \x1b[5i\n"},
        {"ends in a longer escape", "word \x1b[15i\n", "word \x1b[15i .\n"},
        {"sentence ends", "a!\nb?\nc,\nd;\ne.\nf:", "a!\nb?\nc,\nd;\ne.\nf: .\n"},
        {"line endings", "a\r\nb\n\rc\rd\ne", "a .\nb .\nc .\nd .\ne .\n"},
        {"CR CR is an empty line", "a\r\rb", "a .\n.\nb .\n"},
        {"trailing blanks and tabs", "ab \t \nc \t\0\0", "ab .\nc .\n"},
        {"empty text", "", ""},
        {"only NULs", std::string(3, '\0'), ""},
        // The byte before this short line is ESC: it is not part of the line.
        {"short line after ESC", "x\x1b\nab\n", "x\x1b .\nab .\n"},
        {"unfinished escape at the end", "ab\x1b[12", "ab\x1b[12\n"},
        {"escape sequence holds a line feed", "a\x1b[\n5i\nb", "a\x1b[\n5i .\nb .\n"},
    };
    for (const SplitCase& k : cases) {
        SCOPED_TRACE(k.name);
        auto ctx = NewContext(true);
        EXPECT_EQ(SplitAll(*ctx, Text(k.text)), k.ring + kEndMarker);
    }
}

TEST(InputSplitter, LineFlags) {
    // Each line stands in a text of 200 bytes, so a line without letters is written as ".", a
    // line without lower case in lower case, and a short line without a sentence end gets one.
    struct FlagCase {
        const char* name;
        std::string line;
        std::string written;
    };
    const std::vector<FlagCase> cases = {
        {"no letter", "-- ** --", "."},
        {"digit", "-- 7 --", "-- 7 -- ."},
        {"cent sign", "-- \xA2 --", "-- \xA2 -- ."},
        {"fraction", "\xBE", "\xBE ."},
        {"accented letter", "\xC9", "\xC9 ."},
        {"other high byte", "\xA4\xBB", "."},
        {"any escape sequence", "\x1b[5i", "\x1b[5i"},
        {"lower case kept", "Mixed Case Line That Is Long Enough.", "Mixed Case Line That Is Long Enough."},
        {"capitals lowered outside escapes", "LOUD \x1b[5V WORDS \x1b[3;4A AND MORE TEXT HERE", "loud \x1b[5V words \x1b[3;4A and more text here"},
        {"phoneme input keeps capitals", "\x1b[1IHH EH L OW\x1b[0I NOW", "\x1b[1IHH EH L OW\x1b[0I NOW ."},
        {"high byte keeps capitals", "CAF\xC9 AU LAIT", "CAF\xC9 AU LAIT ."},
    };
    for (const FlagCase& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string filler = "Some other text.\n";
        std::string text = Padded(k.line + "\n" + filler, 199) + '\0';
        auto ctx = NewContext(true);
        std::string ring = SplitAll(*ctx, Text(text));
        ASSERT_GE(ring.size(), k.written.size() + 1);
        EXPECT_EQ(ring.substr(0, k.written.size() + 1), k.written + "\n") << ring;
    }
}

TEST(InputSplitter, EmptyLineMarksOnlyAfterText) {
    // lineHadText is 1 at the start and carries over to the next text of the job.
    auto ctx = NewContext(true);
    EXPECT_EQ(SplitAll(*ctx, Text("\n\nx\n")), ".\n\nx .\n" + kEndMarker);
    EXPECT_EQ(SplitAll(*ctx, Text("\ny")), ".\ny .\n" + kEndMarker);
}

TEST(InputSplitter, TwentyLinesPerBatch) {
    std::string text;
    for (int i = 0; i < 25; ++i) text += "line.\n";
    text += '\0';
    auto ctx = NewContext(true);
    const Text t(text);
    uint32_t position = 0;
    ctx->inputComplete = 0;
    SplitInputText(*ctx, t.data(), t.size(), &position);
    EXPECT_EQ(position, 20u * 6);
    EXPECT_EQ(ctx->inputComplete, 0);
    EXPECT_EQ(ctx->textRingDrained, 0);
    std::string first = DrainTextRing(*ctx);
    EXPECT_EQ(first.size(), 20u * 6);
    SplitInputText(*ctx, t.data(), t.size(), &position);
    EXPECT_EQ(position, t.size());
    EXPECT_EQ(ctx->inputComplete, 1);
    EXPECT_EQ(DrainTextRing(*ctx).size(), 5u * 6 + kEndMarker.size());
}

TEST(InputSplitter, RawCopy) {
    auto ctx = NewContext(false);
    EXPECT_EQ(SplitAll(*ctx, Text(std::string("A\r\nb\x92s  \n") + '\0')),
              std::string("A\r\nb's  \n") + '\0' + kEndMarker);
}

// A text far larger than the ring: lines of every kind, written while the ring is emptied in
// uneven portions. Each line must arrive whole, with the decisions made for it before the stop.
TEST(InputSplitter, ResumesWhereTheRingRefused) {
    struct Block {
        std::string in, out;
    };
    const std::vector<Block> blocks = {
        {"SHORT CAPS\n", "short caps .\n"},
        {"------\n", ".\n"},
        {"\n", ".\n"},
        {"\n", "\n"},
        {"A mixed case line that is long enough to need no period\r\n", "A mixed case line that is long enough to need no period\n"},
        {"A SHOUTED LINE \x1b[5V WITH AN ESCAPE IN IT AND MUCH MORE TEXT THAN FORTY\n",
         "a shouted line \x1b[5V with an escape in it and much more text than forty\n"},
        {"Short line\n", "Short line .\n"},
    };
    for (bool lineMode : {true, false}) {
        SCOPED_TRACE(lineMode ? "line mode" : "raw");
        std::string in, expected;
        for (int i = 0; i < 200; ++i) {
            for (const Block& b : blocks) {
                in += b.in;
                expected += lineMode ? b.out : b.in;
            }
        }
        in += std::string(1, '\0');
        if (!lineMode) expected += '\0';
        expected += kEndMarker;
        ASSERT_GT(in.size(), 5u * TextRing::kSize);
        auto ctx = NewContext(lineMode);
        const Text t(in);
        uint32_t position = 0;
        ctx->inputComplete = 0;
        std::string out;
        const size_t portions[] = {1, 300, 37, 900, 5};
        for (int turn = 0; !ctx->inputComplete && turn < 100000; ++turn) {
            SplitInputText(*ctx, t.data(), t.size(), &position);
            out += DrainTextRing(*ctx, portions[turn % 5]);
        }
        out += DrainTextRing(*ctx);
        EXPECT_EQ(out.size(), expected.size());
        EXPECT_TRUE(out == expected);
    }
}

TEST(InputSplitter, OneLongLine) {
    std::string line;
    while (line.size() < 20000) line += "word ";
    line.resize(20000);
    line[19999] = 'x';
    auto ctx = NewContext(true);
    int calls = 0;
    EXPECT_TRUE(SplitAll(*ctx, Text(line + '\0'), &calls) == line + "\n" + kEndMarker);
    EXPECT_GE(calls, 5);
}

TEST(InputSplitter, EndMarkerWaitsForRoom) {
    // The text fills the ring to its reserve; the marker still fits, or the text stays incomplete
    // until it does.
    auto ctx = NewContext(false);
    const Text t(std::string(4086, 'a'));
    uint32_t position = 0;
    ctx->inputComplete = 0;
    SplitInputText(*ctx, t.data(), t.size(), &position);
    EXPECT_EQ(position, 4086u);
    if (!ctx->inputComplete) {
        DrainTextRing(*ctx, 1);
        SplitInputText(*ctx, t.data(), t.size(), &position);
    }
    EXPECT_EQ(ctx->inputComplete, 1);
    const std::string ring = DrainTextRing(*ctx);
    EXPECT_EQ(ring.substr(ring.size() - kEndMarker.size()), kEndMarker);
}

}  // namespace
