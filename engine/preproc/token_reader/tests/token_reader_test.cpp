// Tests of the token reader: how text is cut into tokens and classified, that it leaves the
// reader unchanged apart from the intended expansions (also when it arrives in small pieces),
// the expansions themselves, the mode switches and the quoted-text announcements.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/stage_table.h"
#include "engine/preproc/token_reader/normaliser_reader.h"
#include "engine/core/engine_context.h"
#include "engine/runtime/input/escape_parser.h"

namespace {

// Gives each test a fresh context and a reader wired to it. Read drives whole runs and returns
// what was written, while Tokens stops after reading so that the list can be inspected. Neither
// resets the reader, so a test that loops over cases calls Reset itself, and clears `out` where it
// compares output.
class TokenReaderTest : public ::testing::Test {
protected:
    // Declared before the reader, which gets a pointer to it in `owner`: members are destroyed in
    // reverse order, so the context outlives the reader.
    std::unique_ptr<EngineContext> ctx = std::make_unique<EngineContext>(EngineStages());
    NormaliserReader reader{0};
    std::string out;

    TokenReaderTest() {
        reader.owner = ctx.get();
        reader.SetOutputSink([](void* user, uint8_t c) { static_cast<std::string*>(user)->push_back(char(c)); }, &out);
    }

    // Feeds `text` the way the job loop does, at most `chunk` bytes per refill, and returns what
    // the reader wrote.
    std::string Read(const std::string& text, size_t chunk = 4096) {
        size_t pos = 0;
        ctx->textRingDrained = 0;
        for (int guard = 0; guard < 1000000; ++guard) {
            size_t put = 0;
            // The limit is tested before Put, so no byte enters the ring uncounted and is then
            // offered twice. A byte that Put refuses leaves `pos` where it is and is tried again
            // in the next pass.
            while (pos < text.size() && put < chunk && ctx->textRing.Put(uint8_t(text[pos]))) {
                ++pos;
                ++put;
            }
            if (put > 0) ctx->textRingDrained = 0;
            ctx->inputComplete = pos == text.size();
            // Passes on the drained flag as the previous Run left it, or 0 when this pass has
            // added bytes, so the reader learns of the end one pass later at the earliest.
            reader.endOfInput = ctx->textRingDrained;
            reader.inputComplete = ctx->inputComplete;
            if (reader.Run() == 1) break;
        }
        return out;
    }

