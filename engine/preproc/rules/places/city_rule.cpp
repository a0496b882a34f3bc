// The city rule: the words the key covers, the state named by the word after them, and the
// table's confirmation that the city lies in that state; a two-word key may also be written as
// the abbreviation and one more word (Ft. Worth).
#include "engine/preproc/rules/places/city_rule.h"

#include <algorithm>
#include <string>

#include "engine/preproc/rules/places/place_names.h"
#include "engine/preproc/rules/rule_words.h"
#include "engine/preproc/tables/state_city_table.h"
#include "engine/preproc/word_tagging.h"
#include "platform/gcc_false_positive.h"

using namespace word_views;

namespace {

static_assert(CityStateKeys.size() == 40 && CityStateNames.size() == 120, "10 keys of 4, 10 names of 12");
static_assert(TwoLetterStateKeys.size() == 30 && TwoLetterStateNames.size() == 110, "10 keys of 3, 10 names of 11");

// The name of the entry whose key is word, or "" when no entry is; entries are matched whole.
std::string NameForKey(std::string_view keys, std::string_view names, size_t keyWidth, size_t nameWidth,
                       std::string_view word) {
    if (word.empty() || word.size() > keyWidth) return "";
    std::string padded(word);
    padded.resize(keyWidth, ' ');
    for (size_t entry = 0; entry * keyWidth < keys.size(); ++entry) {
        if (keys.substr(entry * keyWidth, keyWidth) != padded) continue;
        return TrimTrailingSpaces(names.substr(entry * nameWidth, nameWidth));
    }
    return "";
}

// The state or province that word n names for the city before it.
std::string StateNamedBy(const NormaliserContext& c, int n) {
    std::string state(TagOf(c, n));
    if (state == "bcad") state = "British Columbia";  // B.C. is tagged as an era
    if (state == "city") {
        const std::string name = NameForKey(CityStateKeys, CityStateNames, 4, 12, LowerBare(c, n));
        if (!name.empty()) state = name;
    }
    // The code without its own period or comma (K.C., Mo.).
    const std::string whole = LowerBare(c, n);
    if (whole.size() == 2) {
        const std::string name = NameForKey(TwoLetterStateKeys, TwoLetterStateNames, 3, 11, whole);
        if (!name.empty()) state = name;
    }
    if (whole == "col") state = "colorado";
    return state;
}

bool CityLiesIn(NormaliserContext& c, const std::string& state) {
    c.placeWord = state;
    int first = 0, last = -1;
    FindStateCityRange(c, first, last);
    const std::string lowerState = LowerCased(state), city = LowerCased(c.candidateExpansion);
    for (int row = first; row <= last; ++row) {
        const StateCityEntry& entry = StateCityTable[size_t(row)];
        if (entry.stateOrProvince == lowerState && entry.city == city) return true;
    }
    return false;
}

// The key spans the word and the words after it: the city is read on the last one, which keeps
// its punctuation; the words before it read as nothing.
void MoveCityOnto(NormaliserContext& c, int w, int span) {
    if (span < 2) return;
    const int last = w + span - 1;
    c.words.text[last] = c.candidateExpansion + MovedReadingMarks(c, last, std::string(TrailingOf(c, last)), false);
    for (int n = w + 1; n < last; ++n) ConsumeWord(c, n);
    c.candidateExpansion.clear();
}

bool AcceptedBeforeState(NormaliserContext& c, int w) {
    int blanks = 0, periods = 0;
    for (char ch : c.candidateKey) blanks += ch == ' ';
    for (char ch : c.currentWord) periods += ch == '.';
    int span = std::max(1, blanks - periods + 1);
    std::string covered = c.currentWord;
    if (w + span - 1 > c.wordCount)
        span = 1;
    else {
        // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
        SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
        for (int n = w + 1; n < w + span; ++n) covered += " " + LowerBare(c, n);
        SV_GCC_FALSE_POSITIVE_END
    }
    const int stateWord = w + span;
    if (!Exists(c, stateWord)) return false;
    const std::string state = StateNamedBy(c, stateWord);
    if ((span != 1 && covered != c.candidateKey) || TagOf(c, stateWord).empty() ||
        TagOf(c, stateWord) == LowerCased(state))
        return false;
    if (!CityLiesIn(c, state)) return false;
    MoveCityOnto(c, w, span);
    return true;
}

// Ft. Worth, Texas: the key's second word is the next word, its marks split off in their order.
bool AcceptedOverNextWord(NormaliserContext& c, int w) {
    if (!Exists(c, w + 2)) return false;
    std::string next, marks;
    SplitClosingMarks(LowerCased(TextOf(c, w + 1)), next, marks);
    if (c.currentWord + " " + next != c.candidateKey || TagOf(c, w + 2).empty()) return false;
    if (!CityLiesIn(c, StateNamedBy(c, w + 2))) return false;
    c.words.text[w + 1] = c.candidateExpansion + MovedReadingMarks(c, w + 1, marks, false);
    c.candidateExpansion.clear();
    return true;
}

}  // namespace

void CheckCityAbbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    accepted = 0;
    if (word >= context.wordCount) return;
    if (AcceptedBeforeState(context, word) || AcceptedOverNextWord(context, word)) accepted = 1;
}
