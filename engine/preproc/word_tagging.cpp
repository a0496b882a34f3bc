// Tagging of a new word (punctuation, flags, class from the word class table, the dictionary and
// the state and city table), the dictionary form of the current word, the row ranges by initial,
// and the sentence end after a reading.
#include "engine/preproc/word_tagging.h"

#include <string>
#include <string_view>

#include "engine/preproc/paragraph_phases.h"
#include "engine/preproc/string_helpers.h"
#include "engine/preproc/tables/abbreviation_dictionary.h"
#include "engine/preproc/tables/number_suffix_table.h"
#include "engine/preproc/tables/ordinal_stems.h"
#include "engine/preproc/tables/state_city_table.h"
#include "engine/preproc/tables/word_class_table.h"
#include "platform/gcc_false_positive.h"

namespace {

// State abbreviations that are far more often ordinary words.
constexpr std::string_view kNeverStateNames = "#or#ok#oh#hi#me#in#on#";
// The marks TagNewWord moves from the end of a word into its trailing marks. kStrippedMarks holds
// the same eight characters, so the word that is tagged and the word that is later looked up lose
// the same marks.
constexpr std::string_view kTrailingMarks = ".,;!?:)]";
constexpr std::string_view kStrippedMarks = ".,;:?!)]";
// Counts every character in the trailing string, so after a closing quote three more marks fit.
constexpr size_t kMaxTrailingMarks = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
// The list has a # on both sides of each entry, and the word gets the same, so only a whole entry
// matches: "or" is not found inside "#for#".
bool InList(std::string_view list, std::string_view word) {
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    return FindSubstring(list, "#" + std::string(word) + "#") != 0;
    SV_GCC_FALSE_POSITIVE_END
}
// Looks at letters only, so "north" and "hand" pass too; each caller has to check what stands
// before the ending.
bool HasOrdinalEnding(std::string_view s) {
    return EndsWith(s, "st") || EndsWith(s, "nd") || EndsWith(s, "rd") || EndsWith(s, "th");
}

// The value of the leading digits (0 when there are none), saturating far above any use here.
long LeadingValue(std::string_view s) {
    long value = 0;
    for (char c : s) {
        if (!IsDigit(c)) break;
        // Once the value has nine digits further digits are dropped, so it never exceeds 999999999
        // and fits a 32-bit long.
        if (value < 100000000) value = value * 10 + (c - '0');
    }
    return value;
}

// h:mm or h:mm:ss with h of one or two digits from 0 to 24 (00:15 is a quarter past midnight),
// mm and ss below 60.
bool IsClockTime(std::string_view n) {
    const size_t colon = n.find(':');
    if (colon == 0 || colon == std::string_view::npos || colon > 2) return false;
    for (size_t k = 0; k < colon; ++k)
        if (!IsDigit(n[k])) return false;
    const long hours = LeadingValue(n);
    if (hours > 24) return false;
    std::string_view rest = n.substr(colon + 1);
    // The first pass takes the minutes, the second the seconds. For 12:30:45 the rest is "30:45",
    // then "45", then empty, which is the match; 12:30: fails because the second pass finds no
    // digits.
    for (int field = 0; field < 2; ++field) {
        if (rest.size() < 2 || !IsDigit(rest[0]) || !IsDigit(rest[1]) || LeadingValue(rest.substr(0, 2)) >= 60)
            return false;
        rest.remove_prefix(2);
        if (rest.empty()) return true;
        if (field == 1 || rest[0] != ':') return false;
        rest.remove_prefix(1);
    }
    return false;
}

// An ordinal written in digits such as 21st: the first non-digit starts the last two characters.
bool IsDigitOrdinal(std::string_view n) {
    if (n.size() <= 2 || !HasOrdinalEnding(n)) return false;
    size_t first = 0;
    while (first < n.size() && IsDigit(n[first])) ++first;
    // For 21st the first non-digit is at 2, which is 4 - 2. 1,000th fails because the comma stops
    // the count at 1.
    return first == n.size() - 2;
}

// Numbers: isNumber, and the classes of digits and of clock times and digit ordinals.
void TagNumber(NormaliserContext& context, int w, const std::string& x, std::string& cl) {
    WordTable& words = context.words;
    std::string n = x;
    for (std::string_view suffix : NumberSuffixTable) {
        if (!EndsWith(x, suffix)) continue;
        // The first suffix in table order that fits is taken, and the search ends there.
        n = x.substr(0, x.size() - suffix.size());
        if (suffix == "#") words.text[w] = n + " pounds";
        break;
    }
    // A quote is still here when another mark followed it: in 6". the period goes to the trailing
    // marks and x is 6", so n is 6.
    if (!x.empty() && (x.back() == '"' || x.back() == '\'')) n = x.substr(0, x.size() - 1);
    bool number = true;
    // Starts at 1 because the first character is already known to be a digit or a period. 1,234.5
    // is a number; the colon of 10:30 makes it none.
    for (size_t k = 1; k < n.size(); ++k)
        if (!IsDigit(n[k]) && n[k] != '.' && n[k] != ',') number = false;
    words.isNumber[w] = number ? 1 : 0;
    if (!number) {
        if (IsClockTime(n)) cl = "timenum";
        else if (IsDigitOrdinal(n)) cl = "ordnl";
        return;
    }
    // After a number CutParagraphWords steps past the plus sign, so it is put into the text here;
    // after any other word the next word starts at the plus sign.
    if (words.delimiter[w] == "+") words.text[w] += " +";
    const long value = LeadingValue(x);
    // The length decides first, then the value: 31 is a day, 32 and 476 are old years, 1999 is a
    // year, and 2500 gets no class.
    switch (x.size()) {
    case 1: cl = "day"; break;
    case 2: cl = value <= 31 ? "day" : "oldyr"; break;
    case 3: cl = "oldyr"; break;
    case 4: if (value < 2500) cl = "year"; break;
    default: break;
    }
}

// "genl" is a placeholder class that a later, more exact source may replace. Any other class stays
// once it passes this test, so the order of the calls decides which source wins.
bool ClassIsOpen(const std::string& cl) { return cl.empty() || cl == "genl"; }

// One dictionary row that matched the word: a state gives its name and marks a state name,
// another tag gives the tag.
void TakeDictionaryRow(NormaliserContext& context, int w, const AbbreviationEntry& row, std::string& cl) {
    if (StartsWith(row.tag, "state")) {
        if (ClassIsOpen(cl)) cl = row.expansion;
        if (!InList(kNeverStateNames, context.currentWord)) context.words.isStateName[w] = 1;
    } else if (ClassIsOpen(cl)) {
        cl = row.tag;
    }
}

// Whether word sorts before the lower case of key cut to the word's length: the rows of one
// initial are sorted, so no later row can match. Characters compare as unsigned, as strings do.
bool SortsBeforeLowerCasedKey(std::string_view word, std::string_view key) {
    const size_t n = word.size() < key.size() ? word.size() : key.size();
    for (size_t i = 0; i < n; ++i) {
        const char k = key[i] >= 'A' && key[i] <= 'Z' ? char(key[i] - 'A' + 'a') : key[i];
        if (word[i] != k) return static_cast<unsigned char>(word[i]) < static_cast<unsigned char>(k);
    }
    // A tie keeps the scan going: "dr" against a key "Drive" is no match, but stopping there could
    // miss a later row. Going on costs only more comparisons.
    return false;  // equal so far, and the key's part is no longer than the word
}

// Keys are tried first, and expansions only if the class is still open. The second pass has no
// early stop because the rows are sorted by key, not by expansion. Both see only rows under the
// word's own initial.
void TagFromDictionary(NormaliserContext& context, int w, std::string& cl) {
    WordTable& words = context.words;
    const std::string& word = context.currentWord;
    int first = 0, last = -1;
    FindAbbreviationRange(context, first, last);
    for (int row = first; row <= last; ++row) {
        const AbbreviationEntry& entry = AbbreviationDictionary[size_t(row)];
        if (LowerCasedIs(entry.key, word)) {
            TakeDictionaryRow(context, w, entry, cl);
            // Both the class and the state flag must be settled before stopping, since a later row
            // with the same key may supply the one that is lacking.
            if (!ClassIsOpen(cl) && words.isStateName[w]) break;
        } else if (SortsBeforeLowerCasedKey(word, entry.key)) {
            break;
        }
    }
    if (ClassIsOpen(cl))
        for (int row = first; row <= last; ++row) {
            const AbbreviationEntry& entry = AbbreviationDictionary[size_t(row)];
            if (LowerCasedIs(entry.expansion, word)) TakeDictionaryRow(context, w, entry, cl);
        }
}

// A place name of two words, the previous word and this one.
void TagTwoWordName(NormaliserContext& context, int w, std::string& cl) {
    WordTable& words = context.words;
    // The previous word must have no class at all; "genl" is not enough there, though it is for
    // this word.
    if (!ClassIsOpen(cl) || w <= 1 || !words.classTag[w - 1].empty()) return;
    const std::string saved = context.currentWord;
    context.placeWord = saved;
    // FindAbbreviationRange goes by the first letter of currentWord, so the pair is put there for
    // the search: for New York it is "new york", looked up under n. The single word has to be
    // restored afterwards, as the next tagging steps read it.
    context.currentWord = LowerCased(WordWithoutTrailing(words, w - 1)) + " " + saved;
    int first = 0, last = -1;
    FindAbbreviationRange(context, first, last);
    for (int row = first; row <= last; ++row) {
        const AbbreviationEntry& entry = AbbreviationDictionary[size_t(row)];
        if (!LowerCasedIs(entry.expansion, context.currentWord)) continue;
        if (StartsWith(entry.tag, "state")) {
            cl = entry.expansion;
            words.isStateName[w] = 1;
            words.isStateName[w - 1] = 1;
            words.classTag[w - 1] = entry.expansion;
        } else {
            cl = entry.tag;
            words.classTag[w - 1] = entry.tag;
        }
        if (!ClassIsOpen(cl) && words.isStateName[w]) break;
    }
    context.currentWord = saved;
}

// The state check runs even when the class is settled, because it sets only a flag; the city
// checks need an open class. Table entries are compared as they stand with a word already in lower
// case.
void TagStatesAndCities(NormaliserContext& context, int w, std::string& cl) {
    WordTable& words = context.words;
    const std::string& word = context.currentWord;
    if (!words.isStateName[w]) {
        context.placeWord = word;
        int first = 0, last = -1;
        FindStateCityRange(context, first, last);
        for (int row = first; row <= last; ++row)
            if (StateCityTable[size_t(row)].stateOrProvince == word) words.isStateName[w] = 1;
    }
    if (!ClassIsOpen(cl)) return;
    if (HasCity(word)) {
        cl = "city";
        return;
    }
    // Tries the previous word and this one as one city name. A direction may be the first half,
    // and its class is then overwritten with "city".
    if (w > 1 && (words.classTag[w - 1].empty() || StartsWith(words.classTag[w - 1], "direction")) &&
        HasCity(LowerCased(WordWithoutTrailing(words, w - 1)) + " " + word)) {
        cl = "city";
        words.classTag[w - 1] = "city";
    }
}

void TagLetterForms(const std::string& word, std::string& cl) {
    if (!cl.empty()) return;
    std::string bare;
    for (char c : word)
        if (c != '.' && c != ' ') bare += c;
    // Blanks and periods are gone by now, so "a m" and "am" are the same. The roman test looks
    // only at which letters occur, not at their order: "iv" passes, and so does "mix" if nothing
    // earlier gave it a class. It marks a candidate, which ReadWord hands to ReadRomanNumeral.
    if (bare == "am" || bare == "pm") cl = "ampm";
    else if (bare == "bc" || bare == "ad") cl = "bcad";
    else if (!bare.empty() && bare.find_first_not_of("ivxlcdm") == std::string::npos) cl = "roman";
}

void TagWordClass(NormaliserContext& context, int w, const std::string& x, std::string& cl) {
    WordTable& words = context.words;
    std::string p = x;
    // Two singular forms are needed because the ending is ambiguous: "inches" gives p "inch" and s
    // "inche", while "miles" gives p "mil" and s "mile".
    if (EndsWith(x, "es")) p = x.substr(0, x.size() - 2);
    else if (EndsWith(x, "s")) p = x.substr(0, x.size() - 1);
    const std::string s = EndsWith(x, "s") ? x.substr(0, x.size() - 1) : std::string();
    // A class found here replaces one that TagNumber set; the later steps respect what is already
    // there.
    if (const std::string_view found = FindWordClass(p, s); !found.empty()) cl = found;
    if (cl == "which" || cl == "number" || StartsWith(p, "doz")) words.countWord[w] = 1;
    // "of" after a counting word belongs to the count, as in "dozen of", so it is marked too and
    // takes a class if it has none.
    if (x == "of" && w > 1 &&
        (words.classTag[w - 1] == "which" || words.classTag[w - 1] == "number" ||
         StartsWith(words.text[w - 1], "doz"))) {
        words.countWord[w] = 1;
        if (cl.empty()) cl = "which";
    }
    // Length and ending alone would let "north" through, so the part before the ending must also
    // be a listed stem.
    if (cl.empty() && x.size() >= 5 && HasOrdinalEnding(x) && InList(OrdinalStems, x.substr(0, x.size() - 2)))
        cl = "ordnl";
}

}  // namespace

