// Telephone numbers and other digit strings, read digit by digit in groups with "oh" for zero
// and commas as pauses: numbers with and without area code, 1-800 numbers and extensions,
// cued seven-digit numbers, dotted numbers, card and social-security groups, and a dozen
// well-known numbers with their customary readings.
#include "engine/preproc/readers/phone_numbers.h"

#include <string>
#include <string_view>

#include "engine/preproc/readers/word_views.h"

using namespace word_views;

namespace {

// Turns telephone numbers, digit groups and a few fixed numbers into spoken digits with commas as
// pauses. ReadNumericWord tries the area code reader before the digit group reader on a number
// with words after it, and the special number reader before the cued one on a number that stands
// alone. A reader that accepts puts the reading for word i into replacementText and sets handled;
// one that declines leaves the context and the flag as they were, so the next can try. Readings
// that span several words also empty the later words and clear their number flags, so that these
// are not read again.
std::string SpelledDigits(std::string_view s);

// Anything but a zero passes through as it is, so a mark left inside a group ends up in the
// reading.
std::string PhoneDigit(char ch) { return ch == '0' ? std::string("oh") : std::string(1, ch); }

// The twelve special numbers at their positions in one digit string.
struct SpecialNumber {
    const char* number;
    // Counted from 1, while find counts from 0; ReadSpecialNumber adds one before it compares.
    int position;
    const char* reading;
};
// find reports the first match only, so a number added here must not already occur earlier, not
// even across the seam between two neighbours, or its row would never match.
constexpr const char kSpecialDigits[] = "8028680386804869114117077277377477577671011";
constexpr SpecialNumber kSpecialNumbers[] = {
    {"80286", 1, "eighty, two eighty six"},
    {"80386", 6, "eighty, three eighty six"},
    {"80486", 11, "eighty, four eighty six"},
    {"911", 16, "nine one one"},
    {"411", 19, "four one one"},
    {"707", 22, "seven oh seven"},
    {"727", 25, "seven twenty seven"},
    {"737", 28, "seven thirty seven"},
    {"747", 31, "seven forty seven"},
    {"757", 34, "seven fifty seven"},
    {"767", 37, "seven sixty seven"},
    {"1011", 40, "ten eleven"},
};

// The callers' size tests count characters, so a decimal such as 5.2 would pass for a group of
// three digits without this test. A count beyond the end of s is harmless, as substr stops there.
bool NoPointOrComma(std::string_view s, size_t count) {
    return s.substr(0, count).find_first_of(".,") == std::string_view::npos;
}

// A cue word before a seven-digit number: tel..., ph..., fax, call.
bool IsPhoneCue(std::string_view w) {
    // The first two are prefix tests, so tel., telephone and phone all match, while fax and call
    // must be the whole word.
    return w.starts_with("tel") || w.starts_with("ph") || w == "fax" || w == "call";
}

// A cue word among the few words before word i (call, phone, fax, tel., ph.).
constexpr int kPhoneCueReach = 3;
// Looks at words i - 3 to i - 1 and stops at word 1, the first of the paragraph. It accepts cell
// and mobile as well, which ReadCuedPhoneNumber does not.
bool CueWordBefore(const NormaliserContext& c, int i) {
    for (int k = i - 1; k >= 1 && k >= i - kPhoneCueReach; --k) {
        const std::string w = LowerCased(Bare(c, k));
        if (IsPhoneCue(w) || w == "phone" || w == "cell" || w == "mobile") return true;
    }
    return false;
}

// Digit groups with blanks alone between them are a telephone number only with evidence: a dash
// or a dot between the groups, an area code in parentheses, or a cue word before them. Without
// it, 483 (1954) is a page and a year.
bool HasPhoneEvidence(const NormaliserContext& c, int i, int k) {
    // k is the three-digit group and i the start of the number, which differ after a leading 1.
    // The delimiter is the one that follows group k, and the search for a cue starts before i, so
    // the 1 does not use up its reach.
    const std::string_view delimiter = DelimiterOf(c, k);
    if (delimiter == "-" || delimiter == ".") return true;
    if (c.words.leading[k].find('(') != std::string::npos || c.words.text[k].starts_with('(')) return true;
    return CueWordBefore(c, i);
}

// Today's area codes: three digits, the first 2 to 9.
bool IsAreaCode(std::string_view s) { return s.size() == 3 && AllDigits(s) && s[0] >= '2' && s[0] <= '9'; }

// A reading under construction, kept apart from the context until it is known to be complete.
// count is the number of words it covers, beginning with word i.
struct PhoneReading {
    std::string out;
    int count = 0;
    uint16_t handled = 0;
};

// Reads the last two groups, words k and k + 1. handled is set only if the second exists, which is
// what lets ReadAreaCodeNumber commit the reading.
void ReadPhoneRemainder(const NormaliserContext& c, int k, PhoneReading& r) {
    r.out += SpelledDigits(Bare(c, k));
    r.out += TrailingOf(c, k);
    r.out += ' ';
    if (Exists(c, k + 1)) {
        r.out += SpelledDigits(Bare(c, k + 1));
        r.out += TrailingOf(c, k + 1);
        r.count += 2;
        r.handled = 1;
    }
}

// Word i + count is the first after the number. An extension that is read raises count, so the
// caller's clearing loop takes in its words too; without a number of at most four characters after
// ext or x nothing is consumed.
void ReadExtension(NormaliserContext& c, int i, int& count) {
    const int j = i + count;
    if (!Exists(c, j)) return;
    std::string w = LowerCased(Bare(c, j));
    std::erase(w, '(');
    if (w == "ext" || w == "ext." || (w == "x" && Exists(c, j + 1))) {
        if (IsNumberWord(c, j + 1) && Bare(c, j + 1).size() <= 4) {
            c.replacementText += " extension " + SpelledDigits(Bare(c, j + 1));
            count += 2;
        }
        return;
    }
    // The mark and the number in one word, such as x123, with one to four digits.
    if (w.size() >= 2 && w.size() <= 5 && w[0] == 'x' && AllDigits(std::string_view(w).substr(1))) {
        c.replacementText += " extension " + SpelledDigits(std::string_view(w).substr(1));
        count += 1;
    }
}

}  // namespace

