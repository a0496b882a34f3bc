// The function-word lists and their classes, tried in table order; a word ending in 've or 's gets
// a class of its own when no list holds it.
#include "engine/frontend/words/function_words.h"

#include <cstring>

namespace {

struct FunctionWordList {
    const char* words;
    uint8_t wordClass;
    uint8_t subclass;            // for every word of the list but the one named below
    const char* specialWord;     // a word with a sub-class of its own, or null
    uint8_t specialSubclass;
    const char* secondWord;      // a second such word, or null
    uint8_t secondSubclass;
};

constexpr FunctionWordList kLists[] = {
    {"#A#AN#THE#", 1, 0, nullptr, 0, nullptr, 0},
    {"#HE#SHE#IT#", 2, 1, nullptr, 0, nullptr, 0},
    {"#SUCH#OTHER#ANOTHER#MUCH#SOME#EACH#ANY#HALF#EVERY#LITTLE#", 3, 0, nullptr, 0, nullptr, 0},
    {"#FEW#MANY#ALL#SEVERAL#BOTH#", 3, 1, nullptr, 0, nullptr, 0},
    {"#AND#OR#YET#NOR#BUT#UNLESS#WHETHER#IF#ALTHOUGH#WHILE#LEST#BECAUSE#AS#SINCE#ANYWAY#THOUGH#AFTER#"
     "UNTIL#TILL#BEFORE#WHEN#WHENEVER#WHY#WHYEVER#HOW#THAT#WHAT#WHATEVER#WHO#WHOM#WHOMEVER#WHICH#"
     "WHICHEVER#WHERE#WHEREVER#WHOSE#EITHER#NEITHER#THAN#",
     4, 0, "#THAT#", 1, "#WHICH#", 2},
    {"#DESPITE#BETWEEN#WITHOUT#BY#VIA#IN#FROM#LIKE#INTO#THROUGH#UPON#AGAINST#BESIDE#BESIDES#NEAR#WITH#"
     "WITHIN#AT#ON#BEYOND#PLUS#MINUS#THROUGHOUT#ACROSS#BEHIND#NEARBY#ABOARD#ATOP#DURING#TOWARD#PER#ABOUT#"
     "OFF#OF#TO#UNLIKE#FOR#CONTRARY#AMONG#",
     5, 0, "#TO#", 1, nullptr, 0},
    {"#ZERO#ONE#TWO#THREE#FOUR#FIVE#SIX#SEVEN#EIGHT#NINE#TEN#ELEVEN#TWELVE#HUNDRED#THOUSAND#MILLION#"
     "BILLION#FIRST#SECOND#THIRD#LAST#NEXT#",
     6, 0, "#ONE#", 1, nullptr, 0},
    {"#OUR#HIS#HER#THEIR#MY#YOUR#ITS#NEW#OLD#", 8, 0, nullptr, 0, nullptr, 0},
    {"#BE#AM#ARE#IS#WAS#WERE#BEEN#BEING#", 12, 0, nullptr, 0, nullptr, 0},
    {"#HAVE#HAS#HAD#HAVING#", 13, 0, nullptr, 0, nullptr, 0},
    {"#THIS#THESE#THOSE#", 15, 1, "#THIS#", 0, nullptr, 0},
};

void SetClass(PipelineNode* marker, unsigned c, unsigned s) {
    marker->SetFunctionWordClass(c);
    marker->SetFunctionWordSubclass(s);
}

bool EndsWith(const char* key, size_t n, const char* tail) {
    const size_t t = std::strlen(tail);
    return n >= t && std::memcmp(key + n - t, tail, t) == 0;
}

}  // namespace

void ClassifyFunctionWord(const char* key, PipelineNode* marker) {
    SetClass(marker, 0, 0);
    for (const FunctionWordList& list : kLists) {
        if (!std::strstr(list.words, key)) continue;
        uint8_t s = list.subclass;
        if (list.specialWord && !std::strcmp(key, list.specialWord)) s = list.specialSubclass;
        if (list.secondWord && !std::strcmp(key, list.secondWord)) s = list.secondSubclass;
        SetClass(marker, list.wordClass, s);
        return;
    }
    const size_t n = std::strlen(key);
    if (n >= 6 && EndsWith(key, n, "@VE#")) {
        SetClass(marker, 13, 0);
        return;
    }
    if (n >= 5 && EndsWith(key, n, "@S#") && std::strcmp(key, "#LET@S#") != 0) SetClass(marker, 14, 0);
}
