// Rewriting of a mail header's "Date:" line: the layout is chosen by its first two separators, a
// numeric date becomes month name, day ordinal and year, and a textual date has its zone, offset
// and comment removed or named, its weekday and month abbreviations written out and "at" put
// before its time.
#include "engine/preproc/readers/date_header.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "engine/preproc/readers/mail_header.h"
#include "engine/preproc/string_helpers.h"

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"};
constexpr std::array<std::string_view, 12> kMonthAbbreviations = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                                    "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<std::string_view, 7> kWeekdayNames = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                                           "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 7> kWeekdayAbbreviations = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

struct ZoneName {
    std::string_view zone;
    std::string_view spoken;
};
constexpr std::array<ZoneName, 4> kDaylightZones = {{{"EDT", "Eastern Daylight Time"},
                                                     {"CDT", "Central Daylight Time"},
                                                     {"MDT", "Mountain Daylight Time"},
                                                     {"PDT", "Pacific Daylight Time"}}};
constexpr std::array<ZoneName, 4> kStandardZones = {{{"EST", "Eastern Standard Time"},
                                                     {"CST", "Central Standard Time"},
                                                     {"MST", "Mountain Standard Time"},
                                                     {"PST", "Pacific Standard Time"}}};

// Numeric dates are bounded by this length, the weekday and month steps of a textual one by the
// second.
constexpr size_t kMaxNumericDateLine = 225;
constexpr size_t kMaxTextualDateLine = 238;
// The time is looked for from this index on, past the "Date:" keyword.
constexpr size_t kTimeSearchStart = 16;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// The value of the leading digits of text, 0 when there are none (at most nine digits are read).
int LeadingNumber(std::string_view text) {
    int value = 0;
    for (size_t i = 0; i < text.size() && i < 9 && IsDigit(text[i]); ++i) value = value * 10 + (text[i] - '0');
    return value;
}

size_t DigitRun(std::string_view text, size_t from) {
    size_t n = 0;
    while (from + n < text.size() && IsDigit(text[from + n])) ++n;
    return n;
}

// A two-digit year with its century: 00 to 49 are this century, 50 to 99 the last.
std::string CenturyOf(std::string_view twoDigits) { return LeadingNumber(twoDigits) < 50 ? "20" : "19"; }

// The line without its final line feed, and whether it had one.
struct LineBody {
    std::string text;
    bool lineFeed = false;
};

LineBody SplitLineFeed(const std::string& line) {
    LineBody body{line, false};
    if (!body.text.empty() && body.text.back() == '\n') {
        body.text.pop_back();
        body.lineFeed = true;
    }
    return body;
}

std::string Joined(const LineBody& body) { return body.lineFeed ? body.text + "\n" : body.text; }

// The text after a numeric date: " at " before a time, else the rest as it stands (so that a line
// without a time gets no dangling "at").
std::string TimeAfterDate(std::string_view rest) {
    const size_t first = rest.find_first_not_of(" \t");
    if (first != std::string_view::npos && IsDigit(rest[first])) return " at " + std::string(rest.substr(first));
    return std::string(rest);
}

void SpeakDayHalves(std::string& line) {
    ReplaceAll(line, "PM", "p.m.");
    ReplaceAll(line, "AM", "a.m.");
}

// --- the textual layout ---

// A time zone name: "Z", "UTC", or two to five capitals ending in T (GMT, EST, CEST, NZDT),
// other than a month or weekday abbreviation and "AT".
bool IsZoneWord(std::string_view word) {
    if (word == "Z" || word == "UTC") return true;
    if (word.size() < 2 || word.size() > 5 || word.back() != 'T' || word == "AT") return false;
    for (char c : word)
        if (!IsUpperLetter(c)) return false;
    for (std::string_view m : kMonthAbbreviations)
        if (word == m) return false;
    for (std::string_view d : kWeekdayAbbreviations)
        if (word == d) return false;
    return true;
}

bool IsBracketedComment(std::string_view word) {
    return word.size() >= 2 && (word.front() == '(' || word.front() == '[') && (word.back() == ')' || word.back() == ']');
}