    // Reads tokens only (no cursor, no write-out).
    std::vector<TokenRecord*> Tokens(const std::string& text) {
        for (char c : text) ctx->textRing.Put(uint8_t(c));
        reader.inputComplete = 1;
        reader.ReadTokens();
        std::vector<TokenRecord*> v;
        for (TokenRecord* t = reader.head; t != nullptr; t = t->next) v.push_back(t);
        return v;
    }
};

std::string Text(const TokenRecord* t) { return t->text ? std::string(reinterpret_cast<char*>(t->text)) : ""; }

struct TokenCut {
    const char* input;
    std::vector<std::pair<std::string, char>> tokens;  // text and delimiter
};

TEST_F(TokenReaderTest, CutsTokensAtBoundaries) {
    // In "word. next" the dot is first stored in the token; when the blank ends it, the dot is
    // trimmed off as the delimiter and the blank goes back, to become an empty token with
    // delimiter ' '. In "e.g. x" the inner dot cuts the token and the last one is trimmed.
    // Delimiter 0 means that the token ended without one, as at a letter/digit change. The literal
    // is split after \xA3 because the hex escape would take the 5 as a further digit.
    const TokenCut cases[] = {
        {"word. next", {{"word", '.'}, {"", ' '}, {"next", 0}}},
        {"e.g. x", {{"e", '.'}, {"g", '.'}, {"", ' '}, {"x", 0}}},
        {"ab12cd ", {{"ab", 0}, {"12", 0}, {"cd", ' '}}},
        {"5am", {{"5", 0}, {"am", 0}}},
        {"-$5", {{"-", '$'}, {"5", 0}}},
        {"--5", {{"--", 0}, {"5", 0}}},
        {"don't", {{"don", '\''}, {"t", 0}}},
        {"ab@cd", {{"ab", 0}, {"@", 0}, {"cd", 0}}},
        {"A\xA3" "5", {{"A", 0}, {"\xA3", 0}, {"5", 0}}},
        {"x.\xA3", {{"x", '.'}, {"\xA3", 0}}},
        {"a\r\nb", {{"a", ' '}, {"\n", 0}, {"b", 0}}},
        {"a  b", {{"a", ' '}, {"", ' '}, {"b", 0}}},
        {"\x1b[1;2vx", {{"\x1b[1;2v", 0}, {"x", 0}}},
        {"\x1b[1v\x1b[2v", {{"\x1b[1v", 0}, {"\x1b[2v", 0}}},
        {"\x1bxy", {{"xy", 0}}},
    };
    for (const TokenCut& c : cases) {
        SCOPED_TRACE(c.input);
        reader.Reset();
        ctx->textRing.Clear();
        auto tokens = Tokens(c.input);
        // An ASSERT, because the loop below indexes the expected tokens by the size of the actual
        // list.
        ASSERT_EQ(tokens.size(), c.tokens.size());
        for (size_t i = 0; i < tokens.size(); ++i) {
            EXPECT_EQ(Text(tokens[i]), c.tokens[i].first) << i;
            EXPECT_EQ(char(tokens[i]->delimiter), c.tokens[i].second) << i;
        }
    }
}

TEST_F(TokenReaderTest, LongRunsAndLongSequences) {
    // The 150 letters pass the limit of 100 per token: the first token ends because it is full and
    // has no delimiter, the second takes the other 50. The escape sequence counts ESC, '[', 30
    // digits and the letter, so 33.
    auto tokens = Tokens(std::string(150, 'k') + " \x1b[" + std::string(30, '1') + "v");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0]->length, 100);
    EXPECT_EQ(tokens[0]->delimiter, 0);
    EXPECT_EQ(tokens[1]->length, 50);
    EXPECT_EQ(tokens[2]->length, 33);
    EXPECT_TRUE(tokens[2]->HasFeature(TokenFeature::EscapeSequence));
    EXPECT_TRUE(tokens[2]->HasFeature(TokenFeature::NothingToRead));
}

TEST_F(TokenReaderTest, ClassifiesWordsAndNumbers) {
    auto tokens = Tokens("ABC Abc abc xyz ' ! + 14.3.1997 10:30 12345 99999999999999999999");
    auto words = [&](size_t i) { return tokens[i]; };
    EXPECT_TRUE(words(0)->HasFeature(TokenFeature::AllCapitals) && words(0)->HasFeature(TokenFeature::SpellCandidate));
    EXPECT_TRUE(words(1)->HasFeature(TokenFeature::Capitalised) && words(1)->HasFeature(TokenFeature::NotAllCapitals));
    EXPECT_TRUE(words(2)->HasFeature(TokenFeature::NotAllCapitals) && words(2)->HasFeature(TokenFeature::AllLowerCase));
    EXPECT_FALSE(words(2)->HasFeature(TokenFeature::SpellCandidate));
    EXPECT_TRUE(words(3)->HasFeature(TokenFeature::SpellCandidate));
    EXPECT_TRUE(words(4)->HasFeature(TokenFeature::NothingToRead));   // '
    EXPECT_FALSE(words(5)->HasFeature(TokenFeature::NothingToRead));  // !
    EXPECT_TRUE(words(6)->HasFeature(TokenFeature::Operator));        // +
    const TokenRecord* day = words(7);
    // A number up to 24 before a dot can be a day or an hour, so 14 carries both bits. The 3
    // becomes the month because its predecessor is a day, and 1997 the year because its
    // predecessor is a month.
    EXPECT_TRUE(day->HasFeature(TokenFeature::Day) && day->HasFeature(TokenFeature::Hour));
    EXPECT_TRUE(day->next->HasFeature(TokenFeature::Month));
    EXPECT_TRUE(day->next->next->HasFeature(TokenFeature::Year));
    const TokenRecord* hour = day->next->next->next;
    ASSERT_EQ(Text(hour), "10");
    EXPECT_TRUE(hour->HasFeature(TokenFeature::Hour));
    EXPECT_TRUE(hour->next->HasFeature(TokenFeature::Minute));
    const TokenRecord* five = hour->next->next;
    ASSERT_EQ(Text(five), "12345");
    EXPECT_TRUE(five->HasFeature(TokenFeature::FiveDigits));
    EXPECT_EQ(tokens.back()->value, INT32_MAX);
}

