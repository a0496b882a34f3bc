// Numbers written with slashes or dashes: a pair a/b read as a fraction (3 fourths), a date
// (December 25th), a pair with a pause (5 , 80) or a spoken slash (13 slash 100), a triple a/b/yy
// as three numbers, and month-day-year triples as dates after a weekday or with dashes.
#include "engine/preproc/readers/slash_numbers.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/preproc/readers/ranges.h"
#include "engine/preproc/readers/word_views.h"
#include "engine/preproc/rules/dates/day_ordinals.h"
#include "platform/gcc_false_positive.h"

using namespace word_views;

namespace {

constexpr std::array<const char*, 20> kOrdinalDenominatorTable = {
    "",           "one",       "half",      "third",       "fourth",     "fifth",     "sixth",
    "seventh",    "eighth",    "ninth",     "tenth",       "eleventh",   "twelfth",   "thirteenth",
    "fourteenth", "fifteenth", "sixteenth", "seventeenth", "eighteenth", "nineteenth"};

constexpr std::array<const char*, 10> kOrdinalUnitTable = {"",      "first", "second",  "third",  "fourth",
                                                           "fifth", "sixth", "seventh", "eighth", "ninth"};

constexpr std::array<const char*, 13> kMonthNameTable = {"",        "January",  "February", "March",  "April",
                                                         "May",     "June",     "July",     "August", "September",
                                                         "October", "November", "December"};

constexpr const char kFractionList[] =
    "#1/2#1/3#2/3#1/4#3/4#1/5#2/5#3/5#4/5#1/6#5/6#1/7#1/8#3/8#5/8#7/8#1/9#1/10#2/10#3/10#4/10#6/10#"
    "7/10#8/10#9/10#1/12#1/16#3/16#5/16#7/16#9/16#11/16#13/16#15/16#";

constexpr std::array<const char*, 3> kDateEventWords = {
    "#arrival#arrive#afternoon#anniversary#appointment#begin#beginning#birth#birthday#born#business#"
    "breakfast#coming#communication#conference#conversation#correspondence#date#deadline#depart#",
    "#departure#died#dinner#discussion#draft#due#during#early#earnings#edition#ending#end#evening#"
    "expiration#expire#fax#late#letter#lunch#meeting#memo#memorandum#message#month#morning#new#",
    "#midnight#night#nite#noon#party#period#plan#prior#program#project#later#sooner#reply#report#"
    "revision#schedule#scheduled#session#statement#supper#talk#till#valid#week#"};

enum class SlashReading { kFraction, kSlash, kComma, kDateCandidate, kFractionOrDate, kDate };

// The event-word test: the word, without a final "s", is one of the DateEventWords. Returns the
// key that matched, so that a caller can leave some keys out.
std::string EventWordKey(std::string_view w) {
    std::string key = "#";
    key.append(w);
    if (key.ends_with('s')) key.pop_back();
    key += '#';
    for (const char* list : kDateEventWords) {
        if (std::string_view(list).find(key) != std::string_view::npos) return key;
    }
    return {};
}

bool IsConjunction(std::string_view w) { return IsOneOf(w, {"and", "&", "or"}); }

bool IsSlashNumber(const NormaliserContext& c, int k) { return IsNumberWord(c, k) && DelimiterOf(c, k) == "/"; }

// The words around the pair i/i+1, lower-cased and without their trailing punctuation.
struct Neighbours {
    std::string prev1, prev2, prev3, next2, next3;
    explicit Neighbours(const NormaliserContext& c, int i)
        : prev1(LowerCased(Bare(c, i - 1))),
          prev2(LowerCased(Bare(c, i - 2))),
          prev3(LowerCased(Bare(c, i - 3))),
          next2(LowerCased(Bare(c, i + 2))),
          next3(LowerCased(Bare(c, i + 3))) {}
};

// A full date before "and": dd/dd/yy and, or a date whose words were blanked.
bool DateBefore(const NormaliserContext& c, int i, const Neighbours& n) {
    return IsConjunction(n.prev1) && Exists(c, i - 2) &&
           (n.prev2 == " " || (IsNumberWord(c, i - 2) && Bare(c, i - 2).size() == 2)) && Exists(c, i - 3) &&
           (n.prev3 == " " || IsSlashNumber(c, i - 3)) && IsSlashNumber(c, i - 4);
}

// A full date after "and": and dd/dd/yy.
bool DateAfter(const NormaliserContext& c, int i, const Neighbours& n) {
    return Exists(c, i + 2) && IsConjunction(n.next2) && IsSlashNumber(c, i + 3) && IsSlashNumber(c, i + 4) &&
           IsNumberWord(c, i + 5) && Bare(c, i + 5).size() == 2;
}

// The event word before the pair (after "of" or "to", the word before that) and after it
// (after "or", the word after that).
std::string EventKeyBefore(const NormaliserContext& c, int i, const Neighbours& n) {
    if (!Exists(c, i - 1)) return {};
    const bool skip = (n.prev1 == "of" || n.prev1 == "to") && Exists(c, i - 2);
    return EventWordKey(skip ? n.prev2 : n.prev1);
}
std::string EventKeyAfter(const NormaliserContext& c, int i, const Neighbours& n) {
    if (!Exists(c, i + 2)) return {};
    const bool skip = n.next2 == "or" && Exists(c, i + 3);
    return EventWordKey(skip ? n.next3 : n.next2);
}

bool HasColon(std::string_view s) { return s.find(':') != std::string_view::npos; }

bool IsTimeBefore(const NormaliserContext& c, int k, std::string_view prev) {
    return Exists(c, k) && (IsNumberWord(c, k) || TagOf(c, k) == "timenum" || HasColon(prev));
}

// A common fraction (B at most 16) read as a date only where the words around it say so.
SlashReading JudgeFractionOrDate(const NormaliserContext& c, int i, bool mixed, bool percent,
                                 const Neighbours& n) {
    const int last = c.wordCount;
    if (TagOf(c, i + 2).starts_with("measure") || TagOf(c, i + 3).starts_with("measure"))
        return SlashReading::kFraction;
    if (IsNumberWord(c, i - 1) && (DelimiterOf(c, i - 1) == "-" || TextOf(c, i - 1) == "-" || mixed))
        return SlashReading::kFraction;
    if (n.next2 == "of" || (n.next2 == "or" && IsOneOf(n.next3, {"more", "less", "fewer"})) ||
        IsOneOf(n.next2, {"more", "less", "fewer", "full", "empty"}) || TagOf(c, i + 2) == "compmod" ||
        (n.prev1 == "than" && (n.prev2 == "more" || n.prev2 == "less" || n.prev3 == "greater")) ||
        IsOneOf(n.prev1, {"fully", "nearly", "over", "under", "another"}) || n.next2 == "%" || percent)
        return SlashReading::kFraction;
    if (i <= 1 || TagOf(c, i - 1) == "weekday" || TagOf(c, i + 2) == "weekday" || TagOf(c, i - 1) == "time" ||
        HasColon(n.prev1) || TagOf(c, i - 1) == "ampm" || n.prev1 == "o'clock")
        return SlashReading::kDateCandidate;
    if (i + 2 <= last && (TagOf(c, i + 2) == "timenum" || HasColon(n.next2))) return SlashReading::kDateCandidate;
    if (i + 3 <= last && (TagOf(c, i + 3) == "ampm" || n.next3 == "o'clock" || TagOf(c, i + 3) == "time"))
        return SlashReading::kDateCandidate;
    if (DateBefore(c, i, n) || DateAfter(c, i, n)) return SlashReading::kDateCandidate;
    if (!EventKeyBefore(c, i, n).empty()) return SlashReading::kDateCandidate;
    if (i + 2 > last) return SlashReading::kFraction;
    return EventKeyAfter(c, i, n).empty() ? SlashReading::kFraction : SlashReading::kDateCandidate;
}

// Words before a month and a day that make the pair a date (RSVP by 12/1, due 04/01).
constexpr std::string_view kDateWordList =
    "#by#on#due#until#till#thru#through#since#before#after#starting#beginning#effective#expires#dated#";

// A possible month/day pair is read as a date only with a weekday, a time, an event or a date word
// beside it, or when both are written with two digits (04/01).
bool IsDate(const NormaliserContext& c, int i, int64_t month, int64_t day, const Neighbours& n) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    if (InWordList(kDateWordList, n.prev1)) return true;
    if (Bare(c, i).size() == 2 && Bare(c, i + 1).size() == 2 && Bare(c, i).starts_with('0')) return true;
    const auto tag = [&](int k) { return TagOf(c, k); };
    if (tag(i - 1) == "weekday" || tag(i + 2) == "weekday") return true;
    if (Exists(c, i - 1) && (tag(i - 1) == "ampm" || tag(i - 1) == "time" || n.prev1 == "o'clock") &&
        IsTimeBefore(c, i - 2, n.prev2))
        return true;
    if (tag(i - 1) == "time" && i >= 3 && (tag(i - 2) == "ampm" || n.prev2 == "o'clock") &&
        IsTimeBefore(c, i - 3, n.prev3))
        return true;
    if (IsTimeBefore(c, i + 2, n.next2) && Exists(c, i + 3) &&
        (tag(i + 3) == "ampm" || tag(i + 3) == "time" || n.next3 == "o'clock"))
        return true;
    if (IsConjunction(n.prev1) && ((Exists(c, i - 4) && IsNumberWord(c, i - 2) && Bare(c, i - 2).size() == 2 &&
                                    IsSlashNumber(c, i - 3) && IsSlashNumber(c, i - 4)) ||
                                   (n.prev2 == " " && n.prev3 == " " && IsSlashNumber(c, i - 4))))
        return true;
    if (DateAfter(c, i, n)) return true;
    for (const std::string& key : {EventKeyBefore(c, i, n), EventKeyAfter(c, i, n)}) {
        if (!key.empty() && key != "#morning#" && key != "#week#") return true;
    }
    return false;
}

