// A dash between two numbers or number-like words read as a range: 5-10 years reads 5 to 10,
// and after "between" 5 and 10. Plain numbers and years, numbers with units or marks
// (percentages, money, decades, times, ordinals), and pairs known by their class tags (letters,
// Roman numerals, months, weekdays, times of day).
#include "engine/preproc/readers/ranges.h"

#include <string>
#include <string_view>

#include "engine/preproc/readers/word_views.h"
#include "engine/preproc/rules/part_of_speech_lists.h"
#include "platform/gcc_false_positive.h"

using namespace word_views;

namespace {

// These words end in s without being plural nouns, so DetectNumberRange does not take them as a
// counted noun after the pair: "5-10 was" fails the plural test that "5-10 years" passes.
constexpr const char kNonPluralSList[] =
    "#his#its#us#has#is#was#does#as#goes#themselves#yourselves#unless#whereas#across#address#compress#"
    "recess#skis#says#";
// None of these plurals ends in s, so the ending test in DetectNumberRange would miss them ("5-10
// people").
constexpr const char kIrregularPluralList[] =
    "#people#children#men#women#feet#teeth#mice#geese#cacti#stimuli#criteria#data#bacteria#phenomena#"
    "deer#fish#sheep#";
// ReadRangeWithUnits strips at most one of these from each dollar amount, the first in this order
// that matches.
constexpr const char* kNumberSuffixes[] = {"+", "K", "k", "M", "m", "million", "billion", "'", "#"};

constexpr std::string_view kMemberMarks = ".,;:?!";

// The second member: the word after a dash word, else the next word.
int SecondMember(const NormaliserContext& c, int i) { return TextOf(c, i + 1) == "-" ? i + 2 : i + 1; }

// A tag as the tag sets see it: every "measure" tag counts as "measure".
std::string_view RangeTag(const NormaliserContext& c, int k) {
    // The tag sets are matched by equality, so every variant has to be folded into one name here
    // first.
    const std::string_view tag = TagOf(c, k);
    return tag.starts_with("measure") ? std::string_view("measure") : tag;
}

bool IsNumeral(std::string_view s) {
    if (s.empty()) return false;
    for (char ch : s) {
        if (!IsDigit(ch) && ch != '.' && ch != ',') return false;
    }
    return true;
}

// Compares two numerals of digits, "." and ",", commas read through: -1, 0 or 1.
int CompareNumerals(std::string_view x, std::string_view y) {
    // Works on digit strings rather than on integers, so a numeral of any length compares without
    // overflow. Each side is reduced to whole digits without leading zeros and fraction digits
    // without trailing zeros, which makes 5.50 equal to 5.5.
    const auto split = [](std::string_view s, std::string& whole, std::string& fraction) {
        const size_t point = s.find('.');
        for (char ch : s.substr(0, point)) {
            // Dropping leading zeros is what lets length stand for size below; "007" becomes "7"
            // and "0" becomes an empty string.
            if (IsDigit(ch) && !(whole.empty() && ch == '0')) whole += ch;
        }
        if (point != std::string_view::npos) {
            for (char ch : s.substr(point + 1)) {
                if (IsDigit(ch)) fraction += ch;
            }
        }
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    };
    std::string xw, xf, yw, yf;
    split(x, xw, xf);
    split(y, yw, yf);
    // With no leading zeros the longer whole part is the larger: 1,000 against 999 is four digits
    // against three. At equal length, character order is numeric order.
    if (xw.size() != yw.size()) return xw.size() < yw.size() ? -1 : 1;
    if (xw != yw) return xw < yw ? -1 : 1;
    // Fractions compare from the left, so their length does not matter: 5.25 is below 5.3 because
    // '2' is below '3'.
    if (xf != yf) return xf < yf ? -1 : 1;
    return 0;
}

void EmptyDashWord(NormaliserContext& c, int i) {
    // When the dash is only a delimiter between the members, there is no word to consume and
    // nothing happens.
    if (TextOf(c, i + 1) == "-") ConsumeWord(c, i + 1);
}

// Accepts the pair: the dash word goes and the range word follows the first member.
void AcceptRange(NormaliserContext& c, int i, uint16_t& handled) {
    handled = 1;
    EmptyDashWord(c, i);
    c.replacementText += RangeWord(c, i);
}

// Two short whole numbers that no test above made a range: a score, a vote or opening hours,
// read with "to" whichever is larger (won 5-3, voted 7-2, open 9-5, Rooms 101-105). A member with
// a leading zero or more than three digits, or a third number joined on, is some other code.
constexpr size_t kScoreDigits = 3;
bool IsPlainScoreMember(std::string_view s) {
    // A lone "0" passes, since a score can be nil, but "05" does not; "105" passes and "1000" is
    // too long.
    return !s.empty() && s.size() <= kScoreDigits && AllDigits(s) && !(s.size() > 1 && s[0] == '0');
}

bool IsScorePair(const NormaliserContext& c, int i, int j, std::string_view b) {
    // The tag test keeps a year pair that was refused for its order from coming back as a score.
    if (!IsPlainScoreMember(c.words.text[i]) || !IsPlainScoreMember(b) || TagOf(c, i) == "year") return false;
    const std::string_view before = DelimiterOf(c, i - 1);
    const std::string_view after = DelimiterOf(c, j);
    if (before == "-" || before == "/" || before == "." || after == "-" || after == "/") return false;
    // A number directly before the pair, with no delimiter or trailing mark between, makes it the
    // third number of a group; with a comma after that number the pair may still be a score.
    return !(IsNumberWord(c, i - 1) && before.empty() && c.words.trailing[i - 1].empty());
}

}  // namespace

