// The cutting phase of a paragraph: the work text is cut into the words of the word table, each
// scanned and tagged as it is cut; then runs of single letters are joined.
#include <string>

#include "engine/preproc/letter_runs.h"
#include "engine/preproc/new_word_scan.h"
#include "engine/preproc/paragraph.h"
#include "engine/preproc/paragraph_phases.h"
#include "engine/preproc/string_helpers.h"
#include "engine/preproc/word_tagging.h"
#include "platform/gcc_false_positive.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits in parentheses at the 1-based position p lose their parentheses: "(617)" becomes
// " 617 ". A dash after the closing parenthesis of three digits, before more digits, goes with
// it: in (617)-555-1234 it joins the area code to the number and is no minus sign; so does the
// blank of (617) 555-1234 before a dashed number.
void OpenDigitsInParentheses(std::string& text, size_t p) {
    const size_t at = p - 1;
    if (at >= text.size() || text[at] != '(' || text.size() < p + 4) return;
    size_t close = 0;
    for (size_t k = 2; k <= 4; ++k)
        if (text[at + k] == ')') {
            close = at + k;
            break;
        }
    if (close == 0) return;
    for (size_t k = at + 1; k < close; ++k)
        if (!IsDigit(text[k])) return;
    // The rewriting has put a blank after the parenthesis already.
    size_t after = close + 1;
    const size_t dash = after < text.size() && text[after] == ' ' ? after + 1 : after;
    if (close - at == 4 && dash + 1 < text.size() && text[dash] == '-' && IsDigit(text[dash + 1])) after = dash + 1;
    // An area code in parentheses before a blank and more digits is joined to them by a dash, as
    // the telephone reader expects of the groups of a number.
    const bool areaCode = close - at == 4 && after + 5 < text.size() && text[after] == ' ' &&
                          IsDigit(text[after + 1]) && IsDigit(text[after + 2]) && IsDigit(text[after + 3]) &&
                          (text[after + 4] == '-' || text[after + 4] == '.') && IsDigit(text[after + 5]);
    if (areaCode) {
        text = text.substr(0, at) + ' ' + text.substr(at + 1, close - at - 1) + '-' + text.substr(after + 1);
        RewriteAll(text, "  ", " ");
        return;
    }
    text = text.substr(0, at) + ' ' + text.substr(at + 1, close - at - 1) + ' ' + text.substr(after);
    RewriteAll(text, "  ", " ");
}

void ClearWord(WordTable& words, int w) {
    words.text[w].clear();
    words.classTag[w].clear();
    words.trailing[w].clear();
    words.delimiter[w].clear();
    words.leading[w].clear();
    words.currency[w].clear();
    words.endsWithPeriod[w] = 0;
    words.lowerInitial[w] = 0;
    words.capitalised[w] = 0;
    words.allCapitals[w] = 0;
    words.isNumber[w] = 0;
    words.isStateName[w] = 0;
    words.countWord[w] = 0;
    words.dashBlank[w] = 0;
}

}  // namespace

void ClearWordTable(NormaliserContext& context) {
    for (int w = 0; w < kWordSlots; ++w) ClearWord(context.words, w);
    context.wordCount = 0;
}

void FindNextWordEnd(NormaliserContext& context, size_t position, size_t& end, std::string& delimiter) {
    std::string& text = context.workText;
    OpenDigitsInParentheses(text, position);
    if (position == 0 || position > text.size()) return;
    const size_t from = position - 1;
    const size_t stop = text.find_first_of(" -/+", from);
    if (stop == std::string::npos) return;
    end = stop + 1;
    switch (text[stop]) {
    case ' ':
        delimiter.clear();
        break;
    case '-':
        delimiter = stop + 1 < text.size() && text[stop + 1] == ' ' ? "- " : "-";
        break;
    default:
        delimiter.assign(1, text[stop]);
        break;
    }
}

uint16_t CutParagraphWords(NormaliserContext& context, size_t& rest) {
    std::string& text = context.workText;
    WordTable& words = context.words;
    ClearWordTable(context);
    context.acceptedExpansion.clear();
    context.asteriskRun = 0;
    std::erase(text, '\n');
    std::erase(text, '\r');
    // Blanks that the rewriting put in front of the first word would be cut as a word of their own.
    text = TrimLeadingSpaces(TrimTrailingSpaces(text)) + ' ';
    rest = 0;
    size_t p = 1;
    while (p <= text.size()) {
        if (context.wordCount == kMaxParagraphWords) {
            rest = p;
            break;
        }
        size_t e = 0;
        std::string d;
        FindNextWordEnd(context, p, e, d);
        if (e == 0) break;
        const int w = ++context.wordCount;
        words.dashBlank[w] = d == "- " ? 1 : 0;
        // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
        SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
        if (d == "- ") d = "-";
        SV_GCC_FALSE_POSITIVE_END
        words.delimiter[w] = d;
        size_t length = e - p;
        if (length > kMaxCutWordLength) {
            // A long word goes on as the next word: the cut is marked by a blank.
            text.insert(p - 1 + kMaxCutWordLength, 1, ' ');
            length = kMaxCutWordLength;
            e = p + length;
            words.delimiter[w].clear();
            words.dashBlank[w] = 0;
        } else if (length == 0) {
            length = 1;
            words.delimiter[w].clear();
        }
        words.text[w] = text.substr(p - 1, length);
        if (ScanNewWord(context, p, e) == kParagraphOutOfMemory) {
            ClearWordTable(context);
            return kParagraphOutOfMemory;
        }
        TagNewWord(context);
        const std::string& delimiterNow = words.delimiter[w];
        if (e != p && !delimiterNow.empty() && delimiterNow[0] == '+' && !words.isNumber[w]) p = e;
        else p = e + 1;
        if (p > text.size()) break;
        if (text[p - 1] == ' ') ++p;
    }
    JoinLetterRuns(context);
    return 0;
}