SlashReading ChooseReading(std::string_view a, std::string& d, int64_t numerator, int64_t denominator) {
    if (denominator >= 32 && denominator <= 74)
        return denominator == 32 || denominator == 64 ? SlashReading::kFraction : SlashReading::kSlash;
    if (numerator > 12 && !(denominator == 16 && (numerator == 13 || numerator == 15)))
        return numerator == denominator - 1 ? SlashReading::kComma : SlashReading::kSlash;
    if (denominator >= 75 && denominator <= 99) return SlashReading::kComma;
    if (denominator == 100 || denominator == 1000) return SlashReading::kFraction;
    if (denominator > 100) return SlashReading::kSlash;
    if (d.size() > 1 && d.starts_with('0')) {
        if (numerator >= 1 && numerator <= 12 && denominator >= 1) return SlashReading::kDateCandidate;
        d = "oh " + d.substr(1);
        return SlashReading::kComma;
    }
    if (denominator >= 17) return SlashReading::kDateCandidate;
    const std::string key = std::string(a) + "/" + d;
    if (!InWordList(kFractionList, key)) return SlashReading::kDateCandidate;
    return SlashReading::kFractionOrDate;
}

// The denominator as an ordinal: 4 fourth, 16 sixteenth, 64 60 fourth, 100 hundredths.
std::string DenominatorWord(std::string_view d, int64_t denominator, bool singular) {
    std::string w;
    if ((d.size() == 1 || (d.size() == 2 && d[0] == '1')) && denominator >= 1 && denominator <= 19) {
        w = kOrdinalDenominatorTable[denominator];
    } else if (d.size() == 2 && IsDigit(d[0]) && IsDigit(d[1])) {
        w = std::string(1, d[0]) + "0 " + kOrdinalUnitTable[d[1] - '0'];
    } else if (denominator == 100) {
        w = "hundredths";
    } else if (denominator == 1000) {
        w = "thousandths";
    } else {
        // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
        SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
        w = "/" + std::string(d);
        SV_GCC_FALSE_POSITIVE_END
    }
    w = TrimTrailingSpaces(w);
    if (!singular && d.size() <= 2) w += 's';
    return w;
}