std::string RangeWord(const NormaliserContext& c, int i) {
    // Word indexes start at 1, so the search stops there even when fewer than four words precede.
    for (int k = i - 1; k >= i - 4 && k >= 1; --k) {
        if (TextOf(c, k).starts_with("betw")) return " and";
    }
    return " to";
}

void DetectNumberRange(NormaliserContext& c, int i, uint16_t& handled) {
    const int j = SecondMember(c, i);
    if (!Exists(c, i) || !Exists(c, j)) return;
    const int last = c.wordCount;
    std::string a = c.words.text[i];
    std::string b(StripTrailingMarks(c.words.text[j], kMemberMarks));
    const std::string_view bTag = RangeTag(c, j);
    const std::string next = std::string(TextOf(c, j + 1));
    const std::string_view nextTag = RangeTag(c, j + 1);
    const int64_t x = LeadingValue(a);
    const int64_t y = LeadingValue(b);

    // kRange is accepted whatever the order of the values, kCheck only if they ascend, and
    // kNotRange may still pass as a score.
    enum class Verdict { kRange, kNotRange, kCheck };
    const auto judge = [&]() -> Verdict {
        if (TagOf(c, i) == "year") {
            if (bTag == "year") return x < y ? Verdict::kRange : Verdict::kNotRange;
            // A shortened second year is compared with as many final digits of the first: 1990-95
            // compares 90 with 95 and is a range, 2003-5 compares 3 with 5, while 1998-02 compares
            // 98 with 2 and is refused.
            if ((b.size() == 2 || b.size() == 1) && a.size() >= b.size()) {
                const int64_t tail = LeadingValue(std::string_view(a).substr(a.size() - b.size()));
                return tail < y ? Verdict::kRange : Verdict::kNotRange;
            }
        }
        // The word before the pair counts only if it is tagged and word i + 2 is not a number.
        // "March 5-10" then needs only ascending days.
        if (i >= 2 && !TagOf(c, i - 1).empty() && !(i + 2 <= last && IsNumberWord(c, i + 2))) {
            const std::string_view before = RangeTag(c, i - 1);
            if (before == "month" && TagOf(c, i) == "day" && TagOf(c, j) == "day") return Verdict::kCheck;
            if (IsOneOf(before, {"prerange", "range", "measure"})) return Verdict::kCheck;
        }
        if (i + 2 <= last && !nextTag.empty()) {
            // Years before Christ run downwards, so 500-300 BC is a range although 500 is larger.
            // Ascending pairs are also taken when both values are below 2100; equal values are
            // not.
            const bool bc =
                (next.starts_with('b') || next.starts_with('B')) && (x > y || (x < y && x < 2100 && y < 2100));
            if (nextTag == "ampm") {
                // Only ascending clock hours are settled here: 9-11 am is a range, while 9-5 pm
                // falls through to the later tests and cannot become a score, because undecided
                // excludes this tag.
                if (x < y && x >= 1 && x <= 12 && y >= 1 && y <= 12) return Verdict::kRange;
                if (x >= y && bc) return Verdict::kRange;
            } else if (nextTag == "bcad") {
                if (bc) return Verdict::kRange;
            } else if (IsOneOf(nextTag, {"numod", "premod", "ppmod", "measure", "pstrange", "range", "month"})) {
                return Verdict::kCheck;
            }
        }
        if (b.ends_with('\'') || b.ends_with('"')) {
            const char mark = b.back();
            // The first member may carry the same mark or none (5'-10', 5-10'). In 5'-10" the
            // marks differ, so this test does not treat the pair as a range.
            if (a.ends_with(mark) || !(a.ends_with('\'') || a.ends_with('"'))) return Verdict::kCheck;
        }
        // A short number and a slash before the pair suggest a date. In 3/5-3/7 the members are 5
        // and 3, a day and a month, so their order says nothing and the pair is accepted without
        // comparing them.
        if (Exists(c, i - 1) && i + 1 <= last && IsNumberWord(c, i - 1) && c.words.delimiter[i - 1] == "/" &&
            c.words.text[i - 1].size() <= 2) {
            if (DelimiterOf(c, j) != "/") return Verdict::kRange;
            if (i + 2 <= last && IsNumberWord(c, j + 1) && c.words.text[j].size() <= 2 && next.size() <= 2)
                return Verdict::kRange;
        }
        const std::string_view noun = StripTrailingMarks(next, kMemberMarks);
        if ((noun.ends_with('s') && !InWordList(kNonPluralSList, noun)) || InWordList(kIrregularPluralList, noun))
            return Verdict::kCheck;
        return Verdict::kNotRange;
    };

    Verdict v = judge();
    // A pair the tests leave undecided may be a score; one they judged (10-5 years) is not, but a
    // unit they saw in a function word is none (lost 98-95 in overtime).
    const bool functionWordNext = InPartOfSpeechLists(LowerCased(StripTrailingMarks(next, kMemberMarks)));
    // This must be worked out before v is overwritten below, because a failed kCheck also ends as
    // kNotRange. For 10-5 years, v is kCheck and "years" is no function word, so the score test is
    // never reached.
    const bool undecided = (v == Verdict::kNotRange || (v == Verdict::kCheck && functionWordNext)) &&
                           nextTag != "bcad" && nextTag != "ampm";
    if (v == Verdict::kCheck) {
        v = Verdict::kNotRange;
        // A first member tagged roman needs a second one tagged roman too, even if the values
        // ascend.
        if (x < y && (TagOf(c, i) != "roman" || TagOf(c, j) == "roman")) v = Verdict::kRange;
    }
    if (v != Verdict::kRange && !(undecided && IsScorePair(c, i, j, b))) return;
    // Unlike AcceptRange, this leaves replacementText alone, because the caller appends the range
    // word; doing both would say it twice.
    handled = 1;
    EmptyDashWord(c, i);
}

