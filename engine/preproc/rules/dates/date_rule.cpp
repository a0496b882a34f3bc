// The date rule in its order: the forms that are dates whatever surrounds them, then two groups of
// evidence from the neighbours (each accepting only the abbreviations it suits), the "dec" veto
// before degrees, minutes and seconds, and the day ordinals after an accepted month.
#include "engine/preproc/rules/dates/date_rule.h"

#include <algorithm>
#include <string>

#include "engine/preproc/rules/dates/day_ordinals.h"
#include "engine/preproc/rules/rule_words.h"

using namespace word_views;

namespace {

constexpr std::string_view kMissingForm = "#z!@z#";

// Looks at the words around w by relative offset: 0 is the judged word, -1 the one before, 1 the
// one after. It holds a reference to the context, so it must not outlive it, and a change to the
// word table shows in later answers.
struct DateNeighbours {
    const NormaliserContext& c;
    int w;

    bool Has(int k) const { return Exists(c, w + k); }
    std::string_view Tag(int k) const { return TagOf(c, w + k); }
    std::string_view Text(int k) const { return TextOf(c, w + k); }
    bool Number(int k) const { return IsNumberWord(c, w + k); }
    // "#" + the lower-cased body + "#", or a form in no list for a word beyond the paragraph.
    std::string Form(int k) const { return Has(k) ? ListKey(c, w + k) : std::string(kMissingForm); }
    // The last two characters are dropped as the ordinal's suffix, so 21st leaves 21. A shorter
    // text leaves nothing to read.
    int64_t OrdinalValue(int k) const {
        const std::string_view text = Text(k);
        return LeadingValue(text.substr(0, text.size() >= 2 ? text.size() - 2 : 0));
    }
    // The limits are those of a day in a month: 31st passes, while 45th keeps its ordinal tag but
    // is no day.
    bool Ordinal(int k) const { return Has(k) && Tag(k) == "ordnl" && OrdinalValue(k) >= 1 && OrdinalValue(k) <= 31; }
    bool Month(int k) const { return Has(k) && Tag(k) == "month"; }
    // Besides tagged weekdays, a beginning of "monday" such as mo or mon counts whatever its tag.
    // The test for an empty body is needed because every string starts with the empty one.
    bool Weekday(int k) const {
        if (!Has(k)) return false;
        const std::string body = LowerBare(c, w + k);
        return Tag(k) == "weekday" || (!body.empty() && std::string_view("monday").starts_with(body));
    }
    bool ClockEnd(int k) const {
        return Has(k) && (Text(k) == "o'clock" || Tag(k) == "ampm" || Tag(k) == "time");
    }
    bool ClockStart(int k) const { return Number(k) || Tag(k) == "timenum"; }
};

// Forms carry a # at both ends, so a short word cannot match inside a longer entry: #mar# is not
// found in #march#. FindSubstring counts from 1, and 0 means not found.
bool In(std::string_view list, const std::string& form) { return FindSubstring(list, form) != 0; }

// A weekday or month written in full whose period, question or exclamation mark ends a sentence
// (on Friday. We walked): a neighbour beyond it is no evidence. An abbreviation's period (Fri.
// Sat.) and one before a comma (Mon., Jan. 5) end nothing.
bool EndsSentenceAfter(const NormaliserContext& c, int m) {
    // Question and exclamation marks end the sentence after whatever word they follow. A period
    // does so only as the last mark, and only after a word ending in "day" or a full month name.
    const std::string_view marks = TrailingOf(c, m);
    if (marks.find_first_of("?!") != std::string_view::npos) return true;
    const size_t period = marks.find('.');
    if (period == std::string_view::npos || period + 1 < marks.size()) return false;
    const std::string word = LowerBare(c, m);
    return word.ends_with("day") || In(FullMonthNameList, "#" + word + "#");
}

// The words w and w + k stand in one sentence.
bool SameSentence(const DateNeighbours& n, int k) {
    // Runs from the left word up to, but not including, the right one, whose own marks come after
    // the pair. For k = -2 it checks w-2 and w-1; for k = 0 it checks nothing and answers true,
    // which the list test relies on for its same(0).
    for (int m = std::min(n.w, n.w + k); m < std::max(n.w, n.w + k); ++m)
        if (EndsSentenceAfter(n.c, m)) return false;
    return true;
}

// The evidence of the first group. The ordinal flag is kept apart because "we" and "mo" are not
// accepted on an ordinal alone, whereas the other abbreviations of that group take any flag.
struct DateFlags {
    bool ordinalNearby = false, dateWordNeighbour = false, weekdayDayMonth = false, dateList = false,
         clockTimeNearby = false, yearFollows = false, slashDate = false, dateCueBefore = false,
         occasionAfter = false;
    bool AnyExceptOrdinal() const {
        return dateWordNeighbour || weekdayDayMonth || dateList || clockTimeNearby || yearFollows || slashDate ||
               dateCueBefore || occasionAfter;
    }
    bool Any() const { return ordinalNearby || AnyExceptOrdinal(); }
};

bool DateWordNeighbour(const DateNeighbours& n, const std::string& cw) {
    bool set = false;
    // The same pair is seen from both sides, since either of its words may be the one judged: the
    // month looks back for its weekday, the weekday looks ahead for its month.
    if ((n.Month(0) && n.Weekday(-1) && SameSentence(n, -1)) || (n.Weekday(0) && n.Month(1) && SameSentence(n, 1))) {
        set = true;
        // Sun May and We may are no evidence as a pair, whichever word is judged. This withdraws
        // only the weekday and month pairing; the tests below can still set the result, as for two
        // months side by side.
        if (cw == "may" && (n.Form(-1) == "#sun#" || n.Form(-1) == "#we#")) set = false;
        if (n.Form(1) == "#may#" && (cw == "sun" || cw == "we")) set = false;
    }
    if (n.Month(0) && ((n.Month(-1) && SameSentence(n, -1)) || (n.Month(1) && SameSentence(n, 1)))) set = true;
    // "We sat" is a pronoun and a verb: a pair of weekdays with "we" counts only in capitals.
    const auto dayPair = [&](int k) {
        if (!n.Weekday(k) || !SameSentence(n, k)) return false;
        const bool pronoun = cw == "we" || n.Form(k) == "#we#";
        return !pronoun || (!n.c.words.lowerInitial[n.w] && !n.c.words.lowerInitial[n.w + k]);
    };
    if (n.Weekday(0) && (dayPair(-1) || dayPair(1))) set = true;
    return set;
}

bool DateList(const DateNeighbours& n, const std::string& cw) {
    // Looks for a second member of the same kind on either side: past a conjunction (Mon and Tue,
    // offset 2) or directly across a dash or comma (Mon-Tue, offset 1). The delimiter belongs to
    // the word before it, so the backward test reads the one at w-1.
    const auto listOf = [&](auto same) {
        if (!same(0)) return false;
        if (In(DateConjunctionList, n.Form(1)) && same(2)) return true;
        if ((DelimiterOf(n.c, n.w) == "-" || DelimiterOf(n.c, n.w) == ",") && same(1)) return true;
        if (!n.Has(-1)) return false;
        if (In(DateConjunctionList, n.Form(-1)) && same(-2)) return true;
        return (DelimiterOf(n.c, n.w - 1) == "-" || DelimiterOf(n.c, n.w - 1) == ",") && same(-1);
    };
    // Months and weekdays are tried in separate calls, so a month joined to a weekday makes no
    // list.
    bool set = listOf([&](int k) { return n.Month(k) && SameSentence(n, k); }) ||
               listOf([&](int k) { return n.Weekday(k) && SameSentence(n, k); });
    // A weekday may also be joined by a conjunction to a word of RelativeDayList, which need not
    // be tagged as a weekday. A dash or comma does not serve here.
    if (n.Weekday(0) && ((In(DateConjunctionList, n.Form(1)) && In(RelativeDayList, n.Form(2))) ||
                         (In(DateConjunctionList, n.Form(-1)) && In(RelativeDayList, n.Form(-2)))))
        set = true;
    // For "jan" a month of more than three letters two words away cancels the list, even one found
    // on the other side: Jan and April is no list, Jan and Apr is. Other flags may still accept
    // the word.
    if (cw == "jan" && ((n.Month(2) && n.Text(2).size() > 3) || (n.Month(-2) && n.Text(-2).size() > 3))) set = false;
    return set;
}

// Three layouts: the time before the word (5 p.m. Sat), directly after it (Sat 5 p.m.), or after
// one word between, which must be a clock cue, a number or an ordinal (Jan 5 10 a.m.).
bool ClockTimeNearby(const DateNeighbours& n) {
    if (n.Has(-2) && n.ClockStart(-2) && n.ClockEnd(-1)) return true;
    if (n.Has(2) && n.ClockStart(1) && n.ClockEnd(2)) return true;
    return n.Has(3) && (In(ClockCueList, n.Form(1)) || n.Number(1) || n.Tag(1) == "ordnl") && n.ClockStart(2) &&
           n.ClockEnd(3);
}

bool YearFollows(const DateNeighbours& n) {
    if (n.Has(2) && (n.Tag(1) == "year" || (n.Number(1) && n.Tag(2) == "bcad"))) return true;
    const std::string_view next = n.Text(1);
    // A month also takes a year cut to an apostrophe and two digits: '99 has three characters and
    // the value 99. A value of zero does not count.
    return n.Month(0) && next.size() == 3 && next[0] == '\'' && LeadingValue(next.substr(1)) != 0;
}

bool DateCueBefore(const DateNeighbours& n) {
    // The cue must run straight into the word; punctuation after the cue breaks the link.
    if (n.Has(-1) && TrailingOf(n.c, n.w - 1).empty() &&
        (In(DateCueList, n.Form(-1)) || In(ScheduleCueList, n.Form(-1))))
        return true;
    if (!n.Has(-2)) return false;
    if (n.Text(-1) == "of" && IsOneOf(n.Text(-2), {"all", "beginning", "end", "half", "part"})) return true;
    return n.Text(-1) == "to" && n.Text(-2) == "prior";
}

// Gathers the evidence without regard to which abbreviation is judged; AcceptedByFirstGroup
// decides which flags count for it. The ordinal may stand directly beside the word or one step
// further off, as in Jan the 5th and 5th of Jan.
DateFlags FirstGroup(const DateNeighbours& n, const std::string& cw) {
    DateFlags f;
    f.ordinalNearby = (n.Has(1) && (n.Ordinal(1) || (n.Text(1) == "the" && n.Ordinal(2)))) ||
                      (n.Has(-1) && (n.Ordinal(-1) || (n.Text(-1) == "of" && n.Ordinal(-2))));
    f.dateWordNeighbour = DateWordNeighbour(n, cw);
    // Weekday, day and month in a row, judged from either end: in Sat 5th Jan the month finds the
    // weekday at -2, and the weekday finds the month at 2. The day between is an ordinal or a word
    // tagged "day".
    f.weekdayDayMonth = (n.Month(0) && n.Weekday(-2) && n.Ordinal(-1)) || (n.Weekday(0) && n.Month(2) && n.Ordinal(1)) ||
                        (n.Has(1) && n.Weekday(0) && n.Month(2) && n.Tag(1) == "day") ||
                        (n.Has(-1) && n.Month(0) && n.Weekday(-2) && n.Tag(-1) == "day");
    f.dateList = DateList(n, cw);
    f.clockTimeNearby = ClockTimeNearby(n);
    f.yearFollows = YearFollows(n);
    // A slash is needed on both sides, so only the middle part of a form like 5/Jan/99 gets this
    // flag.
    f.slashDate = n.Has(-1) && DelimiterOf(n.c, n.w - 1) == "/" && DelimiterOf(n.c, n.w) == "/";
    f.dateCueBefore = DateCueBefore(n);
    f.occasionAfter = In(OccasionList, n.Form(1)) || n.Form(1) == "#clearance#";
    return f;
}

bool IsDayNumber(const DateNeighbours& n, int k) {
    return n.Has(k) && n.Number(k) && (n.Tag(k) == "day" || n.Ordinal(k));
}

// An empty neighbour is no symbol word here.
std::string FilledForm(const DateNeighbours& n, int k) {
    const std::string form = n.Form(k);
    return form == "##" ? "#Z!@Z#" : form;
}

// Tries the day number before the word (5 Jan), then after it (Jan 5). A number alone is not
// enough: the pair must also be closed off by a cue, punctuation, a bracket, a year or the end of
// the paragraph. A first layout that fails still leaves the second to be tried.
bool DayNumberNeighbour(const DateNeighbours& n) {
    const NormaliserContext& c = n.c;
    const int w = n.w;
    if (IsDayNumber(n, -1)) {
        // The pair is w-1 and w, so its outer neighbours stand at -2 and 1. A symbol word on
        // either side defeats the punctuation and bracket tests, but not "on", the paragraph's end
        // or a following year.
        const std::string after = FilledForm(n, 1), before = FilledForm(n, -2);
        const bool noSymbol = !In(SymbolWordList, after) && !In(SymbolWordList, before);
        if (before == "#on#" || w == c.wordCount) return true;
        if ((!TrailingOf(c, w).empty() || !DelimiterOf(c, w).empty()) && noSymbol) return true;
        if (n.Has(1) &&
            (c.words.leading[w + 1].starts_with("(") || n.Text(1).starts_with("[") || In(PunctuationWordList, after)) &&
            noSymbol)
            return true;
        if (n.Has(1) && n.Tag(1) == "year") return true;
    }
    if (IsDayNumber(n, 1)) {
        // With the number after the word the pair ends at w+1, so the outer neighbours are -1 and
        // 2, and the closing marks are read from the number, not from the abbreviation.
        const std::string after = FilledForm(n, 2), before = FilledForm(n, -1);
        const bool noSymbol = !In(SymbolWordList, after) && !In(SymbolWordList, before);
        if (In(DayCueList, before) || w + 1 == c.wordCount) return true;
        if ((!TrailingOf(c, w + 1).empty() || !DelimiterOf(c, w + 1).empty() || In(PunctuationWordList, after)) &&
            noSymbol)
            return true;
        if (n.Has(2) && (c.words.leading[w + 2].starts_with("(") || n.Text(2).starts_with("[")) && noSymbol)
            return true;
        if (n.Has(2) && n.Tag(2) == "year") return true;
    }
    return false;
}

// The full month names that are common words, in lower case (they march 10 miles): months only
// where the words around say so.
bool IsLowerCaseVerbMonth(const NormaliserContext& c, int w) {
    return c.words.lowerInitial[w] && IsOneOf(c.currentWord, {"march", "april", "may", "june", "august"});
}

// Accepts by spelling and case, without evidence of a date except for "tu" and "su". A false
// answer is not final: the caller then turns to the neighbours.
bool AcceptedByForm(const NormaliserContext& c, int w, const DateNeighbours& n) {
    const std::string& cw = c.currentWord;
    const std::string form = "#" + cw + "#";
    // Returns either way, so a full month name never reaches the lists below. March with a capital
    // is accepted here; march in lower case must be borne out by its neighbours.
    if (In(FullMonthNameList, form)) return !IsLowerCaseVerbMonth(c, w);
    if (In(CapitalisedDateFormList, form) && c.words.capitalised[w]) return true;
    if (In(CapitalDateFormList, form) && c.words.allCapitals[w]) return true;
    if (In(LowerCaseDateFormList, form) && Bare(c, w) == cw) return true;
    // These two need at least two more words after them. A number next is acceptable only if a
    // month follows it: Tu 5 Jan passes, Su 5 apples does not.
    if ((cw == "tu" || cw == "su") && c.words.capitalised[w] && Exists(c, w + 2))
        return !n.Number(1) || n.Tag(2) == "month";
    return false;
}

// The first branch that matches the word and its case gives the answer, so the order matters. A
// period followed by a lower-case word (Jan. sales) is enough for jan, dec and sun with a capital,
// and for no others.
bool AcceptedByFirstGroup(const NormaliserContext& c, int w, const DateFlags& f, bool periodThenLower) {
    const std::string& cw = c.currentWord;
    const std::string& written = c.currentWordAsWritten;
    const bool capitalised = c.words.capitalised[w], capitals = c.words.allCapitals[w];
    if (capitalised && IsOneOf(cw, {"jan", "dec", "sun"})) return periodThenLower || f.Any();
    if (capitalised && IsOneOf(cw, {"mar", "sat", "fr"})) return f.Any();
    // An ordinal nearby does not suffice for these two. "We" must also have a capital, while "mo"
    // is taken in any case.
    if (((capitalised || capitals) && cw == "we") || cw == "mo") return f.AnyExceptOrdinal();
    if (capitals && IsOneOf(cw, {"jan", "mar", "apr", "nov", "dec"})) return f.Any();
    if (capitals && IsOneOf(cw, {"tu", "th", "fr", "sat", "sun", "su"})) return f.Any();
    if (IsOneOf(written, {"jan", "mar", "apr", "sep", "oct", "dec"})) return f.Any();
    if (IsOneOf(written, {"tu", "wed", "th", "fr", "sat", "sa", "su"})) return f.Any();
    return false;
}

// Tried when the first group refuses. Months and weekdays need different evidence here: a month
// wants a period cue, a finance word or a day number, a weekday wants a season cue before it or a
// schedule word after it.
bool AcceptedBySecondGroup(const NormaliserContext& c, int w, const DateNeighbours& n) {
    const std::string& cw = c.currentWord;
    const std::string& written = c.currentWordAsWritten;
    const bool capitalised = c.words.capitalised[w], capitals = c.words.allCapitals[w];
    const auto monthEvidence = [&] {
        const bool periodCue = n.Form(-1) == "#in#" || n.Form(-1) == "#within#" ||
                               (n.Form(-1) == "#of#" && IsOneOf(n.Form(-2), {"#week#", "#day#", "#month#"}));
        return periodCue || In(FinanceWordList, n.Form(1)) || DayNumberNeighbour(n);
    };
    const auto dayEvidence = [&] { return In(SeasonCueList, n.Form(-1)) || In(ScheduleWordList, n.Form(1)); };
    if (capitalised && IsOneOf(cw, {"jan", "dec", "mar"})) return monthEvidence();
    if (capitals && IsOneOf(cw, {"jan", "mar", "apr", "nov", "dec"})) return monthEvidence();
    if (IsOneOf(written, {"jan", "mar", "apr", "sep", "oct", "dec"})) return monthEvidence();
    if (capitalised && IsOneOf(cw, {"sun", "fr", "sat"})) return dayEvidence();
    if (capitals && IsOneOf(cw, {"tu", "th", "fr", "sat", "sa", "sun", "su"})) return dayEvidence();
    if (IsOneOf(written, {"tu", "wed", "th", "fr", "sat", "sa", "su"})) return dayEvidence();
    return false;
}

// Applies however the word was accepted, by its form too. It tests the mark or word directly after
// "dec", by its beginning, so deg and degrees both veto.
bool DecemberVetoed(const NormaliserContext& c, int w) {
    if (c.currentWord != "dec") return false;
    const std::string_view delimiter = DelimiterOf(c, w);
    if (delimiter == "'" || delimiter == "\"") return true;
    const std::string_view next = TextOf(c, w + 1);
    return next.starts_with("deg") || next.starts_with("min") || next.starts_with("sec");
}

// Jan 5, Jan 5-7, Jan 5 to 7: the day numbers after an accepted month read as ordinals.
void MakeDayOrdinalsAfter(NormaliserContext& c, int w) {
    // A word already tagged as an ordinal is left alone. The month tag is required, so an accepted
    // weekday does not turn the number after it into an ordinal.
    const auto plainNumber = [&](int n) { return IsNumberWord(c, n) && TagOf(c, n) != "ordnl"; };
    if (w >= c.wordCount || TagOf(c, w) != "month" || !plainNumber(w + 1)) return;
    MakeDayOrdinal(c, w + 1);
    // In 5-7 the dash is the delimiter of the 5 and the second number stands at w+2; in 5 to 7, or
    // where the dash is a word of its own, it stands at w+3.
    if (plainNumber(w + 2) && DelimiterOf(c, w + 1) == "-")
        MakeDayOrdinal(c, w + 2);
    else if (plainNumber(w + 3) && (TextOf(c, w + 2) == "to" || TextOf(c, w + 2) == "-"))
        MakeDayOrdinal(c, w + 3);
}

}  // namespace

// Writes to accepted only on acceptance, so the caller must have set it to 0, as
// DispatchAbbreviationRule does. The word table is changed only after the veto has passed, so a
// refusal leaves the numbers as they were.
void CheckDateAbbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    const DateNeighbours neighbours{context, word};
    bool accept = AcceptedByForm(context, word, neighbours);
    if (!accept) {
        const bool periodThenLower = Exists(context, word + 1) && TrailingOf(context, word) == "." &&
                                     context.words.lowerInitial[word + 1];
        const DateFlags flags = FirstGroup(neighbours, context.currentWord);
        // The verb-like months in lower case are in neither group's word lists, so they take any
        // flag or a day number directly. For the rest, the second group can accept what the first
        // refused.
        accept = IsLowerCaseVerbMonth(context, word)
                     ? flags.Any() || DayNumberNeighbour(neighbours)
                     : AcceptedByFirstGroup(context, word, flags, periodThenLower) ||
                           AcceptedBySecondGroup(context, word, neighbours);
    }
    if (accept && DecemberVetoed(context, word)) accept = false;
    if (!accept) return;
    MakeDayOrdinalsAfter(context, word);
    accepted = 1;
}
