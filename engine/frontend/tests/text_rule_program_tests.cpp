// The built-in rule program through stage 2's output: Letter runs are shown in <>, Phoneme
// nodes as they are; the ']' of the closing C command is left off.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/frontend/tests/text_rule_harness.h"
#include "engine/frontend/text_rules/text_rule_interpreter.h"
#include "engine/runtime/input/input_nodes.h"

namespace {

struct Case {
    const char* text;
    const char* expected;
};

// Reads the text with the given commands put before it; the text read whole and the text
// arriving a character at a time must read alike.
std::string Say(const std::string& text, const std::function<void(TextRuleHarness&)>& setup = {}) {
    TextRuleHarness whole, pieces;
    if (setup) {
        setup(whole);
        setup(pieces);
    }
    std::string out = whole.Read(text);
    EXPECT_EQ(whole.Waiting(), "") << "stage 2 kept nodes back for " << text;
    EXPECT_EQ(pieces.ReadInPieces(text), out) << "text arriving in pieces: " << text;
    if (!out.empty() && out.back() == ']') out.pop_back();
    return out;
}

void ExpectAll(const std::initializer_list<Case>& cases, const std::function<void(TextRuleHarness&)>& setup = {}) {
    for (const Case& c : cases) EXPECT_EQ(Say(c.text, setup), c.expected) << "text: " << c.text;
}

std::function<void(TextRuleHarness&)> OptionsN(uint32_t bits) {
    return [bits](TextRuleHarness& h) { h.PutCommand('N', bits & 0xFF, static_cast<uint8_t>(bits >> 8)); };
}

std::function<void(TextRuleHarness&)> OptionsA(uint32_t bits) {
    return [bits](TextRuleHarness& h) { h.PutCommand('A', bits & 0xFF, static_cast<uint8_t>(bits >> 8)); };
}

constexpr uint32_t kDefaultN = 0x17C0;

TEST(TextRuleProgram, WordsCapitalsAndSpelling) {
    ExpectAll({
        {"cat", "<&CAT>"},
        {"USA", "<&U&S&AY>"},       // spelled; A as the letter's name
        {"NASA", "<&NASA>"},        // a capital word read as a word
        {"JFK's", "<&J&F&K@S>"},    // the 's stays with the last letter
        {"don't", "<&DON@T>"},
        {"'tis", "<&TIS>"},         // a leading apostrophe goes
        {"xyz", "<&XYZ>"},          // y counts as a vowel letter
        {"pfft", "<&P&F&F&T>"},     // no vowel letter: spelled
        {"a cat", "<&A&CAT>"},      // the article
        {"X-ray", "<&X&RAY>"},
        {"~wow `meh", "<&~WOW&`MEH>"},
        {"I", "<&I>"},
        // In a letter run joined by hyphens, i and a are the letters' names, not the pronoun and
        // the article; standing alone they stay words.
        {"F-B-I", "<&F&B>&I1"},
        {"I-B-M", "&I1<&B&M>"},
        {"U-S-A", "<&U&S&AY>"},
        {"Type-A", "<&TYPE&AY>"},
        {"I-95", "&I1,&NI1NDE&FI1V"},
        {"I-", "<&I>"},
        {"A. B. Smith", "<&AY&B&SMITH>"},  // initials lose their full stop
        {"the U.S. Army", "<&THE&U&S&ARMY>"},  // a compass letter after an initial is one too
        {"J. S. Bach", "<&J&S&BACH>"},
        {"N. of", "&Ng1X<&OF>"},           // but alone it is the compass point
        {"at I-B-M.", "<&AT>&I1<&B&M>."},   // but not the text's last one
        {"It is J.", "<&IT&IS&J>."},
    });
    EXPECT_EQ(Say("USA", OptionsN(kDefaultN & ~(1u << 6))), "<&USA>");  // N option 7 off
    EXPECT_EQ(Say("Hi", OptionsN(kDefaultN | 1u)), "&Ka1P<&H>&I1,");     // N option 1: every letter, capitals announced
}

TEST(TextRuleProgram, HyphenatedWordsMarkTheirSecondWordStart) {
    TextRuleHarness h;
    EXPECT_EQ(h.Read("well-known"), "<&WELL&KNOWN>]");
    int markers = 0;
    for (const PipelineNode* n = h.ctx->activeStart.next; n != &h.ctx->activeEnd; n = n->next)
        if (n->symbol == '&' && ++markers == 2) {
            EXPECT_EQ(n->origSymbol, '-');
        }
    EXPECT_EQ(markers, 2);
}

TEST(TextRuleProgram, AbbreviationsByContext) {
    ExpectAll({
        {"Dr. Smith", "&DoKT3<&SMITH>"},
        {"Elm Dr.", "<&ELM>&DRI1V."},           // the text's last full stop ends the sentence
        {"St. Louis", "&SANT<&LOUIS>"},
        {"Main St.", "<&MAIN>&STRE1T."},
        {"5 lbs.", "&FI1V&Pf1NDZ."},
        {"5 lbs. of", "&FI1V&Pf1NDZ<&OF>"},      // inside the text it goes
        {"5 km", "&FI1V&Ki1j|ME2T3Z"},
        {"Mr. Jones", "&MiST3<&JONES>"},       // a title's full stop is always removed
        {"Fig. 3", "&Fi1GY3&XRE1"},             // only with a full stop
        {"fig", "<&FIG>"},
        {"Come in.", "<&COME&IN>."},             // at the end of the text the full stop ends it
        {"I said no.", "<&I&SAID&NO>."},
        {"5 in. long", "&FI1V&i1NC|Z<&LONG>"},
        {"Sat. on", "&Sa1T3DA<&ON>"},            // capitalised Sat is always the day
        {"he sat. up", "<&HE&SAT>.<&UP>"},       // lower-case sat never is
        {"i.e. this", "&xa2ti2Z,<&THIS>"},
        {"N. of", "&Ng1X<&OF>"},
        {"etc. Then", "&eTSe1T3@.<&THEN>"},      // the full stop stays before a capital
    });
    EXPECT_EQ(Say("NY", OptionsA(0x41 | 0x02)), "&Nb1&Yg1K");  // A option 2: state names
    EXPECT_EQ(Say("NY"), "<&N&Y>");
}

TEST(TextRuleProgram, Numbers) {
    ExpectAll({
        {"7", "&Se1V|N"},
        {"13", "&X32TE1N"},
        {"40", "&Fg1tE"},
        {"42", "&Fg1tE&Tb1"},
        {"350", "&XRE1&Fi1FDE"},
        {"305", "&XRE1&O1&FI1V"},
        {"300", "&XRE1&Hv1NDR|D"},
        {"1997", "&NI2NTE1N&NI1NDE&Se1V|N"},
        {"2005", "&TWv1NE&O1&FI1V"},
        {"1900", "&NI2NTE1N&Hv1NDR|D"},
        {"2000", "&Tb1&Xf1Z@ND"},
        {"007", "&ZE1RO&ZE1RO&Se1V|N"},
        {"12345", "&Wv1N&Tb1&XRE1&Fg1&FI1V"},
        {"1,234,567", "&Wv1N&Mi1jY@N&Tb1&Hv1NDR|D&X31tE&Fg1&Xf1Z@ND&FI1V&Hv1NDR|D&Si1KSTE&Se1V|N"},
        {"1,000,000", "&Wv1N&Mi1jY@N"},
        {"10,5", "&Te1N,&FI1V"},
        {"1.5", "&Wv1N&Py1NT&FI1V"},
        {"3.", "&XRE1."},
    });
    EXPECT_EQ(Say("1997", OptionsN(kDefaultN | (1u << 5))), "&Wv1N&Xf1Z@ND&NI1N&Hv1NDR|D&NI1NDE&Se1V|N");  // N6
    EXPECT_EQ(Say("42", OptionsN(kDefaultN | (1u << 2))), "&Fg1&Tb1");                                      // N3
    EXPECT_EQ(Say("1,234", OptionsN(kDefaultN | (1u << 1))), "&Wv1N,&Ko1M@,&Tb1&X31tE&Fg1");             // N2
}

TEST(TextRuleProgram, OrdinalsAndPlurals) {
    ExpectAll({
        {"1st", "&F31ST"},
        {"2nd", "&Se1K@ND"},
        {"12th", "&TWe1jFX"},
        {"13th", "&X32TE1NX"},
        {"20th", "&TWv1NE|X"},
        {"21st", "&TWv1NE&F31ST"},
        {"100th", "&Wv1N&Hv1NDR|DX"},
        {"1000th", "&Wv1N&Xf1Z@NDX"},
        {"1990s", "&NI2NTE1N&NI1NDEZ"},
        {"6s", "&Si1KS|Z"},
        {"8's", "&A1TS"},
        {"5th", "&Fi1FX"},
    });
}

TEST(TextRuleProgram, MoneyAndClockTimes) {
    ExpectAll({
        {"$1.05", "&Wv1N&Do1L3%@ND&FI1V&Se1NTS"},
        {"$3", "&XRE1&Do1L3Z"},
        {"$2.01", "&Tb1&Do1L3Z%@ND&Wv1N&Se1NT"},
        {"$1.00", "&Wv1N&Do1L3"},
        {"$.50", "&Fi1FDE&Se1NTS"},
        {"$1997", "&Wv1N&Xf1Z@ND&NI1N&Hv1NDR|D&NI1NDE&Se1V|N&Do1L3Z"},  // amounts read as thousands
        {"a $5 bill", "<&A>&FI1V&Do1L3<&BILL>"},
        {"$5 million", "&FI1V<&MILLION>&Do1L3Z"},
        {"$1.5 million", "&Wv1N&Py1NT&FI1V<&MILLION>&Do1L3Z"},  // a decimal amount before its magnitude
        {"a $2.5 billion deal", "<&A>&Tb1&Py1NT&FI1V<&BILLION>&Do1L3<&DEAL>"},
        {"$", "&Do1L3"},
        {"10:00", "&Te1N&@KLo1K"},
        {"10:05", "&Te1N&O1&FI1V"},
        {"2:30", "&Tb1&X31tE"},
        {"5: go", "&FI1V,<&GO>"},
    });
}

// The token reader puts a command after each blank; a look-ahead for the magnitude word waits for
// the word behind it instead of deciding on the command's arrival.
TEST(TextRuleProgram, MagnitudeLookAheadWaitsForTheNextWord) {
    TextRuleHarness h;
    for (const char* piece : {"$", "5", " "}) {
        h.PutText(piece);
        h.Run();
    }
    h.PutCommand('z');
    h.Run();
    for (const char* piece : {"mil", "lion", "."}) {
        h.PutText(piece);
        h.Run();
    }
    h.PutEnd();
    h.Run();
    EXPECT_EQ(h.HandedOn(), "&FI1V<&MILLION>&Do1L3Z.]");
}

TEST(TextRuleProgram, PunctuationSymbolsAndSentenceEnds) {
    ExpectAll({
        {"Why?", "<&WHY>?."},
        {"Go!", "<&GO>!"},
        {"Hello, world.", "<&HELLO>,<&WORLD>."},
        {"\"Hi\" (there)", ",<&HI>,<&THERE>,"},  // the closing command counts as a letter
        {"x & y", "<&X>%@ND<&Y>"},
        {"50% off", "&Fi1FDE&P3Se1NT<&OFF>"},
        {"-5", ",&FI1V"},
        {"a.b", "<&AY&B>"},  // a full stop before a letter goes
    });
    EXPECT_EQ(Say("-5", OptionsN(kDefaultN | (1u << 4))), "&MI1N@S&FI1V");  // N5
    EXPECT_EQ(Say("x & y", OptionsN(kDefaultN | (1u << 1))), "<&X>&a1MP3SaND<&Y>");  // N2
    EXPECT_EQ(Say("a b", OptionsN(kDefaultN | (1u << 3))), "<&A>&SPA1S,<&B>]&SPA1S,&SPA1S,");  // N4
}

TEST(TextRuleProgram, NoPhraseBoundaryPutsAPauseAfterEveryWord) {
    auto p0 = [](TextRuleHarness& h) { h.PutCommand('P', 0); };
    EXPECT_EQ(Say("the cat sat on 42 mats", p0), "<&THE>,<&CAT>,<&SAT>,<&ON>,&Fg1tE&Tb1,<&MATS>");
    EXPECT_EQ(Say("the cat.", p0), "<&THE>,<&CAT>.");  // no pause before a sentence mark
}

TEST(TextRuleProgram, PhonemeInput) {
    auto mode = [](int m) { return [m](TextRuleHarness& h) { h.PutCommand('I', static_cast<uint32_t>(m)); }; };
    auto read = [&](const std::string& text, int m) {
        TextRuleHarness h;
        h.PutCommand('I', static_cast<uint32_t>(m));
        h.PutText(text);
        h.PutCommand('I', 0);
        h.PutEnd();
        h.Run();
        std::string out = h.HandedOn();
        if (!out.empty() && out.back() == ']') out.pop_back();
        return out;
    };
    EXPECT_EQ(read("HHAXLOW", 2), "&d@LO");
    EXPECT_EQ(read("HHAX LOW", 2), "&d@ &LO");   // a blank ends the run: two words
    EXPECT_EQ(read("shiy", 2), "&sE");           // case-insensitive names
    EXPECT_EQ(read("kaet, &dAg.", 1), "&kaet, &dAg.");  // pause marks stay
    EXPECT_EQ(read("ka#t", 1), "&kat");           // not phoneme input: deleted
    EXPECT_EQ(read("HH!AX", 2), "&d\"@");          // '!' before a letter is the strong stress mark
    EXPECT_EQ(read("ka/t", 1), "&kat");           // a '/' that opens no notation goes
    (void)mode;
}

TEST(TextRuleProgram, PhonemeInputModeTwoMarksAtTheEnd) {
    TextRuleHarness h;
    h.PutCommand('I', 2);
    h.PutText("AX-");  // '-' at the end carries code 5 to the next word start
    h.PutCommand('I', 0);
    h.PutText("go");
    h.PutEnd();
    h.Run();
    EXPECT_EQ(h.HandedOn(), "&@<&GO>]");
    const PipelineNode* second = nullptr;
    for (const PipelineNode* n = h.ctx->activeStart.next; n != &h.ctx->activeEnd; n = n->next)
        if (n->symbol == '&') second = n;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->value, 5u);
    EXPECT_TRUE(second->flags & (1u << 5));
}