// A numeric zone offset whose sign is at `at` in the upper-cased line: a blank, the sign ("+"
// there, or a "-" that the original line had and the first step turned into a blank) and four
// digits that end the word. length receives the characters from the sign to the end.
bool IsOffsetAt(std::string_view text, std::string_view original, size_t at, size_t& length) {
    if (at == 0 || at >= text.size() || at >= original.size() || text[at - 1] != ' ' || original[at - 1] == '-')
        return false;
    if (text[at] != '+' && !(text[at] == ' ' && original[at] == '-')) return false;
    if (DigitRun(text, at + 1) != 4) return false;
    const size_t end = at + 5;
    if (end < text.size() && text[end] != ' ') return false;
    length = end - at;
    return true;
}

// A bracketed comment at the end of the line goes, with the blanks before it.
void DropTrailingComment(std::string& text) {
    const size_t n = text.size();
    if (n < 3 || (text[n - 1] != ')' && text[n - 1] != ']') || text[n - 3] == ':') return;
    const size_t open = text.find_last_of("([", n - 2);
    if (open == std::string::npos) return;
    text = TrimTrailingSpaces(std::string_view(text).substr(0, open));
}

// The last word goes when it is a zone name, a bracketed comment or a numeric offset.
void DropTrailingZone(std::string& text, std::string_view original) {
    size_t blank = text.rfind(' ');
    if (blank == std::string::npos) return;
    const std::string_view word = std::string_view(text).substr(blank + 1);
    size_t length = 0;
    if (IsOffsetAt(text, original, blank, length)) {
        --blank;  // a "-" sign that became a blank, and the blank before it
    } else if (!IsZoneWord(word) && !IsBracketedComment(word) && !IsOffsetAt(text, original, blank + 1, length)) {
        return;
    }
    text = TrimTrailingSpaces(std::string_view(text).substr(0, blank));
}

// A numeric offset left inside the line goes with the blank before it.
void DropZoneOffset(std::string& text, std::string_view original) {
    for (size_t at = 1; at < text.size(); ++at) {
        size_t length = 0;
        if (IsOffsetAt(text, original, at, length)) {
            text.erase(at - 1, length + 1);
            return;
        }
    }
}

void NameZones(std::string& text) {
    if (FindSubstring(text, "DT")) {
        for (const ZoneName& z : kDaylightZones) ReplaceAll(text, z.zone, z.spoken);
        ReplaceAll(text, "DT", "-D-T");
    }
    if (FindSubstring(text, "ST")) {
        for (const ZoneName& z : kStandardZones) ReplaceAll(text, z.zone, z.spoken);
        ReplaceAll(text, "ST", "-S-T");
    }
    ReplaceAll(text, "GMT", "Greenwich Mean Time");
}

void NameWeekdays(std::string& text) {
    for (size_t d = 0; d < kWeekdayAbbreviations.size(); ++d) {
        const size_t at = text.find(kWeekdayAbbreviations[d]);
        if (at == std::string::npos) continue;
        size_t rest = text.find_first_of(" ,", at);
        if (rest == std::string::npos) rest = at + 3;
        text = TrimTrailingSpaces(text.substr(0, at) + std::string(kWeekdayNames[d]) + "," + text.substr(rest));
    }
    ReplaceAll(text, ",,", ",");
}

void NameMonths(std::string& text) {
    for (size_t m = 0; m < kMonthAbbreviations.size(); ++m) {
        const size_t at = text.find(kMonthAbbreviations[m]);
        if (at == std::string::npos || at == 0 || text[at - 1] != ' ') continue;
        size_t dayStart = at;
        if (at >= 3 && text[at - 3] == ' ') {
            dayStart = at - 2;
        } else if (at >= 4 && text[at - 4] == ' ') {
            dayStart = at - 3;
        }
        std::string day = dayStart < at ? text.substr(dayStart, at - 1 - dayStart) : std::string();
        const size_t blank = text.find(' ', at);
        const size_t next = blank == std::string::npos ? text.size() : blank + 1;
        std::string result = text.substr(0, dayStart) + std::string(kMonthNames[m]);
        if (LeadingNumber(day) != 0) {
            AppendDayOrdinalSuffix(day);
            result += " " + day;
        }
        result += ", ";
        // A two-digit year gets its century.
        const size_t yearEnd = text.find(' ', next);
        const std::string_view year = std::string_view(text).substr(next, (yearEnd == std::string::npos ? text.size() : yearEnd) - next);
        if (year.size() == 2 && DigitRun(year, 0) == 2) result += CenturyOf(year);
        text = result + text.substr(next);
    }
    ReplaceAll(text, "  ", " ");
}

