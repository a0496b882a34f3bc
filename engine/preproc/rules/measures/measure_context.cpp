// The analyser's stages in order: number, unit, slash and modifier; the word two before; the
// word after; prepositions, approximators and comparisons; the last resorts; then the vetoes.
#include "engine/preproc/rules/measures/measure_context.h"

#include <string>

#include "engine/preproc/rules/part_of_speech_lists.h"
#include "engine/preproc/rules/rule_words.h"
#include "engine/preproc/string_helpers.h"
#include "platform/gcc_false_positive.h"

using namespace word_views;

namespace {

// Next hands the unit to the following stage and Accept makes Run set the verdict to 1. Final
// stops the search and keeps whatever value accepted has, which is also how a stage gives up.
enum class Stage { Next, Accept, Final };

// One analysis of one unit.
struct MeasureAnalysis {
    NormaliserContext& context;
    int w;
    uint16_t& accepted;
    // Only GovernBy fills this. It stays empty when a stage accepts without it, and the "which"
    // veto then cannot apply.
    std::string numberClass;

    bool Counts(int n) const { return WordCounts(context, n); }
    std::string_view Text(int n) const { return TextOf(context, n); }
    std::string_view Class(int n) const { return TagOf(context, n); }
    std::string_view Delimiter(int n) const { return DelimiterOf(context, n); }
    bool IsModifier(int n) const { return Class(n) == "premod" || Class(n) == "ppmod"; }
    bool IsArticleOrCount(int n) const {
        const std::string bare = LowerBare(context, n);
        return Counts(n) || bare == "a" || bare == "an" || bare == "the";
    }
    bool IsUnitLike(int n) const {
        // Either the class or the short key list is enough, so a listed unit such as lb counts
        // even if its word carries no measure tag.
        return StartsWith(Class(n), "measure") || Contains(Class(n), "range") ||
               FindSubstring(UnitAbbreviationKeyList, ListKey(context, n)) != 0;
    }
    std::string NumberOf(int n) const {
        // Digits are kept as written. A number in words is reduced to what agreement needs: "one"
        // gives 1 and anything else, such as "five", gives 9.
        if (IsNumberWord(context, n)) return std::string(Text(n));
        return LowerCased(Text(n)) == "one" ? "1" : "9";
    }
    // The number of word n governs the unit.
    void GovernBy(int n) {
        numberClass = Class(n);
        context.governingNumber = NumberOf(n);
    }
    void PutPer() {
        if (!Contains(Text(w - 1), "per") && !Contains(context.acceptedExpansion, "per"))
            context.candidateExpansion = "per " + context.candidateExpansion;
    }
    // "$" and a figure of digits, "." and "," (before its trailing punctuation).
    bool IsDollarFigure(int n) const {
        const std::string bare = LowerBare(context, n);
        // $5.50 passes, but $5k does not; LastResorts handles that form itself.
        return StartsWith(bare, "$") && bare.find_first_not_of("0123456789.,", 1) == std::string::npos;
    }
    // "in" is read as a unit after an approximator or comparison only with its period.
    Stage AcceptUnlessBareIn(Stage otherwise) const {
        if (context.currentWord != "in") return Stage::Accept;
        // The period may stand among other marks, so "in.)" counts too.
        return Contains(TrailingOf(context, w), ".") ? Stage::Accept : otherwise;
    }

    Stage NumberUnitSlashModifier() {
        // The shape is number, unit, slash, modifier, unit, as in 30 lb/sq in when sq is tagged as
        // a modifier. The number is three words back, so the lower bound is checked before
        // anything is read.
        if (w - 3 >= 1 && Counts(w - 3) && IsUnitLike(w - 2) && Delimiter(w - 2) == "/" && IsModifier(w - 1)) {
            accepted = 1;
            GovernBy(w - 3);
            return Stage::Final;
        }
        return Stage::Next;
    }

