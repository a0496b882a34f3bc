// Tests of the pronounceability test: a table of strings to their spelled or kept forms, the
// start and end cluster checks with the rule that a position past the end counts as a member of a
// class, and a randomised run that checks no character is lost or read out of bounds.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/preproc/readers/pronounceability.h"
#include "engine/preproc/string_helpers.h"

namespace {

std::string Judged(std::string s) {
    NormaliserContext context;
    SpellIfUnpronounceable(context, 1, s);
    return s;
}

TEST(Pronounceability, StringsAreSpelledWhereTheyCannotBePronounced) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        // short strings and strings without vowels
        {"", ""}, {"X", "X"}, {"ZX", "ZX"}, {"BCD", "B-C-D"}, {"TSK", "T-S-K"},
        // start clusters
        {"FBI", "F-B-I"}, {"NASA", "NASA"}, {"IBM", "IB-M"}, {"UNICEF", "UNICEF"}, {"PLAN", "PLAN"},
        {"STRAP", "STRAP"}, {"SCHMO", "SCHMO"}, {"SPHINX", "SPHINX"}, {"WHIT", "WHIT"},
        {"DLOB", "D-LOB"}, {"SRAM", "S-RAM"}, {"BHAT", "B-HAT"}, {"MNOP", "M-NOP"},
        {"JPEG", "J-PEG"}, {"XRAY", "X-RAY"}, {"XOR", "X-O-R"},
        // vowel runs at the start and the end
        {"AAAH", "triple-A-H"}, {"WHEEE", "WH-triple-E"}, {"OOOO", "triple-O-O"},
        {"AOL", "A-O-L"}, {"ABE", "A-B-E"}, {"CEO", "C-E-O"}, {"ZEU", "Z-E-U"}, {"OEM", "O-E-M"},
        // soft c and g
        {"CELL", "CELL"}, {"CITY", "CITY"}, {"CIAO", "C-I-A-O"}, {"CIDS", "C-I-D-S"}, {"CIDER", "CIDER"}, {"CEX", "C-E-X"},
        {"GEM", "GEM"}, {"GEM9", "GEM-9"}, {"GEMS", "G-E-M-S"}, {"GIF", "G-I-F"}, {"GET", "GET"},
        {"GEEK", "GEEK"}, {"GENE", "GENE"},
        // silent first and last letters
        {"GNU", "GNU"}, {"KNOT", "KNOT"}, {"KNIB", "K-NIB"}, {"PSST", "P-S-S-T"}, {"COMB", "COMB"},
        {"GOMB", "GOM-B"}, {"SIGN", "SIGN"},
        // end clusters
        {"BOSS", "BOSS"}, {"CATS", "CATS"}, {"MILK", "MILK"}, {"BULB", "BUL-B"}, {"TIPKS", "TIP-KS"},
        {"LAMP", "LAMP"}, {"DEPTH", "DEPTH"}, {"LIGHT", "LIGHT"}, {"ORZ", "OR-Z"}, {"ABJ", "AB-J"},
        {"SOJT", "SOJ-T"},
        // q
        {"QUX", "KEWX"}, {"QAT", "Q-A-T"}, {"QUIT", "QUIT"},
    };
    for (const auto& c : cases) EXPECT_EQ(Judged(c.in), c.out) << c.in;
}

TEST(Pronounceability, CaseIsKeptAndOnlyAsciiLettersAreJudged) {
    EXPECT_EQ(Judged("Fbi"), "F-b-i");
    EXPECT_EQ(Judged("nasa"), "nasa");
    EXPECT_EQ(Judged("\xC9\xC9\xC9"), "\xC9-\xC9-\xC9");  // no vowel a..y: spelled
}

