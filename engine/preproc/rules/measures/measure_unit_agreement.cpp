// InflectMeasureUnit: the reading of a unit agrees with the number that governs it. 1 ft reads
// foot and 5 ft feet; a unit before a noun it modifies stays singular (a 5 ft pole, but 2 tbsp
// butter), and the look-ahead passes over a modifier (5 ft long) and over a further number and
// unit (5 ft 3 in).
#include "engine/preproc/rules/measures/measure_unit_agreement.h"

#include <string>
#include <string_view>

#include "engine/preproc/rules/modified_nouns.h"
#include "engine/preproc/rules/part_of_speech_lists.h"
#include "engine/preproc/readers/word_views.h"

using namespace word_views;

namespace {

struct IrregularPlural {
    const char* singular;
    const char* plural;
};
constexpr IrregularPlural kUnitPlurals[] = {
    {"foot", "feet"}, {"inch", "inches"}, {"dozen", "dozen"}, {"mile per hour", "miles per hour"}, {"c c", "c c"}};

// The count a governing number gives, thousands commas read through (1,500 counts 1500).
int64_t GoverningCount(std::string_view number) {
    int64_t v = 0;
    for (size_t k = 0; k < number.size(); ++k) {
        const char ch = number[k];
        if (ch == ',' && k > 0 && k + 1 < number.size() && IsDigit(number[k + 1])) continue;
        if (!IsDigit(ch)) break;
        v = v * 10 + (ch - '0');
        if (v > 1'000'000'000) return v;
    }
    return v;
}

bool BreaksPhrase(const NormaliserContext& c, int n) {
    if (!Exists(c, n)) return false;
    const std::string& t = c.words.text[n];
    return t == "and" || t == "or" || t == "by" || t == "x" || t == "per" ||
           t.find_first_of("&+-/([") != std::string::npos || !c.words.leading[n].empty();
}

// The unit stands before a word it modifies: a modifier such as long or sq, a scale letter
// (5 deg. c), or a noun of a size (a 5 ft pole). Before any other word (2 tbsp butter) it is
// the noun itself.
bool ModifiesNextWord(const NormaliserContext& c, int next) {
    const std::string& tag = c.words.classTag[next];
    if (tag == "ppmod" || tag == "postmod") return true;
    const std::string word = LowerCased(Bare(c, next));
    return word.size() == 1 || IsModifiedNoun(word);
}

// Whether the unit at word w is used as a noun (plural) rather than before one (singular).
bool UnitTakesPlural(const NormaliserContext& c, int w) {
    const int n = c.wordCount;
    const std::string& reading = c.replacementText;
    for (int k = w; k >= 1;) {
        if (k >= n) return true;
        const std::string& tr = c.words.trailing[k];
        if (!tr.empty() && tr != "\"" && tr != "'" && !(tr == "." && !IsCapitalWord(c, k + 1))) return true;
        if (!c.words.delimiter[k].empty()) return true;
        if (reading.find("to") != std::string::npos || reading.find("per") != std::string::npos) return true;
        if (BreaksPhrase(c, k + 1)) return true;
        const std::string& tag = c.words.classTag[k + 1];
        if (tag == "compmod") return true;
        if (tag == "ppmod" || tag == "postmod") {
            if (k + 1 == n) return true;
            const std::string& tr1 = c.words.trailing[k + 1];
            if (!tr1.empty() && tr1 != ".") return true;
            if (tr1 == "." && IsCapitalWord(c, k + 2)) return true;
            if (!c.words.delimiter[k + 1].empty()) return true;
            if (BreaksPhrase(c, k + 2)) return true;
        }
        if (reading.starts_with("deg")) {
            const std::string_view t = Bare(c, k + 1);
            if (t.ends_with('\'') && LeadingValue(t.substr(0, t.size() - 1)) != 0) return true;
        }
        if (InPartOfSpeechLists(LowerCased(Bare(c, k + 1)))) return true;
        // A compass direction after the unit is no noun it modifies (5 mi. north, 10 km NE).
        if (c.words.classTag[k + 1].starts_with("direction")) return true;
        if (!Exists(c, k + 2) || !c.words.isNumber[k + 1] || !c.words.classTag[k + 2].starts_with("measure"))
            return !ModifiesNextWord(c, k + 1);
        k += 2;
    }
    return false;
}

}  // namespace

void InflectMeasureUnit(NormaliserContext& c, int word) {
    const std::string& number = c.governingNumber;
    if (GoverningCount(number) == 1 && number.find('.') == std::string::npos &&
        number.find("and") == std::string::npos)
        return;
    if (!Exists(c, word) || !UnitTakesPlural(c, word)) return;
    std::string reading = c.replacementText;
    if (reading.ends_with('s') || reading.ends_with('z')) return;
    if (c.candidateExpansion.starts_with("per")) return;
    if (DelimiterOf(c, word - 1) == "-") return;
    if (DelimiterOf(c, word - 2) == "/" && number.find("and") == std::string::npos) return;
    std::string per;
    if (reading.size() >= 5 && reading.ends_with(" per")) {
        reading.resize(reading.size() - 4);
        per = " per";
    }
    reading = LowerCased(reading);
    bool irregular = false;
    for (const IrregularPlural& p : kUnitPlurals) {
        if (reading == p.singular) {
            reading = p.plural;
            irregular = true;
            break;
        }
    }
    if (!irregular) reading += 's';
    c.replacementText = reading + per;
}