void ReadRangeWithUnits(NormaliserContext& c, int i, uint16_t& handled) {
    const int j = SecondMember(c, i);
    if (!Exists(c, i) || !Exists(c, j)) return;
    // a and b are views into the stored words, while x and y are copies, so units can be stripped
    // without changing the text. Every refusal in this method comes before its first change to c
    // or handled.
    const std::string_view a = c.words.text[i];
    const std::string_view b = StripTrailingMarks(c.words.text[j], ".,;:!?)]");
    std::string x, y, hoursA, hoursB, kind;
    bool times = false;
    const auto monthYearPair = [&] {
        // Matches pairs such as May 1990-June 1995, where i is the first year and j the second
        // month. They are accepted without comparing the years.
        return Exists(c, i - 1) && i + 2 <= c.wordCount && TagOf(c, i - 1) == "month" && TagOf(c, i) == "year" &&
               TagOf(c, j) == "month" && TagOf(c, j + 1) == "year";
    };

    bool matched = true;
    if (a.ends_with('%')) {
        if (!b.ends_with('%')) return;
        x = a.substr(0, a.size() - 1);
        y = b.substr(0, b.size() - 1);
    } else if (a.ends_with("'s")) {
        // This branch has to precede the plain s test: "1980's" also ends in s, and removing just
        // that letter would leave an apostrophe that IsNumeral rejects.
        if (!b.ends_with("'s")) return;
        x = a.substr(0, a.size() - 2);
        y = b.substr(0, b.size() - 2);
        kind = "year";
    } else if (a.ends_with('s')) {
        if (!b.ends_with('s')) return;
        x = a.substr(0, a.size() - 1);
        y = b.substr(0, b.size() - 1);
        kind = "year";
    } else if (!a.empty() && IsDigit(a.back()) && b.ends_with('%')) {
        x = a;
        y = b.substr(0, b.size() - 1);
    } else if (!a.empty() && IsDigit(a.back()) && b.ends_with('s')) {
        // The first member may leave the ending to the second, as in 1980-90s, which gives x
        // "1980" and y "90".
        x = a;
        kind = "year";
        y = b.substr(0, b.size() - (b.ends_with("'s") ? 2 : 1));
    } else if (!a.empty() && IsDigit(a.back()) && monthYearPair()) {
        AcceptRange(c, i, handled);
        return;
    } else {
        matched = false;
    }

    if (!matched) {
        if (a.starts_with('$') || a.starts_with('#')) {
            kind = std::string(1, a[0]);
            x = a.substr(1);
            // The second sign is optional, so $5-10 and $5-$10 give the same x and y.
            y = b.starts_with(a[0]) ? b.substr(1) : b;
        } else if (TagOf(c, i) == "ordnl" && TagOf(c, j) == "ordnl") {
            AcceptRange(c, i, handled);
            return;
        } else {
            const size_t p = a.find(':');
            const size_t q = b.find(':');
            if (p == std::string_view::npos && q == std::string_view::npos) return;
            const auto split = [](std::string_view s, size_t colon, std::string& number, std::string& hours,
                                  const char* far) {
                const size_t at = colon == std::string_view::npos ? s.size() : colon;
                // A time loses its colon, so 9:30 gives number "930" and hours "9"; the number
                // then serves only the IsNumeral test. The min is needed because without a colon
                // at + 1 lies past the end, where substr would throw.
                number = std::string(s.substr(0, at)) + std::string(s.substr(std::min(s.size(), at + 1)));
                hours = at + 1 > 5 ? std::string(far) : std::string(s.substr(0, at));
            };
            split(a, p, x, hoursA, "9999");
            split(b, q, y, hoursB, "0");
            times = true;
        }
    }

    if (kind == "$") {
        for (std::string* s : {&x, &y}) {
            for (const char* suffix : kNumberSuffixes) {
                const std::string_view sv(suffix);
                // The strict size test leaves at least one character. Only one suffix goes, so
                // "5M+" becomes "5M" and is then refused as no numeral.
                if (s->size() > sv.size() && s->ends_with(sv)) {
                    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
                    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
                    s->resize(s->size() - sv.size());
                    SV_GCC_FALSE_POSITIVE_END
                    break;
                }
            }
        }
    }
    // The branches above look only at endings and signs, so ordinary words get this far:
    // "cats-dogs" arrives as "cat" and "dog" and stops here.
    if (!IsNumeral(x) || !IsNumeral(y)) return;
    // Cuts a full year to its decade so that 1980-90s compares 80 with 90 instead of 1980 with 90.
    if (kind == "year" && y.size() == 2 && x.size() > 2) x = x.substr(x.size() - 2);
    if (times) {
        // Only hours are compared, and equal ones pass, so 9:00-9:30 is a range; 11:00-1:00 is
        // refused because 1 is below 11.
        if (LeadingValue(hoursB) < LeadingValue(hoursA)) return;
    } else if (CompareNumerals(y, x) <= 0) {
        return;
    }
    AcceptRange(c, i, handled);
    if (kind != "$" && kind != "#") return;
    const char sign = kind[0];
    // The second member takes the sign, and the currency it stands for (5 to 10 pounds).
    int member = 0;
    // Without a dash word the second member is i + 1. With one, AcceptRange has just emptied i +
    // 1, so the member is i + 2. A member that already has the sign is left as it is.
    if (IsNumberWord(c, i + 1) && !c.words.text[i + 1].starts_with(sign)) {
        member = i + 1;
    } else if (TextOf(c, i + 1).empty() && IsNumberWord(c, i + 2) && !c.words.text[i + 2].starts_with(sign)) {
        member = i + 2;
    }
    if (member == 0) return;
    c.words.text[member] = sign + c.words.text[member];
    if (sign == '$') c.words.currency[member] = c.words.currency[i];
}

