// The reading phase of a paragraph: each word is offered to the readers in a fixed order until
// one makes its reading; then slash pairs, money, the sentence end and the writing of the reading
// into the rebuilt text.
#include <algorithm>
#include <string>
#include <string_view>

#include "engine/preproc/paragraph.h"
#include "engine/preproc/paragraph_lists.h"
#include "engine/preproc/paragraph_phases.h"
#include "engine/preproc/readers/clock_times.h"
#include "engine/preproc/readers/money.h"
#include "engine/preproc/readers/numeric_word.h"
#include "engine/preproc/readers/ranges.h"
#include "engine/preproc/readers/roman_numerals.h"
#include "engine/preproc/readers/spell_or_pronounce.h"
#include "engine/preproc/rules/abbreviation_dispatch.h"
#include "engine/preproc/rules/people/military_ratings.h"
#include "engine/preproc/string_helpers.h"
#include "engine/preproc/tables/abbreviation_dictionary.h"
#include "engine/preproc/word_tagging.h"
#include "platform/gcc_false_positive.h"

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }
bool InList(std::string_view list, std::string_view word) {
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    return FindSubstring(list, "#" + std::string(word) + "#") != 0;
    SV_GCC_FALSE_POSITIVE_END
}

// The per-paragraph state of the reading phase.
struct ParagraphReading {
    uint16_t quotationOpen = 0;
    uint16_t afterFootMark = 0;
    std::string rebuilt;
};

// The neighbours i-2, i-1, i+1, i+2 that exist.
template <typename Test>
bool AnyNeighbour(const NormaliserContext& context, int i, Test test) {
    for (int k : {i - 2, i - 1, i + 1, i + 2})
        if (k >= 1 && k <= context.wordCount && test(k)) return true;
    return false;
}

// A reading without as many final characters as word w has trailing marks.
std::string WithoutTrailing(const WordTable& words, int w, std::string_view reading) {
    const size_t marks = words.trailing[w].size();
    return std::string(reading.substr(0, reading.size() > marks ? reading.size() - marks : 0));
}

// A frequent word is read as it stands; written in capitals within lower-case text, it gets the
// emphasis mark.
bool ReadCommonWord(NormaliserContext& context, int i, const std::string& key) {
    if (!FindSubstring(CommonWordLists[0], key) && !FindSubstring(CommonWordLists[1], key)) return false;
    const WordTable& words = context.words;
    const bool capitalsAround = AnyNeighbour(context, i, [&](int k) {
        return words.allCapitals[k] && words.text[k] != "I" && words.text[k] != "A";
    });
    if (words.allCapitals[i] && !capitalsAround) context.replacementText = "~" + context.replacementText;
    return true;
}

bool IsSecondPartOfPostalCode(const NormaliserContext& context, int i) {
    const WordTable& words = context.words;
    return i > 1 && context.replacementText.size() == 4 && words.text[i - 1].size() == 5 &&
           words.isNumber[i - 1] && words.delimiter[i - 1] == "-";
}

bool ReadsAsMinus(const NormaliserContext& context, int i) {
    const WordTable& words = context.words;
    if (words.text[i] != "-" || words.dashBlank[i] || i >= context.wordCount) return false;
    const std::string next = WordWithoutTrailing(words, i + 1);
    return words.isNumber[i + 1] || StartsWith(words.text[i + 1], "$") || (!next.empty() && next.back() == '%');
}

// Words that make a colon between numbers a ratio (a 3:1 ratio, odds of 5:2). Without one, a
// colon before two digits is a time (a race in 38:42) and is left as it is written; before any
// other field it is a ratio or a score (won 2:1).
constexpr std::string_view kRatioWordList = "#ratio#ratios#odds#scale#proportion#proportions#mix#mixture#aspect#";
constexpr int kRatioWordReach = 2;