// Works on the newest word, after ScanNewWord has run and before the next word is cut. Marks are
// removed from the copy x only, so the text in the table keeps them. The previous word must
// already be tagged, as the two-word names read and may change its class.
void TagNewWord(NormaliserContext& context) {
    WordTable& words = context.words;
    const int w = context.wordCount;
    std::string x = words.text[w];
    words.endsWithPeriod[w] = 0;
    words.lowerInitial[w] = 0;
    words.capitalised[w] = 0;
    words.allCapitals[w] = 0;
    words.countWord[w] = 0;
    words.isStateName[w] = 0;
    std::string cl, t, l = TrimTrailingSpaces(words.leading[w]);
    // An in-band command's placeholder is no word: no class, no flags.
    if (IsEscapePlaceholder(x)) {
        words.trailing[w].clear();
        words.classTag[w].clear();
        words.leading[w].clear();
        return;
    }

    if (!x.empty() && x.back() == '\n') {
        // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
        SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
        t = "\n";
        SV_GCC_FALSE_POSITIVE_END
        x.pop_back();
    }
    if (!x.empty() && x.back() == '"') {
        // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
        SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
        t = "\"";
        SV_GCC_FALSE_POSITIVE_END
        x.pop_back();
    }
    // Tested after the closing quote is gone, so end." counts as ending with a period, while end.)
    // does not.
    if (!x.empty() && x.back() == '.') words.endsWithPeriod[w] = 1;
    while (!x.empty() && kTrailingMarks.find(x.back()) != std::string_view::npos && t.size() < kMaxTrailingMarks) {
        // Inserting at the front keeps the written order: end.)" gives the trailing marks .)"
        // although they are removed from the back.
        t.insert(t.begin(), x.back());
        x.pop_back();
    }
    if (!x.empty() && (x[0] == '"' || x[0] == '(' || x[0] == '[')) {
        l += x[0];
        x.erase(0, 1);
    }

    if (!x.empty()) {
        if (IsDigit(x[0]) || x[0] == '.') TagNumber(context, w, x, cl);
        if (!words.isNumber[w]) {
            const std::string lower = LowerCased(x);
            bool otherChanged = false;
            for (size_t k = 1; k < x.size(); ++k) otherChanged |= x[k] != lower[k];
            // Also true for a word without letters, such as 10:30. NATO is only all capitals,
            // Paris only capitalised, a single A is both, and McDonald is neither.
            words.allCapitals[w] = x.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
            words.capitalised[w] = x[0] != lower[0] && !otherChanged;
            words.lowerInitial[w] = x[0] == lower[0];
            TagWordClass(context, w, lower, cl);
            context.currentWord = lower;
            // Periods become blanks for the table lookups: P.E.I. has lost its last period by now
            // and is looked up as "p e i". TagWordClass came before this and saw the periods.
            for (char& c : context.currentWord)
                if (c == '.') c = ' ';
            TagFromDictionary(context, w, cl);
            TagTwoWordName(context, w, cl);
            TagStatesAndCities(context, w, cl);
            TagLetterForms(context.currentWord, cl);
        }
    }
    words.trailing[w] = t;
    words.classTag[w] = cl;
    words.leading[w] = l;
}

