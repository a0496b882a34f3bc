// sv_lexicon_convert: turns the public pronouncing dictionary (its plain text form: a word, two
// spaces, the phones with stress digits) into the readable main lexicon source of the engine: one
// line per entry with the word, its class and its pronunciation in the engine's phoneme alphabet
// (stress digits after the vowel). The homograph pairs and the function words with their classes
// come from two hand-written tables beside the source. Run by hand when the source is rebuilt:
//   sv_lexicon_convert cmudict.txt homographs.tsv function_words.tsv > main_lexicon.tsv
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/frontend/words/main_lexicon_format.h"

namespace {

struct Phone {
    std::string name;
    int stress = -1;  // -1 consonant, else 0, 1, 2
};

std::vector<Phone> ParsePhones(const std::string& text) {
    std::vector<Phone> out;
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        Phone p;
        if (!tok.empty() && tok.back() >= '0' && tok.back() <= '2') {
            p.stress = tok.back() - '0';
            tok.pop_back();
        }
        p.name = tok;
        out.push_back(p);
    }
    return out;
}

bool IsVowelPhone(const Phone& p) { return p.stress >= 0; }

struct ConsonantMap {
    const char* name;
    char symbol;
};
constexpr ConsonantMap kConsonants[] = {
    {"B", 'B'}, {"CH", 'C'}, {"D", 'D'}, {"DH", 'x'}, {"F", 'F'}, {"G", 'G'}, {"HH", 'H'},
    {"JH", 'J'}, {"K", 'K'}, {"L", 'L'}, {"M", 'M'}, {"N", 'N'}, {"NG", '~'}, {"P", 'P'},
    {"R", 'R'}, {"S", 'S'}, {"SH", 's'}, {"T", 'T'}, {"TH", 'X'}, {"V", 'V'}, {"W", 'W'},
    {"Y", 'Y'}, {"Z", 'Z'}, {"ZH", 'z'},
};

char ConsonantSymbol(const std::string& name) {
    for (const ConsonantMap& c : kConsonants)
        if (name == c.name) return c.symbol;
    return 0;
}

bool IsSibilant(const std::string& n) {
    return n == "S" || n == "Z" || n == "SH" || n == "ZH" || n == "CH" || n == "JH";
}

// The engine pronunciation of a phone string, or empty when a phone is unknown.
std::string ConvertPhones(const std::vector<Phone>& ph) {
    std::string out;
    auto at = [&](size_t i) -> const Phone* { return i < ph.size() ? &ph[i] : nullptr; };
    // An R that closes the vowel: not followed by a vowel.
    auto closingR = [&](size_t i) {
        const Phone* r = at(i + 1);
        if (!r || r->name != "R") return false;
        const Phone* after = at(i + 2);
        return !after || !IsVowelPhone(*after);
    };
    auto stressMark = [&](int s) {
        if (s == 1) out.push_back('1');
        if (s == 2) out.push_back('2');
    };
    for (size_t i = 0; i < ph.size(); ++i) {
        const Phone& p = ph[i];
        if (!IsVowelPhone(p)) {
            const char c = ConsonantSymbol(p.name);
            if (!c) return {};
            out.push_back(c);
            continue;
        }
        const Phone* prev = i > 0 ? &ph[i - 1] : nullptr;
        const Phone* next = at(i + 1);
        const bool finalZD = next && i + 2 == ph.size() && (next->name == "Z" || next->name == "D");
        const bool wishes = finalZD && prev &&
                            ((next->name == "Z" && IsSibilant(prev->name)) ||
                             (next->name == "D" && (prev->name == "T" || prev->name == "D")));
        char v = 0;
        bool skipNext = false;
        if (p.name == "AA") {
            if (closingR(i)) v = 'r', skipNext = true;
            else v = 'o';
        } else if (p.name == "AO") {
            if (closingR(i)) v = 'g', skipNext = true;
            else v = 'w';
        } else if (p.name == "EH") {
            if (closingR(i)) v = 'k', skipNext = true;
            else v = 'e';
        } else if (p.name == "IY") {
            if (closingR(i)) v = '4', skipNext = true;
            else v = 'E';
        } else if (p.name == "UH") {
            if (closingR(i)) v = 'c', skipNext = true;
            else v = 'u';
        } else if (p.name == "AY") {
            const Phone* after = at(i + 2);
            if (closingR(i)) v = '5', skipNext = true;
            else if (next && next->name == "ER" && next->stress == 0 && (!after || !IsVowelPhone(*after)))
                v = '5', skipNext = true;
            else v = 'I';
        } else if (p.name == "AH") {
            // A syllabic L, M or N: no vowel follows in the word (cotton, little, buttons).
            bool vowelLater = false;
            for (size_t k = i + 2; k < ph.size(); ++k) vowelLater = vowelLater || IsVowelPhone(ph[k]);
            const bool syllabicConsonant = p.stress == 0 && prev && !IsVowelPhone(*prev) && next &&
                                           (next->name == "L" || next->name == "M" || next->name == "N") &&
                                           !vowelLater;
            if (p.stress != 0) v = 'v';
            else if (syllabicConsonant) v = static_cast<char>(next->name == "L" ? 'l' : next->name == "M" ? 'm' : 'n'), skipNext = true;
            else if (wishes) v = '|';
            else v = '@';
        } else if (p.name == "IH") {
            // IH before a closing R is the vowel of "near" and "fear", as IY R is.
            if (closingR(i)) v = '4', skipNext = true;
            else v = (p.stress == 0 && wishes) ? '|' : 'i';
        } else if (p.name == "ER") {
            v = '3';
        } else if (p.name == "EY") {
            v = 'A';
        } else if (p.name == "AE") {
            v = 'a';
        } else if (p.name == "AW") {
            v = 'f';
        } else if (p.name == "OW") {
            v = 'O';
        } else if (p.name == "OY") {
            v = 'y';
        } else if (p.name == "UW") {
            // /ju/ after a consonant is the one phoneme U; a word-initial "you" stays Y b.
            if (prev && prev->name == "Y" && i >= 2 && !IsVowelPhone(ph[i - 2]) && !out.empty() && out.back() == 'Y') {
                out.pop_back();
                v = 'U';
            } else {
                v = 'b';
            }
        } else {
            return {};
        }
        out.push_back(v);
        stressMark(p.stress);
        if (skipNext) ++i;
    }
    return out;
}

