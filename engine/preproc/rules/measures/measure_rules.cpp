// The unit rules: each tests the word's neighbourhood, runs the number finder where a number
// stands before the unit, and leaves the last word to the measure context analyser.
#include "engine/preproc/rules/measures/measure_rules.h"

#include <string>

#include "engine/preproc/rules/measures/measure_context.h"
#include "engine/preproc/rules/rule_words.h"
#include "engine/preproc/string_helpers.h"
#include "engine/preproc/tables/abbreviation_dictionary.h"
#include "engine/preproc/tables/number_suffix_table.h"
#include "platform/gcc_false_positive.h"

using namespace word_views;

namespace {

bool IsArticle(std::string_view bare) { return std::string_view("an").find(bare) != std::string_view::npos || bare == "the"; }

void StopCounting(NormaliserContext& context, int n) { context.words.countWord[size_t(n)] = 0; }

// The number finder, then the analyser alone decides (the number is kept for the agreement).
void NumberThenAnalyser(NormaliserContext& context, int word, uint16_t& accepted) {
    FindMeasureNumber(context, word, accepted);
    accepted = 0;
    AnalyseMeasureContext(context, word, accepted);
}

// v. 3.1.2: three dotted parts, the first of one or two digits above 0, the second of one or
// two digits, the third 0 or above.
bool ReadsAsNumberOrZero(std::string_view part) { return part == "0" || IsPositiveInteger(part); }

bool IsDottedVersion(const NormaliserContext& context, int n) {
    const std::string_view text = TextOf(context, n);
    const size_t marks = TrailingOf(context, n).size();
    const std::string_view whole = std::string_view(text).substr(0, text.size() > marks ? text.size() - marks : 0);
    if (text.size() < 5) return false;
    const size_t first = whole.find('.');
    if (first != 1 && first != 2) return false;
    if (!IsPositiveInteger(whole.substr(0, first))) return false;
    const std::string_view rest = whole.substr(first + 1);
    const size_t second = rest.find('.');
    if (second != 1 && second != 2) return false;
    return ReadsAsNumberOrZero(rest.substr(0, second)) && ReadsAsNumberOrZero(rest.substr(second + 1));
}

// The word is written exactly as one of the byte and watt keys.
bool IsByteOrWattKey(std::string_view written) {
    if (written.empty()) return false;
    const RowRange rows = AbbreviationRowsFor(LowerCased(written.substr(0, 1))[0]);
    for (int row = rows.first; row <= rows.last; ++row) {
        const AbbreviationEntry& entry = AbbreviationDictionary[size_t(row)];
        if (entry.tag == "measure3" && entry.key == written) return true;
    }
    return false;
}

}  // namespace

void FindMeasureNumber(NormaliserContext& context, int word, uint16_t& accepted) {
    const int previous = word - 1;
    if (!Exists(context, previous)) return;
    const WordTable& words = context.words;
    const std::string_view text = TextOf(context, previous);
    if (words.countWord[size_t(previous)]) {
        const std::string& key = context.candidateKey;
        if (TagOf(context, previous) == "which" && (key == "p" || key == "mo" || key == "in" || key == "gal")) return;
        // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
        SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
        context.governingNumber = LowerCased(text) == "one" ? "1" : "9";
        SV_GCC_FALSE_POSITIVE_END
    } else {
        const size_t leading = words.leading[size_t(previous)].size();
        context.governingNumber = text.substr(leading < text.size() ? leading : text.size());
        for (std::string_view suffix : NumberSuffixTable) {
            if (text.size() < suffix.size() || text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            context.governingNumber = TrimTrailingSpaces(std::string_view(text).substr(0, text.size() - suffix.size())) + "0";
            break;
        }
    }
    if (DelimiterOf(context, previous) == "/" && !Contains(context.acceptedExpansion, "per") && !Contains(text, "per"))
        context.candidateExpansion = "per " + context.candidateExpansion;
    accepted = 1;
}

void CheckMeasure1Abbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    const WordTable& words = context.words;
    const std::string& unit = context.currentWord;
    if (Exists(context, word - 1) && words.countWord[size_t(word - 1)]) {
        const std::string bare = LowerBare(context, word - 1);
        if ((unit == "sec" && IsArticle(bare)) || unit == "s") StopCounting(context, word - 1);
    }
    if (word == context.wordCount || !Exists(context, word - 1)) return NumberThenAnalyser(context, word, accepted);
    if (!words.endsWithPeriod[size_t(word)] && !StartsWith(TrailingOf(context, word), "."))
        return NumberThenAnalyser(context, word, accepted);
    const bool nextCapital = !words.lowerInitial[size_t(word + 1)] && !words.isNumber[size_t(word + 1)];
    if (nextCapital && TagOf(context, word + 1) != "direction") return NumberThenAnalyser(context, word, accepted);
    if (WordCounts(context, word - 1)) {
        FindMeasureNumber(context, word, accepted);
        AnalyseMeasureContext(context, word, accepted);
        return;
    }
    NumberThenAnalyser(context, word, accepted);
}

