// Runs of single letters in a paragraph, joined into one spelled word with the emphasis mark;
// dotted capitals and dotted lower-case letters (U.S., a.k.a.) joined into one spelled word.
#include "engine/preproc/letter_runs.h"

#include <string>

#include "engine/preproc/rules/rule_words.h"

namespace {

constexpr int kMinRunLetters = 3;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Word k continues a run: one letter, ended by a blank, and no trailing marks unless it is the
// paragraph's last word or the next word is longer than one character (so initials each with a
// period form no run, while a run's last letter may carry the sentence's period).
bool ContinuesRun(const NormaliserContext& context, int k) {
    const WordTable& words = context.words;
    const std::string letter = WordWithoutTrailing(words, k);
    if (letter.size() != 1 || !IsLetter(letter[0]) || !words.delimiter[k].empty()) return false;
    if (words.trailing[k].empty() || k == context.wordCount) return true;
    return WordWithoutTrailing(words, k + 1).size() > 1;
}

void JoinRun(NormaliserContext& context, int first, int last) {
    WordTable& words = context.words;
    std::string joined = "~";
    for (int k = first; k <= last; ++k) joined += WordWithoutTrailing(words, k);
    for (int k = first; k < last; ++k) {
        words.text[k].clear();
        words.classTag[k].clear();
    }
    words.text[last] = joined + words.trailing[last];
    words.classTag[last].clear();
}

// The letters of a text of single letters each followed by a period, the last period among the
// trailing marks (U, S.A); empty for any other text.
std::string DottedLetters(std::string_view bare) {
    std::string letters;
    for (size_t k = 0; k < bare.size(); k += 2) {
        if (!IsLetter(bare[k]) || (k + 1 < bare.size() && bare[k + 1] != '.')) return {};
        letters += bare[k];
    }
    return letters;
}

// Word k is dotted letters ended by a blank; its trailing marks are its last period alone, or,
// for the last word of a run, its last period and what follows it (U.K., I think).
bool IsDottedLetter(const NormaliserContext& context, int k, bool last) {
    const WordTable& words = context.words;
    const std::string& trailing = words.trailing[k];
    const bool marks = last ? trailing.starts_with('.') : trailing == ".";
    return marks && words.delimiter[k].empty() && !DottedLetters(WordWithoutTrailing(words, k)).empty();
}

bool IsArticle(std::string_view lowered) { return lowered == "the" || lowered == "a" || lowered == "an"; }

// Dotted letters first..last name a thing rather than a person: they are in lower case (a.k.a.),
// follow an article (the U.S. Army), or no capitalised name follows them (U.S.A. is). Initials
// stand before a name (J.R.R. Tolkien).
bool IsDottedAbbreviation(const NormaliserContext& context, int first, int last) {
    const WordTable& words = context.words;
    if (words.lowerInitial[first]) return true;
    if (first > 1 && IsArticle(word_views::LowerBare(context, first - 1))) return true;
    return last == context.wordCount || !(words.capitalised[last + 1] || words.allCapitals[last + 1]);
}

// The letters become one word on the last one, read like the same letters written together; its
// period stays only where the paragraph ends or a sentence opens after it.
void JoinDottedRun(NormaliserContext& context, int first, int last) {
    WordTable& words = context.words;
    std::string joined;
    for (int k = first; k <= last; ++k) joined += DottedLetters(WordWithoutTrailing(words, k));
    for (int k = first; k < last; ++k) {
        words.text[k].clear();
        words.trailing[k].clear();
        words.classTag[k].clear();
    }
    const bool sentenceEnds = last == context.wordCount || word_views::OpensSentence(context, last + 1);
    if (!sentenceEnds) words.trailing[last].erase(0, 1);
    words.text[last] = joined + words.trailing[last];
    words.endsWithPeriod[last] = sentenceEnds ? 1 : 0;
    words.classTag[last].clear();
}

void JoinDottedLetters(NormaliserContext& context) {
    for (int k = 1; k <= context.wordCount; ++k) {
        if (!IsDottedLetter(context, k, true)) continue;
        int last = k;
        while (IsDottedLetter(context, last, false) && last < context.wordCount &&
               IsDottedLetter(context, last + 1, true))
            ++last;
        // One dotted word alone is a dictionary key the scan kept whole (D.C.); it is left to the
        // dictionary.
        if (last > k && IsDottedAbbreviation(context, k, last)) JoinDottedRun(context, k, last);
        k = last;
    }
}

}  // namespace

void JoinLetterRuns(NormaliserContext& context) {
    JoinDottedLetters(context);
    int runStart = 0;
    for (int k = 1; k <= context.wordCount + 1; ++k) {
        if (k <= context.wordCount && ContinuesRun(context, k)) {
            if (runStart == 0) runStart = k;
            continue;
        }
        if (runStart != 0 && k - runStart >= kMinRunLetters) JoinRun(context, runStart, k - 1);
        runStart = 0;
    }
}
