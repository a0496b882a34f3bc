// ReadNumericWord: decides what kind of number a word is from its own characters and its
// neighbours, reads feet and inches, minutes and seconds of arc, decades and postal codes
// itself, and hands dates, fractions, telephone numbers and ranges to their readers. The digits
// stay digits; the pronunciation stages speak them.
#include "engine/preproc/readers/numeric_word.h"

#include <string>
#include <string_view>

#include "engine/preproc/readers/phone_numbers.h"
#include "engine/preproc/readers/ranges.h"
#include "engine/preproc/readers/slash_numbers.h"
#include "engine/preproc/readers/word_views.h"
#include "engine/preproc/rules/measures/measure_unit_agreement.h"
#include "platform/gcc_false_positive.h"

using namespace word_views;

namespace {

constexpr char kFootMark = '\'';
constexpr char kInchMark = '"';

// Where the reader goes after a step.
enum class Next { kWriteBack, kExit, kGroupTest };

struct NumberState {
    uint16_t feet = 0;
    uint16_t quote = 0;
    bool percent = false;
    std::string savedNext;
};

// Offers word i to a reader with a fresh flag; whether it made the reading.
bool Handles(HandledWordSpecialist reader, NormaliserContext& c, int i) {
    uint16_t handled = 0;
    reader(c, i, handled);
    return handled != 0;
}

char LastChar(std::string_view s) { return s.empty() ? '\0' : s.back(); }

bool IsCapitalised(const NormaliserContext& c, int k) { return Exists(c, k) && c.words.capitalised[k] != 0; }

// The unit of a number agrees with it. A dash before a number with its own mark joins it to
// another number (6'-8', 5'-6"), not a unit to its number (5-foot): it is looked through.
void InflectMarkedUnit(NormaliserContext& c, int word) {
    const bool joined = word > 1 && c.words.isNumber[word - 1] && c.words.delimiter[word - 1] == "-";
    if (joined) c.words.delimiter[word - 1].clear();
    InflectMeasureUnit(c, word);
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    if (joined) c.words.delimiter[word - 1] = "-";
    SV_GCC_FALSE_POSITIVE_END
}

// Feet joined to inches by a dash (5'-6"): no range, each read with its own unit.
bool FeetJoinInches(const NormaliserContext& c, int i) {
    return LastChar(Bare(c, i)) == kFootMark && c.words.delimiter[i] == "-" && i < c.wordCount &&
           c.words.isNumber[i + 1] && c.words.text[i + 1].find(kInchMark) != std::string::npos;
}

// A number with a foot or inch mark: feet and inches, or minutes and seconds after "deg".
void ReadMarkedNumber(NormaliserContext& c, int i, NumberState& s) {
    std::string_view number;
    char mark;
    if (c.words.trailing[i] == "\"") {
        mark = LastChar(c.words.text[i]);
        number = std::string_view(c.words.text[i]).substr(0, c.words.text[i].size() - 1);
    } else {
        const std::string_view bare = Bare(c, i);
        mark = LastChar(bare);
        number = bare.substr(0, bare.empty() ? 0 : bare.size() - 1);
    }
    if (mark != kFootMark && mark != kInchMark) {
        s.feet = 0;
        return;
    }
    const std::string numberText(number);
    const bool degrees = TextOf(c, i - 1).find("deg") != std::string_view::npos ||
                         TextOf(c, i - 2).find("deg") != std::string_view::npos;
    const std::string& trailing = c.words.trailing[i];
    const bool sentenceEnds = trailing.find('.') != std::string::npos && IsCapitalised(c, i + 1);
    if (mark == kFootMark) {
        if (!degrees && LowerCased(Bare(c, i + 1)) == "s") {
            c.replacementText = numberText + c.words.text[i + 1];
            c.words.text[i + 1].clear();
        } else {
            c.governingNumber = numberText;
            c.replacementText = degrees ? "minute" : "foot";
            const bool inchesFollow = c.words.text[i + 1].find(kInchMark) != std::string::npos;
            InflectMarkedUnit(c, inchesFollow ? i + 1 : i);
            c.replacementText = numberText + " " + c.replacementText;
        }
        s.feet = 1;
        c.replacementText += trailing;
        if (sentenceEnds) c.replacementText += ' ';
        return;
    }
    if (s.quote && !s.feet) {
        s.quote = 0;
        s.feet = 0;
        return;
    }
    c.governingNumber = numberText;
    c.replacementText = degrees ? "second" : "inch";
    InflectMarkedUnit(c, i);
    c.replacementText = numberText + " " + c.replacementText;
    s.feet = 0;
    if (trailing != "\"") c.replacementText += trailing;
    if (sentenceEnds) c.replacementText += ' ';
}

// A percentage after a slash (3/50%): the sign comes off the denominator and back after it.
void SplitSlashPercent(NormaliserContext& c, int i, NumberState& s) {
    const std::string_view next = Bare(c, i + 1);
    if (c.words.delimiter[i] != "/" || !next.ends_with('%') || !AllDigits(next.substr(0, next.size() - 1))) return;
    s.percent = true;
    c.words.isNumber[i + 1] = 1;
    c.words.text[i + 1] = std::string(next.substr(0, next.size() - 1)) + c.words.trailing[i + 1];
}

// Stage A: the number with the words after it.
Next ReadWithFollowingWords(NormaliserContext& c, int i, NumberState& s) {
    const int last = c.wordCount;
    s.savedNext = c.words.text[i + 1];
    ReadMarkedNumber(c, i, s);
    if (FeetJoinInches(c, i)) return Next::kWriteBack;
    SplitSlashPercent(c, i, s);

    if ((!c.words.isNumber[i + 1] && c.words.delimiter[i] == "-") ||
        (i + 2 <= last && c.words.text[i + 1] == "-" && !c.words.isNumber[i + 2])) {
        Handles(ReadRangeWithUnits, c, i);
        return Next::kWriteBack;
    }
    bool slashDate = false;
    if (i + 2 <= last) {
        if (c.words.delimiter[i] == "/" && c.words.delimiter[i + 1] == "/" && c.words.isNumber[i + 2] &&
            c.words.delimiter[i + 2] != "/") {
            // A month, a day and a year of two or four digits read as a date without a weekday
            // before them too (on 11/11/2023); any other triple is left to the slash reader.
            const size_t yearDigits = Bare(c, i + 2).size();
            const bool yearShaped = yearDigits == 2 || yearDigits == 4;
            if ((TagOf(c, i - 1) == "weekday" || yearShaped) && Handles(ReadNumericDate, c, i)) return Next::kExit;
            slashDate = TagOf(c, i - 1) != "weekday";
        }
        if (!slashDate && c.words.delimiter[i] == "-" && c.words.delimiter[i + 1] == "-" &&
            c.words.isNumber[i + 2] && Bare(c, i + 2).size() == 2 && c.words.delimiter[i + 2] != "-" &&
            Handles(ReadNumericDate, c, i))
            return Next::kExit;
    }
    if (!slashDate) {
        const bool phoneLike = c.words.isNumber[i + 1] || c.words.text[i + 1].empty() || c.words.text[i + 1] == "(";
        if (phoneLike && !InLongSlashChain(c, i)) {
            if (Handles(ReadAreaCodeNumber, c, i) || Handles(ReadDigitGroups, c, i)) return Next::kExit;
        }
        if (c.words.delimiter[i] == "-" ||
            (c.words.text[i + 1] == "-" && c.words.dashBlank[i + 1] && i + 2 <= last && c.words.isNumber[i + 2])) {
            if (Handles(DetectNumberRange, c, i)) {
                c.replacementText += RangeWord(c, i);
                return Next::kWriteBack;
            }
            // Not a range: the pair is joined into the next word and read again as one.
            std::string joined = c.words.text[i];
            if (!(Bare(c, i + 1).ends_with('-') && c.words.trailing[i + 1].empty())) joined += '-';
            if (joined.size() + c.words.text[i + 1].size() < 58) {
                joined += c.words.text[i + 1];
                c.replacementText.clear();
                s.savedNext = joined;
            }
            return Next::kWriteBack;
        }
    }
    if (c.words.delimiter[i] == "/" && c.words.isNumber[i + 1]) {
        std::string status = s.savedNext;
        ReadSlashNumber(c, (i), status);
        if (status == "DATEFLAG") return Next::kExit;
        // A long chain (1/4/8/.../1024) whose reading so far no longer fits into the next word:
        // this word keeps its own reading, and the chain goes on from the next word.
        const size_t percentSign = s.percent ? 2 : 0;  // " %" comes back after the reading
        if (status.size() + percentSign >= kMaxCurrentWordLength) {
            c.replacementText = c.words.text[i];
            return Next::kGroupTest;
        }
        c.replacementText.clear();
        s.savedNext = status;
    }
    return Next::kGroupTest;
}

// Whether the number is joined to a neighbouring number by a delimiter.
bool InNumberGroup(const NormaliserContext& c, int i) {
    const int last = c.wordCount;
    if (i < last) {
        if (c.words.isNumber[i + 1] && c.words.trailing[i].empty() && !c.words.delimiter[i].empty()) return true;
        if ((c.words.text[i + 1] == "-" || c.words.text[i + 1] == "/") && i + 1 < last && c.words.isNumber[i + 2])
            return true;
    }
    if (i >= 2) {
        if (c.words.isNumber[i - 1] && c.words.trailing[i - 1].empty() && !c.words.delimiter[i - 1].empty())
            return true;
        const char mark = LastChar(Bare(c, i - 1));
        if ((mark == '-' || mark == '/') && IsNumberWord(c, i - 2)) return true;
    }
    return false;
}

// Postal codes of digits: 02139 reads 0 2 1 3 9; 12345-6789 reads 12345 dash 6 7 8 9.
bool ReadPostalCode(NormaliserContext& c, int i) {
    const std::string_view bare = Bare(c, i);
    const std::string& text = c.words.text[i];
    if (bare.size() == 5 && text.starts_with('0') && AllDigits(bare)) {
        c.replacementText = SpacedOut(bare) + c.words.trailing[i];
        return true;
    }
    if (bare.size() == 10 && text[5] == '-' && AllDigits(bare.substr(0, 5)) && AllDigits(bare.substr(6))) {
        const std::string_view zip = bare.substr(0, 5);
        c.replacementText = (zip.starts_with('0') ? SpacedOut(zip) : std::string(zip)) + " dash " +
                            SpacedOut(bare.substr(6)) + c.words.trailing[i];
        return true;
    }
    return false;
}

// The next word takes what the reading left for it.
void WriteBackNext(NormaliserContext& c, int i, NumberState& s) {
    std::string& next = c.words.text[i + 1];
    if (next == s.savedNext || next.empty()) return;
    if (s.percent) {
        const size_t cut = c.words.trailing[i + 1].size();
        const size_t keep = s.savedNext.size() >= cut ? s.savedNext.size() - cut : 0;
        s.savedNext = s.savedNext.substr(0, keep) + " %" + c.words.trailing[i + 1];
    }
    if (s.savedNext.size() < 58) next = s.savedNext;
}

}  // namespace

void ReadNumericWord(NormaliserContext& c, int i, uint16_t& afterFootMark, uint16_t& quotationOpen) {
    if (!Exists(c, i)) return;
    NumberState s;
    s.feet = afterFootMark;
    s.quote = quotationOpen;
    const int last = c.wordCount;
    Next next = Next::kGroupTest;
    if (i < last) next = ReadWithFollowingWords(c, i, s);
    if (next == Next::kGroupTest) {
        if (InNumberGroup(c, i)) {
            if (ReadPostalCode(c, i)) {
                next = Next::kExit;
            } else {
                next = Next::kWriteBack;
            }
        } else if (Handles(ReadSpecialNumber, c, i) || Handles(ReadCuedPhoneNumber, c, i)) {
            next = Next::kExit;
        } else {
            next = ReadPostalCode(c, i) ? Next::kExit : Next::kWriteBack;
        }
    }
    if (next == Next::kWriteBack && i < last) WriteBackNext(c, i, s);
    afterFootMark = s.feet;
    quotationOpen = s.quote;
}