TEST(TextRuleProgram, TokensArrivingInPiecesWaitForTheirEnd) {
    TextRuleHarness h;
    h.PutText("ca");
    h.Run();
    EXPECT_EQ(h.HandedOn(), "");
    EXPECT_EQ(h.Waiting(), "ca");
    h.PutText("t 19");
    h.Run();
    EXPECT_EQ(h.HandedOn(), "<&CAT>");
    h.PutText("97");
    h.PutEnd();
    h.Run();
    EXPECT_EQ(h.HandedOn(), "<&CAT>&NI2NTE1N&NI1NDE&Se1V|N]");
    EXPECT_EQ(h.Waiting(), "");
}

TEST(TextRuleProgram, CommandsAreExecutedInPlace) {
    TextRuleHarness h;
    h.PutText("ab ");
    h.PutCommand('N', 0xC0 | 1, 0x17);  // N option 1 on from here
    h.PutText("cd");
    h.PutEnd();
    h.Run();
    EXPECT_EQ(h.HandedOn(true), "<&AB>{N}<&C&D>,{i}]{C}");
}

}  // namespace

namespace {

// Text through stage 1 as a job feeds it: bytes and forwarded commands in the CommandRing,
// stage 1 appending nodes a few bytes at a time, stage 2 reading them as they come.
std::string ThroughStageOne(const std::string& text) {
    TextRuleHarness h;
    EngineContext& ctx = *h.ctx;
    auto put = [&](uint8_t b) { ctx.commandRing.Put(b); };
    for (char c : text) put(static_cast<uint8_t>(c));
    for (int b : {0x1B, int{'i'}, 1, 0, 0x1B, int{'C'}, 0, int{' '}, int{' '}}) put(static_cast<uint8_t>(b));
    for (int i = 0; i < 1000; ++i) {
        bool appended = BuildInputNodes(ctx);
        bool handed = RunTextRules(ctx);
        if (!appended && !handed) break;
    }
    EXPECT_EQ(h.Waiting(), "");
    return h.HandedOn();
}

TEST(TextRuleProgram, TextFedThroughStageOne) {
    EXPECT_EQ(ThroughStageOne("Dr. Smith paid $1.05 at 10:05 in 1997, didn't he?"),
              "&DoKT3<&SMITH&PAID>&Wv1N&Do1L3%@ND&FI1V&Se1NTS<&AT>&Te1N&O1&FI1V<&IN>"
              "&NI2NTE1N&NI1NDE&Se1V|N,<&DIDN@T&HE>?.]");
}

}  // namespace