bool IsRatio(const NormaliserContext& context, int i, std::string_view reading) {
    if (!Contains(reading, ":") || reading.find_first_not_of("0123456789:.,") != std::string_view::npos) return false;
    bool timeField = false;
    for (size_t colon = reading.find(':'); colon != std::string_view::npos; colon = reading.find(':', colon + 1)) {
        size_t digits = 0;
        while (colon + 1 + digits < reading.size() && reading[colon + 1 + digits] >= '0' &&
               reading[colon + 1 + digits] <= '9')
            ++digits;
        if (digits == 2) timeField = true;
    }
    if (!timeField) return true;
    for (int k = std::max(1, i - kRatioWordReach); k <= std::min(int(context.wordCount), i + kRatioWordReach); ++k) {
        if (k != i && InWordList(kRatioWordList, LowerCased(WordWithoutTrailing(context.words, k))))
            return true;
    }
    return false;
}

bool EndsSentence(std::string_view trailing) { return trailing.find_first_of(".?!:") != std::string_view::npos; }

// Words that a letter names a member of: Vitamin A, Type A, Plan A, Exhibit A.
constexpr std::string_view kLetterLabelList =
    "#vitamin#type#plan#grade#class#exhibit#appendix#annex#schedule#section#part#group#category#tier#"
    "level#row#gate#block#building#room#wing#zone#phase#step#form#table#figure#item#unit#option#model#"
    "series#team#side#hepatitis#track#channel#lot#box#column#platform#terminal#hall#floor#suite#"
    "apartment#apt#division#sector#area#stage#pool#lane#line#company#squad#project#article#chapter#"
    "volume#book#disc#disk#drive#port#cell#sample#patient#subject#person#country#city#point#route#"
    "exit#door#entrance#bay#dock#pier#field#court#ward#size#batch#version#league#division#list#";

// A capital A after a capitalised word names the letter when that word is a label (Vitamin A,
// Plan A), or when the A closes the phrase (Exhibit A.); before a word it is the article even in
// title case (On Monday A man came, Chapter 3 - A New Beginning). No A after a sentence end is
// a letter.
bool IsLetterA(const NormaliserContext& context, int i) {
    const WordTable& words = context.words;
    if (WordWithoutTrailing(words, i) != "A" || i <= 1 || EndsSentence(words.trailing[i - 1])) return false;
    if (!words.capitalised[i - 1] && !words.allCapitals[i - 1]) return false;
    return InWordList(kLetterLabelList, LowerCased(WordWithoutTrailing(words, i - 1))) || i == context.wordCount ||
           !words.trailing[i].empty();
}

// A row whose key is the word, or whose key's first word is (compared in lower case), or whose
// key is the word with its periods read as spaces.
bool RowIsCandidate(const std::string& word, std::string_view key) {
    if (LowerCasedIs(key.substr(0, key.find(' ')), word)) return true;
    if (key.size() != word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k) {
        const char spaced = word[k] == '.' ? ' ' : word[k];
        const char lower = key[k] >= 'A' && key[k] <= 'Z' ? char(key[k] - 'A' + 'a') : key[k];
        if (spaced != lower) return false;
    }
    return true;
}

// An all-capital word in lower-case text is looked up only as a short state, direction, city,
// time or era abbreviation, its periods not counted (P.E.I., B.C.), or as a listed capital
// abbreviation (WWII among them, whatever its length).
bool CapitalRowMayBeJudged(const NormaliserContext& context, std::string_view tag) {
    const std::string& word = context.currentWord;
    if (InList(CapitalAbbreviationList, word)) return true;
    if (word.size() - size_t(std::count(word.begin(), word.end(), '.')) > 3) return false;
    return StartsWith(tag, "state") || StartsWith(tag, "direction") || tag == "city" || tag == "time" ||
           tag == "bcad";
}

