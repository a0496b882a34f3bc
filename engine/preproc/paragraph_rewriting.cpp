// The rewriting phase of a paragraph, on the whole work text: blanks and line ends, emoticons and
// arrows, separator lines, runs of punctuation, signs that stand for words, parentheses and dashes.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/preproc/paragraph_phases.h"
#include "engine/preproc/string_helpers.h"
#include "platform/gcc_false_positive.h"

namespace {

using Replacement = std::pair<std::string_view, std::string_view>;

// A line shorter than this ends with a pause: headings, addresses, list items.
constexpr size_t kShortLineLength = 39;

constexpr std::array<Replacement, 21> kEmoticonReadings = {{
    {"*<:-)", " ho ho ho "}, {":-)", " ha ha "}, {"8-)", " ha ha "}, {";-)", " wink "},
    {":-(", " groan "}, {":-o", " uh oh "}, {":)", " ha ha "}, {";)", " wink "},
    {":o", " uh oh "}, {":-/", " oh yeah? "}, {">:->", " heh heh "}, {">;->", " heh heh "},
    {"|-O", " yawn "}, {"<-->", " to and from "}, {"<->", " to and from "}, {"-->", " to "},
    {"->", " to "}, {"<==>", " to and from "}, {"<=>", " to and from "}, {"==>", " to "},
    {"=>", " to "},
}};

// Pairs whose double occurrence marks a separator run; every occurrence of the pair then goes.
constexpr std::array<std::string_view, 21> kSeparatorPairs = {
    "__", "--", "==", "-=", "-_", "+-", "++", "+_", "**", ">>", "<<",
    "<>", "%%", "@@", "##", "^^", "||", "//", "&&", "::", ";;",
};

constexpr std::array<Replacement, 15> kSymbolWords = {{
    {"$$$", "$$"}, {" $$ ", " dollars "}, {" $s ", " dollars "}, {" $'s ", " dollars "},
    {" !s ", ", exclamations!, "}, {" !'s ", ", exclamations!, "}, {"(!)", " (exclamation!) "},
    {"\"!\"", " \"exclamation!\" "}, {" ?s ", ", questions?, "}, {" ?'s ", ", questions?, "},
    {"(?)", " (question?) "}, {"\"?\"", " \"question?\" "}, {" : ", " colon "},
    {" ; ", " semicolon "}, {" ~", " approximately "},
}};

// The federal rules as court citations write them (Fed. R. Civ. P. 12), read whole: word by word
// the abbreviations would read as a page and a name.
constexpr std::array<Replacement, 4> kCitationWords = {{
    {"Fed. R. Civ. P. ", "Federal Rule of Civil Procedure "},
    {"Fed. R. Crim. P. ", "Federal Rule of Criminal Procedure "},
    {"Fed. R. App. P. ", "Federal Rule of Appellate Procedure "},
    {"Fed. R. Evid. ", "Federal Rule of Evidence "},
}};

// Trade words whose parts would be read apart (Wi-Fi as "wee fye"): written as one word the text
// rules read them.
constexpr std::array<Replacement, 4> kTradeWords = {{
    {"Wi-Fi", "wifi"}, {"Wi-fi", "wifi"}, {"WI-FI", "wifi"}, {"WiFi", "wifi"},
}};

// Signs of Windows-1252 that stand for words: 350°F reads 350 degrees F, 75¢ 75 cents, § 1983
// section 1983; after the number 1 the word is singular.
constexpr char kDegreeSign = '\xB0';
constexpr char kCentSign = '\xA2';
constexpr char kSectionSign = '\xA7';

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether the number that ends before at (blanks passed over) is exactly 1.
bool NumberBeforeIsOne(std::string_view text, size_t at) {
    size_t end = at;
    while (end > 0 && text[end - 1] == ' ') --end;
    size_t start = end;
    while (start > 0 && (IsAsciiDigit(text[start - 1]) || text[start - 1] == '.' || text[start - 1] == ',')) --start;
    return text.substr(start, end - start) == "1";
}

void ReadSignWords(std::string& text) {
    if (text.find_first_of("\xB0\xA2\xA7") == std::string::npos) return;
    std::string result;
    for (size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == kDegreeSign || c == kCentSign) {
            const bool one = NumberBeforeIsOne(text, k);
            result += c == kDegreeSign ? (one ? " degree" : " degrees") : (one ? " cent" : " cents");
            if (k + 1 < text.size() && (IsAsciiLetter(text[k + 1]) || IsAsciiDigit(text[k + 1]))) result += ' ';
        } else if (c == kSectionSign) {
            const bool two = k + 1 < text.size() && text[k + 1] == kSectionSign;
            result += two ? " sections " : " section ";
            if (two) ++k;
        } else {
            result += c;
        }
    }
    text = std::move(result);
    RewriteAll(text, "  ", " ");
}