// "at" before the first time after the keyword and the date; seconds are dropped.
void MarkTime(std::string& text) {
    if (text.size() <= kTimeSearchStart) return;
    const size_t colon = text.find(':', kTimeSearchStart);
    if (colon == std::string::npos) return;
    size_t hour = colon;
    while (hour > 0 && colon - hour < 2 && IsDigit(text[hour - 1])) --hour;
    if (hour == colon || colon + 1 >= text.size() || !IsDigit(text[colon + 1])) return;
    const bool seconds = colon + 3 < text.size() && text[colon + 3] == ':';
    std::string before = text.substr(0, hour);
    if (!before.empty() && before.back() != ' ') before += ' ';
    std::string result = before + "at " + text.substr(hour, colon + 3 - hour);
    if (seconds) {
        if (colon + 6 < text.size()) result += text.substr(colon + 6);
    } else if (colon + 3 < text.size()) {
        result += text.substr(colon + 3);
    }
    text = TrimTrailingSpaces(result);
}

void RewriteTextualDate(std::string& line) {
    const std::string original = line;
    LineBody body = SplitLineFeed(line);
    ReplaceEach(body.text, "-", " ");
    body.text = UpperCased(body.text);
    DropTrailingComment(body.text);
    DropTrailingZone(body.text, original);
    DropZoneOffset(body.text, original);
    NameZones(body.text);
    if (Joined(body).size() <= kMaxTextualDateLine) {
        NameWeekdays(body.text);
        NameMonths(body.text);
    }
    MarkTime(body.text);
    ReplaceAll(body.text, "ATat", "at");
    ReplaceAll(body.text, "AT at", " at");
    ReplaceAll(body.text, "  ", " ");
    ReplaceAll(body.text, " 0", " #");
    ReplaceEach(body.text, "#", "");
    ReplaceAll(body.text, "DATE", "Date");
    line = Joined(body);
}

// The 0-based index of the first separator and of the next one after it with one or two
// characters between them, or false.
bool FindDateSeparators(std::string_view line, char separator, size_t& first, size_t& second) {
    first = line.find(separator);
    if (first == std::string_view::npos) return false;
    second = line.find(separator, first + 1);
    return second != std::string_view::npos && (second - first == 2 || second - first == 3);
}

bool IsFieldStart(char c) { return c == ' ' || c == '\t' || c == ':'; }

}  // namespace

void AppendDayOrdinalSuffix(std::string& text) {
    const int value = LeadingNumber(text);
    if (value == 0 || value > 31 || text.empty()) return;
    std::string_view suffix;
    if (text.size() == 2 && text[0] == '1') {
        suffix = "th";
    } else {
        switch (text.back()) {
        case '1': suffix = "st"; break;
        case '2': suffix = "nd"; break;
        case '3': suffix = "rd"; break;
        default: suffix = (text.back() == '0' || (text.back() >= '4' && text.back() <= '9')) ? "th" : ""; break;
        }
    }
    if (text.size() == 2 && text[0] == '0') text.erase(0, 1);
    text += suffix;
}

