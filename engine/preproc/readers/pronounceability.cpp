// The pronounceability test: vowel pairs and tripled vowels, soft c and g, and the consonant
// clusters at the start and the end of a string judged against English patterns, with word lists
// for the clusters whose first or last letter is silent. What fails is spelled one group at a time
// from the front and from the back until the rest can be pronounced.
#include "engine/preproc/readers/pronounceability.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "engine/preproc/string_helpers.h"
#include "platform/gcc_false_positive.h"

namespace {

// Letter classes, in lower case. y is a consonant, and a vowel only where a test says so.
constexpr std::string_view kVowels = "aeiou";
constexpr std::string_view kVowelsWithY = "aeiouy";
constexpr std::string_view kConsonants = "bcdfghjklmnpqrstvwxyz";
constexpr std::string_view kStops = "ptkcbdg";
constexpr std::string_view kFricatives = "fvsz";
constexpr std::string_view kNasals = "mn";
constexpr std::string_view kLiquids = "lr";
constexpr std::string_view kGlides = "hwy";
constexpr std::string_view kVoicelessStops = "ptkc";

// Vowel pairs that are spelled off the start and the end of a string.
constexpr std::string_view kStartVowelPairs = "#aa#ae#ao#ei#eo#ii#iu#ua#ui#uu#ia#ie#io#oe#ue#uo#yy#";
constexpr std::string_view kEndVowelPairs = "#aa#ae#ao#ei#eo#ii#iu#ua#ui#uu#eu#yy#";

// Stems in which c or g before e or i begins a word.
constexpr std::string_view kSoftCeStems =
    "#cern#cease#cecil#cedar#cede#cedric#ceiling#celebr#celery#celest#celia#cell#celsius#celt#"
    "cement#cemeter#censor#census#cent#ceph#ceram#cereal#cereb#ceremon#ceres#cert#cervi#cess#"
    "ceylon#";
constexpr std::string_view kSoftCiStems =
    "#cid#cinc#cine#cicada#cicero#cider#cigar#cinch#cincinn#cinder#cinema#cinna#cipher#circ#cirr#"
    "cist#citadel#cite#citi#citr#city#civic#civil#";
constexpr std::string_view kSoftGeStems =
    "#gear#gecko#gelat#geld#gelid#gelt#gemin#gemstone#gender#geneal#gener#genes#genetic#geneva#"
    "genial#genie#genit#genius#geno#gent#genu#geo#gerald#gerani#gerard#geri#germ#geront#gerry#"
    "gert#gerund#gest#get#";
constexpr std::string_view kSoftGiStems =
    "#gila#gina#gino#gigi#giant#gigg#gibson#gidd#gift#giga#giggl#gilb#gild#gill#gilt#gimm#gimp#"
    "ging#giraf#gird#girl#girt#gist#giv#gizz#";

struct ClusterWords {
    std::string_view pair;
    std::string_view words;
};

// Words whose first letter is silent, by their first two letters.
constexpr std::array<ClusterWords, 6> kSilentInitialWords = {{
    {"gn", "#gnarl#gnash#gnat#gnaw#gnome#gnostic#gnu#"},
    {"pt", "#ptarmigan#ptero#ptolemy#ptomaine#"},
    {"ps", "#psalm#pseudo#psoriasis#psych#"},
    {"rh", "#rhea#rhine#rheo#rhesus#rhetor#rheum#rhizo#rhode#rhodo#rhomb#rhubarb#rhumba#rhym#rhythm#"},
    {"gh", "#ghana#ghastly#ghent#gherkin#ghetto#ghost#ghoul#"},
    {"kn", "#knack#knapsack#knead#knee#knick#knife#knight#knish#knive#knit#knob#knock#knoll#knot#"
           "knock#knoll#know#knox#knut#knuckle#"},
}};

// Words whose last or last but one letter is silent, by their last two letters.
constexpr std::array<ClusterWords, 4> kSilentFinalWords = {{
    {"mb", "#bomb#climb#comb#crumb#dumb#lamb#limb#numb#thumb#tomb#womb#"},
    {"gh", "#sleigh#neigh#weigh#high#thigh#bligh#nigh#sigh#hugh#burgh#ugh#laugh#cough#dough#"
           "although#though#enough#rough#through#borough#thorough#trough#tough#pugh#"},
    {"gn", "#arraign#deign#feigh#sovereign#reign#foreign#malign#aligh#benign#sign#design#resign#"
           "ensign#consign#assign#impugn#repugn#"},
    {"gm", "#diaphragm#phlegm#paradigm#"},
}};

constexpr std::array<std::string_view, 5> kTripledVowels = {"aaa", "eee", "iii", "ooo", "uuu"};

// Whether c belongs to a class. 0 stands for a position past the end of the string, which counts
// as a member of every class (but is never one particular letter).
bool Is(char c, std::string_view letters) { return c == 0 || letters.find(c) != std::string_view::npos; }

// Whether a character that is known to exist is one of the letters.
bool IsOneOf(char c, std::string_view letters) { return letters.find(c) != std::string_view::npos; }

// The character at i, or 0 past either end.
char At(std::string_view s, size_t i) { return i < s.size() ? s[i] : 0; }

bool IsAnyOf(std::string_view s, std::initializer_list<std::string_view> choices) {
    return std::find(choices.begin(), choices.end(), s) != choices.end();
}

bool InList(std::string_view list, std::string_view word) {
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    return FindSubstring(list, "#" + std::string(word) + "#") != 0;
    SV_GCC_FALSE_POSITIVE_END
}

// Whether some prefix of lw of at least minimum letters is a word of the list.
bool PrefixListed(std::string_view list, std::string_view lw, size_t minimum) {
    for (size_t n = minimum; n <= lw.size(); ++n)
        if (InList(list, lw.substr(0, n))) return true;
    return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// s spelled, followed by the back without its last "-" when there is a back.
std::string SpelledWithBack(std::string_view s, std::string_view back) {
    std::string result = SpelledForm(s);
    if (!back.empty()) {
        result += '-';
        result.append(back.substr(0, back.size() - 1));
    }
    return result;
}

// A string that begins or ends with a tripled vowel: "triple-" and the letter. True when done.
bool SpellTripledVowel(std::string& s, std::string_view lw) {
    if (s.size() <= 3) return false;
    for (std::string_view t : kTripledVowels) {
        if (lw.starts_with(t)) {
            s = "triple-" + s.substr(0, 1) + "-" + s.substr(3);
            return true;
        }
        if (lw.ends_with(t)) {
            s = s.substr(0, s.size() - 3) + "-triple-" + s.substr(s.size() - 1);
            return true;
        }
    }
    return false;
}

// A c or g before e or i that is not read as the start of a known word: the whole string is
// spelled. True when done.
bool SpellHardSoftConsonant(std::string& s, std::string_view lw, std::string_view back) {
    if (lw.starts_with("ce") || lw.starts_with("ci")) {
        const std::string_view stems = lw[1] == 'e' ? kSoftCeStems : kSoftCiStems;
        if (PrefixListed(stems, lw, 4)) return false;
    } else if (lw.starts_with("ge") || lw.starts_with("gi")) {
        if (lw.starts_with("gee") || lw.starts_with("gei") || lw.starts_with("gie")) return false;
        const bool shortStem = IsAnyOf(lw.substr(0, 3), {"gel", "gem", "gig", "gin"});
        if (shortStem && (lw.size() == 3 || IsDigit(lw[3]))) return false;
        if (lw.starts_with("gene") && (lw.size() == 4 || IsDigit(lw[4]))) return false;
        const std::string_view stems = lw[1] == 'e' ? kSoftGeStems : kSoftGiStems;
        if (PrefixListed(stems, lw, 3)) return false;
    } else {
        return false;
    }
    s = SpelledWithBack(s, back);
    return true;
}

// Moves one group off the start of s into the front: vowels up to a consonant (a doubled consonant
// goes whole when the front already holds letters), then "-".
void SplitInitialGroup(std::string& s, std::string& front) {
    bool firstOfGroup = true;
    while (s.size() > 2) {
        const char c = s[0];
        const char lc = LowerCased(s.substr(0, 1))[0];
        const bool vowel = IsOneOf(lc, firstOfGroup ? kVowels : kVowelsWithY);
        front += c;
        s.erase(0, 1);
        firstOfGroup = false;
        if (vowel) continue;
        if (!s.empty() && LowerCased(s.substr(0, 1))[0] == lc && front.size() > 1) {
            front += s[0];
            s.erase(0, 1);
        }
        front += '-';
        return;
    }
}

}  // namespace

std::string SpelledForm(std::string_view s) { return JoinedBy(s, '-'); }

void SpellTwoLetterCluster(std::string& s, std::string& out) {
    if (s.size() != 2) return;
    out += s[0];
    out += '-';
    out += s[1];
    out += '-';
    s.clear();
}

bool CheckInitialConsonants(std::string_view s, uint16_t& skipped) {
    std::string lw = LowerCased(s);
    size_t lead = 0;
    while (lead < lw.size() && IsOneOf(lw[lead], kVowels)) ++lead;
    skipped = static_cast<uint16_t>(std::min<size_t>(lead, UINT16_MAX));
    lw.erase(0, lead);
    if (lw.size() < 2) return true;

    const char c1 = lw[0], c2 = lw[1], c3 = At(lw, 2), c4 = At(lw, 3), c5 = At(lw, 4);
    const std::string_view head = std::string_view(lw).substr(0, 2);
    const std::string_view second = std::string_view(lw).substr(1, 2);

    if (IsOneOf(c1, kConsonants) && c2 == 'y') return true;
    if (const size_t q = lw.find('q'); q != std::string::npos) {
        const char next = At(lw, q + 1);
        if (next == 0 || next == 'u' || (next == 's' && q + 2 == lw.size())) return !(q > 0 && lw[q - 1] == 'q');
        return false;
    }
    for (const ClusterWords& c : kSilentInitialWords)
        if (lw.starts_with(c.pair)) return PrefixListed(c.words, lw, 3);
    if (Is(c2, kVowelsWithY) &&
        (IsOneOf(c1, kLiquids) || IsOneOf(c1, kFricatives) || IsOneOf(c1, kStops) ||
         IsOneOf(c1, kNasals) || IsOneOf(c1, kGlides)))
        return true;
    if (c1 == 'j' || c1 == 'x') return !Is(c2, kConsonants);
    if (lw.starts_with("wh") || lw.starts_with("wr") || lw.starts_with("sph")) return true;

    if (s.size() < 3) return false;
    if (IsAnyOf(head, {"th", "ph", "sh", "ch", "ck"}) && Is(c3, kVowels)) return true;
    if (IsOneOf(c1, kStops) && Is(c2, kLiquids) && Is(c3, kVowels) && !IsAnyOf(head, {"tl", "dl"})) return true;
    if (IsOneOf(c1, kStops) && Is(c2, kGlides) && Is(c3, kVowels) && !IsAnyOf(head, {"pw", "bw", "bh", "dh"}))
        return true;
    if (head == "ps" && Is(c3, kVowels)) return true;
    if ((c1 == 'f' || c1 == 's') && Is(c2, kLiquids) && Is(c3, kVowels) && head != "sr") return true;
    if (IsOneOf(c1, kFricatives) && Is(c2, kGlides) && Is(c3, kVowels) &&
        (IsAnyOf(head, {"sw", "zw", "sh"}) || c2 == 'y'))
        return true;
    if (c1 == 's' && (Is(c2, kVoicelessStops) || Is(c2, kNasals)) && Is(c3, kVowels)) return true;

    if (s.size() < 4) return false;
    if (c1 == 's' && Is(c2, kVoicelessStops) && Is(c3, kLiquids) && Is(c4, kVowels) && !lw.starts_with("stl"))
        return true;
    const bool chOrCk = IsAnyOf(head, {"ch", "ck"});
    if (chOrCk && Is(c3, kLiquids) && Is(c4, kVowels)) return true;
    if (chOrCk && Is(c3, kGlides) && Is(c4, kVowels) && (head == "ck" || c3 == 'y')) return true;
    if (c1 == 's' && IsAnyOf(second, {"ch", "ck"}) && Is(c4, kVowels)) return true;
    const bool thPhSh = IsAnyOf(head, {"th", "ph", "sh"});
    if (thPhSh && Is(c3, kLiquids) && Is(c4, kVowels) && !lw.starts_with("thl")) return true;
    if (thPhSh && Is(c3, kGlides) && Is(c4, kVowels) && !lw.starts_with("phw")) return true;
    if (head == "sh" && (Is(c3, kVoicelessStops) || Is(c3, kNasals)) && Is(c4, kVowels)) return true;

    if (s.size() < 5) return false;
    const std::string_view third = std::string_view(lw).substr(std::min<size_t>(2, lw.size()), 2);
    if (c1 == 's' && IsAnyOf(second, {"ch", "ck"}) && Is(c4, kLiquids) && Is(c5, kVowels)) return true;
    if (head == "sh" && IsAnyOf(third, {"ch", "ck"}) && Is(c5, kVowels)) return true;
    if (lw.starts_with("sch") && (Is(c4, kVoicelessStops) || Is(c4, kNasals)) && Is(c5, kVowels)) return true;
    return false;
}

bool CheckFinalConsonants(std::string_view s, uint16_t& shortened) {
    std::string lw = LowerCased(s);
    const size_t original = lw.size();
    // The k-th letter from the end (k >= 1), or 0 before the start.
    auto L = [&lw](size_t k) -> char { return k <= lw.size() ? lw[lw.size() - k] : 0; };
    auto ends = [&lw](std::string_view tail) { return lw.ends_with(tail); };
    auto verdict = [&](bool accepted) {
        shortened = static_cast<uint16_t>(std::min<size_t>(original - lw.size(), UINT16_MAX));
        return accepted;
    };

    if ((L(1) == 's' || L(1) == 'z') && !Is(L(2), "aiou")) {
        if (ends("zs") || ends("chs") || ends("chz")) return verdict(false);
        if (ends("ss")) {
            if (Is(L(3), kConsonants)) return verdict(false);
            lw.pop_back();
        } else if (ends("'s")) {
            lw.erase(lw.size() - 2);
        } else {
            lw.pop_back();
        }
    }
    if (ends("e")) lw.pop_back();
    if (lw.size() >= 2 && L(1) == L(2)) lw.pop_back();
    while (!lw.empty() && IsOneOf(L(1), kVowelsWithY)) lw.pop_back();
    if (lw.size() < 2) return verdict(true);
    if (IsOneOf(L(2), kConsonants) && L(2) == L(3)) lw.erase(lw.size() - 3, 1);

    bool vowelBeforeConsonant = false;
    for (size_t i = 0; i < lw.size() && !vowelBeforeConsonant; ++i)
        vowelBeforeConsonant = IsOneOf(lw[i], kVowels) && Is(At(lw, i + 1), kConsonants);
    if (!vowelBeforeConsonant) return verdict(true);

    for (const ClusterWords& c : kSilentFinalWords)
        if (ends(c.pair)) return verdict(PrefixListed(c.words, lw, 3));

    const char l1 = L(1), l2 = L(2), l3 = L(3);
    const std::string_view tail2 = std::string_view(lw).substr(lw.size() - 2);
    if (IsOneOf(l2, kVowels) &&
        (IsOneOf(l1, kStops) || l1 == 'q' || IsOneOf(l1, kFricatives) || IsOneOf(l1, kNasals) ||
         IsOneOf(l1, kLiquids)))
        return verdict(true);
    if (IsAnyOf(tail2, {"ow", "oy", "ay"})) return verdict(true);

    if (const size_t p = lw.find("yy"); p != std::string::npos && Is(At(lw, p + 2), kConsonants))
        return verdict(false);
    for (char letter : {'y', 'h'}) {
        const size_t p = lw.find(letter);
        if (p != std::string::npos && p > 0 && IsOneOf(lw[p - 1], kVowels)) return verdict(true);
    }
    if (const size_t p = lw.find('w'); p != std::string::npos && p > 0) {
        if (IsOneOf(lw[p - 1], "aeo")) return verdict(true);
        if (IsOneOf(lw[p - 1], "iu") && Is(At(lw, p + 1), kConsonants)) return verdict(false);
    }
    if (l1 == 'y' && IsOneOf(l2, kConsonants)) return verdict(true);
    if (l2 == 'q' && l1 == 's' && Is(l3, kVowels)) return verdict(true);
    if (const size_t p = lw.find('q'); p != std::string::npos) {
        if (p + 1 == lw.size()) return verdict(true);
        return verdict(!IsOneOf(lw[p + 1], kConsonants));
    }
    // A j or an x is pronounceable at either end of the string or between vowels.
    auto judgeBetween = [&lw](size_t p) {
        if (p + 1 == lw.size()) return true;
        if (IsOneOf(lw[p + 1], kConsonants)) return false;
        if (p == 0) return true;
        return !IsOneOf(lw[p - 1], kConsonants);
    };
    if (const size_t p = lw.find('j'); p != std::string::npos) return verdict(judgeBetween(p));
    if ((lw.find("nx") != std::string::npos || lw.find("xt") != std::string::npos ||
         lw.find("rx") != std::string::npos) &&
        Is(l3, kVowels))
        return verdict(true);
    if (const size_t p = lw.find('x'); p != std::string::npos) return verdict(judgeBetween(p));

    if (lw.size() < 3) return verdict(false);
    if (IsAnyOf(tail2, {"ch", "ck", "th", "ph", "sh"}) && IsOneOf(l3, kVowels)) return verdict(true);
    if (IsOneOf(l3, kVowels)) {
        const bool liquid = IsOneOf(l2, kLiquids);
        if ((liquid && IsOneOf(l1, kNasals) && tail2 != "ln") ||
            (liquid && IsOneOf(l1, kStops) && !IsAnyOf(tail2, {"lb", "lg"})) ||
            IsAnyOf(tail2, {"mp", "mb", "mf", "ft", "rl"}) || (l2 == 'n' && IsOneOf(l1, "tkdgc")) ||
            (liquid && IsOneOf(l1, kFricatives)) || (IsOneOf(l2, kNasals) && IsOneOf(l1, "sz")) ||
            (IsOneOf(l2, kVoicelessStops) && l1 == 't') || (l2 == 's' && IsOneOf(l1, kVoicelessStops)) ||
            (IsOneOf(l2, kStops) && IsOneOf(l1, "sz")))
            return verdict(true);
    }

    if (lw.size() < 4) return verdict(false);
    const char l4 = L(4);
    if (IsOneOf(l4, kVowels)) {
        const bool thPhSh = IsAnyOf(tail2, {"th", "ph", "sh"});
        const bool chCk = IsAnyOf(tail2, {"ch", "ck"});
        if ((IsOneOf(l3, kLiquids) && thPhSh) || (IsOneOf(l3, kNasals) && tail2 == "th") || ends("mph") ||
            (IsOneOf(l3, kStops) && tail2 == "th") || (IsOneOf(l3, kLiquids) && chCk) || (l3 == 'n' && chCk) ||
            ends("ght") || ends("tch"))
            return verdict(true);
    }

    if (lw.size() < 5) return verdict(false);
    if (L(4) == 'n' && l3 == 'g' && tail2 == "th" && IsOneOf(L(5), kVowels)) return verdict(true);
    return verdict(false);
}

void SpellIfUnpronounceable(NormaliserContext&, int, std::string& s) {
    if (s.size() <= 2) return;
    std::string lw = LowerCased(s);
    if (lw.find_first_of(kVowelsWithY) == std::string::npos) {
        s = SpelledForm(s);
        return;
    }
    if (SpellTripledVowel(s, lw)) return;

    std::string front, back;
    auto drop = [&](size_t at, size_t count) {
        s.erase(at, count);
        lw = LowerCased(s);
    };
    // A vowel pair, or a single vowel before a consonant and a vowel, at the start.
    if (IsOneOf(lw[0], kVowels)) {
        if (IsOneOf(lw[1], kVowels)) {
            if (InList(kStartVowelPairs, lw.substr(0, 2))) {
                front = s.substr(0, 1) + "-" + s.substr(1, 1) + "-";
                drop(0, 2);
            }
        } else if (s.size() <= 4 && IsOneOf(lw[2], kVowelsWithY)) {
            front = s.substr(0, 1) + "-";
            drop(0, 1);
        }
    }
    // A vowel pair at the end.
    bool endsInVowel = false;
    if (s.size() >= 2) {
        endsInVowel = IsOneOf(lw.back(), kVowelsWithY);
        if (InList(kEndVowelPairs, lw.substr(lw.size() - 2))) {
            back = s.substr(s.size() - 2, 1) + "-" + s.substr(s.size() - 1) + "-" + back;
            drop(s.size() - 2, 2);
        }
    }

    bool judgeEnd = s.size() >= 2 && !endsInVowel;
    bool judgeStart = s.size() >= 2;
    if (judgeStart && front.empty() && lw[0] == 'x') {
        if (lw[1] == 'o' || lw[1] == 'u') {
            front = s.substr(0, 1) + "-";
            drop(0, 1);
        } else if (IsOneOf(lw[1], "eiya")) {
            judgeStart = false;
            judgeEnd = true;
        }
    }
    if (judgeStart) {
        if (front.empty() && SpellHardSoftConsonant(s, lw, back)) return;
        SpellTwoLetterCluster(s, front);
        while (s.size() >= 2) {
            uint16_t skipped = 0;
            if (CheckInitialConsonants(s, skipped)) break;
            SplitInitialGroup(s, front);
            SpellTwoLetterCluster(s, front);
        }
    }
    if (judgeEnd) {
        while (s.size() >= 2) {
            uint16_t shortened = 0;
            if (CheckFinalConsonants(s, shortened)) break;
            const size_t take = std::min<size_t>(size_t{shortened} + 1, s.size());
            back = s.substr(s.size() - take) + "-" + back;
            s.erase(s.size() - take);
            SpellTwoLetterCluster(s, front);
        }
    }

    if (!back.empty() && back.back() == '-') back.pop_back();
    if (!s.empty()) {
        s = front + s + (back.empty() ? "" : "-" + back);
    } else if (!back.empty()) {
        s = front + back;
    } else {
        s = front.substr(0, front.empty() ? 0 : front.size() - 1);
    }
    // "qu" before a consonant is read as the letter name and u.
    lw = LowerCased(s);
    if (const size_t q = lw.find("qu"); q != std::string::npos && q + 2 < lw.size() && IsOneOf(lw[q + 2], kConsonants))
        s.replace(q, 2, "KEW");
}
