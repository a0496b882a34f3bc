// sv_lts_eval: pronounces the held-out dictionary words by the letter-to-sound rules alone (the
// engine's walk and its packed rule table; no lexicon, no user dictionary) and prints the share
// of words whose phonemes are exactly right and the share whose primary stress is on the right
// vowel. Usage: sv_lts_eval [main_lexicon.tsv] [-v (list the misses)] [-train (the other words)]
// [-valid (the validation words, for rules derived with SV_LTS_SKIP_VALIDATION set)]
#include <cstring>
#include <iostream>

#include "lexicon_words.h"
#include "lts_runner.h"

int main(int argc, char** argv) {
    std::string path = SV_MAIN_LEXICON_TSV;
    bool verbose = false, train = false, validation = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-v")) verbose = true;
        else if (!std::strcmp(argv[i], "-train")) train = true;
        else if (!std::strcmp(argv[i], "-valid")) validation = true;
        else path = argv[i];
    }
    std::vector<LexiconWord> words;
    if (!ReadLexiconWords(path, words)) {
        std::cerr << "cannot read " << path << "\n";
        return 1;
    }
    LtsRunner runner;
    int total = 0, exact = 0, stress = 0;
    for (const LexiconWord& w : words) {
        if (validation ? !IsValidationWord(w.letters) : IsHeldOutWord(w.letters) == train) continue;
        LtsWord in;
        in.letters = w.letters;
        const std::string out = runner.Pronounce(LetterRuleTable(), in);
        const bool phonemesRight = StripStress(out) == w.phonemes;
        const bool stressRight = PrimaryVowelIndex(out) == w.primaryVowel;
        ++total;
        exact += phonemesRight;
        stress += stressRight;
        if (verbose && (!phonemesRight || !stressRight))
            std::cout << w.letters << "\t" << w.stressed << "\t" << out << (phonemesRight ? "\tstress" : "") << "\n";
    }
    if (!total) return 1;
    std::cout << (validation ? "validation" : train ? "training" : "held-out") << " words: " << total << "\n"
              << "phonemes exactly right: " << exact << " (" << 100.0 * exact / total << "%)\n"
              << "primary stress right:   " << stress << " (" << 100.0 * stress / total << "%)\n";
    return 0;
}
