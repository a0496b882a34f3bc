// Neighbour access for the context rules, bounded by the paragraph.
#include "engine/preproc/rules/rule_words.h"

#include "engine/preproc/string_helpers.h"

namespace {

// The accessors below return references, so the empty text for a neighbour outside the paragraph
// must be an object that outlives the call.
const std::string kNoText;

}  // namespace

const std::string& TextOf(const NormaliserContext& context, int n) {
    return WordExists(context, n) ? context.words.text[size_t(n)] : kNoText;
}
const std::string& ClassOf(const NormaliserContext& context, int n) {
    return WordExists(context, n) ? context.words.classTag[size_t(n)] : kNoText;
}
const std::string& TrailingOf(const NormaliserContext& context, int n) {
    return WordExists(context, n) ? context.words.trailing[size_t(n)] : kNoText;
}
const std::string& DelimiterOf(const NormaliserContext& context, int n) {
    return WordExists(context, n) ? context.words.delimiter[size_t(n)] : kNoText;
}
bool IsNumberWord(const NormaliserContext& context, int n) {
    return WordExists(context, n) && context.words.isNumber[size_t(n)] != 0;
}

bool WordCounts(const NormaliserContext& context, int n) {
    return WordExists(context, n) && (context.words.isNumber[size_t(n)] || context.words.countWord[size_t(n)]);
}

// Cuts as many characters from the end as the word has trailing marks: "Ave.," with two marks
// gives "ave". If the marks are as long as the text the result is empty; the comparison keeps the
// unsigned subtraction from wrapping.
std::string BareForm(const NormaliserContext& context, int n) {
    const std::string& text = TextOf(context, n);
    const size_t marks = TrailingOf(context, n).size();
    return LowerCased(std::string_view(text).substr(0, text.size() > marks ? text.size() - marks : 0));
}

std::string ListKey(const NormaliserContext& context, int n) { return "#" + BareForm(context, n) + "#"; }

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
// The "#" on both sides makes only whole entries match: "st" is not found inside "#state#". A
// result of 0 from FindSubstring counts as not found. An empty word searches for "##", which
// matches only where a list has two marks in a row.
bool InWordList(std::string_view list, std::string_view word) {
    return FindSubstring(list, "#" + std::string(word) + "#") != 0;
}

// Leading zeros are allowed, so "007" passes, but "000", a sign or a comma fails.
bool IsPositiveInteger(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    return text.find_first_not_of('0') != std::string_view::npos;
}

// Text without a leading digit gives 0, the same as "0". Digits past the ninth significant one are
// skipped, which keeps the value within 32 bits: "1234567890" gives 123456789.
long LeadingInteger(std::string_view text) {
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        if (value < 100000000) value = value * 10 + (c - '0');
    }
    return value;
}