// Three numbers may still be a date and are judged like a pair.
constexpr int kSlashChainMembers = 4;

bool IsMonthAndDay(int64_t month, int64_t day) { return month >= 1 && month <= 12 && day >= 1 && day <= 31; }

// Two pairs joined by a dash (1/5-1/9) are a range of dates when both are a month and a day, the
// second date comes later, and as fractions they would not ascend (a range of fractions, as in
// 1/4-1/2 cup, does).
bool IsDateRange(const NormaliserContext& c, int i) {
    if (!Exists(c, i + 3) || DelimiterOf(c, i + 1) != "-" || !IsSlashNumber(c, i + 2) || !IsNumberWord(c, i + 3) ||
        DelimiterOf(c, i + 3) == "/" || Bare(c, i + 1).size() > 2 || Bare(c, i + 2).size() > 2)
        return false;
    const int64_t m1 = LeadingValue(Bare(c, i)), d1 = LeadingValue(Bare(c, i + 1));
    const int64_t m2 = LeadingValue(Bare(c, i + 2)), d2 = LeadingValue(Bare(c, i + 3));
    if (!IsMonthAndDay(m1, d1) || !IsMonthAndDay(m2, d2) || m1 * 100 + d1 >= m2 * 100 + d2) return false;
    return m1 * d2 >= m2 * d1;
}