namespace {

// The form depends on the length: 555 gives "5 5 5,", 800 gives "8 hundred,", 1200 gives "1 2
// hundred," and 5000 gives "5 thousand,". A single digit and a group of more than four get no
// closing comma, and an empty group gives an empty string.
std::string SpelledDigits(std::string_view s) {
    const size_t n = s.size();
    if (n == 0) return {};
    std::string out = PhoneDigit(s[0]);
    if (n == 1) return out;
    out += ' ';
    if (n > 4) {
        for (size_t k = 1; k < n; ++k) {
            if (k > 1) out += ' ';
            out += PhoneDigit(s[k]);
        }
        return out;
    }
    // Must come before the test for two final zeros, which 5000 would also meet.
    if (n == 4 && s.ends_with("000")) {
        out += s[0] == '0' ? "oh oh oh, " : "thousand,";
        return out;
    }
    if (n == 4) {
        out += PhoneDigit(s[1]) + ' ';
        if (s.ends_with("00")) return out + "hundred,";
    }
    if (n == 3 && s.ends_with("00")) return out + "hundred,";
    if (n > 2) out += PhoneDigit(s[n - 2]) + ' ';
    return out + PhoneDigit(s[n - 1]) + ',';
}

}  // namespace

void SpellPhoneDigits(std::string_view source, std::string& destination) { destination = SpelledDigits(source); }

// With 212-555-1234 the result is "area code 2 1 2, 5 5 5, 1 2 3 4,"; with 1-800-555-1234 it is
// "1, 8 hundred, 5 5 5, 1 2 3 4,". Without an area code, 555-1234 gives "5 5 5, 1 2 3 4,".
void ReadAreaCodeNumber(NormaliserContext& c, int i, uint16_t& handled) {
    const int n = c.wordCount;
    if (!Exists(c, i)) return;
    if (c.words.text[i] != "1" && c.words.text[i].size() != 3) return;
    PhoneReading r;
    int k = i;
    if (c.words.text[i] == "1") {
        r.out = "1, ";
        r.count = 1;
        k = i + 1;
    }
    // A mark after the first group ends the attempt, since the groups of one number are not parted
    // by punctuation.
    if (!(k <= n && c.words.text[k].size() == 3 && c.words.trailing[k].empty())) return;
    if (!HasPhoneEvidence(c, i, k)) return;
    if (k + 2 <= n) {
        if (!c.words.isNumber[k + 1]) return;
        if (c.words.text[k + 1].size() == 3 && c.words.trailing[k + 1].empty() && c.words.isNumber[k + 2] &&
            Bare(c, k + 2).size() == 4) {
            if (!IsAreaCode(c.words.text[k])) return;
            if (!NoPointOrComma(c.words.text[k], 3) || !NoPointOrComma(c.words.text[k + 1], 3) ||
                !NoPointOrComma(c.words.text[k + 2], 4))
                return;
            // A leading 1 already announces the area code, so the words are left out after it.
            if (r.out != "1, ") r.out += "area code ";
            r.out += SpelledDigits(Bare(c, k));
            r.out += c.words.trailing[k];
            r.out += ' ';
            r.count += 1;
            ReadPhoneRemainder(c, k + 1, r);
        } else if (Bare(c, k + 1).size() == 4 && NoPointOrComma(c.words.text[k], 3) &&
                   NoPointOrComma(c.words.text[k + 1], 4)) {
            ReadPhoneRemainder(c, k, r);
        }
    } else if (k + 1 <= n && c.words.isNumber[k + 1] && Bare(c, k + 1).size() == 4 &&
               NoPointOrComma(c.words.text[k], 3) && NoPointOrComma(c.words.text[k + 1], 4)) {
        ReadPhoneRemainder(c, k, r);
    }
    if (!r.handled) return;
    handled = 1;
    c.replacementText = r.out;
    // Has to run before the loop below, which empties the words it reads and relies on the count
    // it may raise.
    ReadExtension(c, i, r.count);
    std::string lastTrailing;
    // Word i keeps its text, since its reading stands in replacementText; a count of 4 clears the
    // three words after it.
    for (int j = 1; j <= r.count - 1 && i + j <= n; ++j) {
        lastTrailing = c.words.trailing[i + j];
        c.words.text[i + j].clear();
        c.words.isNumber[i + j] = 0;
    }
    // The mark after an extension has not been written yet, while the one after a plain number
    // has, so it is added only if the reading does not already end with it.
    if (!lastTrailing.empty() && !c.replacementText.ends_with(lastTrailing)) c.replacementText += lastTrailing;
}

