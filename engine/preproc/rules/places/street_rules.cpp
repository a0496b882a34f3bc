// The street rule's tests in order: Ave Maria, the unambiguous types, a capitalised name before,
// a street word beside, the keys with tests of their own, and the general evidence of house
// numbers, ordinals, state names, place names and directions.
#include "engine/preproc/rules/places/street_rules.h"

#include <string>

#include "engine/preproc/rules/part_of_speech_lists.h"
#include "engine/preproc/rules/places/place_names.h"
#include "engine/preproc/rules/rule_words.h"

using namespace word_views;

namespace {

// Only the capitalised flag counts here, while IsUpper also takes words flagged allCapitals, so a
// test that calls this one refuses a neighbour that carries the allCapitals flag alone. Both give
// false for a neighbour that does not exist.
bool IsCapitalised(const NormaliserContext& c, int n) { return Exists(c, n) && c.words.capitalised[n]; }
bool IsUpper(const NormaliserContext& c, int n) {
    return Exists(c, n) && (c.words.capitalised[n] || c.words.allCapitals[n]);
}
bool IsArticle(std::string_view lower) { return lower == "the" || lower == "an" || lower == "a"; }
bool IsAndWord(std::string_view text) { return text == "and" || text == "or"; }

// The list is asked as well as the tag, so a neighbour such as Dr. or St. counts as a street word
// even when its tag is not street.
bool IsStreetWord(const NormaliserContext& c, int n) {
    return Exists(c, n) && (TagOf(c, n) == "street" || InWordList(AmbiguousStreetTypeList, LowerBare(c, n)));
}

// Next means undecided and hands the word to the following test. Accept and Refuse both end the
// search.
enum class Verdict { Accept, Refuse, Next };

// A street word on side n (w-1 or w+1): Court University and University Way are not read so.
Verdict StreetWordBeside(const NormaliserContext& c, int n) {
    if (!IsStreetWord(c, n)) return Verdict::Next;
    const std::string& cw = c.currentWord;
    const std::string_view beside = TextOf(c, n);
    if ((cw == "ct" || cw == "wy") && beside.starts_with("univ")) return Verdict::Next;
    if (!cw.starts_with("univ")) return Verdict::Accept;
    return beside.starts_with("ct") || beside.starts_with("wy") ? Verdict::Next : Verdict::Accept;
}

// Tells Sq. for squadron from Sq. for square by looking up to three words to each side. In "5th
// Fighter Sq." the ordinal two words before already decides. For "air" the word after it must
// begin with "force", and that word may lie one place beyond the window.
bool IsSquadronWord(const NormaliserContext& c, int w) {
    for (int n = w - 3; n <= w + 3; ++n) {
        if (!Exists(c, n)) continue;
        const std::string lower = LowerCased(TextOf(c, n));
        if (TagOf(c, n) == "ordnl" || lower.starts_with("fighter") || lower.starts_with("bomber") ||
            lower.starts_with("transport") || lower.starts_with("tactical"))
            return true;
        if (lower.starts_with("air") && Exists(c, n + 1) && LowerCased(TextOf(c, n + 1)).starts_with("force"))
            return true;
    }
    return false;
}

// Apt. 4B, Rm. 12, Ste. C.
bool IsUnitNumber(const NormaliserContext& c, int n) {
    // One closing mark is dropped before the test: "4B," passes by its leading digit and "C." by
    // being a single capital, while "c" and "Floor" fail. A text that was only a mark is empty by
    // then and must return before text[0] is read.
    std::string_view text = TextOf(c, n);
    if (!text.empty() && std::string_view(".,\"?!;:").find(text.back()) != std::string_view::npos)
        text.remove_suffix(1);
    if (text.empty()) return false;
    return (text[0] >= '0' && text[0] <= '9') || (text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z');
}

// A capitalised article is no name: "Union Sq." passes, but "The Sq." does not, nor does a word
// with nothing before it.
bool AfterCapitalisedName(const NormaliserContext& c, int w) {
    return IsCapitalised(c, w - 1) && !IsArticle(LowerCased(TextOf(c, w - 1)));
}

// Settles the keys of SpecialStreetTypeList. Univ, apt, rm and ste are tested in lower case too,
// but pt and sq only when capitalised; a lower-case pt or sq goes on to GeneralEvidence.
Verdict OwnTests(NormaliserContext& c, int w, uint16_t& accepted) {
    const std::string& cw = c.currentWord;
    const bool qualifies = IsCapitalised(c, w) || cw == "univ" || cw == "apt" || cw == "rm" || cw == "ste";
    if (!qualifies || !InWordList(SpecialStreetTypeList, cw)) return Verdict::Next;
    if ((cw == "pt" && c.candidateExpansion == "Port") || cw == "univ") {
        // The call only ever sets accepted to 1, so reading the verdict from it relies on accepted
        // being 0 on entry.
        CheckStreetByCapitals(c, w, accepted);
        return accepted ? Verdict::Accept : Verdict::Refuse;
    }
    // Pt. before a name is a point of land (Pt. Loma, Pt. Reyes); port cities have rows of their own.
    if (cw == "pt" && IsUpper(c, w + 1) && !IsUpper(c, w - 1)) return Verdict::Accept;
    // Without a unit number these three are not refused yet; a capitalised name before them can
    // still accept in the last line.
    if ((cw == "apt" || cw == "rm" || cw == "ste") && Exists(c, w + 1) && IsUnitNumber(c, w + 1)) return Verdict::Accept;
    if (cw == "sq") return IsSquadronWord(c, w) ? Verdict::Refuse : Verdict::Accept;
    return AfterCapitalisedName(c, w) ? Verdict::Accept : Verdict::Refuse;
}

bool IsFunctionWord(std::string_view lower) { return InPartOfSpeechLists(lower, 1, 7); }

// The word before is a state's name as the table writes it (in one or two words).
bool NamesAStateBefore(const NormaliserContext& c, int w) {
    const std::string previous = LowerBare(c, w - 1);
    if (IsStateOrProvinceName(previous)) return true;
    if (Exists(c, w - 2) && IsStateOrProvinceName(LowerBare(c, w - 2) + " " + previous)) return true;
    // A flagged word counts only if it spells out its tag. A tag with a space is compared with the
    // two words before, joined by a space, so a short form that differs from its tag is no
    // evidence here.
    if (!c.words.isStateName[w - 1]) return false;
    const std::string_view tag = TagOf(c, w - 1);
    const bool twoWords = tag.find(' ') != std::string_view::npos && Exists(c, w - 2);
    const std::string name = twoWords ? LowerBare(c, w - 2) + " " + previous : previous;
    return name == LowerCased(tag);
}

// Ct. and Wy. need two things together: a capitalised name or a word starting with 1 to 9 just
// before, and a preposition or number further back. "on Oak Ct." passes by "on", "12 Oak Ct." by
// the number at w-2, and "12 North Oak Ct." by the one at w-3; "Oak Ct." at the start of a
// paragraph is refused.
Verdict CourtOrWay(const NormaliserContext& c, int w) {
    if (!IsCapitalised(c, w) || !Exists(c, w - 2)) return Verdict::Refuse;
    if (!IsCapitalised(c, w - 1)) {
        const std::string_view before = TextOf(c, w - 1);
        if (before.empty() || before[0] < '1' || before[0] > '9') return Verdict::Refuse;
    }
    if (InWordList(CourtPrepositionList, LowerBare(c, w - 2)) || IsNumberWord(c, w - 2) || IsNumberWord(c, w - 3) ||
        IsNumberWord(c, w - 4))
        return Verdict::Accept;
    return Verdict::Refuse;
}

Verdict GeneralEvidence(const NormaliserContext& c, int w) {
    const std::string& cw = c.currentWord;
    if (Exists(c, w - 1)) {
        const std::string_view marks = TrailingOf(c, w - 1);
        // Punctuation after the previous word separates it from this one and refuses, unless it
        // includes the period of a short state form. The limit of five letters lets through forms
        // as long as "Calif." and "Penna.".
        if (!marks.empty()) {
            const bool stateAbbreviation =
                Contains(marks, ".") && c.words.isStateName[w - 1] && LowerBare(c, w - 1).size() <= 5;
            if (!stateAbbreviation) return Verdict::Refuse;
        }
        if (IsFunctionWord(LowerBare(c, w - 1))) return Verdict::Refuse;
    }
    // The first word of the paragraph is refused before the words after it are looked at, so a
    // building word or a direction cannot accept it.
    if (w == 1 || TrailingOf(c, w - 1) == "\n") return Verdict::Refuse;
    // This stands before the branch for ct and wy, so a building word after them accepts without
    // the stricter demands of CourtOrWay.
    if (Exists(c, w + 1) && InWordList(BuildingWordList, LowerBare(c, w + 1))) return Verdict::Accept;
    if (cw == "ct" || cw == "wy") return CourtOrWay(c, w);
    if (Exists(c, w - 1)) {
        const std::string previous = LowerBare(c, w - 1);
        if (TagOf(c, w - 1) == "ordnl" || NamesAStateBefore(c, w) || HasPlaceSuffix(previous) ||
            InWordList(StreetNameList, previous))
            return Verdict::Accept;
    }
    if (Exists(c, w + 1) && TagOf(c, w + 1).starts_with("direction")) return Verdict::Accept;
    // The joining word must stand directly between the two types, as in "St. and Ave."; the next
    // line makes the same test on the other side.
    if (Exists(c, w - 2) && TagOf(c, w - 2) == "street" && IsAndWord(TextOf(c, w - 1))) return Verdict::Accept;
    if (Exists(c, w + 2) && TagOf(c, w + 2) == "street" && IsAndWord(TextOf(c, w + 1))) return Verdict::Accept;
    return Verdict::Refuse;
}

}  // namespace

// Runs the tests from the surest to the weakest, and the first verdict other than Next stands. A
// refusal writes nothing: accepted keeps the value the caller gave it, so it has to come in as 0.
void CheckStreetAbbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    const std::string& cw = context.currentWord;
    // This must come first, because ave is in UnambiguousStreetTypeList and would be accepted at
    // once.
    if (cw == "ave" && LowerBare(context, word + 1) == "maria") return;
    Verdict verdict = Verdict::Next;
    if (InWordList(UnambiguousStreetTypeList, cw)) verdict = Verdict::Accept;
    if (verdict == Verdict::Next && InWordList(CapitalisedStreetTypeList, cw) && IsCapitalised(context, word) &&
        word > 1 && IsCapitalised(context, word - 1)) {
        // The name is compared without its punctuation, and marks after it do not refuse here as
        // they do in GeneralEvidence.
        const std::string_view before = Bare(context, word - 1);
        if (before != "A" && before != "An" && before != "The") verdict = Verdict::Accept;
    }
    // StreetWordBeside never refuses, so a word before that gives no evidence still leaves the
    // word after to be tried.
    if (verdict == Verdict::Next) verdict = StreetWordBeside(context, word - 1);
    if (verdict == Verdict::Next) verdict = StreetWordBeside(context, word + 1);
    if (verdict == Verdict::Next) verdict = OwnTests(context, word, accepted);
    if (verdict == Verdict::Next) verdict = GeneralEvidence(context, word);
    if (verdict == Verdict::Accept) accepted = 1;
}

