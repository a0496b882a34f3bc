// The three compass rules. The single points look for a street address, a numbered street, a
// coordinate, a state or place after a dotted point, a second point ("N by NE") and the regions
// named after a point; the paired points for a street, a house number, a state or their regions.
#include "engine/preproc/rules/places/direction_rules.h"

#include <string>

#include "engine/preproc/rules/places/place_names.h"
#include "engine/preproc/rules/rule_words.h"

using namespace word_views;

namespace {

bool InStateNames(std::string_view name) {
    for (std::string_view list : CompassStateNameLists)
        if (InWordList(list, name)) return true;
    return false;
}

bool IsStreetWordAt(const NormaliserContext& c, int n) {
    return Exists(c, n) && (TagOf(c, n) == "street" || InWordList(CompassStreetWordList, LowerBare(c, n)));
}

// A numbered street after the point: 5th, 23rd, or a word the tagger took for an ordinal.
bool IsOrdinalWord(const NormaliserContext& c, int n, bool needsNumber) {
    if (!Exists(c, n)) return false;
    if (TagOf(c, n) == "ordnl") return true;
    const std::string body = LowerBare(c, n);
    if (TextOf(c, n).size() <= 2 || body.size() < 2) return false;
    const std::string_view ending = std::string_view(body).substr(body.size() - 2);
    if (needsNumber && LeadingValue(std::string_view(body).substr(0, body.size() - 2)) == 0) return false;
    return IsOneOf(ending, {"st", "nd", "rd", "th"});
}

// The word after the ordinal ends the street name: a street word, punctuation or the paragraph end.
bool OrdinalEndsStreet(const NormaliserContext& c, int w, bool streetWord) {
    return IsNumberWord(c, w - 1) || streetWord || !TrailingOf(c, w + 1).empty() || w + 1 == c.wordCount;
}

bool StartsWithText(const NormaliserContext& c, int n, std::string_view prefix) {
    return Exists(c, n) && TextOf(c, n).starts_with(prefix);
}

bool NumberEndingWith(const NormaliserContext& c, int n, char mark) {
    return IsNumberWord(c, n) && !TextOf(c, n).empty() && TextOf(c, n).back() == mark;
}

// 40 deg N, 40 deg 30' N, 40 deg 30 min N, 40 deg 30 min 10 sec N, with one arbitrary word
// allowed before the point where the pattern says so.
bool FollowsCoordinate(const NormaliserContext& c, int w) {
    for (int j = -6; j <= -2; ++j) {
        const int n = w + j;
        if (!IsNumberWord(c, n) || !StartsWithText(c, n + 1, "deg")) continue;
        if (j == -2 || j == -3) return true;
        const bool minutesMark = NumberEndingWith(c, n + 2, '\'');
        const bool minutes = IsNumberWord(c, n + 2) && StartsWithText(c, n + 3, "min");
        if (j == -4 && minutesMark) return true;
        if ((j == -5 || j == -4) && ((minutesMark && NumberEndingWith(c, n + 3, '"')) || minutes)) return true;
        if (j == -6 && minutes && IsNumberWord(c, n + 4) && StartsWithText(c, n + 5, "sec")) return true;
    }
    return false;
}

bool HasTownEndingShorterThan(std::string_view word) {
    for (std::string_view ending : PlaceSuffixTable)
        if (ending.size() < word.size() && word.ends_with(ending)) return true;
    return false;
}

// A state after the point, in one word or two.
bool StateFollows(const NormaliserContext& c, int w, const std::string& n1, const std::string& n2) {
    if (!Exists(c, w + 1)) return false;
    if (InStateNames(n1)) return true;
    if (IsCapitalWord(c, w + 1) && c.words.isStateName[w + 1] && n1.size() > 2) return true;
    return Exists(c, w + 2) && InStateNames(n1 + " " + n2);
}

bool AfterDottedPoint(const NormaliserContext& c, int w, const std::string& n1, const std::string& n2) {
    if (Exists(c, w - 1) && Exists(c, w + 1) && IsNumberWord(c, w - 1) && IsCapitalWord(c, w + 1)) {
        if (c.words.isStateName[w + 1] || HasTownEndingShorterThan(n1) || InWordList(CompassStreetNameList, n1))
            return true;
    }
    if (StateFollows(c, w, n1, n2)) return true;
    if (w > 1 && Exists(c, w + 2) && TagOf(c, w + 1) == "city") {
        if (c.words.isStateName[w + 2] || TagOf(c, w + 2) == "city") return true;
        if (IsNumberWord(c, w + 2) && (n2.size() == 5 || n2.size() == 9)) return true;
    }
    if (IsCapitalWord(c, w)) {
        if (Exists(c, w + 1) && InWordList(CompassPlaceWordList, n1)) return true;
        if (Exists(c, w + 2) && IsCapitalWord(c, w + 1) && TrailingOf(c, w + 1).empty() &&
            InWordList(CompassPlaceWordList, n2))
            return true;
    }
    return false;
}

bool PointPairFollows(const std::string& n1, const std::string& n2) {
    if ((n1 == "by" || n1 == "x") && InWordList(PointsAfterByList, n2)) return true;
    return (n1 == "to" || n1 == "or") && InWordList(PointsAfterToList, n2);
}

bool RegionFollows(NormaliserContext& c, const std::string& n1) {
    const std::string& point = c.currentWord;
    if (point == "n") {
        if (InWordList(RegionsAfterNorthList, n1)) return true;
        if (n1 == "terr" || n1 == "territory") return c.candidateExpansion = "Northern", true;
    }
    if (point == "s") return InWordList(RegionsAfterSouthList, n1);
    if (point == "e") {
        if (InWordList(RegionsAfterEastList, n1)) return true;
        if (n1 == "europe" || n1 == "european") return c.candidateExpansion = "Eastern", true;
    }
    if (point == "w") {
        if (InWordList(RegionsAfterWestList, n1)) return true;
        if (IsOneOf(n1, {"australia", "europe", "european", "samoa"})) return c.candidateExpansion = "Western", true;
    }
    return false;
}

// A point written in capitals in a weather report: after a wind word (winds SW), or before a
// speed (NE at 5 mph, SW 10-15 mph).
constexpr std::string_view kWindWordList = "#wind#winds#breeze#breezes#gusts#gusting#blowing#";
constexpr std::string_view kSpeedUnitList = "#mph#knots#kts#kt#km#kmh#kph#";

bool InWindReport(const NormaliserContext& c, int w) {
    if (!c.words.allCapitals[w]) return false;
    if (InWordList(kWindWordList, LowerBare(c, w - 1))) return true;
    for (int n = w + 1; n <= w + 4 && Exists(c, n); ++n) {
        if (InWordList(kSpeedUnitList, LowerBare(c, n))) return true;
        if (!IsNumberWord(c, n) && LowerBare(c, n) != "at" && TextOf(c, n) != "-") return false;
    }
    return false;
}

bool CompassPointFits(NormaliserContext& c, int w) {
    const std::string n1 = LowerBare(c, w + 1), n2 = LowerBare(c, w + 2);
    if (InWindReport(c, w)) return true;
    if (IsNumberWord(c, w - 1) && (IsStreetWordAt(c, w + 2) || IsStreetWordAt(c, w + 3))) return true;
    if (IsOrdinalWord(c, w + 1, true) && OrdinalEndsStreet(c, w, IsStreetWordAt(c, w + 2))) return true;
    if (FollowsCoordinate(c, w)) return true;
    bool pairs = true;
    if (c.words.endsWithPeriod[w]) {
        if (AfterDottedPoint(c, w, n1, n2)) return true;
        pairs = IsCapitalWord(c, w);
    }
    if (pairs && PointPairFollows(n1, n2)) return true;
    return RegionFollows(c, n1);
}

bool IsStreetNamed(const NormaliserContext& c, int n) {
    return Exists(c, n) && (TagOf(c, n) == "street" || LowerBare(c, n) == "street");
}

bool RegionPointFits(const NormaliserContext& c, int w) {
    const std::string& cw = c.currentWord;
    std::string point;
    for (char ch : cw)
        if (ch != '.') point += ch;
    const std::string p1 = LowerBare(c, w - 1), n1 = LowerBare(c, w + 1), n2 = LowerBare(c, w + 2);
    if (InWindReport(c, w)) return true;
    if (Exists(c, w - 1) && (TagOf(c, w - 1) == "street" || IsOneOf(p1, {"street", "st", "dr"}))) return true;
    if (IsNumberWord(c, w - 1) && IsCapitalWord(c, w + 1)) return true;
    if (IsOrdinalWord(c, w + 1, false)) {
        const bool streetAfter =
            Exists(c, w + 2) && (TagOf(c, w + 2) == "street" || IsOneOf(n2, {"street", "st", "dr"}));
        if (OrdinalEndsStreet(c, w, streetAfter)) return true;
    }
    if (IsNumberWord(c, w - 1) && (IsStreetNamed(c, w + 1) || IsStreetNamed(c, w + 2))) return true;
    if (point != "ne" && StateFollows(c, w, n1, n2)) return true;
    if (point == "nw" && IsOneOf(n1, {"terr", "territories", "passage"})) return true;
    // The second point of a pair (N by NE, S to SW), as the single points read the first.
    if (InWordList(PointsAfterByList, LowerBare(c, w - 2)) &&
        (((p1 == "by" || p1 == "x") && InWordList(PointsAfterByList, point)) ||
         ((p1 == "to" || p1 == "or") && InWordList(PointsAfterToList, point))))
        return true;
    return (point == "se" && n1 == "asia") || (point == "sw" && n1 == "africa");
}

bool WrittenInOneCase(const NormaliserContext& c, int w) {
    return c.words.allCapitals[w] || c.currentWordAsWritten == c.currentWord;
}

}  // namespace

void CheckCompassDirectionAbbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    if (CompassPointFits(context, word)) accepted = 1;
}

void CheckRegionDirectionAbbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    if (context.currentWord.size() == 1 || !WrittenInOneCase(context, word)) return;
    if (RegionPointFits(context, word)) accepted = 1;
}

void CheckDirectionFlagAbbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    if (WrittenInOneCase(context, word)) accepted = 1;
}
