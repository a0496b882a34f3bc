// sv_lts_eval: pronounces the held-out dictionary words by the letter-to-sound rules alone (the
// engine's walk; no lexicon, no user dictionary) and prints the share of words whose phonemes are
// exactly right and the share whose primary stress is on the right vowel, for all measured words
// and for those with no inflected relative (plural, possessive, -ed, -ing) among the training
// words, which the rules cannot simply have remembered.
// Usage: sv_lts_eval [main_lexicon.tsv] [-v (list the misses)] [-train (the other words)]
// [-valid (the validation words, for rules derived with SV_LTS_SKIP_VALIDATION set)]
// [-rules letter_rules.txt (run that rule source instead of the engine's packed table)]
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unordered_set>

#include "letter_rule_source.h"
#include "lexicon_words.h"
#include "lts_runner.h"

namespace {

struct Tally {
    int total = 0, exact = 0, stress = 0;
    void Add(bool phonemesRight, bool stressRight) {
        ++total;
        exact += phonemesRight;
        stress += stressRight;
    }
    void Print(const char* what) const {
        std::cout << what << ": " << total << "\n"
                  << "  phonemes exactly right: " << exact << " (" << 100.0 * exact / total << "%)\n"
                  << "  primary stress right:   " << stress << " (" << 100.0 * stress / total << "%)\n";
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string path = SV_MAIN_LEXICON_TSV;
    std::string rulesPath;
    bool verbose = false, train = false, validation = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-v")) verbose = true;
        else if (!std::strcmp(argv[i], "-train")) train = true;
        else if (!std::strcmp(argv[i], "-valid")) validation = true;
        else if (!std::strcmp(argv[i], "-rules") && i + 1 < argc) rulesPath = argv[++i];
        else path = argv[i];
    }
    std::vector<LexiconWord> words;
    if (!ReadLexiconWords(path, words)) {
        std::cerr << "cannot read " << path << "\n";
        return 1;
    }
    letter_rules::CompiledRules source;
    const LetterRuleSet packed = LetterRuleTable();
    const LetterRuleSet* set = &packed;
    if (!rulesPath.empty()) {
        std::ifstream in(rulesPath);
        std::stringstream text;
        text << in.rdbuf();
        if (!in || !source.Compile(text.str())) {
            for (const std::string& e : source.errors()) std::cerr << rulesPath << ": " << e << "\n";
            std::cerr << "cannot compile " << rulesPath << "\n";
            return 1;
        }
        set = &source.Set();
    }
    auto measured = [&](const std::string& letters) {
        return validation ? IsValidationWord(letters) : IsHeldOutWord(letters) != train;
    };
    // The stems of the words the rules were derived from (validation words are left out of the
    // derivation when they are measured).
    std::unordered_set<std::string> trainingKeys;
    for (const LexiconWord& w : words)
        if (!IsHeldOutWord(w.letters) && !(validation && IsValidationWord(w.letters)) && !measured(w.letters))
            for (const std::string& k : InflectionKeys(w.letters)) trainingKeys.insert(k);

    LtsRunner runner;
    Tally all, unrelated;
    for (const LexiconWord& w : words) {
        if (!measured(w.letters)) continue;
        LtsWord in;
        in.letters = w.letters;
        const std::string out = runner.Pronounce(*set, in);
        const bool phonemesRight = StripStress(out) == w.phonemes;
        const bool stressRight = PrimaryVowelIndex(out) == w.primaryVowel;
        all.Add(phonemesRight, stressRight);
        bool related = false;
        for (const std::string& k : InflectionKeys(w.letters)) related = related || trainingKeys.count(k);
        if (!related) unrelated.Add(phonemesRight, stressRight);
        if (verbose && (!phonemesRight || !stressRight))
            std::cout << w.letters << "\t" << w.stressed << "\t" << out << (phonemesRight ? "\tstress" : "")
                      << (related ? "" : "\tunrelated") << "\n";
    }
    if (!all.total || !unrelated.total) return 1;
    const char* name = validation ? "validation" : train ? "training" : "held-out";
    all.Print((std::string(name) + " words").c_str());
    unrelated.Print((std::string(name) + " words with no inflected relative among the training words").c_str());
    return 0;
}
