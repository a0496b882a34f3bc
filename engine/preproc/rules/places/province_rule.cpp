// The province rule in its order: the written forms, NB at a sentence start, a country word or
// "prov" after, a postal code (M5V 3L9), the city before, a list of provinces, the dotted
// capitals that are also eras or initials, and the words of a place name before.
#include "engine/preproc/rules/places/province_rule.h"

#include <string>

#include "engine/preproc/rules/places/place_before_state.h"
#include "engine/preproc/rules/places/place_names.h"
#include "engine/preproc/rules/rule_words.h"
#include "engine/preproc/rules/places/state_lists.h"

using namespace word_views;

namespace {

enum class Verdict { Accept, Refuse, Next };

bool IsLetter(char ch) { return ch >= 'a' && ch <= 'z'; }

// A6A and 6A6, the halves of a postal code, by the pattern letter-digit-letter or its reverse.
bool IsPostalHalf(const std::string& half, bool letterFirst) {
    if (half.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        const bool letterHere = (i % 2 == 0) == letterFirst;
        if (letterHere ? !IsLetter(half[i]) : !IsDigit(half[i])) return false;
    }
    return true;
}

Verdict CountryOrPostalCode(const NormaliserContext& c, int w, const ContextWords& W) {
    if (Exists(c, w + 1)) {
        if (W(1) == "prov") return Verdict::Accept;
        if (c.words.capitalised[w + 1] && (W(1) == "can" || W(1) == "canada")) return Verdict::Accept;
        if (c.words.allCapitals[w + 1] && IsOneOf(W(1), {"canada", "cdn", "cda"})) return Verdict::Accept;
    }
    if (Exists(c, w + 2) && c.words.allCapitals[w + 1] && c.words.allCapitals[w + 2] && IsPostalHalf(W(1), true) &&
        IsPostalHalf(W(2), false))
        return Verdict::Accept;
    return Verdict::Next;
}

// Ont., B.C. and Alta.: a list that is not written all in capitals and names no word-like key.
Verdict ProvinceList(const NormaliserContext& c, int w, const ContextWords& W) {
    StateListWords list;
    for (ListShape shape : {ListShape::Forward, ListShape::Around, ListShape::Backward}) {
        if (!FindStateList(c, w, W, shape, list)) continue;
        bool allCapitals = true;
        for (int i = 0; i < list.memberCount; ++i)
            if (!c.words.allCapitals[list.members[size_t(i)]]) allCapitals = false;
        if (allCapitals) continue;
        if (HoldsWordLikeKey(list.joined) || CommonKeysIn(list.joined) >= 2) return Verdict::Next;
        return Verdict::Accept;
    }
    return Verdict::Next;
}

bool PlaceNameBefore(const NormaliserContext& c, int w, const ContextWords& W) {
    if (IsCapitalWord(c, w - 1) && (TrailingOf(c, w - 1).empty() || TrailingOf(c, w - 1) == ",") &&
        HasPlaceSuffix(W(-1)))
        return true;
    if (Exists(c, w - 1) && c.words.capitalised[w - 1] &&
        (InWordList(PlaceSuffixWordList1, W(-1)) || InWordList(ProvincePlaceSuffixList2, W(-1)) ||
         InWordList(ProvincePlaceWordList, W(-1))))
        return true;
    for (int k = 1; k <= 3 && IsCapitalWord(c, w - k); ++k)
        if (InWordList(ProvincePlacePrefixList, W(-k))) return true;
    return false;
}

Verdict JudgeProvince(NormaliserContext& c, int w) {
    const std::string& k = c.currentWord;
    if (!InWordList(ProvinceFormList, Bare(c, w))) return Verdict::Refuse;
    if (c.words.allCapitals[w] && (k == "n.b" || k == "nb")) {
        if (w == 1) return Verdict::Refuse;
        if (IsOneOf(TrailingOf(c, w - 1), {".", "!", "?"})) return Verdict::Refuse;
    }
    const ContextWords W = BuildContextWords(c, w, false);
    if (CountryOrPostalCode(c, w, W) == Verdict::Accept) return Verdict::Accept;
    uint16_t cityBefore = 0;
    TestPreviousWordIsPlace(c, w, cityBefore);
    if (cityBefore) return Verdict::Accept;
    if (ProvinceList(c, w, W) == Verdict::Accept) return Verdict::Accept;
    if (k.size() == 3 && c.words.allCapitals[w] && IsOneOf(k, {"b.c", "y.t", "n.s", "p.q", "n.b"}))
        return Verdict::Refuse;
    return PlaceNameBefore(c, w, W) ? Verdict::Accept : Verdict::Refuse;
}

}  // namespace

void CheckProvinceAbbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    if (JudgeProvince(context, word) == Verdict::Accept) accepted = 1;
}