void ReadCuedPhoneNumber(NormaliserContext& c, int i, uint16_t& handled) {
    if (!Exists(c, i)) return;
    const std::string_view w = StripTrailingMarks(c.words.text[i], ".,?!;:");
    const std::string prev1 = LowerCased(TextOf(c, i - 1));
    const std::string prev2 = LowerCased(TextOf(c, i - 2));
    // The cue stands directly before the number, or one word further back with "number" or "#"
    // between them, as in call number 5551234.
    const bool seven = w.size() == 7 && AllDigits(w) &&
                       (IsPhoneCue(prev1) || (IsPhoneCue(prev2) && (prev1 == "number" || prev1 == "#")));
    // Three, three and four digits parted by dots are distinctive enough to need no cue.
    const bool dotted = !seven && w.size() == 12 && w[3] == '.' && w[7] == '.' && AllDigits(w.substr(0, 3)) &&
                        AllDigits(w.substr(4, 3)) && AllDigits(w.substr(8));
    if (!seven && !dotted) return;
    std::string out;
    for (size_t k = 0; k < w.size(); ++k) {
        // 5551234 becomes "5 5 5, 1 2 3 4," with the pause put in after the third digit; in
        // 212.555.1234 each dot itself becomes the pause.
        out += w[k] == '.' ? std::string(",") : PhoneDigit(w[k]);
        if (seven && k == 2) out += ',';
        out += k + 1 == w.size() ? ',' : ' ';
    }
    c.replacementText = out;
    handled = 1;
}

// Goes by the sizes of the groups alone and asks for no dash or cue. At least three words are
// needed, so word i + 2 is tested first.
void ReadDigitGroups(NormaliserContext& c, int i, uint16_t& handled) {
    if (!IsNumberWord(c, i + 2) || !Exists(c, i)) return;
    int groups = 0;
    bool international = false;
    const std::string_view first = c.words.text[i];
    const std::string_view second = c.words.text[i + 1];
    if (first.starts_with('0') && first.size() >= 2 && first.size() <= 4 && second.size() >= 2) {
        // An upper limit: the loop below ends at the first word that is not a number.
        groups = 6;
        international = true;
    } else {
        const size_t third = c.words.text[i + 2].size();
        // Zero when there is no fourth number, which matches neither of the four-group shapes.
        const size_t last = IsNumberWord(c, i + 3) ? Bare(c, i + 3).size() : 0;
        if (first.size() == 4 &&
            ((second.size() == 3 && third == 3 && last == 3) || (second.size() == 4 && third == 4 && last == 4))) {
            groups = 4;
        } else if (first.size() == 3 && second.size() == 2 && Bare(c, i + 2).size() == 4) {
            groups = 3;
        } else {
            return;
        }
    }
    handled = 1;
    std::string out;
    for (int g = 1; g <= groups; ++g) {
        const int w = i + g - 1;
        if (!IsNumberWord(c, w)) break;
        const std::string& s = c.words.text[w];
        for (size_t k = 0; k < s.size(); ++k) {
            out += PhoneDigit(s[k]);
            // A long second group after a leading zero gets an extra pause after its second digit:
            // 011 4420 starts "oh 1 1, 4 4, 2 oh, ".
            if (k + 1 == s.size() || (international && g == 2 && s.size() > 3 && k == 1))
                out += ", ";
            else
                out += ' ';
        }
        c.words.isNumber[w] = 0;
        if (g > 1) c.words.text[w].clear();
    }
    c.replacementText = out;
}

void ReadSpecialNumber(NormaliserContext& c, int i, uint16_t& handled) {
    const std::string_view w = Bare(c, i);
    if (w.size() < 3 || w.size() > 5) return;
    const size_t found = std::string_view(kSpecialDigits).find(w);
    if (found == std::string_view::npos) return;
    for (const SpecialNumber& row : kSpecialNumbers) {
        // A match inside another entry is refused here: 286 is found within 80286, at a position
        // that belongs to no row.
        if (static_cast<size_t>(row.position) != found + 1 || w != row.number) continue;
        // 1011 is an ordinary number except after "L-", so elsewhere it is left to the other
        // readers.
        if (w == "1011" && !(TextOf(c, i - 1) == "L" && DelimiterOf(c, i - 1) == "-")) return;
        c.replacementText = std::string(row.reading) + c.words.trailing[i];
        handled = 1;
        return;
    }
}