// Prepares currentWord for the dictionary readers and leaves the table's text alone. The form
// before lower-casing is kept in currentWordAsWritten.
void StripWordPunctuation(NormaliserContext& context) {
    std::string& word = context.currentWord;
    // In word".. only the quote is taken out; the two periods stay for the steps below.
    if (!word.empty() && word.back() == '"') word.pop_back();
    else if (EndsWith(word, "\"..")) word.erase(word.size() - 3, 1);
    context.currentHadPeriod = 0;
    if (!word.empty() && word.back() == '.') {
        word.pop_back();
        context.currentHadPeriod = 1;
    }
    // Holds the innermost mark when the loop ends. For "etc.," the comma goes first and the period
    // last, so the abbreviation's period is still noticed.
    char removed = 0;
    while (!word.empty() && kStrippedMarks.find(word.back()) != std::string_view::npos) {
        removed = word.back();
        word.pop_back();
    }
    if (removed == '.') context.currentHadPeriod = 1;
    if (!word.empty() && (word[0] == '(' || word[0] == '[')) word.erase(0, 1);
    context.currentWordAsWritten = word;
    word = LowerCased(word);
}

// Both bounds are inclusive, and callers loop while row <= last. Only the first character of
// currentWord matters, so it must be set before the call.
void FindAbbreviationRange(const NormaliserContext& context, int& first, int& last) {
    const RowRange range = AbbreviationRowsFor(context.currentWord.empty() ? '\0' : context.currentWord[0]);
    first = range.first;
    last = range.last;
}

