// The clean-up of a newly cut word before it is tagged. The rules run in a fixed order, each on
// the word as the earlier ones left it; some cut the word anew by rewriting the work text from
// the word on and moving the word's end, so that the next word is cut where the rule says.
#include "engine/preproc/new_word_scan.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "engine/preproc/paragraph_phases.h"
#include "engine/preproc/string_helpers.h"
#include "engine/preproc/tables/abbreviation_dictionary.h"
#include "engine/preproc/word_tagging.h"
#include "platform/gcc_false_positive.h"

namespace {

constexpr std::string_view kConsonantList = "#b#c#d#f#g#h#j#k#l#m#n#p#q#r#s#t#v#w#x#z#";
constexpr std::array<std::string_view, 19> kPrefixList = {
    "ext", "hwy", "rte", "rt", "rm", "apt", "ste", "jan", "feb", "mar",
    "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec",
};
constexpr std::string_view kDottedEndings = "#a.m#p.m#a.d#b.c#";
constexpr std::string_view kDottedTrailingMarks = ".,:;!?";
constexpr std::string_view kLeadingPlaceholder = "    ";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNonZeroDigit(char c) { return c >= '1' && c <= '9'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(char c) { return IsLower(c) || IsUpper(c); }
bool IsAlnum(char c) { return IsLetter(c) || IsDigit(c); }
bool IsMark(char c) { return (c >= '!' && c <= '.') || (c >= ':' && c <= '?'); }
bool AllDigits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The value of a number written with digits, "." and ","; 0 when there are no digits.
double NumberValue(std::string_view s) {
    double value = 0, scale = 0;
    for (char c : s) {
        if (c == ',') continue;
        if (c == '.') {
            if (scale != 0) break;
            scale = 1;
        } else if (IsDigit(c)) {
            if (scale == 0) value = value * 10 + (c - '0');
            else value += (c - '0') * (scale /= 10);
        } else {
            break;
        }
    }
    return value;
}
bool IsNumberText(std::string_view s) {
    return !s.empty() && IsDigit(s[0]) && s.find_first_not_of("0123456789.,") == std::string_view::npos;
}

// The word being scanned and where it stands in the work text.
struct ScanState {
    NormaliserContext& context;
    int w;
    size_t p;       // 1-based start of the word in the work text
    size_t span;    // characters of the work text the word's old text occupies
    size_t& end;    // the caller's end position
    std::string W;  // the word as the rules leave it
    size_t shift = 0;  // characters dropped from the front of W that still stand in the work text
    std::string lower() const { return LowerCased(W); }
    std::string& workText() { return context.workText; }
    // What follows the word in the work text.
    std::string Following() { return workText().substr(p - 1 + span); }
    // workText from the word on := r + what followed the word; the next word starts at offset
    // next of r.
    void RewriteFrom(const std::string& r, size_t next) {
        workText() = workText().substr(0, p - 1) + r + Following();
        span = r.size();
        MoveNextStart(next);
    }
    // The next word starts at offset next from the word's start.
    void MoveNextStart(size_t next) {
        end = p + next - 1;
        span = std::min(span, next);
    }
    // The word's own end, when the rule cut it shorter in place.
    void CutAt(size_t length, size_t next) {
        W.resize(length);
        MoveNextStart(next);
    }
};

std::string WithoutDottedTrailingMarks(std::string_view w, std::string& marks) {
    size_t n = w.size();
    while (n > 0 && kDottedTrailingMarks.find(w[n - 1]) != std::string_view::npos) --n;
    marks.assign(w.substr(n));
    return std::string(w.substr(0, n));
}

// Whether some dictionary row of word's initial has the key word (or, periods read as blanks,
// the key).
bool IsDictionaryKey(NormaliserContext& context, const std::string& word) {
    const std::string saved = context.currentWord;
    context.currentWord = word;
    int first = 0, last = -1;
    FindAbbreviationRange(context, first, last);
    context.currentWord = saved;
    std::string spaced = word;
    for (char& c : spaced)
        if (c == '.') c = ' ';
    for (int row = first; row <= last; ++row) {
        const std::string key = LowerCased(AbbreviationDictionary[size_t(row)].key);
        if (key == word || key == spaced) return true;
    }
    return false;
}

// The dictionary form of a piece of text, as StripWordPunctuation makes it.
std::string DictionaryForm(NormaliserContext& context, std::string_view text) {
    context.currentWord = text;
    StripWordPunctuation(context);
    return context.currentWord;
}

// Whether a dotted word in lower case is a dictionary key, its periods read as blanks.
bool IsKnownAbbreviation(NormaliserContext& context, const std::string& lowerDotted) {
    std::string word = DictionaryForm(context, lowerDotted);
    for (char& c : word)
        if (c == '.') c = ' ';
    return IsDictionaryKey(context, word);
}

enum class Outcome { kGoOn, kCutShort, kDone };

// Rule 2: initials, titles glued to names, web and mail addresses.
// The last parts of network addresses; a lower-case name that ends in anything else is a file name.
constexpr std::string_view kAddressEndingList =
    "#com#org#net#edu#gov#mil#int#io#co#uk#us#ca#de#fr#au#jp#info#biz#tv#me#";

bool IsLowerCaseFileName(std::string_view written, size_t lastPeriod) {
    if (written.find('@') != std::string_view::npos || written.starts_with("www.")) return false;
    if (!std::all_of(written.begin(), written.end(), [](char ch) { return IsLower(ch) || ch == '.'; })) return false;
    return FindSubstring(kAddressEndingList, "#" + std::string(written.substr(lastPeriod + 1)) + "#") == 0;
}

// A file name keeps its words for the text rules and spells its ending in capitals: english.dic
// reads english dot DIC.
std::string FileNameReading(std::string_view written, size_t lastPeriod) {
    return std::string(written.substr(0, lastPeriod)) + "." + UpperCased(written.substr(lastPeriod + 1));
}

Outcome ScanDottedWord(ScanState& s) {
    std::string marks;
    const std::string x = WithoutDottedTrailingMarks(s.W, marks);
    if (x.find('.') == std::string::npos || x.size() < 3) return Outcome::kGoOn;
    const size_t firstPeriod = x.find('.');
    const std::string lowerX = LowerCased(x);
    const bool knownDotted = EndsWith(lowerX, "a.m") || EndsWith(lowerX, "p.m") || EndsWith(lowerX, "a.d") ||
                             EndsWith(lowerX, "b.c") || IsKnownAbbreviation(s.context, lowerX);
    // An initial (or "*" of a file pattern) is cut off with its period; a known dotted
    // abbreviation (e.g., D.C.) stays whole.
    if (firstPeriod == 1 && !IsDigit(x[0]) && !knownDotted) {
        s.RewriteFrom(std::string(1, x[0]) + ". " + x.substr(2) + marks, 3);
        s.W = std::string(1, x[0]) + ".";
        return Outcome::kCutShort;
    }
    const std::string walked = x + ".";
    for (size_t from = 0; from < walked.size();) {
        const size_t period = walked.find('.', from);
        const std::string_view segment = std::string_view(walked).substr(from, period - from);
        if (AllDigits(segment)) break;
        if (segment.empty()) return Outcome::kGoOn;
        from = period + 1;
    }
    if (knownDotted) return Outcome::kGoOn;
    const std::string_view afterPeriod = std::string_view(x).substr(firstPeriod + 1, 2);
    if (afterPeriod == "^[" || afterPeriod == "\x1B[") return Outcome::kGoOn;
    if (firstPeriod == 0 || firstPeriod == x.size() - 1) return Outcome::kGoOn;
    const std::string_view before = std::string_view(x).substr(0, firstPeriod);
    const bool letterWord = before.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") !=
                            std::string_view::npos;
    if (!letterWord && before.find_first_of("0123456789") == std::string_view::npos) return Outcome::kGoOn;

    // The address as written; it is read in capitals.
    std::string written;
    if (s.W.find('@') != std::string::npos) {
        written = s.W;
        std::erase(written, '<');
        std::erase(written, '>');
        ReplaceEach(written, "@", " @ ");
    } else {
        if (IsDictionaryKey(s.context, LowerCased(before))) {
            // A title glued to a name: the word ends after its first period.
            s.CutAt(firstPeriod + 1, firstPeriod + 1);
            return Outcome::kCutShort;
        }
        written = s.W;
    }

    // An address: its parts joined by the word "dot".
    const size_t writtenPeriod = written.find('.');
    size_t lastAlnum = written.size();
    while (lastAlnum > 0 && !IsAlnum(written[lastAlnum - 1])) --lastAlnum;
    std::string setAside;
    if (writtenPeriod != std::string::npos && lastAlnum > writtenPeriod) {
        setAside = written.substr(lastAlnum);
        written.resize(lastAlnum);
    }
    const size_t lastPeriod = written.rfind('.');
    if (lastPeriod == std::string::npos) return Outcome::kGoOn;
    // The last part is judged as written: in capitals every part would hold a capital.
    const std::string_view lastPart = std::string_view(written).substr(lastPeriod + 1);
    // A decimal number stays, a unit glued on or not (1.5kg, 3.2M).
    if (!letterWord && !lastPart.empty() && IsDigit(lastPart[0])) return Outcome::kGoOn;
    const bool readable = letterWord ? std::any_of(lastPart.begin(), lastPart.end(), IsAlnum)
                                     : std::any_of(lastPart.begin(), lastPart.end(), IsUpper);
    if (!readable) return Outcome::kGoOn;
    std::string u = IsLowerCaseFileName(written, lastPeriod) ? FileNameReading(written, lastPeriod) : UpperCased(written);
    ReplaceEach(u, ".", " dot ");
    u += setAside;
    const size_t firstBlank = u.find(' ');
    s.RewriteFrom(u, firstBlank == std::string::npos ? u.size() : firstBlank + 1);
    s.W = u.substr(0, firstBlank);
    return Outcome::kDone;
}

// Rule 3: "*.txt" reads "star dot TXT".
bool ScanFilePattern(ScanState& s, const std::string& original) {
    if (s.W != "*.") return false;
    std::string marks;
    const std::string x = WithoutDottedTrailingMarks(original, marks);
    if (x.size() < 5 || !IsLetter(x[2]) || !IsLetter(x[3]) || !IsLetter(x[4]) || (x.size() > 5 && IsLetter(x[5])))
        return false;
    const std::string r = "star dot " + UpperCased(x.substr(2, 3)) + x.substr(5) + marks;
    // The work text from the word on holds "*. " and the rest since rule 2.
    s.span = 3 + x.size() - 2 + marks.size();
    s.RewriteFrom(r, 9);
    s.W = "star dot";
    return true;
}

// An ordinal written with thousands commas (1,000th): digits in groups of three after the first,
// then st, nd, rd or th, and perhaps trailing marks.
constexpr size_t kShortestGroupedOrdinal = 7;  // 1,000th

bool IsGroupedOrdinal(std::string_view w) {
    size_t end = w.size();
    while (end > 0 && IsMark(w[end - 1])) --end;
    if (end < kShortestGroupedOrdinal) return false;
    const std::string_view suffix = w.substr(end - 2, 2);
    if (suffix != "st" && suffix != "nd" && suffix != "rd" && suffix != "th") return false;
    const std::string_view digits = w.substr(0, end - 2);
    const size_t first = digits.find(',');
    if (first == 0 || first > 3) return false;
    for (size_t k = 0; k < digits.size(); ++k) {
        const bool commaPlace = k >= first && (k - first) % 4 == 0;
        if (commaPlace ? digits[k] != ',' : !IsDigit(digits[k])) return false;
    }
    return (digits.size() - first) % 4 == 0;
}

// Rule 4: a comma inside a word ends it; the commas of a grouped ordinal go (1,000th reads 1000th).
void ScanComma(ScanState& s) {
    const size_t comma = s.W.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == s.W.size()) return;
    if (IsGroupedOrdinal(s.W)) {
        std::erase(s.W, ',');
        return;
    }
    if (IsNumberText(s.W) && comma <= 3) return;
    s.CutAt(comma + 1, comma + 1);
}

// Whether the word without its trailing marks is, case and all, a dictionary key: the byte and
// watt units write a lower-case prefix before a capital (kB, kWh).
bool IsKeyAsWritten(std::string_view w) {
    std::string marks;
    const std::string bare = WithoutDottedTrailingMarks(w, marks);
    if (bare.empty()) return false;
    const RowRange rows = AbbreviationRowsFor(LowerCased(bare.substr(0, 1))[0]);
    for (int row = rows.first; row <= rows.last; ++row)
        if (AbbreviationDictionary[size_t(row)].key == bare) return true;
    return false;
}

// Rule 5: words glued together by a capital (dataBase).
void ScanGluedWords(ScanState& s) {
    const std::string& w = s.W;
    if ((w.size() >= 3 && w.substr(1, 2) == "Hz") || (w.size() <= 3 && StartsWith(w, "pF")) ||
        (!w.empty() && IsNonZeroDigit(w[0])) || IsKeyAsWritten(w))
        return;
    // Capitals before a capitalised word (CMake, PHPUnit): the last capital begins the word when
    // it and at least three lower-case letters make a syllable; an ending (BAed) or a run of
    // consonants (ABCdef) is left to the spelling decision.
    size_t capitals = 0;
    while (capitals < w.size() && IsUpper(w[capitals])) ++capitals;
    const auto vowel = [](char ch) { return std::string_view("aeiouAEIOU").find(ch) != std::string_view::npos; };
    const bool lowerAfter = capitals + 3 <= w.size() &&
                            std::all_of(w.begin() + capitals, w.end(), [](char ch) { return IsLower(ch); });
    if (capitals >= 2 && lowerAfter && (vowel(w[capitals - 1]) || vowel(w[capitals]))) {
        s.context.words.delimiter[s.w].clear();
        s.CutAt(capitals - 1, capitals - 1);
        return;
    }
    for (size_t k = 0; k + 1 < w.size(); ++k) {
        if (!IsLower(w[k]) || !IsUpper(w[k + 1])) continue;
        const size_t capital = k + 1;
        if (w.substr(0, capital) == "Mc") return;
        if (capital + 1 < w.size() && IsUpper(w[capital + 1])) return;
        s.context.words.delimiter[s.w].clear();
        s.CutAt(capital, capital);
        return;
    }
}

// Rule 6: a stand-alone "?!" joins the previous word.
bool ScanQuestionMarks(ScanState& s) {
    if (s.w <= 1 || s.W.empty() || s.W.find_first_not_of("?!") != std::string::npos) return false;
    WordTable& words = s.context.words;
    const std::string marks = s.W.substr(0, 4);
    words.text[s.w - 1] += marks;
    words.trailing[s.w - 1] += marks;
    std::string& text = s.workText();
    if (s.p >= 2 && text[s.p - 2] == ' ') {
        text.erase(s.p - 2, 1);
        --s.p;
        --s.end;
    }
    s.W.clear();
    return true;
}

void ScanPluralMark(ScanState& s) {
    for (std::string_view ending : {"(s)", "(s).", "(s),"}) {
        if (!EndsWith(s.W, ending)) continue;
        s.W.replace(s.W.size() - ending.size(), 3, "s");
        return;
    }
}

// The next word of the work text after the word's end.
std::string NextWordText(ScanState& s) {
    const std::string& text = s.workText();
    if (s.end >= text.size()) return {};
    const size_t from = s.end;
    const size_t stop = text.find_first_of(" -/+", from);
    return text.substr(from, stop == std::string::npos ? std::string::npos : stop - from);
}

bool PreviousEndsWithDigit(const ScanState& s) {
    if (s.w <= 1) return false;
    const std::string& previous = s.context.words.text[s.w - 1];
    return !previous.empty() && IsDigit(previous.back());
}

// Rule 8: emphasis by asterisks and underscores.
void ScanEmphasis(ScanState& s) {
    NormaliserContext& context = s.context;
    std::string& w = s.W;
    const std::string next = NextWordText(s);
    if (StartsWith(w, "*")) {
        const bool product = PreviousEndsWithDigit(s) &&
                             ((w == "*" && !next.empty() && IsNonZeroDigit(next[0])) ||
                              (w.size() > 1 && IsNonZeroDigit(w[1])));
        if (!product && !(w.size() > 1 && w[1] == '.')) {
            const std::string lower = LowerCased(w.substr(1));
            if (lower.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) {
                w.erase(0, w.find_first_not_of('*'));
                if (w == "." || w == "..") {
                    context.asteriskRun = 0;
                } else {
                    w = "~" + w;
                    context.asteriskRun = 1;
                }
            }
        }
    }
    if (context.asteriskRun) {
        const size_t star = w.find('*');
        const bool product = EndsWith(w, "*") && w.size() >= 2 && IsDigit(w[w.size() - 2]) && !next.empty() &&
                             IsNonZeroDigit(next[0]);
        if (star != std::string::npos && !product) {
            bool closes = true;
            for (size_t k = star + 1; k < w.size(); ++k) closes &= !IsAlnum(w[k]);
            if (closes) {
                std::string marks;
                std::string body = WithoutDottedTrailingMarks(w, marks);
                while (!body.empty() && body.back() == '*') body.pop_back();
                w = body + marks;
                context.asteriskRun = 0;
            }
        }
    }
    if (StartsWith(w, "_") && (EndsWith(w, "_") || EndsWith(w, "_.") || EndsWith(w, "_,")) && w.size() > 1) {
        std::erase(w, '_');
        w = "~" + LowerCased(w);
    }
}

// Rule 9: "$" joined with its number, "$5K" read as $5,000, "$s" as dollars.
void ScanDollars(ScanState& s) {
    std::string& w = s.W;
    if (!StartsWith(w, "$")) return;
    const bool hasDigit = w.find_first_of("0123456789") != std::string::npos;
    if (!hasDigit && w != "$s") {
        const std::string next = NextWordText(s);
        if (!next.empty() && IsDigit(next[0]) && s.end <= s.workText().size() && s.workText()[s.end - 1] == ' ') {
            // The joined word's own end becomes the word's end.
            const std::string& text = s.workText();
            const size_t nextEnd = s.end + next.size();  // 0-based index of what ends the next word
            std::string delimiter;
            if (nextEnd < text.size() && text[nextEnd] != ' ') delimiter.assign(1, text[nextEnd]);
            w += next;
            s.span = s.end - s.p + 1 + next.size();
            s.RewriteFrom(w, w.size() + 1);
            s.context.words.delimiter[s.w] = delimiter;
        }
    }
    if (w.find_first_of("0123456789") != std::string::npos || StartsWith(w, "$s")) {
        const size_t n = w.size();
        auto punctuation = [](char c) { return (c >= '!' && c <= '/') || (c >= ':' && c <= '@'); };
        size_t k = std::string::npos;
        if (n >= 1 && w[n - 1] == 'K') k = n - 1;
        else if (n >= 2 && w[n - 2] == 'K' && punctuation(w[n - 1])) k = n - 2;
        else if (n >= 3 && w[n - 3] == 'K' && punctuation(w[n - 1])) k = n - 3;
        if (k != std::string::npos) w.replace(k, 1, ",000");
    }
    if (w == "$s") w = "dollars";
}

// A decimal without a leading digit keeps its point: .25 reads point 2 5, .1 trillion point 1
// trillion.
void ScanBareDecimal(ScanState& s) {
    std::string& w = s.W;
    if (w.size() < 2 || w[0] != '.' || !IsDigit(w[1])) return;
    size_t end = 1;
    while (end < w.size() && IsDigit(w[end])) ++end;
    if (end < w.size() && IsAlnum(w[end])) return;  // .25mm, .5K: left as they are
    w = "point " + SpacedOut(std::string_view(w).substr(1, end - 1)) + w.substr(end);
}

// Pound, yen and euro signs before an amount are read as the dollar sign is, the word's currency
// noting which (£18000 reads 18,000 pounds).
struct CurrencySign {
    char sign;
    const char* name;
};
constexpr CurrencySign kCurrencySigns[] = {{'\xA3', "pound"}, {'\xA5', "yen"}, {'\x80', "euro"}};

void ScanCurrencySign(ScanState& s) {
    std::string& w = s.W;
    const bool glued = w.size() >= 2 && (IsDigit(w[1]) || (w[1] == '.' && w.size() > 2 && IsDigit(w[2])));
    const bool alone = w.size() == 1 && IsDigit(NextWordText(s).c_str()[0]);  // € 25 million
    if (!glued && !alone) return;
    for (const CurrencySign& c : kCurrencySigns) {
        if (w[0] != c.sign) continue;
        w[0] = '$';
        s.context.words.currency[s.w] = c.name;
        return;
    }
}

// A code keyed in on a telephone follows these words; its "#" is the pound key (PIN 4471#).
constexpr std::string_view kCodeWordList = "#pin#code#press#dial#enter#hit#push#";

bool AfterCodeWord(const ScanState& s) {
    if (s.w <= 1) return false;
    std::string marks;
    const std::string previous = LowerCased(WithoutDottedTrailingMarks(s.context.words.text[s.w - 1], marks));
    return marks.empty() && FindSubstring(kCodeWordList, "#" + previous + "#") != 0;
}

// Rule 10: pound and number signs. True when done.
bool ScanPoundSigns(ScanState& s) {
    std::string& w = s.W;
    const size_t hash = w.find('#');
    if (hash == std::string::npos) return false;
    WordTable& words = s.context.words;
    if (s.w > 1 && words.isNumber[s.w - 1]) {
        if (w == "#s" || w == "#'s") {
            w = "pounds";
            return true;
        }
        if (w == "#") {
            w = NumberValue(words.text[s.w - 1]) > 1 ? "pounds" : "pound";
            return true;
        }
    } else {
        const std::string_view before = std::string_view(w).substr(0, hash);
        if (AfterCodeWord(s) && AllDigits(before)) {
            w = SpacedOut(before) + " pound" + w.substr(hash + 1);  // keyed in digit by digit
            return true;
        }
        if (IsNumberText(before) && NumberValue(before) != 0) {
            w = std::string(before) + (NumberValue(before) > 1 ? " pounds" : " pound");
            return true;
        }
    }
    if (w.compare(hash, 2, "#s") == 0) w.replace(hash, 2, "numbers");
    else if (w.compare(hash, 3, "#'s") == 0) w.replace(hash, 3, "numbers");
    const size_t sign = w.find('#');
    if (sign == std::string::npos || sign == 0) return false;
    const std::string_view part = std::string_view(w).substr(0, sign);
    const std::string_view checked = w.size() < 5 ? part : (part.size() >= 3 ? part.substr(part.size() - 3) : "");
    if (checked.empty() || checked.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos) return false;
    if (s.W.size() != s.span) return false;  // the word no longer stands as written
    std::string& text = s.workText();
    text.insert(s.p - 1 + sign, 1, ' ');
    s.span = sign;
    s.end = s.p + sign;
    w.resize(sign);
    return false;
}

// Rule 11: "x" before a consonant, and "A x B" read "A by B".
void ScanLetterX(ScanState& s) {
    std::string& w = s.W;
    const std::string lower = LowerCased(w);
    if (lower == "xmas") return;
    if (lower.size() >= 2 && lower[0] == 'x' && FindSubstring(kConsonantList, "#" + lower.substr(1, 1) + "#")) {
        bool roman = true;
        for (size_t k = 1; k < lower.size(); ++k)
            roman &= std::string_view("ivxlcdm").find(lower[k]) != std::string_view::npos || IsMark(lower[k]);
        if (!roman) w = w.substr(0, 1) + " " + w.substr(1);
        return;
    }
    const size_t x = w.find('x');
    if (x == std::string::npos || x == 0 || w.size() != s.span) return;
    const size_t lead = (w[0] == '(' || w[0] == '[') ? 1 : 0;
    const std::string a = w.substr(lead, x - lead);
    std::string marks;
    const std::string b = WithoutDottedTrailingMarks(std::string_view(w).substr(x + 1), marks);
    if (!IsNumberText(a) || !IsNumberText(b) || NumberValue(a) == 0 || NumberValue(b) == 0) return;
    if (a == "80" && b == "86") return;
    const std::string first = w.substr(0, x);
    s.RewriteFrom(first + " by " + w.substr(x + 1), first.size() + 1);
    w = first;
}

// Rule 15: a unit glued to its number (5mph).
void ScanNumberUnit(ScanState& s) {
    std::string& w = s.W;
    if (w.empty() || !IsDigit(w[0]) || w.size() + s.shift != s.span) return;
    size_t letter = std::string::npos;
    for (size_t k = 0; k < w.size(); ++k) {
        if (w[k] == '[' || w[k] == ';') return;
        if (IsLetter(w[k])) {
            letter = k;
            break;
        }
    }
    if (letter == std::string::npos || letter == 0) return;
    const std::string letters = DictionaryForm(s.context, w.substr(letter));
    const char before = w[letter - 1];
    if (letters.empty() || letters == "s" || letters == "th" || (letters == "st" && before == '1') ||
        (letters == "nd" && before == '2') || (letters == "rd" && before == '3'))
        return;
    if (!IsDictionaryKey(s.context, letters)) return;
    s.workText().insert(s.p - 1 + s.shift + letter, 1, ' ');
    s.span = s.shift + letter;
    s.end = s.p + s.span;
    w.resize(letter);
    s.context.words.delimiter[s.w].clear();
}

// Rule 16: a prefix glued to its number (apt5, mar15).
void ScanPrefix(ScanState& s) {
    std::string& w = s.W;
    if (w.size() + s.shift != s.span) return;
    const std::string lower = LowerCased(w);
    for (std::string_view prefix : kPrefixList) {
        if (!StartsWith(lower, prefix) || lower.size() <= prefix.size()) continue;
        const char after = lower[prefix.size()];
        if (after != '.' && !IsDigit(after)) continue;
        const size_t cut = prefix.size() + (after == '.' ? 1 : 0);
        std::string_view rest = std::string_view(lower).substr(cut);
        if (!rest.empty() && kDottedTrailingMarks.find(rest.back()) != std::string_view::npos) rest.remove_suffix(1);
        if (!AllDigits(rest)) continue;
        s.workText().insert(s.p - 1 + s.shift + cut, 1, ' ');
        s.span = s.shift + cut;
        s.end = s.p + s.span;
        w.resize(cut);
        s.context.words.delimiter[s.w].clear();
        return;
    }
}

void ScanRemainingRules(ScanState& s) {
    std::string& w = s.W;
    ScanLetterX(s);
    const std::string lower = LowerCased(w);
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    if (lower.size() >= 2 && FindSubstring(kConsonantList, "#" + lower.substr(1, 1) + "#") &&
        (lower[0] == 'q' || (lower[0] == 'z' && lower[1] != 'w')))
        w = w.substr(0, 1) + " " + w.substr(1);
    SV_GCC_FALSE_POSITIVE_END
    if (StartsWith(w, ">") && !(w.size() > 1 && IsNonZeroDigit(w[1]))) {
        w.erase(0, 1);
        ++s.shift;
    }
    if (StartsWith(w, "(")) ++s.shift;
    std::erase(w, '(');
    ScanNumberUnit(s);
    ScanPrefix(s);
}

void FinishScan(ScanState& s) {
    WordTable& words = s.context.words;
    const int w = s.w;
    if (w > 1 && words.text[w - 1] == "~~") {
        words.text[w - 1].clear();
        // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
        SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
        s.W = "~" + LowerCased(s.W);
        SV_GCC_FALSE_POSITIVE_END
    }
    words.leading[w] = kLeadingPlaceholder;
    if (s.W != words.text[w]) {
        if (StartsWith(words.text[w], "(") && !StartsWith(s.W, "(")) words.leading[w] = "(";
        words.text[w] = s.W;
    }
}

}  // namespace

uint16_t ScanNewWord(NormaliserContext& context, size_t p, size_t& end) {
    const int w = context.wordCount;
    WordTable& words = context.words;
    if (context.workText.size() > kMaxGrowingTextLength || end <= p || IsEscapePlaceholder(words.text[w]))
        return 0;
    const std::string original = words.text[w];
    ScanState s{context, w, p, words.text[w].size(), end, original};
    if (StartsWith(s.W, "US$")) s.W = "$US" + s.W.substr(3);
    ScanCurrencySign(s);
    ScanBareDecimal(s);
    if (!StartsWith(s.W, "$")) {
        const Outcome dotted = ScanDottedWord(s);
        if (dotted == Outcome::kDone) {
            FinishScan(s);
            return 0;
        }
        if (dotted == Outcome::kCutShort && ScanFilePattern(s, original)) {
            FinishScan(s);
            return 0;
        }
        ScanComma(s);
        ScanGluedWords(s);
        if (ScanQuestionMarks(s)) {
            FinishScan(s);
            return 0;
        }
        ScanPluralMark(s);
        ScanEmphasis(s);
    }
    ScanDollars(s);
    if (!ScanPoundSigns(s)) ScanRemainingRules(s);
    FinishScan(s);
    return 0;
}
