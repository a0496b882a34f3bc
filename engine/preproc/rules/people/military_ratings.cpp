// Rating and grade codes before a name: A1C Smith, EN2C, RDM3C, SP4, T5G, also written with a
// slash (A/1C Smith). The first letter names the rating, one digit the grade.
#include "engine/preproc/rules/people/military_ratings.h"

#include <string>
#include <string_view>

#include "engine/preproc/rules/rule_words.h"
#include "platform/gcc_false_positive.h"

using namespace word_views;

namespace {

struct Rating {
    char initial;
    std::string_view title;
};

constexpr Rating kRatings[] = {
    {'a', "Airman"}, {'s', "Specialist"}, {'e', "Engineman"}, {'r', "Radarman"}, {'t', "Technician"},
};

constexpr std::string_view OrdinalDigitTable = "1st2nd3rd4th5th6th7th8th9th";

bool EndsWithClass(std::string_view code) { return code.ends_with("c") || code.ends_with("cl"); }

// The position of the grade digit: at base, or one further when a "/" stands there.
size_t DigitAt(std::string_view code, size_t base) { return base < code.size() && code[base] == '/' ? base + 1 : base; }

bool IsGradeDigit(std::string_view code, size_t at) { return at < code.size() && code[at] >= '1' && code[at] <= '9'; }

// The grade digit's position and the suffix word of a code, or npos when it is no rating code.
struct Grade {
    size_t digit = std::string_view::npos;
    std::string_view suffix;
};

Grade ReadGrade(char initial, std::string_view code) {
    Grade grade;
    switch (initial) {
        case 'a':
            if (EndsWithClass(code)) grade = {DigitAt(code, 1), "Class"};
            break;
        case 's': {
            // The Specialist grades as written: spec4, sp4, s4.
            const size_t base = code.starts_with("spec") ? 4 : code.starts_with("sp") ? 2 : 1;
            grade = {DigitAt(code, base), EndsWithClass(code) ? "Class" : ""};
            break;
        }
        case 'e':
            if (code.starts_with("en") && EndsWithClass(code)) grade = {DigitAt(code, 2), "Class"};
            break;
        case 'r':
            if (code.starts_with("rdm") && EndsWithClass(code)) grade = {DigitAt(code, 3), "Class"};
            break;
        case 't':
            if (code.ends_with("g")) grade = {DigitAt(code, 1), "Grade"};
            break;
    }
    if (!IsGradeDigit(code, grade.digit)) grade.digit = std::string_view::npos;
    return grade;
}

}  // namespace

void ExpandMilitaryRating(NormaliserContext& context, int word, uint16_t& handled) {
    const std::string& lower = context.currentWord;
    if (lower.empty() || context.currentWordAsWritten.empty()) return;
    const Rating* rating = nullptr;
    for (const Rating& r : kRatings)
        if (r.initial == lower[0]) rating = &r;
    if (!rating || context.currentWordAsWritten[0] == lower[0]) return;
    const bool slashed = DelimiterOf(context, word) == "/";
    const auto capitalised = [&](int n) { return Exists(context, n) && context.words.capitalised[n] != 0; };
    if (!capitalised(word + 1) && !(slashed && capitalised(word + 2))) return;
    std::string code = lower;
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    if (slashed) code += "/" + LowerBare(context, word + 1);
    SV_GCC_FALSE_POSITIVE_END
    const Grade grade = ReadGrade(rating->initial, code);
    if (grade.digit == std::string_view::npos) return;
    const int digit = code[grade.digit] - '0';
    std::string reading = std::string(rating->title) + " ";
    if (grade.suffix.empty())
        reading += char('0' + digit);
    else
        reading += std::string(OrdinalDigitTable.substr(size_t(digit - 1) * 3, 3)) + " " + std::string(grade.suffix);
    context.replacementText = reading;
    context.acceptedExpansion = reading;
    handled = 1;
    if (slashed) context.words.text[word + 1].clear();
}