void CheckMeasure2Abbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    if (!Exists(context, word - 1)) return;
    const WordTable& words = context.words;
    const std::string& unit = context.currentWord;
    // A lone h is an hour only as the denominator of a rate (km/h) or after a number (24 h).
    if (unit == "h" && DelimiterOf(context, word - 1) != "/" && !IsNumberWord(context, word - 1)) return;
    if (unit == "p" && Exists(context, word + 1) && !TextOf(context, word + 1).empty() &&
        (TextOf(context, word + 1)[0] == 'm' || TextOf(context, word + 1)[0] == 'M'))
        return;
    if (words.countWord[size_t(word - 1)]) {
        const std::string bare = LowerBare(context, word - 1);
        if ((IsArticle(bare) && (unit == "gal" || unit == "ft" || unit == "sec")) || unit == "s")
            StopCounting(context, word - 1);
    }
    const bool capitalInitial = !words.lowerInitial[size_t(word)];
    const bool unitDespiteCapital = !words.allCapitals[size_t(word)] && InWordList(CapitalisedUnitKeyList, unit);
    if ((!capitalInitial || unitDespiteCapital) && WordCounts(context, word - 1))
        FindMeasureNumber(context, word, accepted);
    AnalyseMeasureContext(context, word, accepted);
}

void CheckMeasure3Abbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    if (!Exists(context, word - 1)) return;
    // MB and mB are rows of their own: the row written as the word is judges it.
    if (context.currentWordAsWritten != context.candidateKey && IsByteOrWattKey(context.currentWordAsWritten)) return;
    // A unit of one letter (g, L) follows a number in digits or a slash, never a word (an L).
    if (context.candidateKey.size() == 1 && !IsNumberWord(context, word - 1) && DelimiterOf(context, word - 1) != "/")
        return;
    if (WordCounts(context, word - 1) && context.currentWordAsWritten == context.candidateKey)
        FindMeasureNumber(context, word, accepted);
    AnalyseMeasureContext(context, word, accepted);
}

void CheckMeasure4Abbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    const std::string& unit = context.currentWord;
    // A version number needs no word before it (v. 3.1.2 may open a line).
    if (unit == "v" && TrailingOf(context, word) == "." && Exists(context, word + 1) &&
        IsDottedVersion(context, word + 1)) {
        accepted = 1;
        context.candidateExpansion = "version";
        return;
    }
    if (!Exists(context, word - 1)) return;
    if (unit.size() >= 2 && unit.compare(unit.size() - 2, 2, "hz") == 0) {
        accepted = 1;
        return;
    }
    // Milliseconds agree with their number like any other unit (20 msec: milliseconds).
    if (unit == "msec") {
        if (WordCounts(context, word - 1)) FindMeasureNumber(context, word, accepted);
        accepted = 1;
        return;
    }
    if (WordCounts(context, word - 1)) FindMeasureNumber(context, word, accepted);
    AnalyseMeasureContext(context, word, accepted);
}

void CheckMeasure5Abbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    if (!Exists(context, word + 1)) return;
    if (IsNumberWord(context, word + 1)) {
        accepted = 1;
        // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
        SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
        context.governingNumber = "1";
        SV_GCC_FALSE_POSITIVE_END
    }
    AnalyseMeasureContext(context, word, accepted);
}
