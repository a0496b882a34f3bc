// Small views on the paragraph's words that the number readers share: a word's text without its
// trailing punctuation, its neighbours' texts and tags (empty beyond the paragraph), list
// membership and the leading-digit value of a text. Every access checks the word number, so a
// reader may ask about a neighbour that does not exist.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/preproc/normaliser_context.h"
#include "engine/preproc/string_helpers.h"

namespace word_views {

inline bool Exists(const NormaliserContext& c, int k) { return k >= 1 && k <= c.wordCount; }

inline std::string_view TextOf(const NormaliserContext& c, int k) {
    return Exists(c, k) ? std::string_view(c.words.text[k]) : std::string_view();
}
inline std::string_view TagOf(const NormaliserContext& c, int k) {
    return Exists(c, k) ? std::string_view(c.words.classTag[k]) : std::string_view();
}
inline std::string_view TrailingOf(const NormaliserContext& c, int k) {
    return Exists(c, k) ? std::string_view(c.words.trailing[k]) : std::string_view();
}
inline std::string_view DelimiterOf(const NormaliserContext& c, int k) {
    return Exists(c, k) ? std::string_view(c.words.delimiter[k]) : std::string_view();
}
inline bool IsNumberWord(const NormaliserContext& c, int k) { return Exists(c, k) && c.words.isNumber[k] != 0; }
inline bool IsCapitalWord(const NormaliserContext& c, int k) {
    return Exists(c, k) && (c.words.capitalised[k] != 0 || c.words.allCapitals[k] != 0);
}

// The word's text without its trailing punctuation.
inline std::string_view Bare(const NormaliserContext& c, int k) {
    const std::string_view t = TextOf(c, k);
    const size_t cut = TrailingOf(c, k).size();
    return t.substr(0, cut < t.size() ? t.size() - cut : 0);
}

inline bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

inline bool AllDigits(std::string_view s) {
    for (char ch : s) {
        if (!IsDigit(ch)) return false;
    }
    return true;
}

inline bool IsOneOf(std::string_view w, std::initializer_list<std::string_view> words) {
    for (std::string_view x : words) {
        if (w == x) return true;
    }
    return false;
}

// The value of the leading digits of a text (0 when it has none), saturated far above any value
// the readers compare with.
inline int64_t LeadingValue(std::string_view s) {
    int64_t v = 0;
    for (char ch : s) {
        if (!IsDigit(ch)) break;
        v = v * 10 + (ch - '0');
        if (v > 1'000'000'000) return 1'000'000'000;
    }
    return v;
}

// s without the characters of marks at its end, removed one by one.
inline std::string_view StripTrailingMarks(std::string_view s, std::string_view marks) {
    while (!s.empty() && marks.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
    return s;
}

// A word taken into another word's reading: nothing of it is written out.
inline void ConsumeWord(NormaliserContext& c, int k) {
    if (!Exists(c, k)) return;
    c.words.text[k].clear();
    c.words.trailing[k].clear();
    c.words.delimiter[k].clear();
}

}  // namespace word_views
