// Escape parser: from escape text to the bytes forwarded into the CommandRing and the changes to
// the current voice settings, the frame flags and the stage records; malformed and extreme input.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/stage_table.h"
#include "engine/core/engine_context.h"
#include "engine/runtime/input/escape_parser.h"

namespace {

using Bytes = std::vector<uint8_t>;
// The same byte opens an escape in the input text and a forwarded record in the ring.
constexpr uint8_t kEsc = 0x1B;

// Gives each case its own context, so settings, flags or ring bytes left by one case cannot reach
// the next.
std::unique_ptr<EngineContext> NewContext() { return std::make_unique<EngineContext>(EngineStages()); }

// Goes by the string's length, not by a NUL. The cast makes a byte such as 0xE9 arrive as 233 even
// where char is signed.
void Feed(EngineContext& ctx, const std::string& text) {
    for (char c : text) FeedEscapeParser(ctx, static_cast<uint8_t>(c));
}

// Get answers a negative number once the ring is empty. Draining removes the bytes, so a second
// call shows only what was forwarded since the first.
Bytes DrainCommandRing(EngineContext& ctx) {
    Bytes out;
    for (int b = ctx.commandRing.Get(); b >= 0; b = ctx.commandRing.Get()) out.push_back(static_cast<uint8_t>(b));
    return out;
}

// "\x1b[" + body, so that digits never run into a hex escape.
std::string E(const std::string& body) { return std::string("\x1b[") + body; }

// Builds the record expected in the ring: ESC, the letter, the number of argument bytes, then the
// arguments. Cmd('f', {3, 13}) gives 1B 66 02 03 0D. The size is read before the insertion, so it
// counts the arguments alone.
Bytes Cmd(char letter, Bytes args) {
    args.insert(args.begin(), {kEsc, static_cast<uint8_t>(letter), static_cast<uint8_t>(args.size())});
    return args;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// One row of the command table: the input is fed to a new context, and forwarded must equal
// everything the ring then holds. A null check means that only the ring is compared.
struct ParserCase {
    const char* name;
    std::string input;
    Bytes forwarded;
    std::function<void(const EngineContext&)> check;
};

const VoiceSettings kDefaults;

// Compares a context with default-constructed settings, to show that a void command had no effect.
// It does not look at the skim level, the phrase boundary or the parameter bytes; a test that
// depends on those must check them itself.
void Unchanged(const EngineContext& ctx) {
    const VoiceSettings& v = ctx.voiceSettings;
    EXPECT_EQ(v.pitch, kDefaults.pitch);
    EXPECT_EQ(v.speedIndex, kDefaults.speedIndex);
    EXPECT_EQ(v.wordsPerMinute, kDefaults.wordsPerMinute);
    EXPECT_EQ(v.voice, kDefaults.voice);
    EXPECT_EQ(v.attenuation, kDefaults.attenuation);
    EXPECT_EQ(v.inputMode, kDefaults.inputMode);
    EXPECT_EQ(v.optionsA, kDefaults.optionsA);
    // Option numbers count bits from 1, and the mask is forwarded low byte first. From the default
    // 0x17C0, "16;0N" adds bit 15 for 0x97C0, while "7;13F" clears 0x0040 and 0x1000 for 0x0780,
    // sent as 80 07.
    EXPECT_EQ(v.optionsN, kDefaults.optionsN);
}

// A void command must leave both the ring and the settings alone, while a clamped one is forwarded
// with the limited value. Pitch is stored as twice the forwarded byte: 200 becomes 400, and 10 is
// first raised to 25 and becomes 50.
TEST(EscapeParser, CommandTable) {
    const std::vector<ParserCase> cases = {
        {"p200", E("200p"), Cmd('p', {200}), [](auto& c) { EXPECT_EQ(c.voiceSettings.pitch, 400); }},
        {"p300 void", E("300p"), {}, Unchanged},
        {"p clamps low", E("10p"), Cmd('p', {25}), [](auto& c) { EXPECT_EQ(c.voiceSettings.pitch, 50); }},
        {"p omitted", E("p"), Cmd('p', {42}), [](auto& c) { EXPECT_EQ(c.voiceSettings.pitch, 84); }},
        {"p two numbers", E("100;1p"), {}, Unchanged},
        {"r omitted", E("r"), Cmd('r', {13}), [](auto& c) { EXPECT_EQ(c.voiceSettings.wordsPerMinute, 150); }},
        {"r0", E("0r"), Cmd('r', {13}), [](auto& c) { EXPECT_EQ(c.voiceSettings.wordsPerMinute, 150); }},
        {"r30", E("30r"), Cmd('r', {0}),
         [](auto& c) {
             // 30 words per minute is raised to the minimum of 50, which is index 0.
             EXPECT_EQ(c.voiceSettings.wordsPerMinute, 50);
             EXPECT_EQ(c.voiceSettings.speedIndex, 0);
         }},
        {"r250", E("250r"), Cmd('r', {25}),
         [](auto& c) {
             // The index counts steps of 8 above 50 words per minute: (250 - 50) / 8 = 25. The
             // next case keeps 255 as the rate, but its index stays at 25.
             EXPECT_EQ(c.voiceSettings.wordsPerMinute, 250);
             EXPECT_EQ(c.voiceSettings.speedIndex, 25);
         }},
        {"r255 caps index", E("255r"), Cmd('r', {25}), [](auto& c) { EXPECT_EQ(c.voiceSettings.wordsPerMinute, 255); }},
        {"r300 void", E("300r"), {}, Unchanged},
        {"f3 after v20", E("20v") + E("3f"), Cat({Cmd('v', {20}), Cmd('f', {3, 13})}),
         [](auto& c) {
             // Setting a skim level also puts the speed index back to 13, dropping the 20 set just
             // before. That is why the f record carries two bytes, the level and the index.
             EXPECT_EQ(c.voiceSettings.skimLevel, 3);
             EXPECT_EQ(c.voiceSettings.speedIndex, 13);
         }},
        {"f clamps to 9", E("12f"), Cmd('f', {9, 13}), [](auto& c) { EXPECT_EQ(c.voiceSettings.skimLevel, 9); }},
        {"v under skim", E("1f") + E("25v"), Cat({Cmd('f', {1, 13}), Cmd('v', {20})}),
         [](auto& c) { EXPECT_EQ(c.voiceSettings.wordsPerMinute, 210); }},
        {"r under skim", E("2f") + E("250r"), Cat({Cmd('f', {2, 13}), Cmd('r', {16})}),
         [](auto& c) { EXPECT_EQ(c.voiceSettings.wordsPerMinute, 250); }},
        {"v clamps, omitted", E("99v") + E("v"), Cat({Cmd('v', {25}), Cmd('v', {13})}),
         [](auto& c) { EXPECT_EQ(c.voiceSettings.wordsPerMinute, 8 * 13 + 50); }},
        {"V1;2 void", E("1;2V"), {}, Unchanged},
        {"V clamps", E("12V"), Cmd('V', {9}), [](auto& c) { EXPECT_EQ(c.voiceSettings.voice, 9); }},
        {"i first omitted", E(";5i"), Cmd('i', {1}), nullptr},
        {"i 0;5", E("0;5i"), Cmd('i', {0, 5}), nullptr},
        {"i bare", E("i"), Cmd('i', {1}), nullptr},
        {"i trailing semicolon", E("7;i"), Cmd('i', {7, 0}), nullptr},
        {"i four", E("1;2;3;255i"), Cmd('i', {1, 2, 3, 255}), nullptr},
        {"i five void", E("1;2;3;4;5i"), {}, nullptr},
        {"A1;2;9", E("1;2;9A"), Cmd('A', {0x43, 0x00}), [](auto& c) { EXPECT_EQ(c.voiceSettings.optionsA, 0x43u); }},
        {"D7", E("7D"), Cmd('D', {0x01, 0x00}), [](auto& c) { EXPECT_EQ(c.voiceSettings.optionsA, 0x01u); }},
        {"N16 and 0", E("16;0N"), Cmd('N', {0xC0, 0x97}), [](auto& c) { EXPECT_EQ(c.voiceSettings.optionsN, 0x97C0u); }},
        {"F7;13", E("7;13F"), Cmd('F', {0x80, 0x07}), [](auto& c) { EXPECT_EQ(c.voiceSettings.optionsN, 0x0780u); }},
        {"I1", E("1I"), Cmd('I', {1}), [](auto& c) { EXPECT_EQ(c.voiceSettings.inputMode, 1); }},
        {"I2 void", E("2I"), {}, Unchanged},
        {"P omitted", E("0P") + E("P"), Cat({Cmd('P', {0}), Cmd('P', {1})}),
         [](auto& c) { EXPECT_EQ(c.voiceSettings.phraseBoundary, 1); }},
        {"a clamps", E("20a"), Cmd('a', {16}), [](auto& c) { EXPECT_EQ(c.voiceSettings.attenuation, 16); }},
        {"c values", E("2c") + E("5c") + E("c"), Cat({Cmd('c', {2}), Cmd('c', {0}), Cmd('c', {0})}), nullptr},
        {"g and s", E("0g") + E("g") + E("255s") + E("s"),
         Cat({Cmd('g', {1}), Cmd('g', {100}), Cmd('s', {255}), Cmd('s', {100})}), nullptr},
        {"t clamps", E("9;0;255t"), Cmd('t', {9, 1, 243}), nullptr},
        {"t defaults", E("t") + E("2;;10t"), Cat({Cmd('t', {0, 100, 50}), Cmd('t', {2, 1, 30})}), nullptr},
        {"t tone 10 void", E("10t"), {}, nullptr},
        {"l clamps", E("13;250l"), Cmd('l', {13, 204}),
         [](auto& c) { EXPECT_EQ(c.voiceSettings.parameterBytes[13], 204); }},
        {"l default value", E("0;5l") + E("0l"), Cat({Cmd('l', {0, 5}), Cmd('l', {0, 60})}),
         [](auto& c) { EXPECT_EQ(c.voiceSettings.parameterBytes[0], 60); }},
        {"l index 22 void", E("22;1l"), {}, nullptr},
        {"l without index void", E("l") + E(";5l"), {}, nullptr},
        {"l three numbers void", E("1;2;3l"), {}, nullptr},
        {"H holds, not forwarded", E("H"), {}, [](auto& c) { EXPECT_EQ(c.holdOutput, 1); }},
        {"C releases", E("H") + E("C"), Cmd('C', {}), [](auto& c) { EXPECT_EQ(c.holdOutput, 0); }},
        {"C with number void", E("H") + E("0C"), {}, [](auto& c) { EXPECT_EQ(c.holdOutput, 1); }},
        {"x flushes", E("H") + E("x"), Cmd('x', {}),
         [](auto& c) {
             // The flush must also lift the hold that H placed, and its record has no arguments,
             // only a count of 0.
             EXPECT_EQ(c.holdOutput, 0);
             EXPECT_EQ(c.flushPending, 1);
         }},
        {"S requests reset", E("S"), {}, [](auto& c) { EXPECT_EQ(c.resetRequested, 1); }},
        {"X and e mean nothing", E("2X") + E("e") + E("5Q"), {}, Unchanged},
        {"ESC then x", "\x1bx" "b", Text("b"), [](auto& c) { EXPECT_EQ(c.parser.parserState, kParserText); }},
        {"ESC restarts a command", E("12") + E("5v"), Cmd('v', {5}), nullptr},
        {"Latin-1 fold", "\xE9\x96\xD7\xC6\xDF\xFF", Text("ay Aessy"), nullptr},
        {"controls", "a\tb\rc\nd\x01\x7F" "e", Text("a b c de"), nullptr},
        {"bytes 128..191 dropped", "x\x80\xA2\xBFy", Text("xy"), nullptr},
    };
    // Each row runs in isolation, and the trace puts the row's name into any failure message.
    for (const ParserCase& k : cases) {
        SCOPED_TRACE(k.name);
        auto ctx = NewContext();
        Feed(*ctx, k.input);
        // Compares the whole ring, so even a fragment of a rejected command would fail the case.
        EXPECT_EQ(DrainCommandRing(*ctx), k.forwarded);
        if (k.check) k.check(*ctx);
    }
}

TEST(EscapeParser, ControlCharactersPassTheFilter) {
    // The NUL case above is cut by the string literal; check it byte by byte.
    auto ctx = NewContext();
    // The explicit byte types let the list hold a real NUL. Both 0 and 31 must vanish, leaving
    // only the letters around them.
    for (uint8_t b : {uint8_t('a'), uint8_t(0), uint8_t(31), uint8_t('b')}) FeedEscapeParser(*ctx, b);
    EXPECT_EQ(DrainCommandRing(*ctx), Text("ab"));
}

TEST(EscapeParser, FoldTableEdges) {
    struct Fold {
        uint8_t byte, first, second;
    };
    // The values sit on both sides of the table's borders: 127 comes back as it is, 128 and 191
    // give nothing, and 192 is the first accented letter. The parser still drops 127 in the
    // "controls" case above, so that filtering is not done by the fold.
    for (Fold f : {Fold{'q', 'q', 0}, Fold{127, 127, 0}, Fold{128, 0, 0}, Fold{191, 0, 0}, Fold{192, 'A', 0},
                   Fold{197, 'O', 0}, Fold{209, 'N', 'j'}, Fold{222, 't', 'h'}, Fold{231, 's', 's'},
                   Fold{241, 'n', 'y'}, Fold{247, ' ', 0}, Fold{254, 't', 'h'}, Fold{255, 'y', 0}}) {
        // The function returns the first character and overwrites its argument with the second, or
        // with 0 if there is none. A copy keeps the original byte for the failure message.
        uint8_t b = f.byte;
        EXPECT_EQ(FoldLatin1Char(&b), f.first) << int(f.byte);
        EXPECT_EQ(b, f.second) << int(f.byte);
    }
}

TEST(EscapeParser, WResetsSettingsAndRecordsButNotParameters) {
    auto ctx = NewContext();
    Feed(*ctx, E("180p") + E("3f") + E("5V") + E("1;3N") + E("2;99l") + E("1I"));
    // A pitch of 1 marks each record, so one that w failed to rewrite shows up in the loop below.
    for (StageRecord& r : ctx->stageRecords) r.pitch = 1;
    // Removes the records of the setup commands; the next drain then shows only what w itself
    // forwards.
    DrainCommandRing(*ctx);
    Feed(*ctx, E("w"));
    EXPECT_TRUE(DrainCommandRing(*ctx).empty());  // w is not forwarded
    Unchanged(*ctx);
    // Checked separately because Unchanged does not compare the skim level, which "3f" had set to
    // 3.
    EXPECT_EQ(ctx->voiceSettings.skimLevel, 0);
    EXPECT_EQ(ctx->voiceSettings.parameterBytes[2], 80);
    for (const StageRecord& r : ctx->stageRecords) {
        EXPECT_EQ(r.pitch, 85);
        EXPECT_EQ(r.speedIndex, 13);
        EXPECT_EQ(r.optionsN, 0x17C0u);
        EXPECT_EQ(r.inputMode, 0);
    }
}

TEST(EscapeParser, PipelineStarvedHint) {
    auto ctx = NewContext();
    // 609 free nodes is the first count that raises the hint in normal mode; 608 below must not.
    // Feeding a single byte is enough to have it evaluated.
    ctx->freeNodeCount = 609;
    FeedEscapeParser(*ctx, 'a');
    EXPECT_EQ(ctx->pipelineStarved, 1);
    // With short phrases the limit is higher: 618 free nodes would raise the hint in normal mode
    // but must not here.
    for (auto [free, shortPhrase] : {std::pair{608, 0}, std::pair{618, 1}}) {
        auto other = NewContext();
        other->freeNodeCount = free;
        other->shortPhraseMode = static_cast<uint8_t>(shortPhrase);
        FeedEscapeParser(*other, 'a');
        EXPECT_EQ(other->pipelineStarved, 0);
    }
}

TEST(EscapeParser, CommandThatDoesNotFitIsDroppedWhole) {
    auto ctx = NewContext();
    while (ctx->commandRing.FreeSpace() > 4) FeedEscapeParser(*ctx, 'a');
    // A record is three bytes plus its arguments, so the i command finds no room in the last 4
    // bytes while the v command fills them exactly.
    Feed(*ctx, E("1;2i") + E("5v"));  // needs 5 bytes, then 4
    FeedEscapeParser(*ctx, 'z');      // the ring is full: lost
    Bytes all = DrainCommandRing(*ctx);
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(Bytes(all.end() - 4, all.end()), Cmd('v', {5}));
    // The byte before the v record is still filler text, so no part of the i command was written.
    EXPECT_EQ(all[all.size() - 5], 'a');
    // Once the ring is drained, text flows again: the losses left the parser in its text state.
    FeedEscapeParser(*ctx, 'y');
    EXPECT_EQ(DrainCommandRing(*ctx), Text("y"));
}

TEST(EscapeParser, ExtremeInput) {
    struct Extreme {
        const char* name;
        std::string input;
        Bytes forwarded;
    };
    std::string semicolons256(256, ';');
    std::string hundredNumbers;
    // A hundred numbers, each with its semicolon; the case below adds one more before the letter.
    for (int i = 0; i < 100; ++i) hundredNumbers += "1;";
    // Holds only fifteen numbers. The "1" that a case appends is the sixteenth, the last one
    // accepted, and a further number makes the command void.
    std::string sixteen;
    for (int i = 0; i < 15; ++i) sixteen += "1;";
    const std::vector<Extreme> cases = {
        {"huge number", E(std::string(10000, '9') + "p"), {}},
        {"huge number after 16", E(sixteen + "1;" + std::string(5000, '9') + "A"), {}},
        // An index that wrapped at 256 would count 1 again and make this a valid v.
        {"256 semicolons", E(semicolons256 + "v"), {}},
        {"257 semicolons then digits", E(std::string(257, ';') + "7v"), {}},
        {"100 parameters", E(hundredNumbers + "1A"), {}},
        {"17 numbers", E(sixteen + "1;1A"), {}},
        {"16 numbers", E(sixteen + "1A"), Cmd('A', {0x41, 0})},
        {"truncated then text", E("12") + "\x1b", {}},
        {"truncated ESC [", std::string("ab\x1b["), Text("ab")},
        {"lone ESC", std::string("\x1b"), {}},
        {"high letter ends", E("5\xE9"), {}},
    };
    for (const Extreme& k : cases) {
        SCOPED_TRACE(k.name);
        auto ctx = NewContext();
        Feed(*ctx, k.input);
        EXPECT_EQ(DrainCommandRing(*ctx), k.forwarded);
        // This holds for the accepted "16 numbers" case as well, because its result 0x41 is
        // already the default of optionsA.
        Unchanged(*ctx);
        // The parser still reads the next command.
        Feed(*ctx, E("7V") + "k");
        // A normal command and a letter must get through after each input, even one that broke off
        // inside an escape, since a new ESC starts over.
        EXPECT_EQ(DrainCommandRing(*ctx), Cat({Cmd('V', {7}), Text("k")}));
    }
}

TEST(EscapeParser, ResetReturnsToText) {
    auto ctx = NewContext();
    Feed(*ctx, E("12"));
    // Proves that the parser is in the middle of a command. Without the reset, the "a" fed next
    // would end it as "12a" instead of passing as text.
    EXPECT_EQ(ctx->parser.parserState, kParserNumbers);
    ResetEscapeParser(*ctx);
    Feed(*ctx, "a");
    EXPECT_EQ(DrainCommandRing(*ctx), Text("a"));
}

}  // namespace