TEST_F(TokenReaderTest, YearsAfterAMonth) {
    struct Case { const char* text; bool year; };
    // Pins both limits: two digits count as a year from 21 on, four digits up to 2019. In each
    // case 1 is the day and 2 the month, so the last number is judged after a month.
    for (Case c : {Case{"1.2.20", false}, Case{"1.2.21", true}, Case{"1.2.2019", true}, Case{"1.2.2020", false}}) {
        reader.Reset();
        auto tokens = Tokens(c.text);
        EXPECT_EQ(tokens.back()->HasFeature(TokenFeature::Year), c.year) << c.text;
    }
}

// What reaches the parser equals the input, apart from the blanks that stand for CR and NUL.
TEST_F(TokenReaderTest, PassesTextThroughUnchanged) {
    std::string longLine;
    for (int i = 0; i < 400; ++i) longLine += "word" + std::to_string(i) + (i % 7 == 0 ? ", " : " ");
    // These texts must contain nothing that expands. The cuts may leave no trace either: a..b is
    // read as "a" with '.', an empty token with '.', and "b", which write out as the same four
    // characters.
    const std::string corpus[] = {
        longLine,
        "\x1b[1vHello\x1b[2;3w world\x1b[0i.\x1b[C  Next\x1b[4X line\n\x1b[1I\x1b[0I",
        "caf\xE9 na\xEFve \xC0 la cr\xE8me, \xFC" "ber",
        "R2D2 ab12cd 3x4 x86_64 a1b2c3",
        "U.S.A. e.g. i.e., Ph.D. a..b x.y.z.",
        "line one\nline two\r\nline three\n\n\nend...   ",
        "(quoted) [brackets] {braces} \"q\" 'a' a/b c*d e<f g=h 100% #tag $9 ~x",
    };
    for (const std::string& text : corpus) {
        for (size_t chunk : {size_t(4096), size_t(7), size_t(1)}) {
            SCOPED_TRACE(text.substr(0, 40) + " chunk " + std::to_string(chunk));
            out.clear();
            reader.Reset();
            ctx->textRing.Clear();
            std::string expected = text;
            for (char& c : expected) {
                if (c == '\r') c = ' ';
            }
            EXPECT_EQ(Read(text, chunk), expected);
        }
    }
}

TEST_F(TokenReaderTest, Expansions) {
    struct Case { const char* in; const char* out; };
    // In 3-5 and x-5 the minus is the delimiter of the token before it, so there is no token "-"
    // to expand; in a - 5 it is followed by a blank. Aaa stays because its capital denies it the
    // lower-case bit. Mar.5 loses its dot since the rule turns that delimiter into a blank. In the
    // "Go. Stop it!" case the way back from the exclamation meets the dot before the quote, so no
    // command is inserted.
    const Case cases[] = {
        {"-5", "minus 5"},
        {"x -5", "x minus 5"},
        {"a\n-5", "a\nminus 5"},
        {"3-5", "3-5"},
        {"a - 5", "a - 5"},
        {"x-5", "x-5"},
        {"-$5", "minus $5"},
        {"aaa yyyy", "AAA YYYY"},
        {"aa aab Aaa", "aa aab Aaa"},
        {"\xA3" "5", " pound 5"},
        {"\xA7", " section "},
        {"\xBD", " one-half "},
        {"Unknown UNSENT", "un known un sent"},
        {"5 am", "5 AM"},
        {"5am", "5AM"},
        {"5  am", "5  AM"},
        {"I am", "I am"},
        {"am 5", "am 5"},
        {"5 jan", "5 January"},
        {"jan 5", "January 5"},
        {"Mar.5", "March 5"},
        {"5-mar", "5-March"},
        {"jan", "jan"},
        {"\"Stop it!\"", "\"\x1b[CStop it!\""},
        {"\"Go. Stop it!\"", "\"Go. Stop it!\""},
        {"\x1b[1I\xA3\x1b[0I\xA3", "\x1b[1I\xA3\x1b[0I pound "},
    };
    for (const Case& c : cases) {
        out.clear();
        reader.Reset();
        ctx->textRing.Clear();
        EXPECT_EQ(Read(c.in), c.out) << c.in;
    }
}

