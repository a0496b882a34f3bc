// The tag dispatcher: every tag of the dictionary mapped to its rule, the rule run on the word,
// and an accepted row turned into the word's reading.
#include "engine/preproc/rules/abbreviation_dispatch.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/preproc/rules/places/city_rule.h"
#include "engine/preproc/rules/coordinates_eras_names.h"
#include "engine/preproc/rules/dates/date_rule.h"
#include "engine/preproc/rules/places/direction_rules.h"
#include "engine/preproc/rules/people/doctor_saint_fort.h"
#include "engine/preproc/rules/general_abbreviations.h"
#include "engine/preproc/rules/measures/measure_rules.h"
#include "engine/preproc/rules/measures/measure_unit_agreement.h"
#include "engine/preproc/rules/places/province_rule.h"
#include "engine/preproc/rules/measures/qualifier_rules.h"
#include "engine/preproc/rules/measures/range_rule.h"
#include "engine/preproc/rules/places/state_rule.h"
#include "engine/preproc/rules/places/street_rules.h"
#include "engine/preproc/rules/dates/time_zone_rule.h"
#include "engine/preproc/rules/people/title_rules.h"
#include "engine/preproc/rules/rule_words.h"
#include "engine/preproc/string_helpers.h"

using namespace word_views;

namespace {

struct TagRule {
    std::string_view tag;
    AbbreviationRule rule;
};

// Every tag in the order of AbbreviationTagList.
constexpr TagRule kTagRules[] = {
    {"measure1", CheckMeasure1Abbreviation},
    {"measure2", CheckMeasure2Abbreviation},
    {"measure3", CheckMeasure3Abbreviation},
    {"measure4", CheckMeasure4Abbreviation},
    {"measure5", CheckMeasure5Abbreviation},
    {"title1", CheckTitleAbbreviation},
    {"title2", CheckTitleAbbreviation},
    {"title3", CheckTitleAbbreviation},
    {"title4", CheckTitleAbbreviation},
    {"state1", CheckStateAbbreviation},
    {"state2", CheckStateAbbreviation},
    {"state3", CheckStateAbbreviation},
    {"state5", CheckProvinceAbbreviation},
    {"state6", CheckProvinceAbbreviation},
    {"city", CheckCityAbbreviation},
    {"street", CheckStreetAbbreviation},
    {"qual1", CheckQual1Abbreviation},
    {"qual2", CheckQual2Abbreviation},
    {"qual3", CheckQual3Abbreviation},
    {"qual4", CheckQual4Abbreviation},
    {"month", CheckDateAbbreviation},
    {"day", CheckDateAbbreviation},
    {"time", CheckTimeZoneAbbreviation},
    {"direction", CheckLatLongAbbreviation},
    {"genl", CheckGeneralAbbreviation},
    {"range", CheckRangeAbbreviation},
    {"bcad", CheckEraAbbreviation},
    {"fname", CheckFirstNameAbbreviation},
    {"direction1", CheckCompassDirectionAbbreviation},
    {"direction2", CheckRegionDirectionAbbreviation},
    {"direction3", CheckDirectionFlagAbbreviation},
    {"title5", CheckDoctorSaintFortAbbreviation},
    {"ampm", CheckGeneralAbbreviation},
};

// Each entry's tag begins where it first occurs in the list; checked at compile time.
constexpr bool TagsStartAtTheirPositions() {
    size_t next = 0;
    for (const TagRule& entry : kTagRules) {
        if (AbbreviationTagList.find(entry.tag) != next) return false;
        next += entry.tag.size();
    }
    return next == AbbreviationTagList.size();
}
static_assert(TagsStartAtTheirPositions(), "the tag table follows AbbreviationTagList");

const TagRule* EntryForTag(std::string_view tag) {
    const size_t position = FindSubstring(AbbreviationTagList, tag);
    if (position == 0 || tag.empty()) return nullptr;
    size_t start = 1;
    for (const TagRule& entry : kTagRules) {
        if (start == position) return &entry;
        start += entry.tag.size();
    }
    return nullptr;
}

// The neighbourhood a rule may read or change; kept so that a refused row leaves it as it was.
constexpr int kRuleReach = 8;

struct WordSlot {
    std::string text, classTag, trailing, delimiter, leading;
    uint16_t endsWithPeriod, lowerInitial, capitalised, allCapitals, isNumber, isStateName, countWord, dashBlank;
};

struct WordWindow {
    int first = 0;
    std::array<WordSlot, 2 * kRuleReach + 1> slots{};
    int count = 0;
};

void SaveWords(const NormaliserContext& context, int word, WordWindow& window) {
    const WordTable& w = context.words;
    window.first = std::max(1, word - kRuleReach);
    const int last = std::min(context.wordCount, word + kRuleReach);
    window.count = std::max(0, last - window.first + 1);
    for (int k = 0; k < window.count; ++k) {
        const size_t n = size_t(window.first + k);
        window.slots[size_t(k)] = {w.text[n],          w.classTag[n],     w.trailing[n],    w.delimiter[n],
                                   w.leading[n],       w.endsWithPeriod[n], w.lowerInitial[n], w.capitalised[n],
                                   w.allCapitals[n],   w.isNumber[n],     w.isStateName[n], w.countWord[n],
                                   w.dashBlank[n]};
    }
}

void RestoreWords(NormaliserContext& context, WordWindow& window) {
    WordTable& w = context.words;
    for (int k = 0; k < window.count; ++k) {
        const size_t n = size_t(window.first + k);
        WordSlot& s = window.slots[size_t(k)];
        w.text[n] = std::move(s.text);
        w.classTag[n] = std::move(s.classTag);
        w.trailing[n] = std::move(s.trailing);
        w.delimiter[n] = std::move(s.delimiter);
        w.leading[n] = std::move(s.leading);
        w.endsWithPeriod[n] = s.endsWithPeriod;
        w.lowerInitial[n] = s.lowerInitial;
        w.capitalised[n] = s.capitalised;
        w.allCapitals[n] = s.allCapitals;
        w.isNumber[n] = s.isNumber;
        w.isStateName[n] = s.isStateName;
        w.countWord[n] = s.countWord;
        w.dashBlank[n] = s.dashBlank;
    }
}

// A unit after a slash whose first unit already reads "... per" is the rate's denominator
// (5 ft/sec: feet per second), singular whatever number stands before the first unit.
bool IsRateDenominator(const NormaliserContext& context, int word) {
    const std::string& previous = context.acceptedExpansion;
    return DelimiterOf(context, word - 1) == "/" && previous.size() >= 3 &&
           previous.compare(previous.size() - 3, 3, "per") == 0;
}

bool NextWordBlocksPer(const NormaliserContext& context, int word) {
    if (!Exists(context, word + 1)) return false;
    const std::string_view nextClass = TagOf(context, word + 1);
    return StartsWith(TextOf(context, word + 1), "per") || Contains(nextClass, "mod") || Contains(nextClass, "qual");
}

// Readings of titles that name a place or a unit and so may end a sentence.
bool IsPlaceOrUnitReading(std::string_view lowered) {
    return lowered == "street" || lowered == "streets" || lowered == "drive" || lowered == "drives" ||
           lowered == "foot";
}

bool IsTemperatureScale(std::string_view bare) { return bare == "c" || bare == "f" || bare == "k"; }

bool IsCoordinateWord(std::string_view word) { return word == "lat" || word == "long"; }

// A capital that labels the thing named before it: a letter (Col. B, Ste. C; not the words A
// and I) or a roman numeral (vol. IV).
bool IsLabel(const NormaliserContext& context, int word) {
    const std::string_view bare = Bare(context, word);
    if (bare.size() == 1) return bare[0] >= 'B' && bare[0] <= 'Z' && bare[0] != 'I';
    return context.words.allCapitals[word] && TagOf(context, word) == "roman";
}

bool NamesCountry(std::string_view lowered) { return lowered == "canada" || lowered == "usa"; }

// The exceptions under which a period before a capitalised word is still the abbreviation's own.
bool PeriodStaysOwn(const NormaliserContext& context, int nextWord) {
    const std::string& tag = context.candidateTag;
    // A word that opens a sentence is no name, whatever the title before it (Dr. Then I left.).
    if (OpensSentence(context, nextWord)) return false;
    if (IsLabel(context, nextWord)) return true;
    // The time zone of a clock time (9 a.m. EST), the country after a province (Ont. Canada).
    if (tag == "ampm" && TagOf(context, nextWord) == "time") return true;
    if (StartsWith(tag, "state") && NamesCountry(LowerBare(context, nextWord))) return true;
    if (StartsWith(tag, "title") && !IsPlaceOrUnitReading(LowerCased(context.candidateExpansion))) return true;
    if (StartsWith(tag, "direction") && !IsCoordinateWord(context.currentWord)) return true;
    if (StartsWith(TagOf(context, nextWord), "direction") && !IsCoordinateWord(context.currentWord)) return true;
    // An address goes on (Elm St. Apt. 4), and a point or port is named by the word after it
    // (Pt. Reyes).
    const bool streetReading = tag == "street" || IsPlaceOrUnitReading(LowerCased(context.candidateExpansion));
    const bool namedByNext = context.currentWord == "pt" && context.candidateExpansion != "part";
    if (streetReading && (TagOf(context, nextWord) == "street" || namedByNext)) return true;
    // Degrees before their temperature scale (5 deg. C).
    if (StartsWith(context.currentWord, "deg") && IsTemperatureScale(LowerBare(context, nextWord))) return true;
    // A city, and a given name before its surname (Wm. Smith).
    return tag == "city" || tag == "fname";
}

// The period is followed by a comma, semicolon or colon (St., Springfield): it is the
// abbreviation's own, and the mark after it says how the sentence goes on.
bool PeriodBeforeMark(std::string_view trailing) {
    const size_t period = trailing.find('.');
    return period != std::string_view::npos && period + 1 < trailing.size() &&
           std::string_view(",;:").find(trailing[period + 1]) != std::string_view::npos;
}

// Word p is joined to the next by a dash (Mon.-Fri.): no sentence ends between them.
bool JoinedToNext(const NormaliserContext& context, int p) {
    return DelimiterOf(context, p) == "-" && !context.words.dashBlank[size_t(p)];
}

}  // namespace