// Goes by placeWord, not currentWord, so the caller has to set placeWord first.
void FindStateCityRange(const NormaliserContext& context, int& first, int& last) {
    const RowRange range = StateCityRowsFor(context.placeWord.empty() ? '\0' : context.placeWord[0]);
    first = range.first;
    last = range.last;
}

// Marks a sentence end by an extra blank: WriteReading adds one of its own, so two stand in the
// rebuilt text, and it cuts three down to two. currentHadPeriod is 1 only if StripWordPunctuation
// ran for this word and found a period.
void ResolveAbbreviationPeriod(NormaliserContext& context, int i) {
    const WordTable& words = context.words;
    std::string& reading = context.replacementText;
    const std::string& trailing = words.trailing[i];
    if (context.currentHadPeriod == 1 && i < context.wordCount && words.capitalised[i + 1]) {
        if (trailing.find("..") != std::string::npos) {
            reading += ' ';
        } else {
            const std::string& tag = context.candidateTag;
            const bool direction = (StartsWith(tag, "direction") || StartsWith(words.classTag[i + 1], "direction")) &&
                                   context.currentWord != "lat" && context.currentWord != "long";
            const bool initial = words.allCapitals[i] && WordWithoutTrailing(words, i).size() == 1;
            // A period before a capitalised word is no sentence end after a title, a city, a
            // direction or a single capital, as in J. Smith. The tag is that of the last
            // dictionary row considered for the word.
            if (!StartsWith(tag, "title") && !direction && tag != "city" && !initial) reading += ' ';
        }
    }
    if (trailing.find('?') != std::string::npos) reading += ' ';
    if (trailing.find('!') != std::string::npos) reading += ' ';
    // A last word without marks gets a period, so "home" becomes "home. ". The character before
    // the last is tested too, because a reading may already end in a period and a blank.
    if (i == context.wordCount && !context.paragraphContinues && trailing.empty()) {
        const size_t n = reading.size();
        const bool endsWithPeriod = n >= 1 && reading[n - 1] == '.';
        const bool periodBeforeLast = n >= 2 && reading[n - 2] == '.';
        if (!endsWithPeriod && !periodBeforeLast) reading += ". ";
    }
}