void OfferDictionaryRows(NormaliserContext& context, int i, uint16_t& handled) {
    const WordTable& words = context.words;
    int first = 0, last = -1;
    FindAbbreviationRange(context, first, last);
    context.candidateTag.clear();
    const bool capitalsOnly =
        words.allCapitals[i] && !AnyNeighbour(context, i, [&](int k) { return words.allCapitals[k] != 0; });
    for (int row = first; row <= last && !handled; ++row) {
        const AbbreviationEntry& entry = AbbreviationDictionary[size_t(row)];
        if (!RowIsCandidate(context.currentWord, entry.key)) continue;
        context.candidateKey = entry.key;
        context.candidateExpansion = entry.expansion;
        context.candidateTag = entry.tag;
        if (capitalsOnly && !CapitalRowMayBeJudged(context, entry.tag)) continue;
        if (words.capitalised[i] && !context.candidateExpansion.empty() && context.candidateExpansion[0] >= 'a' &&
            context.candidateExpansion[0] <= 'z')
            context.candidateExpansion[0] = char(context.candidateExpansion[0] - 'a' + 'A');
        DispatchAbbreviationRule(context, i, handled);
    }
}

bool RangeFollows(const NormaliserContext& context, int i) {
    return i < context.wordCount && (context.words.delimiter[i] == "-" || context.words.text[i + 1] == "-");
}

// The readers of word i in their order; the reading is left in replacementText.
void ReadWord(NormaliserContext& context, int i, ParagraphReading& paragraph, uint16_t& handled) {
    WordTable& words = context.words;
    std::string& reading = context.replacementText;
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    const std::string key = "#" + LowerCased(WithoutTrailing(words, i, reading)) + "#";
    SV_GCC_FALSE_POSITIVE_END
    if (ReadCommonWord(context, i, key)) return;
    if (words.classTag[i] == "roman" || key == "#x#" || key == "#i#" || key == "#v#")
        if (!IsSecondPartOfPostalCode(context, i)) ReadRomanNumeral(context, i);
    if (ReadsAsMinus(context, i)) {
        reading = "minus";
        handled = 1;
        return;
    }
    if (words.isNumber[i]) {
        ReadNumericWord(context, i, paragraph.afterFootMark, paragraph.quotationOpen);
        return;
    }
    if (RangeFollows(context, i)) {
        uint16_t range = 0;
        ReadRangeWithUnits(context, i, range);
        if (range) return;
    }
    if (words.classTag[i] == "timenum") {
        ReadClockTime(context, i);
        return;
    }
    if (IsRatio(context, i, reading)) {
        ReplaceEach(reading, ":", " to ");
        return;
    }
    if (paragraph.quotationOpen && !reading.empty() && reading.back() == '"' && reading != " \"")
        paragraph.quotationOpen = 0;
    StripWordPunctuation(context);
    if (IsLetterA(context, i)) {
        reading = "aye" + words.trailing[i];
        return;
    }
    if (i > 2 && words.text[i - 1] == "dot") return;
    OfferDictionaryRows(context, i, handled);
    if (RangeFollows(context, i)) DetectTaggedRange(context, i, handled);
    if (words.classTag[i] == "roman" && !reading.empty() && reading[0] >= '1' && reading[0] <= '9') return;
    if (handled || Contains(words.text[i], " ")) return;
    ExpandMilitaryRating(context, i, handled);
    if (handled) return;
    if (context.currentWord.size() >= 2) SpellOrPronounceWord(context, i, handled);
}

