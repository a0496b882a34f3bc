// Place-name lookups over the state and city table.
#include "engine/preproc/rules/places/place_names.h"

#include "engine/preproc/rules/rule_words.h"
#include "engine/preproc/tables/state_city_table.h"

bool IsStateOrProvinceName(std::string_view name) {
    for (const StateCityEntry& row : StateCityTable)
        if (row.stateOrProvince == name) return true;
    return false;
}

bool IsCityName(std::string_view name) { return HasCity(name); }

// The ending may be the whole word, so "port" or "town" alone passes too.
bool HasPlaceSuffix(std::string_view word) {
    for (std::string_view ending : PlaceSuffixTable)
        if (word.ends_with(ending)) return true;
    return false;
}

void SplitClosingMarks(std::string_view text, std::string& word, std::string& marks) {
    // Marks inside the word stay: for "b.c." the scan stops at 3, giving "b.c" and ".". A text of
    // marks alone leaves the word empty.
    size_t end = text.size();
    while (end > 0 && std::string_view(".,\"?!:;").find(text[end - 1]) != std::string_view::npos) --end;
    word = std::string(text.substr(0, end));
    marks = std::string(text.substr(end));
}

std::string MovedReadingMarks(NormaliserContext& context, int n, std::string marks, bool capitalEndsSentence) {
    // The count is tested first, so word n + 1 is looked at only when n is not the last word.
    const bool endsSentence =
        n >= context.wordCount || (capitalEndsSentence && word_views::IsCapitalWord(context, n + 1));
    const size_t period = marks.find('.');
    if (endsSentence || period == std::string::npos) return marks;
    marks.erase(period, 1);
    std::string& trailing = context.words.trailing[size_t(n)];
    // The stored marks are edited apart from the returned copy, so each loses its own first period
    // and ".," becomes ",".
    const size_t stored = trailing.find('.');
    if (stored != std::string::npos) trailing.erase(stored, 1);
    return marks;
}
