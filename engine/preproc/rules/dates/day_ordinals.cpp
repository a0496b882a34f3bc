// MakeDayOrdinal: a day number becomes its ordinal (5 reads 5th, 03 reads 3rd), and a year
// glued to it by a comma moves behind it (5,1997 reads 5th, 1997).
#include "engine/preproc/rules/dates/day_ordinals.h"

#include <string>
#include <string_view>

#include "engine/preproc/readers/word_views.h"

using namespace word_views;

void MakeDayOrdinal(NormaliserContext& c, int w) {
    if (!Exists(c, w)) return;
    const int64_t day = LeadingValue(c.words.text[w]);
    if (day == 0 || day > 31) return;
    std::string tail;
    const std::string trailing = c.words.trailing[w];
    std::string body(Bare(c, w));
    const size_t comma = body.find(',');
    if (comma != std::string::npos && comma + 1 < body.size()) {
        if (comma + 1 > 3) return;
        tail = ", " + body.substr(comma + 1);
        body.resize(comma);
    }
    const char last = body.empty() ? '0' : body.back();
    std::string suffix = "th";
    if (!(body.size() == 2 && body[0] == '1')) {
        if (last == '1') suffix = "st";
        if (last == '2') suffix = "nd";
        if (last == '3') suffix = "rd";
    }
    if (body.size() == 2 && body[0] == '0') body.erase(0, 1);
    c.words.text[w] = body + suffix + tail + trailing;
    c.words.classTag[w] = "ordnl";
    c.words.isNumber[w] = 0;
}
