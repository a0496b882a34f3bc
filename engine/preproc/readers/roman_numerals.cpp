// Roman numerals made of i, v and x: an ordinal after a regnal name (Henry VIII reads Henry the
// 8th), a cardinal after a section word (chapter iv reads chapter 4) and as the number of a list
// item at the start of a paragraph; the pronoun I and words such as Xi or mix are left alone.
#include "engine/preproc/readers/roman_numerals.h"

#include <string>
#include <string_view>

#include "engine/preproc/readers/regnal_names.h"
#include "engine/preproc/readers/word_views.h"

using namespace word_views;

namespace {

constexpr const char kRomanLetterValues[] = "i###v####x";

constexpr const char kSectionWordList[] =
    "#ver#version#versions#system#chap#chapter#chapters#div#division#divisions#vol#volume#volumes#"
    "fig#figure#figures#art#article#articles#sec#section#iss#issue#grp#group#chapt#num#number#art#"
    "article#par#paragraph#lev#level#gr#grade#phr#phrase#seg#segment#pg#page#amend#amendment#";

constexpr const char kArticleList[] = "#an#the#no#";

int LetterValue(char ch) {
    const std::string_view letters(kRomanLetterValues);
    const size_t at = letters.find(ch);
    return ch == '#' || at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// All lower case or all capitals: after a lower-case first letter nothing before "a", after a
// capital nothing from "a" on.
bool HasOneCase(std::string_view w) {
    if (w.size() <= 1) return true;
    const bool lower = w[0] >= 'a' && w[0] <= 'z';
    for (char ch : w.substr(1)) {
        if (lower ? static_cast<unsigned char>(ch) < 'a' : static_cast<unsigned char>(ch) >= 'a') return false;
    }
    return true;
}

// The numeral's value read from its last letter to its first, 0 when a letter has none.
int RomanValue(std::string_view w) {
    const std::string lower = LowerCased(w);
    int total = 0;
    int after = 0;
    for (size_t k = lower.size(); k-- > 0;) {
        const int v = LetterValue(lower[k]);
        if (v == 0) return 0;
        total += v < after ? -v : v;
        after = v;
    }
    return total;
}

std::string OrdinalSuffix(int value) {
    const int tens = value % 100;
    if (tens < 10 || tens > 19) {
        switch (value % 10) {
            case 1:
                return "st";
            case 2:
                return "nd";
            case 3:
                return "rd";
            default:
                break;
        }
    }
    return "th";
}

// The second member of a range whose first member was read as a numeral (chapters III-V).
bool EndsNumeralRange(const NormaliserContext& c, int i) {
    return TagOf(c, i - 1) == "roman" && DelimiterOf(c, i - 1) == "-" && LeadingValue(TextOf(c, i - 1)) > 0;
}

void WriteCardinal(NormaliserContext& c, int i, int value) {
    c.words.text[i] = std::to_string(value) + c.words.trailing[i];
    c.replacementText = c.words.text[i];
    c.words.classTag[i] = "roman";
}

}  // namespace

void ReadRomanNumeral(NormaliserContext& c, int i) {
    if (!Exists(c, i)) return;
    const std::string_view w = Bare(c, i);
    if (!HasOneCase(w)) return;
    const int value = RomanValue(w);
    if (value == 0) return;
    const std::string previous = i > 1 ? LowerCased(Bare(c, i - 1)) : std::string();
    if (i > 1 && value > 1 && IsRegnalName(previous)) {
        const bool initial = (value == 5 || value == 10) &&
                             (IsCapitalWord(c, i + 1) || (i < c.wordCount && c.words.endsWithPeriod[i] != 0));
        if (!initial) {
            if (value == 6 && c.words.trailing[i - 1] == ",") return;
            c.words.text[i] = "the " + std::to_string(value) + OrdinalSuffix(value) + c.words.trailing[i];
            c.replacementText = c.words.text[i];
            return;
        }
    }
    if (value != 1 && value != 5 && value != 10 && value != 30) {
        if (value == 4 && i > 1 && InWordList(kArticleList, previous)) return;
        if (value == 39) return;
        if (value == 20 && i == 1 && c.wordCount == 1) return;
        if (i > 1 && previous.starts_with("sigma")) return;
        WriteCardinal(c, i, value);
        return;
    }
    if (i > 1) {
        if (value != 1 && (InWordList(kSectionWordList, previous) || EndsNumeralRange(c, i)))
            WriteCardinal(c, i, value);
        return;
    }
    if (value == 30) return;
    const std::string_view trailing = c.words.trailing[i];
    const std::string_view next = TextOf(c, i + 1);
    const bool listNumber = trailing.find_first_of(".)") != std::string_view::npos ||
                            c.words.delimiter[i].find('/') != std::string::npos ||
                            (Exists(c, i + 1) && (next == ")" || next == "/"));
    if (value == 5 || listNumber) WriteCardinal(c, i, value);
}