bool Contains(std::string_view text, std::string_view pattern) {
    return text.find(pattern) != std::string_view::npos;
}

void CollapseBlanks(std::string& text) { RewriteAll(text, "  ", " "); }

// Each line loses its "\n" and ends with ".." when shorter than kShortLineLength, else with a
// blank; what follows the last "\n" stays as it is.
void MarkLineEnds(std::string& text) {
    if (!Contains(text, "\n")) return;
    std::string result;
    size_t from = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
        result.append(text, from, end - from);
        result += end - from < kShortLineLength ? ".." : " ";
        from = end + 1;
    }
    result.append(text, from, std::string::npos);
    text = std::move(result);
}

void DeleteSeparatorRuns(std::string& text) {
    for (size_t k = 0; k < kSeparatorPairs.size(); ++k) {
        const std::string_view pair = kSeparatorPairs[k];
        if (Contains(text, std::string(pair) + std::string(pair))) RewriteAll(text, pair, "");
        // The backslash follows the double slash.
        if (pair == "//" && Contains(text, "\\\\")) RewriteAll(text, "\\", "");
    }
}

void ShortenPunctuationRuns(std::string& text) {
    RewriteAll(text, "??", "?");
    RewriteAll(text, "!!", "!");
    for (std::string_view run : {"......", ".....", "....", "..."}) RewriteAll(text, run, ".. ");
}

void SpaceParentheses(std::string& text) {
    if (!Contains(text, "(")) return;
    RewriteAll(text, "( ", "(");
    RewriteAll(text, " )", ")");
    RewriteAll(text, "(", " (");
    RewriteAll(text, ")", ") ");
    RewriteAll(text, ") .", ").");
    RewriteAll(text, ") ,", "),");
    RewriteAll(text, ") ?", ")?");
    CollapseBlanks(text);
    RewriteAll(text, " (s) ", "(s) ");
}

void RewriteBarsAndDashes(std::string& text) {
    RewriteAll(text, "| -", "|");
    RewriteAll(text, " |  |", ". ");
    RewriteAll(text, " | |", ". ");
    RewriteAll(text, "| ", ", ");
    RewriteAll(text, "--", " -- ");
    CollapseBlanks(text);
}

}  // namespace

void RewriteAll(std::string& text, std::string_view find, std::string_view replacement) {
    if (find.empty()) return;
    if (Contains(replacement, find)) {
        ReplaceEach(text, find, replacement);
        return;
    }
    // The search starts again from the beginning after each replacement, so that runs shrink
    // step by step; it never needs to look before the latest replacement's start minus the
    // pattern's length.
    size_t at = text.find(find);
    while (at != std::string::npos) {
        text.replace(at, find.size(), replacement);
        at = text.find(find, at >= find.size() ? at - find.size() + 1 : 0);
    }
}

void RewriteParagraphText(std::string& text) {
    text = TrimLeadingSpaces(text) + ' ';
    RewriteAll(text, "\t", " ");
    CollapseBlanks(text);
    MarkLineEnds(text);
    if (text.size() <= kMaxGrowingTextLength) {
        for (const Replacement& r : kEmoticonReadings) RewriteAll(text, r.first, r.second);
        CollapseBlanks(text);
    }
    DeleteSeparatorRuns(text);
    ShortenPunctuationRuns(text);
    if (text.size() <= kMaxGrowingTextLength) {
        for (const Replacement& r : kSymbolWords) RewriteAll(text, r.first, r.second);
        ReadSignWords(text);
        if (Contains(text, "Wi-") || Contains(text, "WI-") || Contains(text, "WiFi"))
            for (const Replacement& r : kTradeWords) RewriteAll(text, r.first, r.second);
        if (Contains(text, "Fed. R. "))
            for (const Replacement& r : kCitationWords) RewriteAll(text, r.first, r.second);
    }
    SpaceParentheses(text);
    // A run of periods that was left whole gets a blank after its first three.
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    if (const size_t dots = text.find("..."); dots != std::string::npos) text.insert(dots + 3, " ");
    SV_GCC_FALSE_POSITIVE_END
    RewriteBarsAndDashes(text);
}