// Month name and day ordinal of the pair k/k+1; the day word is consumed.
std::string DateOf(NormaliserContext& c, int k) {
    const std::string month = kMonthNameTable[LeadingValue(Bare(c, k))];
    MakeDayOrdinal(c, k + 1);
    std::string date = month + " " + c.words.text[k + 1];
    c.words.text[k + 1].clear();
    c.words.delimiter[k + 1].clear();
    return date;
}

}  // namespace

bool InLongSlashChain(const NormaliserContext& c, int i) {
    int first = i;
    while (IsSlashNumber(c, first - 1)) --first;
    int members = 1;
    for (int k = first; IsSlashNumber(c, k) && IsNumberWord(c, k + 1); ++k) ++members;
    return members >= kSlashChainMembers;
}

void ReadSlashNumber(NormaliserContext& c, int i, std::string& status) {
    const int last = c.wordCount;
    if (!Exists(c, i + 1)) return;
    std::string a(Bare(c, i));
    std::string d(Bare(c, i + 1));
    int64_t numerator = LeadingValue(a);
    const int64_t denominator = LeadingValue(d);
    const std::string& nextTrailing = c.words.trailing[i + 1];
    const std::string_view statusBody = std::string_view(status).substr(
        0, status.size() >= nextTrailing.size() ? status.size() - nextTrailing.size() : 0);
    const bool percent = statusBody.ends_with('%');
    if (InLongSlashChain(c, i)) {
        status = c.words.text[i] + " slash " + std::string(Bare(c, i + 1)) + nextTrailing;
        return;
    }

    bool mixed = false;
    const size_t dash = c.words.text[i].find('-');
    if (dash != std::string::npos) {
        a = a.size() > dash ? a.substr(dash + 1) : std::string();
        numerator = LeadingValue(a);
        ReplaceAll(c.words.text[i], "-", " and ");
        mixed = true;
    }

    if (i + 2 <= last && c.words.delimiter[i] == "/" && c.words.delimiter[i + 1] == "/" &&
        c.words.isNumber[i + 2] && Bare(c, i + 2).size() == 2 && c.words.delimiter[i + 2] != "/") {
        c.replacementText = c.words.text[i] + ", " + c.words.text[i + 1] + ", " + std::string(Bare(c, i + 2)) +
                            c.words.trailing[i + 2];
        c.words.text[i + 1].clear();
        c.words.isNumber[i + 1] = 0;
        c.words.delimiter[i + 1].clear();
        c.words.text[i + 2].clear();
        c.words.isNumber[i + 2] = 0;
        status = "DATEFLAG";
        return;
    }

    if (!mixed && IsDateRange(c, i)) {
        c.replacementText = DateOf(c, i) + RangeWord(c, i) + " " + DateOf(c, i + 2);
        c.words.text[i + 2].clear();
        c.words.isNumber[i + 2] = 0;
        c.words.delimiter[i + 2].clear();
        status = "DATEFLAG";
        return;
    }
    const Neighbours n(c, i);
    SlashReading reading = ChooseReading(a, d, numerator, denominator);
    if (reading == SlashReading::kFractionOrDate) reading = JudgeFractionOrDate(c, i, mixed, percent, n);
    if (reading == SlashReading::kDateCandidate)
        reading = IsDate(c, i, numerator, denominator, n) ? SlashReading::kDate : SlashReading::kComma;

    switch (reading) {
        case SlashReading::kDate:
            c.replacementText = std::string(kMonthNameTable[numerator]) + " ";
            MakeDayOrdinal(c, (i + 1));
            c.replacementText += c.words.text[i + 1];
            c.words.text[i + 1].clear();
            c.words.delimiter[i + 1].clear();
            status = "DATEFLAG";
            return;
        case SlashReading::kComma:
            if (d.size() > 1 && d.starts_with('0')) d = "oh " + d.substr(1);
            d = ", " + d + nextTrailing;
            break;
        case SlashReading::kSlash:
            d = "slash " + d + nextTrailing;
            break;
        default: {
            const bool singular = mixed ? numerator == 1 : c.words.text[i] == "1";
            d = DenominatorWord(d, denominator, singular) + nextTrailing;
            // A whole number before the fraction (2 1/2); not the first member of a range (1/4-1/2).
            if (IsNumberWord(c, i - 1) && !mixed && DelimiterOf(c, i - 1).empty())
                c.words.text[i] = "and " + c.words.text[i];
            break;
        }
    }
    status = d == c.words.text[i + 1] ? c.words.text[i] + "/" + c.words.text[i + 1] : c.words.text[i] + " " + d;
}

