// The title rule's tests in order: capitals, two-word keys, the unambiguous titles, known names,
// couples, capitalised titles, titles before names, and the evidence for legislators.
#include "engine/preproc/rules/people/title_rules.h"

#include <string>

#include "engine/preproc/rules/people/personal_names.h"
#include "engine/preproc/rules/places/place_before_state.h"
#include "engine/preproc/rules/rule_words.h"

using namespace word_views;

namespace {

bool IsCapitalised(const NormaliserContext& context, int n) { return Exists(context, n) && context.words.capitalised[n]; }

bool BeginsWithConjunction(std::string_view text) {
    return StartsWith(text, "and") || StartsWith(text, "or") || StartsWith(text, "&");
}

// Lt. Col. Smith: the reading moves to the second word, the first reads as nothing.
bool ReadTwoWordKey(NormaliserContext& context, int w) {
    if (!Exists(context, w + 1) || context.currentWord + " " + LowerBare(context, w + 1) != context.candidateKey)
        return false;
    // The next word keeps its punctuation, its period only where the paragraph or the sentence
    // ends (a sentence ending "Lt. Col.", or "Lt. Col. Then"); before a name the period is the
    // abbreviation's own.
    std::string marks(TrailingOf(context, w + 1));
    const size_t period = marks.find('.');
    if (w + 1 < context.wordCount && period != std::string::npos && !OpensSentence(context, w + 2))
        marks.erase(period, 1);
    context.words.text[w + 1] = context.candidateExpansion + marks;
    context.candidateExpansion.clear();
    return true;
}

// Mr. and Mrs. Smith: a title on the other side of "and", "or" or "&".
bool IsCouple(const NormaliserContext& context, int w) {
    if (context.currentWord == "mr")
        return Exists(context, w + 2) && StartsWith(TagOf(context, w + 2), "title") &&
               BeginsWithConjunction(TextOf(context, w + 1));
    if (context.currentWord == "mrs")
        return Exists(context, w - 2) && StartsWith(TagOf(context, w - 2), "title") &&
               BeginsWithConjunction(TextOf(context, w - 1));
    return false;
}

// A title before a capitalised name, except in the phrases where the word is something else.
bool IsTitleBeforeName(const NormaliserContext& context, int w) {
    const std::string& word = context.currentWord;
    const std::string next = LowerBare(context, w + 1);
    if (word == "lt" && (next == "inf" || next == "infantry" || (next == "b" && IsCapitalised(context, w + 1))))
        return false;
    if (word == "prof" && (next == "eng" || next == "engineer")) return false;
    if (word == "adm") {
        if (next == "assistant" || next == "asst" || next == "ass't" || next == "office") return false;
        const std::string before = LowerBare(context, w - 2) + " " + LowerBare(context, w - 1);
        if (Exists(context, w - 2) && (before == "board of" || before == "bd of")) return false;
    }
    return true;
}

bool IsPartyWord(std::string_view bare) {
    return bare == "republican" || bare == "democrat" || bare == "dem" || bare == "democratic";
}

// A state name just before, or a state or party word within four words after.
bool HasLegislatorEvidence(const NormaliserContext& context, int w) {
    if (Exists(context, w - 1) && context.words.isStateName[w - 1]) return true;
    for (int n = w + 1; n <= w + 4 && Exists(context, n); ++n)
        if (context.words.isStateName[n] || IsPartyWord(LowerBare(context, n))) return true;
    return false;
}

bool RepresentativeNamedBefore(const NormaliserContext& context, int w) {
    for (int n = w - 1; n >= w - 6 && Exists(context, n); --n)
        if (LowerBare(context, n) == "rep") return true;
    return false;
}

bool IsMajorityWordBefore(std::string_view bare) {
    return bare == "rep" || bare == "republican" || bare == "dem" || bare == "democratic" || bare == "sen" ||
           bare == "senate" || bare == "house" || bare == "assembly";
}

// Mt. after a city of Montana is the state (Helena, Mt.), left to the state row.
bool IsMontanaAfterCity(NormaliserContext& context, int w) {
    if (context.currentWord != "mt") return false;
    const std::string expansion = context.candidateExpansion;
    context.candidateExpansion = "Montana";
    uint16_t isPlace = 0;
    TestPreviousWordIsPlace(context, w, isPlace);
    context.candidateExpansion = expansion;
    return isPlace != 0;
}

bool IsColonel(const NormaliserContext& context, int w) {
    const std::string_view next = Bare(context, w + 1);
    if (next.size() == 1 && next[0] >= 'A' && next[0] <= 'Z') return false;  // Col. B is a column
    return !InWordList(ColonelExclusionList, LowerCased(next));
}

}  // namespace

void CheckTitleAbbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    const WordTable& words = context.words;
    if (words.allCapitals[word]) return;
    if (context.candidateKey.find(' ') != std::string::npos) {
        if (ReadTwoWordKey(context, word)) accepted = 1;
        return;
    }
    const std::string& key = context.currentWord;
    const bool capitalised = words.capitalised[word] != 0;
    const bool nextCap = IsCapitalised(context, word + 1);
    auto accept = [&] { accepted = 1; };
    if (InWordList(UnambiguousTitleList, key)) return accept();
    if (IsMontanaAfterCity(context, word)) return;
    if (TrailingOf(context, word) == "." && InWordList(PeriodTitleList, key)) return accept();
    if (Exists(context, word + 1)) {
        IsPersonalName(context, word, accepted);
        if (accepted) return;
    }
    if (IsCouple(context, word)) return accept();
    if (InWordList(CapitalisedTitleList, key)) {
        if (capitalised || nextCap || (key == "esq" && IsCapitalised(context, word - 1))) return accept();
    }
    if (InWordList(NameTitleList, key) && capitalised && nextCap) {
        if (IsTitleBeforeName(context, word)) accept();
        return;
    }
    const bool periodCapitalNext = words.endsWithPeriod[word] && capitalised && nextCap;
    if ((key == "ms" || key == "msgr") && periodCapitalNext) return accept();
    if ((key == "sen" || key == "gov" || key == "govs") && capitalised && nextCap &&
        HasLegislatorEvidence(context, word))
        return accept();
    if ((key == "rep" || key == "reps") && !RepresentativeNamedBefore(context, word) && periodCapitalNext &&
        HasLegislatorEvidence(context, word))
        return accept();
    if (key == "maj") {
        if (capitalised && nextCap &&
            (IsMajorityWordBefore(LowerBare(context, word - 1)) || LowerBare(context, word + 1) == "leader" ||
             LowerBare(context, word + 1) == "whip"))
            context.candidateExpansion = "Majority";
        return accept();
    }
    if (!Exists(context, word + 1)) return;
    if (key == "col" && capitalised && nextCap && IsColonel(context, word)) accept();
}
