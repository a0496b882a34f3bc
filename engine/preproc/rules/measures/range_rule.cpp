// The range rule: operands after the abbreviation first, then a number or an ordinal before it.
#include "engine/preproc/rules/measures/range_rule.h"

#include <string_view>

#include "engine/preproc/rules/rule_words.h"

using namespace word_views;

namespace {

// Returns an empty string when word n is no operand or lies outside the paragraph, because
// ClassifyRangeOperand then leaves its argument untouched. ReadOperandsAfter uses that emptiness
// as its test.
std::string OperandClass(const NormaliserContext& context, int n) {
    std::string operandClass;
    ClassifyRangeOperand(context, n, operandClass);
    return operandClass;
}

// Two operands go together when their classes are equal, or when one is a one-character Roman
// numeral beside a letter (i, v and x count as letters among letters).
bool OperandsMatch(const NormaliserContext& context, int i, int j) {
    // Two non-operands would both give an empty class and so compare equal. ReadOperandsAfter
    // avoids this by making sure the first operand has a class before it compares anything with
    // it.
    const std::string a = OperandClass(context, i), b = OperandClass(context, j);
    if (a == b) return true;
    if (a == "rom" && b == "letr") return TextOf(context, i).size() == 1;
    if (b == "rom" && a == "letr") return TextOf(context, j).size() == 1;
    return false;
}

bool IsConjunction(std::string_view text) { return text == "and" || text == "or"; }

// Also sets accepted, which is how pt, par and art, held back before a single operand, are
// accepted before a list. An expansion already ending in s is kept, so "pages" does not gain a
// second s.
void MakePlural(NormaliserContext& context, uint16_t& accepted) {
    accepted = 1;
    if (context.candidateExpansion.empty() || context.candidateExpansion.back() != 's')
        context.candidateExpansion += 's';
}

// Operands after the abbreviation. True when the reading is settled (plural made).
bool ReadOperandsAfter(NormaliserContext& context, int w, uint16_t& accepted) {
    const std::string first = OperandClass(context, w + 1);
    if (first.empty()) return false;
    const std::string& word = context.currentWord;
    // For pt, par and art a single operand is too little evidence; only the plural patterns below
    // accept them.
    if (word != "pt" && word != "par" && word != "art") accepted = 1;
    // Returning false here does not undo the acceptance above; it only says that no plural was
    // made.
    if (w + 1 == context.wordCount) return false;
    if (!OperandsMatch(context, w + 1, w + 2)) return false;
    if (DelimiterOf(context, w + 1) == "-") {
        MakePlural(context, accepted);
        return true;
    }
    // At the end of the paragraph the classes must be equal: a one-character Roman numeral beside
    // a letter passed OperandsMatch above but does not make a plural here.
    if (w + 2 == context.wordCount) {
        if (first != OperandClass(context, w + 2)) return false;
        MakePlural(context, accepted);
        return true;
    }
    // Three operands in a row need a conjunction and a fourth: in "sec. 1, 2, 3 and 4" the "and"
    // is at w + 4 and the 4 at w + 5.
    if (OperandsMatch(context, w + 1, w + 3)) {
        if (!Exists(context, w + 4)) return false;
        if (!OperandsMatch(context, w + 1, w + 5) || !IsConjunction(TextOf(context, w + 4))) return false;
        MakePlural(context, accepted);
        return true;
    }
    // Two operands, a conjunction and a third, as in "chap. 1, 2 and 3".
    if (IsConjunction(TextOf(context, w + 3)) && Exists(context, w + 4) && OperandsMatch(context, w + 1, w + 4)) {
        MakePlural(context, accepted);
        return true;
    }
    return false;
}

bool IsPageLikeWord(std::string_view word) {
    return word == "p" || word == "pg" || word == "pp" || word == "fig" || word == "vol" || word == "iss" ||
           StartsWith(word, "chap");
}

bool IsOrdinalLikeWord(std::string_view word) {
    return word == "gr" || word == "div" || word == "vol" || word == "iss" || word == "pg" || word == "amend" ||
           StartsWith(word, "chap");
}

bool IsListWord(std::string_view text) { return text == "and" || text == "or" || text == "to" || text == "through"; }

// A number or an ordinal before the abbreviation (5 pp., 3rd amend.).
void ReadEvidenceBefore(NormaliserContext& context, int w, uint16_t& accepted) {
    // Operands after the abbreviation take precedence: once they have accepted it, a number before
    // it can no longer make it plural.
    if (accepted == 1) return;
    const std::string& word = context.currentWord;
    if (IsPageLikeWord(word) && IsNumberWord(context, w - 1)) {
        accepted = 1;
        // A hyphen joins the number to the abbreviation as a modifier, so "5-vol." is accepted but
        // stays singular.
        if (DelimiterOf(context, w - 1) == "-") return;
        if (LeadingValue(TextOf(context, w - 1)) > 1) return MakePlural(context, accepted);
        // Reached only when the nearest number reads as 1 or less. An earlier number joined by a
        // hyphen or a list word still makes the plural, as in "2 or 1 vol."
        if (IsNumberWord(context, w - 2) && DelimiterOf(context, w - 2) == "-") return MakePlural(context, accepted);
        if (IsNumberWord(context, w - 3) && IsListWord(TextOf(context, w - 2))) return MakePlural(context, accepted);
    }
    if (!Exists(context, w - 1) || TagOf(context, w - 1) != "ordnl") return;
    if (!IsOrdinalLikeWord(word)) return;
    accepted = 1;
    if (Exists(context, w - 2) && TagOf(context, w - 2) == "ordnl" && DelimiterOf(context, w - 2) == "-")
        return MakePlural(context, accepted);
    // Between ordinals only "and" makes the plural: "3rd and 4th gr." does, "3rd or 4th gr." stays
    // singular.
    if (Exists(context, w - 3) && TagOf(context, w - 3) == "ordnl" && TextOf(context, w - 2) == "and")
        return MakePlural(context, accepted);
}

}  // namespace

// The order of the tests matters: a single letter tagged roman gets "rom", not "letr", which is
// why OperandsMatch has to pair the two classes.
void ClassifyRangeOperand(const NormaliserContext& context, int n, std::string& operandClass) {
    if (!Exists(context, n)) return;
    if (IsNumberWord(context, n)) {
        operandClass = "num";
        return;
    }
    if (TagOf(context, n) == "roman") {
        operandClass = "rom";
        return;
    }
    const std::string_view text = TextOf(context, n);
    // A comma may still be attached to the letter, so "a," in "a, b" counts as a letter.
    if (text.size() == 1 || (text.size() == 2 && text[1] == ',')) {
        const char c = text[0] >= 'A' && text[0] <= 'Z' ? char(text[0] - 'A' + 'a') : text[0];
        if (c >= 'a' && c <= 'z') operandClass = "letr";
    }
}

void CheckRangeAbbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    if (ReadOperandsAfter(context, word, accepted)) return;
    ReadEvidenceBefore(context, word, accepted);
}