void RewriteShortNumericDate(NormaliserContext& context, int firstSeparator, int secondSeparator) {
    std::string& line = context.currentLine;
    if (line.size() > kMaxNumericDateLine || firstSeparator < 2 || secondSeparator <= firstSeparator) return;
    const size_t first = size_t(firstSeparator) - 1, second = size_t(secondSeparator) - 1;
    if (second >= line.size()) return;
    const size_t monthStart = (first >= 2 && line[first - 2] != ' ') ? first - 2 : first - 1;
    std::string day = line.substr(first + 1, second - first - 1);
    const int dayValue = LeadingNumber(day);
    if (dayValue < 1 || dayValue > 31) return;
    AppendDayOrdinalSuffix(day);
    // The year as it stands when it has four digits; two digits get their century.
    const size_t yearDigits = DigitRun(line, second + 1);
    if (yearDigits != 2 && yearDigits != 4) return;
    const std::string_view yearText = std::string_view(line).substr(second + 1, yearDigits);
    const std::string year = yearDigits == 4 ? std::string(yearText) : CenturyOf(yearText) + std::string(yearText);
    const int month = LeadingNumber(std::string_view(line).substr(monthStart, first - monthStart));
    if (month < 1 || month > 12) return;
    const LineBody rest = SplitLineFeed(line.substr(second + 1 + yearDigits));
    LineBody rewritten{line.substr(0, monthStart) + std::string(kMonthNames[size_t(month) - 1]) + " " + day + ", " +
                           year + TimeAfterDate(rest.text),
                       rest.lineFeed};
    rewritten.text = TrimTrailingSpaces(rewritten.text);
    line = Joined(rewritten);
    SpeakDayHalves(line);
}

void RewriteLongNumericDate(NormaliserContext& context, int firstSeparator, int secondSeparator) {
    std::string& line = context.currentLine;
    if (line.size() > kMaxNumericDateLine || firstSeparator < 5 || secondSeparator <= firstSeparator) return;
    const size_t first = size_t(firstSeparator) - 1, second = size_t(secondSeparator) - 1;
    const std::string year = line.substr(first - 4, 4);
    const int month = LeadingNumber(std::string_view(line).substr(first + 1, second - first - 1));
    if (month < 1 || month > 12) return;
    const size_t dayDigits = std::min<size_t>(DigitRun(line, second + 1), 2);
    if (dayDigits == 0) return;
    std::string day = line.substr(second + 1, dayDigits);
    AppendDayOrdinalSuffix(day);
    if (!day.empty() && day[0] == '0') day.erase(0, 1);
    const LineBody rest = SplitLineFeed(line.substr(second + 1 + dayDigits));
    LineBody rewritten{line.substr(0, first - 4) + std::string(kMonthNames[size_t(month) - 1]) + " " + day + ", " +
                           year + TimeAfterDate(rest.text),
                       rest.lineFeed};
    rewritten.text = TrimTrailingSpaces(rewritten.text);
    line = Joined(rewritten);
    SpeakDayHalves(line);
}

void RewriteDateLine(NormaliserContext& context) {
    std::string& line = context.currentLine;
    const std::string original = line;
    size_t first = 0, second = 0;
    if (line.find('/') != std::string::npos) {
        if (FindDateSeparators(line, '/', first, second)) {
            if (first >= 4 && (line.compare(first - 4, 2, "19") == 0 || line.compare(first - 4, 2, "20") == 0)) {
                context.mailSystem = MailSystem::msmail;
                RewriteLongNumericDate(context, int(first + 1), int(second + 1));
                if (line.size() >= kMailLineBuffer) line = original;
                return;
            }
            if (first >= 3 && IsFieldStart(line[first - 3])) {
                context.mailSystem = MailSystem::ccmail;
                RewriteShortNumericDate(context, int(first + 1), int(second + 1));
                if (line.size() >= kMailLineBuffer) line = original;
                return;
            }
        }
    } else if (FindDateSeparators(line, '-', first, second) && first >= 3 && IsFieldStart(line[first - 3])) {
        context.mailSystem = MailSystem::lnmail;
        RewriteShortNumericDate(context, int(first + 1), int(second + 1));
        if (line.size() >= kMailLineBuffer) line = original;
        return;
    }
    RewriteTextualDate(line);
    if (line.size() >= kMailLineBuffer) line = original;
}