    Stage WordTwoBefore() {
        if (w - 2 < 1) return Stage::Next;
        // The number governs across the word between, as in 5 sq ft or 2 doz lb.
        if (Counts(w - 2) && (IsModifier(w - 1) || StartsWith(Text(w - 1), "doz"))) {
            accepted = 1;
            GovernBy(w - 2);
            return Stage::Final;
        }
        const std::string_view comparative = Text(w - 1);
        // In "5 or more ft" the 5 is three words back. It is stored directly, so numberClass stays
        // empty.
        if (w - 3 >= 1 && IsNumberWord(context, w - 3) && Text(w - 2) == "or" &&
            (comparative == "more" || comparative == "less" || comparative == "greater" || comparative == "fewer")) {
            accepted = 1;
            context.governingNumber = Text(w - 3);
            return Stage::Final;
        }
        // In 30 mi/sec the number belongs to mi, so GovernBy is not called for the denominator.
        if (Counts(w - 2) && IsUnitLike(w - 1) && Delimiter(w - 1) == "/") {
            accepted = 1;
            PutPer();
            return Stage::Final;
        }
        const std::string magnitude = LowerCased(Text(w - 1));
        // The slash follows the magnitude and not the figure, as in $5 million/mo, so the price is
        // found two words back.
        if (IsDollarFigure(w - 2) && Delimiter(w - 1) == "/" && (magnitude == "million" || magnitude == "billion")) {
            accepted = 1;
            PutPer();
            return Stage::Final;
        }
        return Stage::Next;
    }

    Stage WordAfter() {
        if (w == context.wordCount || w - 1 < 1) return Stage::Next;
        if (Counts(w - 1) && (Class(w + 1) == "postmod" || Class(w + 1) == "ppmod")) {
            accepted = 1;
            GovernBy(w - 1);
            return Stage::Final;
        }
        // This is the numerator's side of a rate: in 5 ft/sec the current word is ft, and "per"
        // goes behind its reading. GovernBy has to run before the number's text is cleared,
        // because it reads the figure from there.
        if (Counts(w - 1) && Delimiter(w) == "/" && IsUnitLike(w + 1)) {
            accepted = 1;
            GovernBy(w - 1);
            context.words.text[size_t(w - 1)].clear();
            context.candidateExpansion += " per";
            return Stage::Final;
        }
        return Stage::Next;
    }

    Stage PrepositionsAndComparisons() {
        // Every test below relies on an article or a count directly before the unit.
        if (!IsArticleOrCount(w - 1)) return Stage::Next;
        const std::string next = ListKey(context, w + 1);
        // A following word from either list settles it at once, even for "in" without a period.
        if (FindSubstring(PartOfSpeechLists[4], next) || FindSubstring(PartOfSpeechLists[5], next)) return Stage::Accept;
        if (w - 2 < 1) return Stage::Next;
        if (FindSubstring(ApproximatorList, ListKey(context, w - 2))) {
            // A bare "in" is not refused here. It goes on to the comparison phrases and then to
            // the later stage.
            const Stage verdict = AcceptUnlessBareIn(Stage::Next);
            if (verdict == Stage::Accept) return verdict;
        }
        // A comparison takes two words before the number: "at least 5 lb" is looked up as "#at
        // least#".
        if (w - 3 < 1) return Stage::Next;
        // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
        SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
        const std::string phrase = "#" + LowerBare(context, w - 3) + " " + LowerBare(context, w - 2) + "#";
        SV_GCC_FALSE_POSITIVE_END
        if (FindSubstring(ComparisonPhraseList, phrase)) return AcceptUnlessBareIn(Stage::Next);
        return Stage::Next;
    }

    // A rate written out: the unit after the word per, which follows a number, a price or a unit
    // ($5 per lb., 30 miles per gal.).
    bool AfterWordPer() const {
        if (w - 2 < 1 || LowerBare(context, w - 1) != "per") return false;
        // The dollar sign is tested separately so that a price is accepted even if it is not
        // counted as a number.
        return Counts(w - 2) || IsUnitLike(w - 2) || StartsWith(Text(w - 2), "$");
    }

