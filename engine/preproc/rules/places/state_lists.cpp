// The context words of the state and province rules and their lists of states.
#include "engine/preproc/rules/places/state_lists.h"

#include "engine/preproc/rules/rule_words.h"

using namespace word_views;

namespace {

bool IsConjunction(const std::string& word) { return word == "and" || word == "&" || word == "or"; }

bool NamesState(const NormaliserContext& c, int n) { return Exists(c, n) && c.words.isStateName[n]; }

bool PairwiseDifferent(const std::array<std::string, 4>& parts) {
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j)
            if (parts[i] == parts[j]) return false;
    return true;
}

}  // namespace

ContextWords BuildContextWords(const NormaliserContext& context, int word, bool periodsToBlanks) {
    ContextWords around;
    for (int k = -3; k <= 3; ++k) {
        std::string& w = around.words[size_t(k + 3)];
        if (k == 0) {
            // W(0) is currentWord unchanged: its periods stay even with periodsToBlanks, so "n.y"
            // keeps its period here while a neighbour "n.y" becomes "n y".
            w = context.currentWord;
        } else if (!Exists(context, word + k)) {
            // A filler that equals no ordinary word lets callers compare W(k) near the paragraph's
            // edge without asking first whether the word exists.
            w = "z!@z";
        } else {
            // A word read before may have given its period to its reading: it is compared without it.
            w = LowerBare(context, word + k);
            while (!w.empty() && w.back() == '.') w.pop_back();
            // Final periods are already gone at this point, so "n.y." ends as "n y" with no blank
            // at its end.
            if (periodsToBlanks)
                for (char& ch : w)
                    if (ch == '.') ch = ' ';
        }
    }
    return around;
}

// Only a true result makes the list usable: on false it may already hold members, while joined
// still has the text of an earlier call.
bool FindStateList(const NormaliserContext& c, int w, const ContextWords& W, ListShape shape, StateListWords& list) {
    std::array<std::string, 4> parts;
    list.memberCount = 0;
    const auto member = [&](int n) { list.members[size_t(list.memberCount++)] = n; };
    if (shape == ListShape::Forward) {
        if (!Exists(c, w + 2) || !NamesState(c, w + 1)) return false;
        // The second neighbour either names a state itself or is a conjunction with a state behind
        // it, as in "Va., Md. and Pa." judged from "Va.".
        if (!NamesState(c, w + 2) && !(Exists(c, w + 3) && IsConjunction(W(2)) && NamesState(c, w + 3))) return false;
        parts = {W(0), W(1), W(2), W(3)};
        member(w), member(w + 1);
        if (NamesState(c, w + 2)) member(w + 2);
        if (NamesState(c, w + 3)) member(w + 3);
    } else if (shape == ListShape::Around) {
        if (!Exists(c, w - 1) || !Exists(c, w + 2) || !NamesState(c, w - 1)) return false;
        if (!NamesState(c, w + 1) && !(IsConjunction(W(1)) && NamesState(c, w + 2))) return false;
        parts = {W(-1), W(0), W(1), W(2)};
        member(w), member(w - 1);
        if (NamesState(c, w + 1)) member(w + 1);
        if (NamesState(c, w + 2)) member(w + 2);
    } else {
        if (!Exists(c, w - 2) || !NamesState(c, w - 2)) return false;
        if (!NamesState(c, w - 1) && !(Exists(c, w - 3) && IsConjunction(W(-1)) && NamesState(c, w - 3))) return false;
        parts = {W(0), W(-1), W(-2), W(-3)};
        member(w), member(w - 2);
        if (NamesState(c, w - 1)) member(w - 1);
        if (NamesState(c, w - 3)) member(w - 3);
    }
    // The fourth word is compared even when it is no member. At most one of the four can lie
    // beyond the paragraph, so two fillers never meet here.
    if (!PairwiseDifferent(parts)) return false;
    list.joined = parts[0] + " " + parts[1] + " " + parts[2] + " " + parts[3];
    return true;
}

int CommonKeysIn(std::string_view joined) {
    int count = 0;
    // Keys are matched as text, not as whole words, so "cal" counts twice, once for "al" and once
    // for itself.
    for (std::string_view key : CommonStateKeys)
        if (Contains(joined, key)) ++count;
    return count;
}

bool HoldsWordLikeKey(std::string_view joined) {
    return Contains(joined, "ok") || Contains(joined, "oh") || Contains(joined, "hi") || Contains(joined, "me");
}
