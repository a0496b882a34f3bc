// The city test of the state and province rules: the word before (San Diego, Calif.: the two
// words before) is a city of the state or province that the candidate row names.
#include "engine/preproc/rules/places/place_before_state.h"

#include <string>

#include "engine/preproc/rules/rule_words.h"
#include "engine/preproc/tables/state_city_table.h"
#include "engine/preproc/word_tagging.h"

using namespace word_views;

namespace {

// The word before as the table writes cities: no final comma, periods as single blanks.
std::string CityForm(const NormaliserContext& c, int n) {
    std::string body = LowerBare(c, n);
    if (!body.empty() && body.back() == ',') body.pop_back();
    std::string city;
    for (char ch : body) {
        if (ch == '.') ch = ' ';
        if (ch == ' ' && !city.empty() && city.back() == ' ') continue;
        city += ch;
    }
    while (!city.empty() && city.back() == ' ') city.pop_back();
    return city;
}

}  // namespace

void TestPreviousWordIsPlace(NormaliserContext& context, int word, uint16_t& isPlace) {
    isPlace = 0;
    if (!Exists(context, word - 1)) return;
    const std::string previous = CityForm(context, word - 1);
    context.placeWord = context.candidateExpansion;
    int first = 0, last = -1;
    FindStateCityRange(context, first, last);
    const std::string state = LowerCased(context.candidateExpansion);
    std::string twoWords;
    if (Exists(context, word - 2)) {
        for (char ch : LowerBare(context, word - 2))
            if (ch != '.') twoWords += ch;
        twoWords += " " + previous;
    }
    for (int row = first; row <= last; ++row) {
        const StateCityEntry& entry = StateCityTable[size_t(row)];
        if (entry.stateOrProvince != state) continue;
        if (entry.city == previous || (Contains(entry.city, " ") && word > 2 && entry.city == twoWords)) {
            isPlace = 1;
            return;
        }
    }
}
