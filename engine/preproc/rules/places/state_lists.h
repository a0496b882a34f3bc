// What the state and province rules share: the words around the abbreviation as the rules
// compare them, the three shapes of a list of states or provinces around it, and the keys too
// common to count as evidence when two of them stand in such a list.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

// The 13 keys of which two in one list make it no list of states.
inline constexpr std::array<std::string_view, 13> CommonStateKeys = {
    "al", "cal", "ida", "del", "mo", "tex", "miss", "ms", "penn", "pa", "ma", "col", "md",
};

// The place words after a town's name that both rules look for before the abbreviation.
inline constexpr std::string_view PlaceSuffixWordList1 =
    "#valley#hts#heights#falls#city#village#town#township#beach#pk#park#bay#harbor#ridge#peak#summit#shore#spring#"
    "springs#hill#hills#bend#bluff#bluffs#";

// The context words W(-3) .. W(+3) around word w, W(0) being the current word: lower-cased
// bodies without a final period, "z!@z" beyond the paragraph.
struct ContextWords {
    std::array<std::string, 7> words;
    const std::string& operator()(int k) const { return words[size_t(k + 3)]; }
};

// periodsToBlanks: every "." of a body becomes a blank (the state rule) or stays (the province rule).
ContextWords BuildContextWords(const NormaliserContext& context, int word, bool periodsToBlanks);

// A list of states around word w (forward w, w+1, w+2 [and/&/or w+3], around w-1, w, w+1
// [and/&/or w+2], backward w-2, w-1 [and/&/or w-3]): the four context words joined and the
// words of the list that name states.
enum class ListShape { Forward, Around, Backward };
struct StateListWords {
    std::string joined;
    std::array<int, 4> members{};
    int memberCount = 0;
};
// True when the shape's conditions hold (its four joined words pairwise different).
bool FindStateList(const NormaliserContext& context, int word, const ContextWords& around, ListShape shape,
                   StateListWords& list);

// How many of the common keys the joined list text contains.
int CommonKeysIn(std::string_view joined);
// The joined text holds one of "ok", "oh", "hi", "me".
bool HoldsWordLikeKey(std::string_view joined);
