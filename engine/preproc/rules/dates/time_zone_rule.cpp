// A zone follows a clock time (10:30 PST), a clock time or an hour and a.m./p.m. (10:30 pm PST,
// 9 am ET), or, for
// HST, a clock time and a lone "a" (11:00 a HST). A lower-case "est" is a word.
#include "engine/preproc/rules/dates/time_zone_rule.h"

#include <string>

#include "engine/preproc/rules/rule_words.h"

using namespace word_views;

void CheckTimeZoneAbbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    if (context.currentWord.size() == 1) return;
    const std::string zone = LowerCased(TextOf(context, word));
    if (zone == "est" && !context.words.allCapitals[word]) return;
    if (!Exists(context, word - 1)) return;
    const auto clockBefore = [&](int n) {
        const bool clock = TagOf(context, n - 1) == "timenum" || IsNumberWord(context, n - 1);
        return TagOf(context, n) == "timenum" || (clock && TagOf(context, n) == "ampm");
    };
    if (clockBefore(word - 1)) {
        accepted = 1;
        return;
    }
    const std::string_view before = TextOf(context, word - 1);
    if (zone == "hst" && (before == "A" || before == "a") && clockBefore(word - 2)) accepted = 1;
}
