// Reading the lexicon source for the letter-rule tools (see lexicon_words.h).
#include "lexicon_words.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/core/phoneme_features.h"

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

namespace {
bool EndsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

void AddStem(std::vector<std::string>& keys, const std::string& stem) {
    if (stem.size() >= 2) keys.push_back(stem);
}

// -ed and -ing stems: as cut, with the silent E back, and with a doubled final consonant undone.
void AddVerbStems(std::vector<std::string>& keys, const std::string& stem) {
    AddStem(keys, stem);
    AddStem(keys, stem + "E");
    const size_t n = stem.size();
    if (n >= 3 && stem[n - 1] == stem[n - 2] && !std::strchr("AEIOUY", stem[n - 1])) AddStem(keys, stem.substr(0, n - 1));
}
}  // namespace

std::vector<std::string> InflectionKeys(const std::string& letters) {
    std::vector<std::string> keys{letters};
    std::string w = letters;
    if (EndsWith(w, "@S")) w.resize(w.size() - 2);       // possessive
    else if (EndsWith(w, "S@")) w.resize(w.size() - 1);  // plural possessive: the plural's stems follow
    if (w.size() != letters.size()) AddStem(keys, w);
    if (EndsWith(w, "IES")) AddStem(keys, w.substr(0, w.size() - 3) + "Y");
    if (EndsWith(w, "ES")) AddStem(keys, w.substr(0, w.size() - 2));
    if (EndsWith(w, "S") && !EndsWith(w, "SS")) AddStem(keys, w.substr(0, w.size() - 1));
    if (EndsWith(w, "IED")) AddStem(keys, w.substr(0, w.size() - 3) + "Y");
    if (EndsWith(w, "ED")) AddVerbStems(keys, w.substr(0, w.size() - 2));
    if (EndsWith(w, "ING")) AddVerbStems(keys, w.substr(0, w.size() - 3));
    return keys;
}