AbbreviationRule RuleForTag(std::string_view tag) {
    const TagRule* entry = EntryForTag(tag);
    return entry ? entry->rule : nullptr;
}

bool IsKnownTag(std::string_view tag) { return EntryForTag(tag) != nullptr; }

void DispatchAbbreviationRule(NormaliserContext& context, int word, uint16_t& accepted) {
    accepted = 0;
    context.governingNumber.clear();
    const AbbreviationRule rule = RuleForTag(context.candidateTag);
    if (!rule || !Exists(context, word)) return;
    WordWindow window;
    SaveWords(context, word, window);
    rule(context, word, accepted);
    if (!accepted) {
        RestoreWords(context, window);
        return;
    }
    accepted = 1;
    context.replacementText = context.candidateExpansion;
    const bool measure = Contains(context.candidateTag, "measure");
    if (measure && !context.governingNumber.empty() && !IsRateDenominator(context, word))
        InflectMeasureUnit(context, word);
    if (measure && DelimiterOf(context, word) == "/" && !Contains(context.replacementText, "per") &&
        !NextWordBlocksPer(context, word))
        context.replacementText += " per";
    if (!context.candidateExpansion.empty()) FinishAbbreviationPeriod(context, word, 1);
    context.acceptedExpansion = context.replacementText;
}

void FinishAbbreviationPeriod(NormaliserContext& context, int word, uint16_t cutPeriod) {
    WordTable& words = context.words;
    int p = word;
    if (word < context.wordCount && TrailingOf(context, word).empty())
        while (Exists(context, p + 1) && TextOf(context, p + 1).empty() && !TrailingOf(context, p + 1).empty())
            ++p;
    uint16_t endsSentence = p == context.wordCount ? 1 : 0;
    std::string& trailing = words.trailing[size_t(p)];
    if (context.currentHadPeriod && p < context.wordCount && !PeriodBeforeMark(trailing) &&
        !JoinedToNext(context, p) && (words.capitalised[size_t(p + 1)] || words.allCapitals[size_t(p + 1)]) &&
        !PeriodStaysOwn(context, p + 1))
        endsSentence = 1;
    if (!trailing.empty()) {
        const size_t period = trailing.find('.');
        if (period != std::string::npos && cutPeriod && !endsSentence) trailing.erase(period, 1);
        context.replacementText += trailing;
    }
    if (endsSentence) context.replacementText += Contains(trailing, ".") ? " " : ". ";
    if (Contains(trailing, "?")) context.replacementText += " ";
    if (Contains(trailing, "!")) context.replacementText += " ";
}