    bool FollowsVerb(int n) const {
        const std::string key = ListKey(context, n);
        // Lists from index 9 to the end are searched. A list added at the end joins this test by
        // itself, while one inserted earlier shifts the indexes used here and in
        // PrepositionsAndComparisons.
        for (size_t list = 9; list < PartOfSpeechLists.size(); ++list)
            if (FindSubstring(PartOfSpeechLists[list], key)) return true;
        return false;
    }

    Stage LastResorts() {
        if (w - 1 < 1) return Stage::Final;
        const std::string price = LowerBare(context, w - 1);
        // The first character outside the figure may only be the last one. In $5k it is at index
        // 2, which equals size - 1, while $5kk fails because index 2 is below 3. A plain $5 has no
        // such character and npos passes the comparison.
        if (StartsWith(price, "$") && Delimiter(w - 1) == "/" && price.size() > 1 &&
            price.find_first_not_of("0123456789.,", 1) >= price.size() - 1) {
            const char last = price.back();
            if ((last >= '0' && last <= '9') || last == 'k' || last == 'm') {
                accepted = 1;
                PutPer();
                return Stage::Final;
            }
        }
        // This comes before the end-of-text test because a rate with "per" is accepted anywhere in
        // the text.
        if (AfterWordPer()) return Stage::Accept;
        // From here on only the last word can still be accepted, since nothing after it can speak
        // against the unit.
        if (w != context.wordCount) return Stage::Final;
        if (!IsArticleOrCount(w - 1)) return Stage::Final;
        if (context.currentWord == "in" && w - 2 >= 1) {
            // With a listed word one or two places before the number or article, a closing "in"
            // belongs to that word, as in "hand one in", and is no inch.
            if (FollowsVerb(w - 2) || (w - 3 >= 1 && FollowsVerb(w - 3))) {
                accepted = 0;
                return Stage::Final;
            }
        }
        return Stage::Accept;
    }

    void Vetoes() {
        const std::string& key = context.candidateKey;
        // The governing number is cleared along with the verdict, so a refused unit leaves no
        // number behind for agreement.
        if (numberClass == "which" && (key == "p" || key == "mo" || key == "in" || key == "gal")) {
            accepted = 0;
            context.governingNumber.clear();
        }
        const std::string& unit = context.currentWord;
        // An article before these units refuses them even if the calling rule or a stage had
        // accepted them, so "a sec" stays as written.
        if (w - 1 >= 1 && (unit == "gal" || unit == "ft" || unit == "sec" || unit == "s")) {
            const std::string bare = LowerBare(context, w - 1);
            if (bare == "a" || bare == "an" || bare == "the") {
                accepted = 0;
                context.governingNumber.clear();
            }
        }
    }

    void Run() {
        const std::string& tag = context.candidateTag;
        const bool analysed = tag == "measure1" || tag == "measure2" || tag == "measure3" || tag == "measure4";
        // A unit the calling rule has already accepted skips the stages, and so does one with any
        // other tag, such as measure5. Both still go through the vetoes.
        if (accepted != 1 && analysed) {
            Stage stage = NumberUnitSlashModifier();
            // The stages run from the most specific shape to the weakest evidence, and the first
            // one that does not answer Next ends the search.
            if (stage == Stage::Next) stage = WordTwoBefore();
            if (stage == Stage::Next) stage = WordAfter();
            if (stage == Stage::Next) stage = PrepositionsAndComparisons();
            if (stage == Stage::Next) stage = LastResorts();
            if (stage == Stage::Accept) accepted = 1;
        }
        Vetoes();
    }
};

}  // namespace

void AnalyseMeasureContext(NormaliserContext& context, int word, uint16_t& accepted) {
    // The analysis lasts for this one call. It holds accepted by reference, so its verdict lands
    // directly in the caller's variable.
    MeasureAnalysis{context, word, accepted, {}}.Run();
}
