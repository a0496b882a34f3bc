// The qualifier rules: a qualifier stands between a number and a unit (5 sq ft) or after a
// number and a unit (5 ft sq); a temperature scale follows a degree word.
#include "engine/preproc/rules/measures/qualifier_rules.h"

#include <string>

#include "engine/preproc/rules/rule_words.h"

using namespace word_views;

namespace {

bool IsUnitWord(const NormaliserContext& context, int n) { return StartsWith(TagOf(context, n), "measure"); }

// "$" followed by a number that reads above 0.
bool IsDollarAmount(const NormaliserContext& context, int n) {
    const std::string_view text = TextOf(context, n);
    return StartsWith(text, "$") && LeadingValue(std::string_view(text).substr(1)) > 0;
}

// A number, the qualifier, a unit (5 sq ft).
bool QualifiesNextUnit(const NormaliserContext& context, int w) {
    return Exists(context, w - 1) && Exists(context, w + 1) && WordCounts(context, w - 1) &&
           IsUnitWord(context, w + 1);
}

// An amount of money, the qualifier, a unit ($5 sq ft).
bool QualifiesPricedUnit(const NormaliserContext& context, int w) {
    return Exists(context, w - 1) && Exists(context, w + 1) && IsDollarAmount(context, w - 1) &&
           IsUnitWord(context, w + 1);
}

// A number, a unit, the qualifier (5 ft sq).
bool QualifiesPreviousUnit(const NormaliserContext& context, int w) {
    return WordCounts(context, w - 2) && IsUnitWord(context, w - 1);
}

bool IsModifier(std::string_view tag) { return tag == "premod" || tag == "ppmod"; }

// A temperature scale needs a number and a degree word before it.
bool FollowsDegrees(const NormaliserContext& context, int w) {
    const bool found =
        QualifiesNextUnit(context, w) ||
        (WordCounts(context, w - 2) && (IsUnitWord(context, w - 1) || StartsWith(TextOf(context, w - 1), "deg"))) ||
        (WordCounts(context, w - 3) && StartsWith(TextOf(context, w - 1), "deg") && IsModifier(TagOf(context, w - 2)));
    if (!found) return false;
    const std::string_view before = TextOf(context, w - 1);
    return StartsWith(before, "deg") || StartsWith(before, "Deg");
}

}  // namespace

void PrefixPerToExpansion(NormaliserContext& context, int word) {
    const int previous = word - 1;
    if (!Exists(context, previous)) return;
    const bool afterSlash = DelimiterOf(context, previous) == "/";
    if (IsUnitWord(context, previous) && afterSlash) context.candidateExpansion = "per " + context.candidateExpansion;
    if (!IsNumberWord(context, previous) && !IsDollarAmount(context, previous)) return;
    if (afterSlash) context.candidateExpansion = "per " + context.candidateExpansion;
}

void CheckQual1Abbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    if (QualifiesNextUnit(context, word) || QualifiesPricedUnit(context, word) || QualifiesPreviousUnit(context, word))
        accepted = 1;
    PrefixPerToExpansion(context, word);
}

void CheckQual2Abbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    if (QualifiesNextUnit(context, word)) accepted = 1;
    PrefixPerToExpansion(context, word);
}

void CheckQual3Abbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    if (QualifiesPreviousUnit(context, word)) accepted = 1;
    PrefixPerToExpansion(context, word);
}

void CheckQual4Abbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    const std::string& written = context.currentWordAsWritten;
    const std::string& expansion = context.candidateExpansion;
    if (FollowsDegrees(context, word) && !written.empty() && !expansion.empty() && written[0] == expansion[0])
        accepted = 1;
    PrefixPerToExpansion(context, word);
}
