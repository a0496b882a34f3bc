// The state rule in its order: Md. and id, the two-word keys, the tag changes of la, ca and md,
// the ten pieces of place evidence, two coinciding pieces, the state1 written forms, the state2
// keys one by one, and the state3 forms with their vetoes (fl oz, 5 mi, ca. 1500, Noah's Ark).
#include "engine/preproc/rules/places/state_rule.h"

#include <string>

#include "engine/preproc/rules/places/place_before_state.h"
#include "engine/preproc/rules/places/place_names.h"
#include "engine/preproc/rules/rule_words.h"
#include "engine/preproc/rules/places/state_lists.h"
#include "platform/gcc_false_positive.h"

using namespace word_views;

namespace {

// The values index StateEvidence::set, and kEvidenceCount gives its size, so a new kind of
// evidence must stand before that last entry.
enum Evidence {
    kZipCodeAfter,
    kCityBefore,
    kPeriodThenLower,
    kTownEndingBefore,
    kUniversityNear,
    kPlaceWordBefore,
    kCityPrefixBefore,
    kStateList,
    kGovernmentWordAfter,
    kPlacePhraseBefore,
    kEvidenceCount
};

struct StateEvidence {
    bool set[kEvidenceCount] = {};
    bool operator[](Evidence e) const { return set[e]; }
    bool Any() const {
        for (bool s : set)
            if (s) return true;
        return false;
    }
    bool AnyOf(std::initializer_list<Evidence> flags) const {
        for (Evidence e : flags)
            if (set[e]) return true;
        return false;
    }
};

// Pairs of flags that say the same thing twice and so do not count as two pieces of evidence.
bool IsExcludedPair(int a, int b) {
    // Paired flags can spring from one word: a listed city ending in "ville" sets both kCityBefore
    // and kTownEndingBefore. kPeriodThenLower and kGovernmentWordAfter likewise both rest on the
    // word after.
    constexpr int kExcluded[][2] = {
        {kCityBefore, kTownEndingBefore},      {kCityBefore, kPlaceWordBefore},      {kCityBefore, kCityPrefixBefore},
        {kPeriodThenLower, kGovernmentWordAfter}, {kTownEndingBefore, kPlaceWordBefore},
        {kTownEndingBefore, kCityPrefixBefore}, {kPlaceWordBefore, kCityPrefixBefore},
    };
    for (const auto& pair : kExcluded)
        if ((pair[0] == a && pair[1] == b) || (pair[0] == b && pair[1] == a)) return true;
    return false;
}

// One pair that is not excluded is enough: a city, a town ending and a state list together pass
// through the city and the list, although the city and the ending exclude each other.
bool TwoPiecesOfEvidence(const StateEvidence& e) {
    for (int a = 0; a < kEvidenceCount; ++a)
        for (int b = a + 1; b < kEvidenceCount; ++b)
            if (e.set[a] && e.set[b] && !IsExcludedPair(a, b)) return true;
    return false;
}

bool HasLowerInitial(const NormaliserContext& c, int n) { return Exists(c, n) && c.words.lowerInitial[n]; }

bool InGovernmentWords(const std::string& word) {
    // The # on both sides makes the search match whole list entries, so a word that is only part
    // of an entry is not found.
    const std::string key = "#" + word + "#";
    return FindSubstring(GovernmentWordList1, key) || FindSubstring(GovernmentWordList2, key) ||
           FindSubstring(GovernmentWordList3, key);
}

bool StateListAround(const NormaliserContext& c, int w, const ContextWords& W) {
    StateListWords list;
    // The first shape that holds settles the answer. If its list is then rejected, the remaining
    // shapes are not tried.
    for (ListShape shape : {ListShape::Forward, ListShape::Around, ListShape::Backward}) {
        if (!FindStateList(c, w, W, shape, list)) continue;
        const std::string& t = list.joined;
        if (HoldsWordLikeKey(t) || (Contains(t, "pa") && Contains(t, "ma")) || (Contains(t, "sc") && Contains(t, "cal")))
            return false;
        if (Contains(t, "la") && (Contains(t, "ny") || Contains(t, "ca") || Contains(t, "sc"))) return false;
        // "va nc sc" holds none of the common keys and passes, while "va md pa" holds two, "md"
        // and "pa", and fails. The fourth joined word counts as well, even when it is not a
        // member.
        return CommonKeysIn(t) < 2;
    }
    return false;
}

StateEvidence GatherEvidence(NormaliserContext& c, int w, const ContextWords& W, uint16_t cityBefore) {
    StateEvidence e;
    const std::string_view trailing = TrailingOf(c, w);
    e.set[kCityBefore] = cityBefore != 0;
    // A period between abbreviation and number is allowed only when the abbreviation is not all
    // capitals: "Fla. 33101" counts, "FL. 33101" does not.
    e.set[kZipCodeAfter] = IsNumberWord(c, w + 1) && W(1).size() == 5 &&
                           (trailing.empty() || (trailing == "." && !c.words.allCapitals[w]));
    e.set[kPeriodThenLower] = Exists(c, w + 1) && trailing == "." && HasLowerInitial(c, w + 1);
    e.set[kTownEndingBefore] = Exists(c, w - 1) && (TrailingOf(c, w - 1).empty() || TrailingOf(c, w - 1) == ",") &&
                               HasPlaceSuffix(W(-1));
    e.set[kUniversityNear] = (Exists(c, w - 2) && TrailingOf(c, w - 1).empty() && W(-1) == "of" &&
                              IsCapitalWord(c, w - 2) && IsOneOf(W(-2), {"u", "univ", "university", "bank"})) ||
                             (Exists(c, w + 1) && trailing.empty() && IsCapitalWord(c, w + 1) &&
                              IsOneOf(W(1), {"u", "univ", "university", "coll", "college", "tech", "bank"}));
    // The prefix list is compared with the word two back, the other lists with the word just
    // before. W(-2) needs no existence test because of the filler.
    e.set[kPlaceWordBefore] = Exists(c, w - 1) && (InWordList(PlaceSuffixWordList1, W(-1)) ||
                                                   InWordList(StatePlaceSuffixList2, W(-1)) ||
                                                   InWordList(StatePlacePrefixList, W(-2)));
    // The walk back stops at the first word that is not capitalised, so a prefix three words back
    // counts only if both words between are capitalised.
    for (int k = 1; k <= 3 && IsCapitalWord(c, w - k); ++k)
        if (InWordList(CityPrefixList, W(-k))) e.set[kCityPrefixBefore] = true;
    e.set[kStateList] = StateListAround(c, w, W);
    // The word after is tried as written and then without a final "s", so a plural such as
    // "senators" matches an entry "senator".
    e.set[kGovernmentWordAfter] =
        Exists(c, w + 1) && (InGovernmentWords(W(1)) ||
                             (W(1).ends_with("s") && InGovernmentWords(W(1).substr(0, W(1).size() - 1))));
    e.set[kPlacePhraseBefore] = (Exists(c, w - 2) && InWordList(PlacePhraseList, W(-2) + " " + W(-1))) ||
                                (Exists(c, w - 1) && (W(-1) == "county" || W(-1) == "afb"));
    for (int k = 1; k <= 3; ++k)
        if (IsOneOf(W(-k), {"mcas", "mcb", "usnas"})) e.set[kPlacePhraseBefore] = true;
    return e;
}

// Next means undecided and sends the caller on to its following test. AcceptIf never returns it,
// so a branch that ends in AcceptIf closes the judgement.
enum class Verdict { Accept, Refuse, Next };

Verdict AcceptIf(bool accept) { return accept ? Verdict::Accept : Verdict::Refuse; }

// OH, HI, ME, OR, IN in capitals beside place words that are no postal evidence: the letters.
Verdict SpelledOrRefused(NormaliserContext& c, int w, const StateEvidence& e) {
    if (!c.words.allCapitals[w] || !IsOneOf(c.currentWord, {"hi", "me", "oh", "or", "in"})) return Verdict::Refuse;
    if (!e.AnyOf({kTownEndingBefore, kUniversityNear, kPlaceWordBefore, kCityPrefixBefore, kStateList}))
        return Verdict::Refuse;
    const std::string_view text = TextOf(c, w);
    // Both letters are indexed below, so a shorter text must leave first. Accept here does not
    // mean the state: "OH" puts "O-H" in candidateExpansion and is read as letters.
    if (text.size() < 2) return Verdict::Refuse;
    c.candidateExpansion = std::string(1, text[0]) + "-" + text[1];
    return Verdict::Accept;
}

Verdict LouisianaInCapitals(NormaliserContext& c, int w, const ContextWords& W, const StateEvidence& e) {
    if (!e.AnyOf({kZipCodeAfter, kCityBefore, kStateList, kGovernmentWordAfter})) return Verdict::Refuse;
    // A government word outside this list refuses LA even when a ZIP code, a city or a state list
    // also speaks for it.
    if (e[kGovernmentWordAfter] &&
        !IsOneOf(W(1), {"state", "lottery", "delegation", "primary", "legislature", "lt", "gov", "governor", "senator",
                        "atty", "attorney", "natl", "national", "rptr"}))
        return Verdict::Refuse;
    // ZIP codes from 90000 to 95999 change the reading: "LA 90012" becomes Los Angeles, while "LA
    // 70112" goes on to the test of the words around it.
    if (e[kZipCodeAfter] && W(1).size() >= 2 && W(1)[0] == '9' && W(1)[1] >= '0' && W(1)[1] <= '5') {
        c.candidateExpansion = "Los Angeles";
        return Verdict::Accept;
    }
    // Up to five words on each side are searched, and one California word among them refuses
    // Louisiana. The ZIP code test comes first, so "LA 90012" is not affected by this search.
    for (int n = w - 5; n <= w + 5; ++n)
        if (Exists(c, n) && InWordList(CaliforniaWordList, LowerBare(c, n))) return Verdict::Refuse;
    return Verdict::Accept;
}

// kPlaceWordBefore can also come from the word two back, so the flag alone does not show that
// W(-1) is one of these words.
bool PlaceWordIsResort(const ContextWords& W, const StateEvidence& e) {
    return e[kPlaceWordBefore] && IsOneOf(W(-1), {"beach", "park", "harbor", "shore", "lake", "springs", "hills"});
}

// The state2 keys written with a capital, each with the evidence it needs.
Verdict State2ByKey(NormaliserContext& c, int w, const ContextWords& W, const StateEvidence& e) {
    const std::string& k = c.currentWord;
    if (IsOneOf(k, {"oh", "hi", "me", "ha", "or"})) {
        // HA has no spelled-out reading, so without this evidence it is refused, while the other
        // four may still be read as letters.
        if (e.AnyOf({kZipCodeAfter, kCityBefore, kPeriodThenLower})) return Verdict::Accept;
        return k == "ha" ? Verdict::Refuse : SpelledOrRefused(c, w, e);
    }
    if (k == "in") {
        if (e.AnyOf({kZipCodeAfter, kCityBefore, kGovernmentWordAfter, kPlacePhraseBefore})) return Verdict::Accept;
        return SpelledOrRefused(c, w, e);
    }
    // Cal State and Penn State are universities. This stands before the general test below, where
    // a single piece of evidence would accept the key.
    if (IsOneOf(k, {"al", "cal", "penn", "ida", "del", "mo"}) && (k == "cal" || k == "penn") && W(1) == "state")
        return Verdict::Refuse;
    if (IsOneOf(k, {"al", "cal", "penn", "ida", "del", "mo", "mont", "tex", "pa", "ma", "mass", "ore"}))
        return AcceptIf(e.AnyOf({kZipCodeAfter, kCityBefore, kPeriodThenLower, kGovernmentWordAfter, kPlacePhraseBefore}));
    // A government word or a place phrase does not carry these four keys, unlike the group above.
    // The next group takes both of those but not a period before a lower-case word.
    if (IsOneOf(k, {"miss", "wash", "alas", "ill"})) return AcceptIf(e.AnyOf({kZipCodeAfter, kCityBefore, kPeriodThenLower}));
    if (IsOneOf(k, {"col", "ok", "md", "ms", "ne", "ind", "id"}))
        return AcceptIf(e.AnyOf({kZipCodeAfter, kCityBefore, kGovernmentWordAfter, kPlacePhraseBefore}));
    if (k == "ct") {
        // Next leads to the refusal at the end of JudgeState, since the tag is state2 and the word
        // has a capital.
        if (W(1) == "scan") return Verdict::Next;
        if (e.AnyOf({kZipCodeAfter, kCityBefore, kUniversityNear, kStateList})) return Verdict::Accept;
        if (!e.AnyOf({kGovernmentWordAfter, kPlacePhraseBefore})) return Verdict::Refuse;
        // Only a government word or a place phrase is left as support here, and both can belong to
        // a court: "CT Supreme" and "county CT" are refused.
        const bool courtWord =
            IsOneOf(W(1), {"election", "law", "supreme", "appellate", "district", "court", "rptr"}) || W(-1) == "county";
        return AcceptIf(!courtWord);
    }
    if (k == "la") return LouisianaInCapitals(c, w, W, e);
    if (k == "va")
        return AcceptIf(e.AnyOf({kZipCodeAfter, kCityBefore, kUniversityNear, kStateList, kGovernmentWordAfter,
                                 kPlacePhraseBefore}));
    if (k == "sc") {
        // Refusal outranks acceptance. A city and a city prefix form an excluded pair, so both can
        // be set on arrival here, and the prefix then refuses.
        if (e.AnyOf({kPeriodThenLower, kUniversityNear, kCityPrefixBefore}) || PlaceWordIsResort(W, e))
            return Verdict::Refuse;
        return AcceptIf(e.Any());
    }
    if (IsOneOf(k, {"nc", "nd", "nm", "nh", "nj", "ri", "sd"})) {
        if (e.AnyOf({kPeriodThenLower, kTownEndingBefore, kCityPrefixBefore}) || PlaceWordIsResort(W, e))
            return Verdict::Refuse;
        return AcceptIf(e.Any());
    }
    if (k == "co") {
        if (e.AnyOf({kPeriodThenLower, kCityPrefixBefore}) || DelimiterOf(c, w) == "-") return Verdict::Refuse;
        // "Co" is refused on this evidence, but "CO" in capitals passes this line and can be
        // accepted on the same evidence just below.
        if (c.words.capitalised[w] && e.AnyOf({kTownEndingBefore, kPlaceWordBefore, kStateList})) return Verdict::Refuse;
        return AcceptIf(e.Any());
    }
    return Verdict::Next;
}

// GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
std::string BodyForm(const NormaliserContext& c, int n) { return "#" + std::string(Bare(c, n)) + "#"; }
SV_GCC_FALSE_POSITIVE_END

// The state3 forms: a written form, or a lower-case form with strong evidence, else capitals.
Verdict State3Form(const NormaliserContext& c, int w, const StateEvidence& e) {
    // The form keeps its capitals, so State3FormList judges the exact writing. The lower-case
    // lists are consulted only with strong evidence, and a match in either list gives Next,
    // leaving the last word to State3Vetoes.
    const std::string form = BodyForm(c, w);
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    const std::string twoWords = Exists(c, w + 1) ? "#" + std::string(Bare(c, w)) + " " + std::string(Bare(c, w + 1)) + "#" : "";
    SV_GCC_FALSE_POSITIVE_END
    const bool strong = e.AnyOf(
        {kZipCodeAfter, kCityBefore, kPeriodThenLower, kTownEndingBefore, kUniversityNear, kPlaceWordBefore});
    if (FindSubstring(State3FormList, form) || (strong && FindSubstring(State3LowerFormList, LowerCased(form))))
        return Verdict::Next;
    if (!twoWords.empty() && (FindSubstring(State3TwoWordFormList, twoWords) ||
                              (strong && FindSubstring(State3LowerTwoWordFormList, LowerCased(twoWords)))))
        return Verdict::Next;
    const std::string& k = c.currentWord;
    // Outside the lists, a word with a capital goes on only if it is short and all in capitals:
    // "FL" by its two letters, "N.Y" by three characters with a period. An unlisted "Fl" is
    // refused.
    if (!c.words.lowerInitial[w] &&
        !(c.words.allCapitals[w] && (k.size() == 2 || (k.size() == 3 && Contains(k, ".")))))
        return Verdict::Refuse;
    // NY in capitals needs no evidence at all.
    if (c.words.allCapitals[w] && (k == "ny" || k == "n.y")) return Verdict::Next;
    return e.Any() ? Verdict::Next : Verdict::Refuse;
}

Verdict State3Vetoes(const NormaliserContext& c, int w, const ContextWords& W, const StateEvidence& e) {
    const std::string& k = c.currentWord;
    const bool zipOrCity = e.AnyOf({kZipCodeAfter, kCityBefore});
    // The weaker evidence that satisfied State3Form, such as a town ending, is not enough for
    // these two keys.
    if (k == "md" || k == "va") return AcceptIf(zipOrCity);
    if (k == "fl") {
        // "in" is left out of the units because it is also a common word. A unit after FL always
        // refuses, but one before it does so only when that word is not a city of the state.
        const auto unitAt = [&](int n) { return Contains(TagOf(c, n), "measure") && TextOf(c, n) != "in"; };
        if (Exists(c, w + 1) && unitAt(w + 1)) return Verdict::Refuse;
        if (Exists(c, w - 1) && !e[kCityBefore] && unitAt(w - 1)) return Verdict::Refuse;
    }
    if (k == "mi") {
        if (Exists(c, w + 1) && Contains(TagOf(c, w + 1), "mod")) return Verdict::Refuse;
        if (Exists(c, w - 1) &&
            (IsNumberWord(c, w - 1) || Contains(TagOf(c, w - 1), "mod") || TagOf(c, w - 1) == "which"))
            return Verdict::Refuse;
    }
    if ((k == "nev" && c.words.lowerInitial[w]) || k == "ne") return AcceptIf(zipOrCity);
    if (k == "mn" && c.words.allCapitals[w]) {
        // The comparison keeps capitals, so the verb "can" near MN does not refuse it, while "Can"
        // or "Canada" within four words does.
        for (int n = w - 4; n <= w + 4; ++n)
            if (Exists(c, n) && (Bare(c, n) == "Can" || Bare(c, n) == "Canada")) return Verdict::Refuse;
        if (W(1).size() == 6) return Verdict::Refuse;
    }
    if (k == "ca" && c.words.lowerInitial[w]) {
        // The number is cut to 16 bits before the comparison: "ca 1500" is refused as a year,
        // while "ca 90210" gives 24674, which is above 2500, and goes on.
        if (IsNumberWord(c, w + 1) && int16_t(uint16_t(LeadingValue(W(1)) & 0xFFFF)) <= 2500) return Verdict::Refuse;
        // An era word up to three words away on either side also marks "ca" as part of a date.
        for (int n : {w + 1, w + 2, w + 3, w - 1, w - 2, w - 3})
            if (Exists(c, n) && TagOf(c, n) == "bcad") return Verdict::Refuse;
    }
    if (k == "ark" && Exists(c, w - 1) && IsOneOf(W(-1), {"van", "noah's", "lost"})) return Verdict::Refuse;
    return Verdict::Accept;
}

// The new tag is stored in the context, where it remains even if the word is refused. It must be
// set before JudgeState branches on the tag: "LA" takes the strict state2 path, "La" the state1
// path.
void AdjustTag(NormaliserContext& c, int w) {
    const std::string& k = c.currentWord;
    if (k == "la" && c.words.allCapitals[w]) c.candidateTag = "state2";
    else if (k == "la" && c.words.capitalised[w]) c.candidateTag = "state1";
    if (k == "ca" && c.words.lowerInitial[w]) c.candidateTag = "state3";
    if (k == "md" && c.words.allCapitals[w]) c.candidateTag = "state2";
}

// ID before a number is an identity number, unless a city of Idaho stands before it and the
// number is a ZIP code (Boise, ID 83702).
bool IsIdentityNumber(NormaliserContext& c, int w) {
    if (!IsNumberWord(c, w + 1)) return false;
    const std::string_view next = Bare(c, w + 1);
    // A number that is not exactly five digits, such as 4471, makes ID an identity number even
    // directly after a city.
    if (next.size() != 5 || next.find_first_not_of("0123456789") != std::string_view::npos) return true;
    uint16_t cityBefore = 0;
    TestPreviousWordIsPlace(c, w, cityBefore);
    return cityBefore == 0;
}

// A house number and a street name before the word, with nothing between (12 Park Ct.): a
// street address, whose Ct. is the court.
bool EndsHouseAddress(const NormaliserContext& c, int w) {
    for (int n = w - 1; n >= w - 3 && n >= 1; --n) {
        if (!TrailingOf(c, n).empty()) return false;
        // A number directly before the word does not count, since a street name must stand
        // between. For "12 Park Ct." the loop passes "Park" and finds 12 at w - 2.
        if (n < w - 1 && IsNumberWord(c, n)) return true;
        if (!c.words.capitalised[n]) return false;
    }
    // Reached after up to three capitalised words, this allows the longest street name: in "12 Old
    // Mill Park Ct." the number stands at w - 4.
    return w - 4 >= 1 && IsNumberWord(c, w - 4) && TrailingOf(c, w - 4).empty();
}

Verdict JudgeState(NormaliserContext& c, int w) {
    const std::string& k = c.currentWord;
    // "Md" needs no evidence and leaves before the tag is changed, whereas "MD" and "md" go
    // through the tests below.
    if (k == "md" && c.words.capitalised[w]) return Verdict::Accept;
    if (k == "id" && (c.words.lowerInitial[w] || IsIdentityNumber(c, w))) return Verdict::Refuse;
    if (k == "ct" && EndsHouseAddress(c, w)) return Verdict::Refuse;
    uint16_t expansion = 0;
    // A two-word key is settled completely here, so the tests below see only one-word keys.
    // Returning at once also matters because a match with the next word empties
    // candidateExpansion, which the city test reads.
    CheckStateExpansion(c, w, expansion);
    if (expansion != 0) return expansion == 1 ? Verdict::Accept : Verdict::Refuse;
    AdjustTag(c, w);
    const ContextWords W = BuildContextWords(c, w, true);
    uint16_t cityBefore = 0;
    TestPreviousWordIsPlace(c, w, cityBefore);
    const bool capital = c.words.capitalised[w] || c.words.allCapitals[w];
    if (c.candidateTag == "state1") {
        if (cityBefore) return Verdict::Accept;
        // Lower-case "il" is let through because it has its own test further down. Other state1
        // keys without a capital need the city.
        if (!capital && k != "il") return Verdict::Refuse;
    }
    const StateEvidence e = GatherEvidence(c, w, W, cityBefore);
    // For a form like "Fla", a ZIP code alone is enough whatever the tag. Forms all in capitals
    // must pass the tests below.
    if (c.words.capitalised[w] && e[kZipCodeAfter]) return Verdict::Accept;
    // This comes before the branches by tag, so two independent pieces of evidence override their
    // refusals and the state3 vetoes: lower-case "ca" after a city and before a ZIP code is
    // accepted here.
    if (TwoPiecesOfEvidence(e)) return Verdict::Accept;
    if (c.candidateTag == "state1" && FindSubstring(State1FormList, BodyForm(c, w))) {
        if (k != "o" && e.Any()) return Verdict::Accept;
        // A single "o" needs more than the other written forms: a government word or a place
        // phrase alone does not carry it.
        if (k == "o" && e.AnyOf({kZipCodeAfter, kCityBefore, kPeriodThenLower, kTownEndingBefore, kUniversityNear,
                                 kPlaceWordBefore, kCityPrefixBefore, kStateList}))
            return Verdict::Accept;
    }
    if (k == "il" && c.words.lowerInitial[w] &&
        e.AnyOf({kZipCodeAfter, kTownEndingBefore, kPlaceWordBefore, kStateList}))
        return Verdict::Accept;
    if (c.candidateTag == "state2" && capital) {
        const Verdict byKey = State2ByKey(c, w, W, e);
        if (byKey != Verdict::Next) return byKey;
    }
    // The excluded keys are also ordinary words or exclamations in lower case, so not even a ZIP
    // code or a city alone makes them states here.
    if (c.candidateTag == "state2" && c.words.lowerInitial[w] && !IsOneOf(k, {"oh", "hi", "me", "ha", "ok", "in", "or"}) &&
        e.AnyOf({kZipCodeAfter, kCityBefore}))
        return Verdict::Accept;
    // A state1 or state2 word that nothing above has accepted ends here.
    if (c.candidateTag != "state3") return Verdict::Refuse;
    const Verdict form = State3Form(c, w, e);
    return form == Verdict::Refuse ? form : State3Vetoes(c, w, W, e);
}

}  // namespace

void CheckStateAbbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    // A refusal leaves accepted as it was, so the caller must set it to 0 beforehand.
    if (JudgeState(context, word) == Verdict::Accept) accepted = 1;
}

void CheckStateExpansion(NormaliserContext& context, int word, uint16_t& verdict) {
    const std::string& key = context.candidateKey;
    // For a one-word key the verdict is not written. JudgeState relies on this and starts from 0,
    // which it takes as not decided.
    if (!Contains(key, " ")) return;
    // From here on each early return means refusal, unless 1 has been written first.
    verdict = 2;
    std::string spaced = context.currentWord;
    for (char& ch : spaced)
        if (ch == '.') ch = ' ';
    // A two-word key can be written as one word with a period inside: with the key "n mex",
    // "n.mex" matches and the next word is left alone.
    if (spaced == key) {
        verdict = 1;
        return;
    }
    if (!Exists(context, word + 1) || !context.words.capitalised[word + 1]) return;
    std::string next, marks;
    SplitClosingMarks(LowerCased(TextOf(context, word + 1)), next, marks);
    if (context.currentWord + " " + next != key) return;
    verdict = 1;
    // The reading moves to the second word, which takes the full name and its own closing marks:
    // "N. Mex.," in mid-sentence leaves "New Mexico," there. The expansion is emptied only after
    // this copy, so that the name does not stand twice.
    context.words.text[word + 1] = context.candidateExpansion + MovedReadingMarks(context, word + 1, marks, true);
    context.candidateExpansion.clear();
}