// A word that multiplies the number before it: the class numod, or a magnitude word of the
// class number (5 million-10 million; the money reader may have put "dollars" after it).
bool IsNumberModifier(const NormaliserContext& c, int k) {
    if (TagOf(c, k) == "numod") return true;
    const std::string_view bare = Bare(c, k);
    // Only the part before the first space counts, so "million dollars" still matches as
    // "million".
    const std::string word = LowerCased(bare.substr(0, bare.find(' ')));
    return TagOf(c, k) == "number" && IsOneOf(word, {"hundred", "thousand", "million", "billion", "trillion"});
}

void DetectTaggedRange(NormaliserContext& c, int i, uint16_t& handled) {
    const int j = SecondMember(c, i);
    if (!Exists(c, i) || !Exists(c, j)) return;
    const int last = c.wordCount;
    const std::string_view b = StripTrailingMarks(c.words.text[j], kMemberMarks);
    const std::string_view tag = TagOf(c, i);
    const std::string_view bTag = TagOf(c, j);
    const bool bIsNumber = c.words.isNumber[j] != 0;
    const bool bTime = bTag == "timenum";
    const std::string_view nextTag = TagOf(c, j + 1);
    const auto dollarDigits = [](std::string_view s) {
        if (!s.starts_with('$') || s.size() < 2) return false;
        for (char ch : s.substr(1)) {
            if (!IsDigit(ch) && ch != '.') return false;
        }
        return true;
    };

    // From here on tags and shapes decide alone; no test compares the sizes of the members.
    bool range = false;
    if (i >= 2 && i + 2 <= last) {
        // Here i is the word after the first number: in "5 million-10 million", i is the first
        // "million", j is 10 and j + 1 the second "million".
        if (IsNumberModifier(c, i) && IsNumberModifier(c, j + 1)) {
            if (IsNumberWord(c, i - 1) && bIsNumber) {
                range = true;
            } else if (c.words.text[i - 1].starts_with('$') && b.starts_with('$')) {
                // Dollar amounts must be plain digits and points; "$1,000" has a comma, so the
                // method returns without trying the remaining tests.
                if (!dollarDigits(c.words.text[i - 1]) || !dollarDigits(b)) return;
                range = true;
            }
        }
        if (!range && tag == "bcad" && nextTag == "bcad" && IsNumberWord(c, i - 1) && bIsNumber) range = true;
    }
    if (!range && i >= 2) {
        const std::string_view before = TagOf(c, i - 1);
        const std::string_view beforeText = c.words.text[i - 1];
        // For 9 am-5 pm, i is "am", the number stands before it and j is 5; the second am or pm is
        // not required.
        if (tag == "ampm" && (IsNumberWord(c, i - 1) || before == "timenum") && (bIsNumber || bTime)) range = true;
        const bool afterRangeWord = before == "prerange" || before == "range" ||
                                    (before.starts_with("measure") && beforeText.starts_with('p')) ||
                                    (before == "street" && beforeText.starts_with("pt"));
        if (!range && afterRangeWord) {
            const std::string_view a = c.words.text[i];
            const auto capital = [](std::string_view s) { return s.size() == 1 && s[0] >= 'A' && s[0] <= 'Z'; };
            const auto digit = [](std::string_view s) { return s.size() == 1 && s[0] >= '1' && s[0] <= '9'; };
            // After a word that introduces a range, single capitals (A-C), single digits from 1 to
            // 9 and Roman pairs are accepted. Without such a word they are too ambiguous to pass
            // here.
            if (capital(a) && capital(b)) range = true;
            if (digit(a) && digit(b) && (tag != "roman" || bTag == "roman")) range = true;
            if (tag == "roman" && bTag == "roman") range = true;
        }
    }
    // Two months or two weekdays need no word before them, so this also works when the pair opens
    // the text.
    if (!range && i < last && ((tag == "month" && bTag == "month") || (tag == "weekday" && bTag == "weekday")))
        range = true;
    if (range) AcceptRange(c, i, handled);
}
