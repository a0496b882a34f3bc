// The general abbreviations: a table of the keys with tests of their own, each a small function;
// every other key is read as it stands. An accepted word written with a capital gets a
// capitalised reading.
#include "engine/preproc/rules/general_abbreviations.h"

#include <string>

#include "engine/preproc/readers/phone_numbers.h"
#include "engine/preproc/rules/rule_words.h"

using namespace word_views;

namespace {

// Accept and AcceptAsWritten both end in an accepted word. They differ only in that Accept passes
// the reading through CapitaliseAsWritten, while AcceptAsWritten leaves its case alone. Refuse
// leaves the caller's accepted value untouched.
enum class Verdict { Accept, AcceptAsWritten, Refuse };

// The word under test, passed to each key's function. It holds the context by reference, so even
// its const methods can change the word table and the reading.
struct GeneralWord {
    NormaliserContext& c;
    int w;

    // Words are numbered from 1 to wordCount, so tests that look at w + 1 ask this first.
    bool Last() const { return w == c.wordCount; }
    bool Slashed() const { return DelimiterOf(c, w) == "/"; }
    bool LowerCaseOnly() const { return c.currentWordAsWritten == c.currentWord; }
    bool AllCapitals() const { return c.words.allCapitals[w] != 0; }
    bool Capitalised() const { return c.words.capitalised[w] != 0; }
    void Consume(int n) const {
        // Only the text is emptied. The word keeps its place in the table, so the numbers of its
        // neighbours stay valid.
        if (Exists(c, n)) c.words.text[n].clear();
    }
    Verdict When(bool condition) const { return condition ? Verdict::Accept : Verdict::Refuse; }
    // The next word is the second half of a slash pair: consume it and accept.
    Verdict SlashPair(std::string_view second) const {
        // The second half is compared in lower case, so S/W passes like s/w. The tests for the
        // slash and the last word come first because w + 1 is read after them.
        if (!Slashed() || Last() || LowerCased(Bare(c, w + 1)) != second) return Verdict::Refuse;
        Consume(w + 1);
        return Verdict::Accept;
    }
    // A preceding "dot" marks the word as part of a spoken name such as "dot CO", which the
    // callers don't expand when it is in capitals.
    bool DottedPrevious() const { return w > 1 && TextOf(c, w - 1) == "dot"; }
};

bool IsOneCharacterCapital(const NormaliserContext& c, int n) {
    return Exists(c, n) && c.words.capitalised[n] && TextOf(c, n).size() == 1;
}

Verdict CareOf(GeneralWord& g) {
    // The o is compared as written, so c/o is accepted and c/O is not.
    if (!g.Slashed() || g.Last() || Bare(g.c, g.w + 1) != "o") return Verdict::Refuse;
    g.Consume(g.w + 1);
    return Verdict::Accept;
}

Verdict With(GeneralWord& g) {
    if (!g.Slashed()) return Verdict::Refuse;
    // A closing "w/" has no word after it to inspect and keeps its reading from the table.
    if (g.Last()) return Verdict::Accept;
    if (Bare(g.c, g.w + 1) == "o") {
        // For w/o the o is emptied and "without" replaces the whole reading. With any other word
        // after the slash, that word stays and is read in its turn.
        g.Consume(g.w + 1);
        g.c.candidateExpansion = "without";
    }
    return Verdict::Accept;
}

Verdict CeterisParibus(GeneralWord& g) {
    if (!Exists(g.c, g.w + 1) || Bare(g.c, g.w + 1) != "par") return Verdict::Refuse;
    g.Consume(g.w + 1);
    return Verdict::Accept;
}

Verdict Control(GeneralWord& g) {
    if (!Exists(g.c, g.w + 1)) return Verdict::Refuse;
    // The plus sign may be the delimiter, as in Ctrl+C, where there is no extra word to remove. A
    // lower-case or longer key name is refused.
    if (DelimiterOf(g.c, g.w) == "+" && IsOneCharacterCapital(g.c, g.w + 1)) return Verdict::Accept;
    // Here the plus sign is a word of its own (Ctrl + C), so it is emptied to keep it from being
    // read as well.
    if (Exists(g.c, g.w + 2) && TextOf(g.c, g.w + 1) == "+" && IsOneCharacterCapital(g.c, g.w + 2)) {
        g.Consume(g.w + 1);
        return Verdict::Accept;
    }
    return Verdict::Refuse;
}

Verdict Squadron(GeneralWord& g) {
    // Three words on either side are searched, and numbers outside the text are skipped. One
    // ordinal in that window is enough, so "5th Sq" is accepted.
    for (int n = g.w - 3; n <= g.w + 3; ++n) {
        if (!Exists(g.c, n)) continue;
        const std::string lower = LowerCased(TextOf(g.c, n));
        if (TagOf(g.c, n) == "ordnl" || lower.starts_with("fighter") || lower.starts_with("bomber") ||
            lower.starts_with("transport") || lower.starts_with("tactical"))
            return Verdict::AcceptAsWritten;
        // "air" counts only with "force" right behind it. That second word may lie one place
        // beyond the window, at w + 4.
        if (lower.starts_with("air") && Exists(g.c, n + 1) && LowerCased(TextOf(g.c, n + 1)).starts_with("force"))
            return Verdict::AcceptAsWritten;
    }
    return Verdict::Refuse;
}

// a.m. after a clock time, an hour of 1 to 12 or o'clock; "am I" is the verb.
Verdict Morning(GeneralWord& g) {
    const NormaliserContext& c = g.c;
    const int w = g.w;
    if (Exists(c, w + 2)) {
        if (Bare(c, w + 1) == "I") return Verdict::Refuse;
        // "am or pm" names both halves of the day, so it is accepted without an hour before it.
        if (Bare(c, w + 1) == "or" && (Bare(c, w + 2) == "pm" || Bare(c, w + 2) == "p.m")) return Verdict::Accept;
    }
    if (!Exists(c, w - 1)) return Verdict::Refuse;
    if (TagOf(c, w - 1) == "timenum") return Verdict::Accept;
    if (IsNumberWord(c, w - 1)) {
        // The bounds keep out figures that are no hour on a twelve-hour clock: 9 am passes, 0 am
        // and 13 am do not.
        const int64_t hour = LeadingValue(TextOf(c, w - 1));
        return g.When(hour >= 1 && hour <= 12);
    }
    return g.When(Bare(c, w - 1) == "o'clock");
}

// ext. 4512: the digits are read one by one.
Verdict Extension(GeneralWord& g) {
    if (!IsNumberWord(g.c, g.w + 1)) return Verdict::Refuse;
    std::string digits;
    SpellPhoneDigits(Bare(g.c, g.w + 1), digits);
    // The digits join the reading of ext itself, so the number word must then be emptied or it
    // would be spoken twice.
    g.c.candidateExpansion += " " + digits;
    g.Consume(g.w + 1);
    return Verdict::Accept;
}

Verdict Phone(GeneralWord& g) {
    if (g.Last()) return Verdict::Refuse;
    const std::string next = LowerCased(Bare(g.c, g.w + 1));
    // The word that proves the case is only looked at, not emptied, and is still read after this
    // one.
    return g.When(next == "#" || next == "#s" || next == "number" || next == "numbers" || IsNumberWord(g.c, g.w + 1));
}

bool IsAmountOrNumber(const NormaliserContext& c, int n) { return IsNumberWord(c, n) || TextOf(c, n).starts_with("$"); }

// 3 x 4 (by), 3 x 4 = 12 (times), 5 ft x 10 ft.
Verdict Times(GeneralWord& g) {
    const NormaliserContext& c = g.c;
    const int w = g.w;
    if (!Exists(c, w - 1) || !Exists(c, w + 1)) return Verdict::Refuse;
    if (IsAmountOrNumber(c, w - 1) && IsAmountOrNumber(c, w + 1)) {
        // The equals sign must be a word of its own. Without it the reading from the table stays,
        // and a dollar amount on either side is not enough.
        if (Exists(c, w + 2) && TextOf(c, w + 2) == "=") {
            g.c.candidateExpansion = "times";
            return Verdict::Accept;
        }
        if (IsNumberWord(c, w - 1) && IsNumberWord(c, w + 1)) return Verdict::Accept;
    }
    // For 5 ft x 10 ft the number is at w - 2, the unit at w - 1, the second number at w + 1 and
    // its unit at w + 2. Both units must already carry a measure tag.
    return g.When(IsNumberWord(c, w - 2) && TagOf(c, w - 1).starts_with("measure") && IsNumberWord(c, w + 1) &&
                  Exists(c, w + 2) && TagOf(c, w + 2).starts_with("measure"));
}

Verdict RegardingOrCompany(GeneralWord& g) {
    // A hyphen makes the word a prefix, as in re-enter or co-owner.
    if (DelimiterOf(g.c, g.w) == "-") return Verdict::Refuse;
    if (!g.AllCapitals()) return Verdict::Accept;
    return g.When(!g.DottedPrevious());
}

// I/O, A/D, D/A, M/S.
Verdict LetterPair(GeneralWord& g) {
    if (!g.Slashed() || !Exists(g.c, g.w + 1)) return Verdict::Refuse;
    struct Pair {
        std::string_view first, second, reading;
    };
    constexpr Pair kPairs[] = {{"i", "o", "eye-o"}, {"a", "d", "aye to d"}, {"d", "a", "d to aye"}, {"m", "s", "mail stop"}};
    const std::string second = LowerCased(Bare(g.c, g.w + 1));
    for (const Pair& pair : kPairs)
        if (g.c.currentWord == pair.first && second == pair.second) {
            g.c.candidateExpansion = pair.reading;
            g.Consume(g.w + 1);
            return Verdict::Accept;
        }
    return Verdict::Refuse;
}

Verdict Circa(GeneralWord& g) {
    return g.When(Exists(g.c, g.w + 1) && (IsNumberWord(g.c, g.w + 1) || TagOf(g.c, g.w + 1) == "month"));
}

Verdict ByTheWay(GeneralWord& g) {
    // The order matters: w == 1 is tested before the previous word's punctuation, so word 0 is
    // never looked at.
    return g.When(g.AllCapitals() || g.w == 1 || TrailingOf(g.c, g.w) == "." || Contains(TrailingOf(g.c, g.w - 1), "."));
}

// The keys here and in GeneralAbbreviationKeyList must be kept in step. A listed key without a
// branch is refused, and a branch for an unlisted key is never reached.
Verdict TestKey(GeneralWord& g, std::string_view key) {
    const NormaliserContext& c = g.c;
    const int w = g.w;
    if (key == "c") return CareOf(g);
    if (key == "w") return With(g);
    if (key == "lang" || key == "esp" || key == "cf" || key == "eg" || key == "ie" || key == "vs")
        return g.When(g.LowerCaseOnly());
    if (key == "cet") return CeterisParibus(g);
    if (key == "cntl") return g.When(TrailingOf(c, w) == ".");
    if (key == "ctrl") return Control(g);
    if (key == "sq") return Squadron(g);
    if (key == "am") return Morning(g);
    if (key == "ext") return Extension(g);
    if (key == "inc" || key == "ltd") return Verdict::Accept;
    if (key == "jr" || key == "sr") return g.When(g.Capitalised() || g.LowerCaseOnly());
    // Case decides: only the exact spelling pF passes, not pf or PF.
    if (key == "pf") return g.When(c.currentWordAsWritten == "pF");
    if (key == "ph" || key == "tel") return Phone(g);
    // The question mark must come directly after the word, as in "sp?".
    if (key == "sp") return g.When(TrailingOf(c, w).starts_with("?"));
    if (key == "s") return g.SlashPair("w");
    if (key == "b" || key == "h") return g.SlashPair("w");
    if (key == "x") return Times(g);
    if (key == "re" || key == "co") return RegardingOrCompany(g);
    if (key == "sys") return g.When(!g.AllCapitals() || !g.DottedPrevious());
    if (key == "i" || key == "a" || key == "d" || key == "m") return LetterPair(g);
    if (key == "ww" || key == "wwi" || key == "wwii") return g.When(g.AllCapitals());
    if (key == "ca") return Circa(g);
    // The period separates "No. 5" from the ordinary word in "no 5".
    if (key == "no") return g.When(TrailingOf(c, w) == "." && IsNumberWord(c, w + 1));
    if (key == "esc") return g.When(g.Capitalised());
    // A single character is accepted beside a number, so "col B" works like "col 3".
    if (key == "col") return g.When(Exists(c, w + 1) && (IsNumberWord(c, w + 1) || Bare(c, w + 1).size() == 1));
    if (key == "btw") return ByTheWay(g);
    return Verdict::Refuse;
}

// The reading of a word written with a capital begins with a capital.
void CapitaliseAsWritten(NormaliserContext& context) {
    const std::string& written = context.currentWordAsWritten;
    std::string& expansion = context.candidateExpansion;
    // Only a to z count as lower case. A word that starts with a digit or any other character is
    // treated like one with a capital.
    const bool lowerInitial = !written.empty() && written[0] >= 'a' && written[0] <= 'z';
    if (!lowerInitial && !expansion.empty() && expansion[0] >= 'a' && expansion[0] <= 'z')
        expansion[0] = char(expansion[0] - 'a' + 'A');
}


// fwd/rev and sing/pl are read as their pair by the paragraph's slash pairs.
bool IsSlashPairWord(const NormaliserContext& context, int word) {
    if (DelimiterOf(context, word) != "/") return false;
    // Only the first half of the pair matches, since the slash must follow the current word.
    const std::string pair = context.currentWord + "/" + LowerBare(context, word + 1);
    return pair == "fwd/rev" || pair == "sing/pl";
}

}  // namespace

void CheckGeneralAbbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    if (IsSlashPairWord(context, word)) return;
    std::string key = context.currentWord;
    // The dots go first, so a.m. and am share the key "am".
    std::erase(key, '.');
    Verdict verdict;
    if (!InWordList(GeneralAbbreviationKeyList, key)) {
        // A longer unlisted key is accepted without looking at its neighbours. A single letter is
        // too ambiguous for that and needs a test of its own.
        verdict = context.currentWord.size() == 1 ? Verdict::Refuse : Verdict::Accept;
    } else {
        GeneralWord general{context, word};
        verdict = TestKey(general, key);
    }
    // A row without a reading is refused, so no word ever vanishes from the speech (the letter
    // pairs such as I/O make their reading in their test).
    if (verdict == Verdict::Refuse || context.candidateExpansion.empty()) return;
    if (verdict == Verdict::Accept) CapitaliseAsWritten(context);
    accepted = 1;
}
