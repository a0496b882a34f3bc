// The rewriting phase of a paragraph, on the whole work text: blanks and line ends, emoticons and
// arrows, separator lines, runs of punctuation, parentheses and dashes.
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
    if (text.size() <= kMaxGrowingTextLength)
        for (const Replacement& r : kSymbolWords) RewriteAll(text, r.first, r.second);
    SpaceParentheses(text);
    // A run of periods that was left whole gets a blank after its first three.
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    if (const size_t dots = text.find("..."); dots != std::string::npos) text.insert(dots + 3, " ");
    SV_GCC_FALSE_POSITIVE_END
    RewriteBarsAndDashes(text);
}
