// What the context rules ask of the words around an abbreviation beyond the shared word views:
// whether a neighbour counts things, its bare lower-case form and its word-list key. Every look
// at a neighbour goes through these or the word views, so no rule reads outside the word table.
#pragma once

#include <string>
#include <string_view>

#include "engine/preproc/normaliser_context.h"
#include "engine/preproc/readers/word_views.h"
#include "platform/gcc_false_positive.h"

namespace word_views {

// The word is a number or a counting word.
inline bool WordCounts(const NormaliserContext& c, int n) {
    return Exists(c, n) && (c.words.isNumber[n] || c.words.countWord[n]);
}
// The text of word n without its trailing punctuation, lower-cased.
inline std::string LowerBare(const NormaliserContext& c, int n) { return LowerCased(Bare(c, n)); }
// "#" + LowerBare(n) + "#", the key a word list is searched with.
// GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
inline std::string ListKey(const NormaliserContext& c, int n) { return "#" + LowerBare(c, n) + "#"; }
SV_GCC_FALSE_POSITIVE_END

inline bool StartsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }
inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
// The text reads as a decimal integer above 0 (digits only, at least one).
inline bool IsPositiveInteger(std::string_view text) {
    return !text.empty() && AllDigits(text) && text.find_first_not_of('0') != std::string_view::npos;
}

// Words that open a sentence and never stand as a name after a title (Dr. Then I left.).
inline constexpr std::string_view SentenceOpenerList =
    "#the#then#there#this#that#these#those#they#their#it#its#he#she#we#you#but#so#if#when#what#where"
    "#why#how#after#later#now#our#my#";

// Word n is written with a capital and opens a sentence: the period before it ends one.
inline bool OpensSentence(const NormaliserContext& c, int n) {
    return Exists(c, n) && (c.words.capitalised[n] || c.words.allCapitals[n]) &&
           InWordList(SentenceOpenerList, LowerBare(c, n));
}

}  // namespace word_views
