// The personal-name test: the word after an abbreviation, without its trailing punctuation and
// in lower case, looked up among the names of its initial.
#include "engine/preproc/rules/people/personal_names.h"

#include <string>

#include "engine/preproc/rules/people/personal_name_lists.h"
#include "engine/preproc/rules/rule_words.h"

using namespace word_views;

void IsPersonalName(NormaliserContext& context, int word, uint16_t& accepted) {
    if (!Exists(context, word + 1)) return;
    const std::string name = LowerBare(context, word + 1);
    if (name.empty() || name[0] < 'a' || name[0] > 'z') return;
    const InitialNames& names = PersonalNameLists[size_t(name[0] - 'a')];
    const std::string key = "#" + name + "#";
    for (std::string_view list : {names.surnames, names.male, names.female})
        if (FindSubstring(list, key) != 0) {
            accepted = 1;
            return;
        }
}