void ReadNumericDate(NormaliserContext& c, int i, uint16_t& handled) {
    if (!Exists(c, i) || !Exists(c, i + 2)) return;
    // Year first, as 2023-11-14 is written: a year of four digits, then the month and the day.
    const bool yearFirst = c.words.text[i].size() == 4 && AllDigits(c.words.text[i]);
    const std::string& third = c.words.text[i + 2];
    std::string year = yearFirst ? c.words.text[i] : third.substr(0, 1);
    for (size_t k = 1; !yearFirst && k < third.size() && IsDigit(third[k]); ++k) year += third[k];
    const std::string& monthText = c.words.text[yearFirst ? i + 1 : i];
    const std::string dayText(yearFirst ? Bare(c, i + 2) : std::string_view(c.words.text[i + 1]));
    const int64_t month = LeadingValue(monthText);
    const int64_t day = LeadingValue(dayText);
    if (monthText.size() > 2 || dayText.size() > 2) return;
    if (year.size() != 1 && year.size() != 2 && year.size() != 4) return;
    if (month < 1 || month > 12 || day < 1 || day > 31) return;
    // Two-digit years fall in 1950-2049.
    std::string century;
    // GCC 12 false positive: assigning the literal reads no byte of the empty string it replaces.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wmaybe-uninitialized")
    if (year.size() == 2) century = LeadingValue(year) < 50 ? "20" : "19";
    SV_GCC_FALSE_POSITIVE_END
    const std::string trailing = c.words.trailing[i + 2];
    c.replacementText = std::string(kMonthNameTable[month]) + " ";
    if (yearFirst) c.words.text[i + 1] = dayText;
    MakeDayOrdinal(c, (i + 1));
    c.replacementText += c.words.text[i + 1] + ", " + century + year + trailing + (trailing.empty() ? "" : " ");
    c.words.text[i + 1].clear();
    c.words.text[i + 2].clear();
    c.words.delimiter[i].clear();
    c.words.delimiter[i + 1].clear();
    handled = 1;
}