// Slash pairs: he/she reads "he or she"; other words joined by slashes keep a slash mark.
void ReadSlashPair(NormaliserContext& context, int i, uint16_t handled) {
    WordTable& words = context.words;
    std::string& reading = context.replacementText;
    const int n = context.wordCount;
    if (handled == 0 && words.delimiter[i] == "/" && i < n && !words.allCapitals[i] && !words.allCapitals[i + 1] &&
        !words.isNumber[i] && !words.isNumber[i + 1]) {
        // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
        SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
        std::string pair = "#" + LowerCased(reading + "/" + WordWithoutTrailing(words, i + 1)) + "#";
        SV_GCC_FALSE_POSITIVE_END
        if (pair == "#fwd/rev#") {
            pair = "#forward/reverse#";
            reading = "forward";
            words.text[i + 1] = "reverse";
        } else if (pair == "#sing/pl#") {
            pair = "#singular/plural#";
            reading = "singular";
            words.text[i + 1] = "plural";
        }
        reading += FindSubstring(SlashPairList, pair) ? " or" : " /";
        return;
    }
    if (words.delimiter[i] != "/" || TrimTrailingSpaces(reading).empty()) return;
    const bool slashAround = (i > 1 && words.delimiter[i - 1] == "/") || (i < n && words.delimiter[i + 1] == "/");
    if (slashAround && !Contains(reading, "/") && !Contains(reading, "per")) reading += " /";
}

// Whether the delimiter of word i is written after its reading: a single letter in parentheses
// keeps its hyphen to the next letter.
bool KeepsDelimiter(const NormaliserContext& context, int i, std::string_view reading) {
    const WordTable& words = context.words;
    const std::string& delimiter = words.delimiter[i];
    if (delimiter.empty() || i >= context.wordCount || Contains(reading, delimiter)) return false;
    const bool quotedShort = reading.size() <= 2 && reading.find_first_of("\"'[") != std::string_view::npos;
    if (words.leading[i].empty() && !quotedShort) return false;
    const std::string& next = words.text[i + 1];
    return next.size() <= 3 && next.find_first_of("\"'])") != std::string::npos;
}

void WriteReading(NormaliserContext& context, int i, ParagraphReading& paragraph, EscapeSequences& escapes) {
    const WordTable& words = context.words;
    std::string& reading = context.replacementText;
    RewriteAll(reading, "..", ".");
    if (reading.empty()) return;
    if (paragraph.rebuilt.size() + reading.size() > kMaxRebuiltLength) {
        // The line is full: it is written out, and the paragraph goes on in a line of its own.
        WriteRebuiltText(context, paragraph.rebuilt, escapes);
        paragraph.rebuilt.clear();
    }
    if (Contains(words.leading[i], "(")) paragraph.rebuilt += '(';
    paragraph.rebuilt += TrimLeadingSpaces(reading);
    if (KeepsDelimiter(context, i, reading)) paragraph.rebuilt += words.delimiter[i];
    paragraph.rebuilt += ' ';
    RewriteAll(paragraph.rebuilt, "   ", "  ");
}

}  // namespace

void ReadParagraphWords(NormaliserContext& context, EscapeSequences& escapes) {
    WordTable& words = context.words;
    ParagraphReading paragraph;
    for (int i = 1; i <= context.wordCount; ++i) {
        uint16_t handled = 0;
        context.candidateTag.clear();
        context.currentHadPeriod = 0;
        if (!words.text[i].empty() && words.text[i] == words.trailing[i]) words.text[i] = " " + words.text[i];
        context.currentWord = words.text[i].substr(0, kMaxCurrentWordLength);
        if (context.currentWord.empty()) continue;
        context.replacementText = context.currentWord;
        if (IsEscapePlaceholder(words.text[i])) {
            WriteReading(context, i, paragraph, escapes);
            continue;
        }
        if (words.leading[i] == "\"" || context.currentWord == " \"") paragraph.quotationOpen = 1;
        ReadWord(context, i, paragraph, handled);
        ReadSlashPair(context, i, handled);
        if (handled == 0 && i > 1 && words.delimiter[i - 1] == "/" && StartsWith(words.text[i - 1], "$"))
            context.replacementText = "per " + context.replacementText;
        if (StartsWith(words.text[i], "$")) ReadMoneyAmount(context, i);
        if (handled == 0) ResolveAbbreviationPeriod(context, i);
        WriteReading(context, i, paragraph, escapes);
    }
    WriteRebuiltText(context, paragraph.rebuilt, escapes);
}