TEST(Pronounceability, StartClusterChecksTheirLengthOnTheStringAsGiven) {
    const struct {
        const char* in;
        bool ok;
        uint16_t skipped;
    } cases[] = {
        {"A", true, 1}, {"EAB", true, 2}, {"BY", true, 0},
        // A position past the end counts as a vowel, but the length checks of the rules that look
        // at the third, fourth and fifth letters apply to the string with its leading vowels.
        {"BR", false, 0}, {"ABR", true, 1},
        {"STR", false, 0}, {"ASTR", true, 1},
        {"SCHR", false, 0}, {"ASCHR", true, 1},
        {"TLA", false, 0}, {"SRI", false, 0}, {"PWA", false, 0}, {"STLA", false, 0},
        {"THLA", false, 0}, {"PHWA", false, 0}, {"CHWA", false, 0}, {"CKWA", true, 0},
        {"QQU", false, 0}, {"QS", true, 0}, {"QT", false, 0}, {"JT", false, 0}, {"JA", true, 0},
        {"SHMO", true, 0}, {"SHCHA", true, 0}, {"SCHNO", true, 0}, {"SCKLA", true, 0},
        {"KNEE", true, 0}, {"KNAB", false, 0}, {"PSYCHO", true, 0},
    };
    for (const auto& c : cases) {
        uint16_t skipped = 99;
        EXPECT_EQ(CheckInitialConsonants(c.in, skipped), c.ok) << c.in;
        EXPECT_EQ(skipped, c.skipped) << c.in;
    }
}

TEST(Pronounceability, EndClusterReportsHowMuchItStripped) {
    const struct {
        const char* in;
        bool ok;
        uint16_t shortened;
    } cases[] = {
        {"CATS", true, 1}, {"CAT'S", true, 2}, {"BOSS", true, 1}, {"BSS", false, 0}, {"FIZS", false, 0},
        {"BACHS", false, 0}, {"TAKE", true, 1}, {"TOLL", true, 1}, {"TOLLE", true, 2},
        {"TIPKS", false, 1}, {"SKY", true, 1}, {"BOTTL", false, 1}, {"NTH", true, 0},
        {"CLIMB", true, 0}, {"THUMBS", true, 1}, {"GOMB", false, 0}, {"PHLEGM", true, 0},
        {"BOW", true, 0}, {"GUYYT", true, 1}, {"BAYYZT", false, 0}, {"BIWT", false, 0}, {"MAJ", true, 0}, {"MAJT", false, 0},
        {"LYNX", true, 0}, {"TENTH", true, 0}, {"LENGTH", true, 0}, {"DEPTH", true, 0},
    };
    for (const auto& c : cases) {
        uint16_t shortened = 99;
        EXPECT_EQ(CheckFinalConsonants(c.in, shortened), c.ok) << c.in;
        EXPECT_EQ(shortened, c.shortened) << c.in;
    }
}

TEST(Pronounceability, TwoLetterClusterIsSpelledIntoTheOutput) {
    std::string s = "ZX", out = "A-";
    SpellTwoLetterCluster(s, out);
    EXPECT_EQ(out, "A-Z-X-");
    EXPECT_EQ(s, "");
    s = "ZXY";
    SpellTwoLetterCluster(s, out);
    EXPECT_EQ(s, "ZXY");
}

// Removes the marks the test adds: every "-", and "triple-X" back into "XXX".
std::string Unmarked(const std::string& spelled) {
    std::string s = spelled;
    for (size_t at = s.find("triple-"); at != std::string::npos; at = s.find("triple-"))
        s.replace(at, 8, std::string(3, s[at + 7]));
    std::string result;
    for (char c : s)
        if (c != '-') result += c;
    return result;
}

TEST(Pronounceability, RandomStringsLoseNoCharacter) {
    std::mt19937 random(20261215);
    const std::string alphabet = "aeiouyAEIOUYbcdfghjklmnpqrstvwxzBCDFGHJKLMNPQRSTVWXZ09'\x80\xE9\xFF";
    for (int round = 0; round < 20000; ++round) {
        std::string s;
        const size_t length = random() % 12 + (round % 100 == 0 ? 200 : 0);
        for (size_t i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
        uint16_t n = 0;
        CheckInitialConsonants(s, n);
        CheckFinalConsonants(s, n);
        const std::string judged = Judged(s);
        if (LowerCased(s).find("qu") != std::string::npos) continue;  // "qu" may become "KEW"
        // A tripled vowel is written with the case of its first letter.
        if (judged.find("triple") != std::string::npos)
            EXPECT_EQ(LowerCased(Unmarked(judged)), LowerCased(s)) << s << " -> " << judged;
        else
            EXPECT_EQ(Unmarked(judged), s) << s << " -> " << judged;
    }
}

}  // namespace