// The capital after the word decides first, then "of" with a capital behind it, as in "Univ. of
// Texas". From the third test on only univ can be accepted, and past that test it is not flagged
// as capitalised.
void CheckStreetByCapitals(NormaliserContext& context, int word, uint16_t& accepted) {
    const std::string& cw = context.currentWord;
    const bool univ = cw == "univ";
    if (IsUpper(context, word + 1) && !univ) {
        accepted = 1;
        return;
    }
    if (Exists(context, word + 2) && TextOf(context, word + 1) == "of" && IsUpper(context, word + 2)) {
        accepted = 1;
        return;
    }
    if (univ && IsCapitalised(context, word)) {
        accepted = 1;
        return;
    }
    if (!Exists(context, word - 1) || !univ) return;
    // For a small univ, "the univ" is accepted here, while "The univ" is left alone by the article
    // test below.
    if (!IsUpper(context, word - 1)) {
        accepted = 1;
        return;
    }
    if (IsArticle(LowerCased(TextOf(context, word - 1)))) return;
    // A capital that opens the paragraph or follows a period may only mark the start of a
    // sentence, so it does not prove a name. "at Rice univ" passes because "at" stands before the
    // name without a period.
    if (!Exists(context, word - 2) || TrailingOf(context, word - 2) == ".") return;
    accepted = 1;
}