TEST_F(TokenReaderTest, ModeSwitchesAtTheCursor) {
    Read("\x1b[4X");
    EXPECT_EQ(reader.mode, 4u);
    // ESC[14X is five characters long and the switch takes sequences of exactly four, so the mode
    // stays 4; ESC[1I after it still takes effect.
    Read("\x1b[14X\x1b[1I");
    EXPECT_EQ(reader.mode, 4u);
    EXPECT_EQ(reader.phonemeInput, 1u);
    reader.FlushAll();
    EXPECT_EQ(reader.phonemeInput, 0u);
}

TEST_F(TokenReaderTest, AnnouncesQuotedBlocks) {
    reader.mode = 4;
    EXPECT_EQ(Read("x\n> one\n> two\n> three\nplain"),
              "x. Attention: start of quoted text.   \n  one\n  two\n  three\n"
              ". Attention: end of quoted text.   plain");
}

TEST_F(TokenReaderTest, TwoQuotedLinesAreNotAnnounced) {
    reader.mode = 4;
    EXPECT_EQ(Read("x\n> one\n> two\nplain"), "x\n> one\n> two\nplain");
}

TEST_F(TokenReaderTest, LongQuoteTokenKeepsItsTail) {
    reader.mode = 4;
    // Blanking covers five characters of a quote prefix: >>>>> becomes five blanks, and of >>>>>>
    // the sixth '>' remains.
    EXPECT_EQ(Read("x\n>>>>> a\n>>>>> b\n>>>>>> c\nd"),
              "x. Attention: start of quoted text.   \n      a\n      b\n     > c\n"
              ". Attention: end of quoted text.   d");
}

TEST_F(TokenReaderTest, WriteOutEmptiesTheList) {
    EXPECT_EQ(Read("a b"), "a b");
    EXPECT_EQ(reader.head, nullptr);
    // The cursor has to go with the records, since the next advance starts from `current->next`
    // when `current` is set.
    EXPECT_EQ(reader.current, nullptr);
    EXPECT_EQ(reader.count, 0);
}

TEST_F(TokenReaderTest, EscapeSplitAcrossRefillsStaysWhole) {
    std::string text = "ab \x1b[123;45v cd";
    // The text has 15 characters and the chunks run from 1 to 14, so the first refill ends once at
    // each inner position, those inside the sequence included.
    for (size_t chunk = 1; chunk < text.size(); ++chunk) {
        out.clear();
        reader.Reset();
        ctx->textRing.Clear();
        EXPECT_EQ(Read(text, chunk), text) << chunk;
    }
}

// The write-out at the end of a text never overruns the command ring: it keeps what does not
// fit, and the text is not reported drained until everything has reached the parser.
TEST_F(TokenReaderTest, EndOfTextWaitsForRoomInTheCommandRing) {
    reader.SetOutputSink(nullptr, nullptr);
    reader.feedParser = FeedEscapeParser;
    std::string text;
    // 60 words of 6 characters make 360, far more than the 40 bytes at most that the filler below
    // leaves free.
    for (int i = 0; i < 60; ++i) text += "word" + std::string(1, char('a' + i % 26)) + " ";
    for (char c : text) ctx->textRing.Put(uint8_t(c));
    ctx->inputComplete = 1;
    while (ctx->commandRing.FreeSpace() > 40) ctx->commandRing.Put('#');
    std::string received;
    auto drain = [&] {
        for (int b = ctx->commandRing.Get(); b >= 0; b = ctx->commandRing.Get()) {
            if (b != '#') received.push_back(char(b));
        }
    };
    int runs = 0;
    for (int result = 0; result != 1 && runs < 1000; ++runs) {
        reader.endOfInput = ctx->textRingDrained;
        reader.inputComplete = ctx->inputComplete;
        result = reader.Run();
        if (result != 1) {
            EXPECT_EQ(ctx->textRingDrained, 0);
        }
        // Checked before draining, while the ring still holds what this run wrote.
        EXPECT_GT(ctx->commandRing.FreeSpace(), 0u);
        drain();
    }
    // Shows that the ring did hold the text back; a single run would not have met the case.
    EXPECT_GT(runs, 1);
    EXPECT_EQ(received, text);
    EXPECT_EQ(ctx->textRingDrained, 1);
}

}  // namespace