// Gives the word exactly the stress the engine would read: a word without primary stress gets it
// on its first secondary vowel, or else on the vowel that default stress chooses.
std::string NormaliseStress(const std::string& pron) {
    if (pron.find('1') != std::string::npos) return pron;
    const size_t two = pron.find('2');
    if (two != std::string::npos) {
        std::string s = pron;
        s[two] = '1';
        return s;
    }
    int chosen = -1;
    for (size_t i = 0; i < pron.size() && chosen < 0; ++i)
        if (IsSyllabicSymbol(pron[i]) && !IsReducedVowelSymbol(pron[i])) chosen = static_cast<int>(i);
    for (size_t i = 0; i < pron.size() && chosen < 0; ++i)
        if (IsSyllabicSymbol(pron[i])) chosen = static_cast<int>(i);
    if (chosen < 0) return pron;
    std::string s = pron;
    s.insert(static_cast<size_t>(chosen) + 1, 1, '1');
    return s;
}

// Upper-cases a dictionary word; empty when it holds characters the lexicon cannot store.
std::string LexiconWord(const std::string& w) {
    std::string out;
    for (char ch : w) {
        if (ch >= 'a' && ch <= 'z') out.push_back(static_cast<char>(ch - 32));
        else if (ch >= 'A' && ch <= 'Z') out.push_back(ch);
        else if (ch == '\'') out.push_back('@');
        else return {};
    }
    if (out.empty() || out[0] < 'A' || out[0] > 'Z') return {};
    if (static_cast<int>(out.size()) > kLexiconMaxWordLetters) return {};
    return out;
}

bool Fits(const std::string& pron) {
    std::string codes;
    return PronunciationToLexiconCodes(pron, codes) && static_cast<int>(codes.size()) <= kLexiconMaxCodes;
}

std::vector<std::vector<std::string>> ReadTable(const char* path) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols;
        std::string col;
        std::istringstream ls(line);
        while (std::getline(ls, col, '\t')) cols.push_back(col);
        rows.push_back(cols);
    }
    return rows;
}


// The plural, third-person, past and -ing spellings of a word (silent E dropped, a final consonant
// after a single vowel doubled, Y after a consonant turned to IE).
std::vector<std::string> InflectedForms(const std::string& w) {
    auto isVowel = [](char c) { return std::strchr("AEIOU", c) != nullptr; };
    const size_t n = w.size();
    const char last = w.back();
    std::vector<std::string> forms{w + "S", w + "ES", w + "ED", w + "ING"};
    if (last == 'E') forms.insert(forms.end(), {w + "D", w.substr(0, n - 1) + "ING"});
    if (last == 'Y' && n >= 2 && !isVowel(w[n - 2]))
        forms.insert(forms.end(), {w.substr(0, n - 1) + "IES", w.substr(0, n - 1) + "IED"});
    if (n >= 3 && !isVowel(last) && last != 'W' && last != 'Y' && isVowel(w[n - 2]) && !isVowel(w[n - 3]))
        forms.insert(forms.end(), {w + last + "ED", w + last + "ING"});
    return forms;
}

