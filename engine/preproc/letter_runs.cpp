// Runs of single letters in a paragraph, joined into one spelled word with the emphasis mark.
#include "engine/preproc/letter_runs.h"

#include <string>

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

}  // namespace

void JoinLetterRuns(NormaliserContext& context) {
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
