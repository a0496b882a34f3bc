// Interface text: UTF-8 to Windows-1252, and everything else left as it is.
#include <gtest/gtest.h>

#include "platform/text_encoding.h"

namespace {

using platform::InterfaceTextToWindows1252;

TEST(TextEncoding, ValidUtf8BecomesWindows1252)
{
    struct Case {
        const char* utf8;
        std::string expected;
    };
    const Case cases[] = {
        {"caf\xC3\xA9", "caf\xE9"},                   // é, Latin-1 range
        {"it\xE2\x80\x99s", "it\x92s"},               // right single quotation mark
        {"\xE2\x82\xAC" "5", "\x80" "5"},             // euro sign
        {"a\xF0\x9F\x98\x80" "b", "a b"},             // an emoji has no byte: a blank
        {"\xC5\xA0\xC5\xBE\xC5\xB8", "\x8A\x9E\x9F"},  // Š ž Ÿ
        {"\xE2\x80\x94\xE2\x80\xA6\xE2\x84\xA2", "\x97\x85\x99"},  // em dash, ellipsis, trade mark
        {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},             // the ends of the Latin-1 range
        {"\xC2\x81" "x", " x"},                        // a C1 control: no byte of its own
        {"\xE4\xB8\xAD", " "},                         // a CJK character
    };
    for (const Case& c : cases)
        EXPECT_EQ(InterfaceTextToWindows1252(c.utf8), c.expected) << c.utf8;
}

TEST(TextEncoding, TextThatIsNotValidUtf8OrIsAsciiPassesUnchanged)
{
    const std::string unchanged[] = {
        "plain ASCII text.",
        "caf\xE9",                   // already Windows-1252
        "it\x92s \x80",              // Windows-1252 specials
        "\xC3\xA9 then \xE9",       // UTF-8 mixed with a stray byte
        "\xC0\xAF",                  // overlong "/"
        "\xED\xA0\x80",              // a surrogate
        "\xF4\x90\x80\x80",          // above U+10FFFF
        "\xE2\x82",                  // truncated sequence
        "",
    };
    for (const std::string& text : unchanged)
        EXPECT_EQ(InterfaceTextToWindows1252(text), text);
}

TEST(TextEncoding, Windows1252TableRoundTripsThroughUtf8)
{
    for (int byte = 1; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const std::string utf8 = platform::Windows1252ToUtf8(one);
        const bool unassigned = byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
        if (unassigned) {
            EXPECT_EQ(utf8, "\xEF\xBF\xBD") << byte;
        } else if (byte >= 0x80) {
            EXPECT_EQ(InterfaceTextToWindows1252(utf8), one) << byte;
        }
    }
}

}  // namespace