// Whether the dictionary's variants put the primary stress on different vowels or give the
// stressed vowel different qualities (a homograph, not a mere variant of an unstressed vowel).
bool StressDiffers(const std::vector<std::vector<Phone>>& vs) {
    std::set<std::pair<int, std::string>> stressed;
    for (const auto& v : vs) {
        int vowel = 0;
        for (const Phone& p : v) {
            if (!IsVowelPhone(p)) continue;
            if (p.stress == 1) stressed.insert({vowel, p.name});
            ++vowel;
        }
    }
    return stressed.size() > 1;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s cmudict.txt homographs.tsv function_words.tsv\n", argv[0]);
        return 2;
    }
    // Variants of each word in dictionary order.
    std::map<std::string, std::vector<std::vector<Phone>>> variants;
    std::vector<std::string> order;
    {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#' || line.rfind(";;;", 0) == 0) continue;
            const size_t sp = line.find(' ');
            if (sp == std::string::npos) continue;
            std::string word = line.substr(0, sp);
            const size_t paren = word.find('(');
            if (paren != std::string::npos) word.resize(paren);
            const std::string key = LexiconWord(word);
            if (key.empty()) continue;
            if (!variants.count(key)) order.push_back(key);
            variants[key].push_back(ParsePhones(line.substr(sp + 1)));
        }
    }

    std::map<std::string, std::pair<std::string, std::string>> homographs;
    for (const auto& row : ReadTable(argv[2]))
        if (row.size() >= 3) homographs[row[0]] = {row[1], row[2]};
    struct FunctionWord {
        int wordClass;
        std::string phones;  // empty: the dictionary's; "-": class only
    };
    std::map<std::string, FunctionWord> functionWords;
    for (const auto& row : ReadTable(argv[3]))
        if (row.size() >= 2) functionWords[row[0]] = {std::stoi(row[1]), row.size() >= 3 ? row[2] : ""};

    std::vector<std::string> lines;
    int dropped = 0, inflectedHomographs = 0;
    auto emit = [&](const std::string& word, int cls, const std::string& pron) {
        lines.push_back(word + "\t" + std::to_string(cls) + "\t" + pron);
    };
    auto convert = [&](const std::vector<Phone>& ph) { return NormaliseStress(ConvertPhones(ph)); };

    std::set<std::string> done;
    for (const auto& [word, pair] : homographs) {
        const std::string verb = convert(ParsePhones(pair.first));
        const std::string noun = convert(ParsePhones(pair.second));
        if (verb.empty() || noun.empty() || !Fits(verb) || !Fits(noun)) {
            std::fprintf(stderr, "homograph %s does not fit\n", word.c_str());
            return 1;
        }
        emit(word, 6, verb);
        emit(word, 0, noun);
        done.insert(word);
    }
    for (const auto& [word, fw] : functionWords) {
        std::string pron;
        if (fw.phones == "-") {
            emit(word, fw.wordClass, "-");
            done.insert(word);
            continue;
        }
        if (!fw.phones.empty()) {
            pron = convert(ParsePhones(fw.phones));
        } else if (variants.count(word)) {
            // The first variant with a primary stress: the full form.
            const auto& vs = variants[word];
            const std::vector<Phone>* chosen = &vs[0];
            for (const auto& v : vs)
                if (std::any_of(v.begin(), v.end(), [](const Phone& p) { return p.stress == 1; })) {
                    chosen = &v;
                    break;
                }
            pron = convert(*chosen);
        }
        if (pron.empty() || !Fits(pron)) {
            std::fprintf(stderr, "function word %s has no pronunciation\n", word.c_str());
            return 1;
        }
        emit(word, fw.wordClass, pron);
        done.insert(word);
    }
    // Inflected forms of a pair word that are homographs themselves (RECORDS, CONFLICTS, LIVES) are
    // left out: affix stripping finds the stem, whose pair is chosen by context and by the suffix.
    for (const auto& [word, pair] : homographs)
        for (const std::string& form : InflectedForms(word))
            if (!homographs.count(form) && variants.count(form) && StressDiffers(variants[form])) {
                done.insert(form);
                ++inflectedHomographs;
            }
    for (const std::string& word : order) {
        if (done.count(word)) continue;
        const std::string pron = convert(variants[word][0]);
        if (pron.empty() || !Fits(pron)) {
            ++dropped;
            continue;
        }
        emit(word, 0, pron);
    }
    // Word order; the two lines of a homograph pair keep theirs (verb first).
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return a.substr(0, a.find('\t')) < b.substr(0, b.find('\t'));
    });
    std::cout << "# Main lexicon source: word<TAB>class<TAB>pronunciation ('-': class only).\n"
                 "# Generated by sv_lexicon_convert from the pronouncing dictionary; see README.md and LICENSE.\n";
    for (const std::string& l : lines) std::cout << l << '\n';
    std::fprintf(stderr, "%zu entries, %d words left out (too long to store), %d inflected homographs left to their stems\n",
                 lines.size(), dropped, inflectedHomographs);
    return 0;
}
