// Reading the lexicon source for the letter-rule tools (see lexicon_words.h).
#include "lexicon_words.h"

#include <cstdint>
#include <fstream>

#include "engine/runtime/phoneme_features.h"

bool ReadLexiconWords(const std::string& path, std::vector<LexiconWord>& out) {
    std::ifstream in(path);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t t1 = line.find('\t');
        const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string::npos) continue;
        LexiconWord w;
        w.letters = line.substr(0, t1);
        w.stressed = line.substr(t2 + 1);
        if (w.stressed == "-" || w.stressed.empty()) continue;
        bool ok = true;
        for (char c : w.letters) ok = ok && ((c >= 'A' && c <= 'Z') || c == '@');
        if (!ok) continue;
        int vowels = -1;
        for (char c : w.stressed) {
            if (c == '1') {
                if (w.primaryVowel < 0) w.primaryVowel = vowels;
                continue;
            }
            if (c == '2') continue;
            w.phonemes += c;
            if (PhonemeHasFeature(static_cast<int8_t>(c), PhonemeFeature::syllabic)) ++vowels;
        }
        out.push_back(std::move(w));
    }
    return true;
}

namespace {
uint32_t SpellingHash(const std::string& letters) {
    uint32_t h = 2166136261u;
    for (char c : letters) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}
}  // namespace

bool IsHeldOutWord(const std::string& letters) { return SpellingHash(letters) % 20 == 7; }
bool IsValidationWord(const std::string& letters) { return SpellingHash(letters) % 20 == 8; }
