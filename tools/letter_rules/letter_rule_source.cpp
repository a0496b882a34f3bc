// The letter-rule source compiler (see letter_rule_source.h and README.md).
#include "letter_rule_source.h"

#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/frontend/words/context_pattern.h"
#include "engine/core/phoneme_features.h"

namespace letter_rules {

namespace {

constexpr char kLetterOrder[] = "AEIOUYBCDFGHJKLMNPQRSTVWXZ";
constexpr int kLetterBits[26] = {1, 2, 4, 5, 7, 8, 9, 10, 11, 12, 16, 17, 18,
                                 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

bool IsVowelLetter(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }

bool HasVowelPhoneme(const std::string& phonemes) {
    for (char c : phonemes)
        if (PhonemeHasFeature(static_cast<int8_t>(c), PhonemeFeature::syllabic)) return true;
    return false;
}

bool IsOutputSymbol(char c) { return c == '[' || (c != ' ' && IsPhonemeCode(static_cast<int8_t>(c))); }

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Symbols of a pattern item: characters, or {V} {C} {B} {n} for feature classes.
bool ParseSymbols(const std::string& s, std::vector<uint8_t>& out, std::string& error) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '{') {
            out.push_back(static_cast<uint8_t>(s[i]));
            continue;
        }
        const size_t close = s.find('}', i);
        if (close == std::string::npos) {
            error = "unclosed class in '" + s + "'";
            return false;
        }
        const std::string name = s.substr(i + 1, close - i - 1);
        i = close;
        if (name == "V") out.push_back(PatternClassByte(2, 0x02));
        else if (name == "C") out.push_back(PatternClassByte(1, 0x20));
        else if (name == "B") out.push_back(PatternClassByte(0, 0x08));
        else {
            char* end = nullptr;
            const long k = std::strtol(name.c_str(), &end, 10);
            if (name.empty() || *end || k < 0 || k >= kPhonemeClassCount) {
                error = "unknown class {" + name + "}";
                return false;
            }
            out.push_back(static_cast<uint8_t>(0x80 | k));
        }
    }
    return true;
}

bool ParseHex(const std::string& s, uint32_t& v) {
    char* end = nullptr;
    const unsigned long x = std::strtoul(s.c_str(), &end, 0);
    if (s.empty() || *end) return false;
    v = static_cast<uint32_t>(x);
    return true;
}

std::string Escape(const std::string& s) {
    std::string out;
    char buf[8];
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126 || c == '"' || c == '\\' || c == '?') {
            std::snprintf(buf, sizeof buf, "\\%03o", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

uint32_t RightLetterBit(char letter) {
    for (int i = 0; i < 26; ++i)
        if (kLetterOrder[i] == letter) return 1u << kLetterBits[i];
    return 0;
}

uint32_t SecondRightCode(char letter) {
    const char* symbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZ#";
    int index = -1;
    for (int i = 0; symbols[i]; ++i)
        if (symbols[i] == letter) index = i;
    if (index < 0) return 0;
    int k = 0;
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b)
            if (k++ == index) return (1u << (16 + a)) | (1u << (16 + b));
    return 0;
}

uint32_t OutputClassBit(const std::string& phonemes) {
    if (phonemes.empty()) return kOutputEmpty;
    return HasVowelPhoneme(phonemes) ? kOutputVowel : kOutputConsonants;
}

uint32_t ThirdRightCode(char letter) { return (SecondRightCode(letter) >> 16) << 24; }

char ConditionSecondRightLetter(const uint32_t condition[2]) {
    if ((condition[0] | condition[1]) & kFlagsNeverStored) return 0;
    for (const char* c = "ABCDEFGHIJKLMNOPQRSTUVWXYZ#"; *c; ++c)
        if ((condition[1] & 0x00FF0000u) == SecondRightCode(*c)) return *c;
    return 0;
}

char ConditionRightLetter(const uint32_t condition[2]) {
    if ((condition[0] | condition[1]) & kFlagsNeverStored) return 0;
    if (condition[0] & kFlags1NothingRight) return '#';
    char found = 0;
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (!(condition[0] & RightLetterBit(c))) continue;
        if (found) return 0;
        found = c;
    }
    return found;
}

void SchemeResult(const std::string& letters, const std::string& phonemes, char rightLetter, char secondRight,
                  bool keepVowels, uint32_t out[2]) {
    out[0] = letters.empty() ? kFlags1NothingRight : RightLetterBit(letters[0]);
    if (!out[0]) out[0] = kFlags1NothingRight;  // '@' and '[': the letter left of them sees a word end
    if (letters.size() == 1) out[1] = SecondRightCode(rightLetter) | ThirdRightCode(secondRight);
    else if (letters.size() == 2) out[1] = SecondRightCode(letters[1]) | ThirdRightCode(rightLetter);
    else out[1] = SecondRightCode(letters[1]) | ThirdRightCode(letters[2]);
    out[1] |= OutputClassBit(phonemes);
    if (out[0] == kFlags1NothingRight) return;
    // The carried bits: what this rule gave as its vowel, or a vowel letter it left silent.
    bool vowelLetter = false, full = false, longVowel = false;
    for (char c : letters) vowelLetter = vowelLetter || IsVowelLetter(c);
    for (char c : phonemes) {
        if (!PhonemeHasFeature(static_cast<int8_t>(c), PhonemeFeature::syllabic) || std::strchr("@|3lmn", c)) continue;
        full = true;
        longVowel = longVowel || std::strchr("AEIOUbfygkrc45", c);
    }
    const bool vowelOut = HasVowelPhoneme(phonemes);
    if (vowelOut) out[0] |= full ? kCarriedFullVowel | (longVowel ? kCarriedSilentOrLong : 0) : kCarriedReducedVowel;
    else if (vowelLetter) out[0] |= kCarriedSilentOrLong;
    if (keepVowels && vowelOut) out[0] |= kResult1KeepVowel;
}

bool CompilePattern(const std::string& text, std::string& bytes, std::string& error) {
    bytes.clear();
    if (text != "-") {
        for (const std::string& item : Split(text, ';')) {
            const size_t colon = item.find(':');
            const std::string name = item.substr(0, colon);
            std::vector<uint8_t> syms;
            if (colon != std::string::npos && !ParseSymbols(item.substr(colon + 1), syms, error)) return false;
            uint8_t control = 0;
            const bool walkItem = name == "cc" || name == "first" || name == "notfirst" || name == "double" ||
                                  name == "onevowel" || name == "notonevowel";
            if (walkItem != syms.empty()) {
                error = "item '" + item + "': " + (walkItem ? "takes no symbols" : "needs symbols");
                return false;
            }
            if (name == "is") control = 0x01;
            else if (name == "in") control = 0x05;
            else if (name == "not") control = 0x09;
            else if (name == "notall") control = 0x0D;
            else if (name == "run" || name == "notrun") {
                // Written in reading order; stored nearest first.
                std::vector<uint8_t> rev(syms.rbegin(), syms.rend());
                syms = rev;
                const int n = static_cast<int>(syms.size());
                if (n == 1) control = name == "run" ? 0x01 : 0x09;
                else if (n <= 5) control = static_cast<uint8_t>((name == "run" ? 0x10 : 0x1C) + n - 2);
                else {
                    error = "a run of " + std::to_string(n) + " symbols (at most 5)";
                    return false;
                }
            } else if (name == "cc") control = 0x20;
            else if (name == "first") control = 0x40;
            else if (name == "notfirst") control = 0x60;
            else if (name == "double") control = 0x80;
            else if (name == "onevowel") control = 0xA0;
            else if (name == "notonevowel") control = 0xC0;
            else {
                error = "unknown pattern item '" + name + "'";
                return false;
            }
            bytes += static_cast<char>(control);
            for (uint8_t b : syms) bytes += static_cast<char>(b);
            bytes += '\0';
        }
    }
    bytes += '\0';
    if (!IsWellFormedContextPattern(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()))) {
        error = "pattern '" + text + "' is not well formed";
        return false;
    }
    return true;
}

bool CompileCondition(const std::string& text, uint32_t out[2], std::string& error) {
    out[0] = out[1] = 0;
    if (text == "-") return true;
    auto letterBits = [&](const std::string& s, uint32_t& bits) {
        bits = 0;
        for (char c : s) {
            const uint32_t b = c == '#' ? kFlags1NothingRight : RightLetterBit(c);
            if (!b) {
                error = std::string("not a letter: '") + c + "'";
                return false;
            }
            bits |= b;
        }
        return true;
    };
    if (text.rfind("R~", 0) == 0 || text.rfind("R^", 0) == 0) {
        uint32_t bits = 0;
        if (!letterBits(text.substr(2), bits)) return false;
        if (text[1] == '~') {
            out[0] = bits;
            out[1] = kFlagsNeverStored;
        } else {
            out[0] = bits | kFlagsNeverStored;
        }
        return true;
    }
    const size_t comma = text.find(',');
    if (text.rfind("0x", 0) == 0 && comma != std::string::npos) {
        if (!ParseHex(text.substr(0, comma), out[0]) || !ParseHex(text.substr(comma + 1), out[1])) {
            error = "bad flag words '" + text + "'";
            return false;
        }
        return true;
    }
    for (const std::string& term : Split(text, '&')) {
        uint32_t v = 0;
        if (term.rfind("R=", 0) == 0) {
            if (!letterBits(term.substr(2), v)) return false;
            out[0] |= v;
        } else if (term == "O=e" || term == "O=v" || term == "O=c") {
            out[1] |= term[2] == 'e' ? kOutputEmpty : term[2] == 'v' ? kOutputVowel : kOutputConsonants;
        } else if (term.rfind("R2=", 0) == 0 && term.size() == 4 && SecondRightCode(term[3])) {
            out[1] |= SecondRightCode(term[3]);
        } else if (term.rfind("R3=", 0) == 0 && term.size() == 4 && ThirdRightCode(term[3])) {
            out[1] |= ThirdRightCode(term[3]);
        } else if (term == "s13") out[0] |= kCarriedSilentOrLong;
        else if (term == "s6") out[0] |= kCarriedReducedVowel;
        else if (term == "s3") out[0] |= kCarriedFullVowel;
        else if (term == "stressed") out[0] |= kFlags1StressedRight;
        else if (term.rfind("f1:", 0) == 0 && ParseHex(term.substr(3), v)) out[0] |= v;
        else if (term.rfind("f2:", 0) == 0 && ParseHex(term.substr(3), v)) out[1] |= v;
        else {
            error = "unknown condition term '" + term + "'";
            return false;
        }
    }
    if ((out[0] | out[1]) & kFlagsNeverStored) {
        error = "bit 15 in an all-bits condition";
        return false;
    }
    return true;
}

bool CompileOutput(const std::string& text, std::string& bytes, std::string& phonemes, bool& reducible,
                   std::string& error) {
    bytes.clear();
    phonemes.clear();
    std::string rest = text;
    reducible = rest.rfind("r:", 0) == 0;
    if (reducible) rest = rest.substr(2);
    if (rest.rfind("m:", 0) == 0) {
        bytes += static_cast<char>(kLetterOutputMergeBoundary);
        rest = rest.substr(2);
    }
    if (rest.rfind("w", 0) == 0 && rest.find(':') != std::string::npos) {
        const size_t colon = rest.find(':');
        const int w = std::atoi(rest.substr(1, colon - 1).c_str());
        if (w < -3 || w > 2 || w == 0) {
            error = "weight must be -3..-1 or 1..2";
            return false;
        }
        bytes += static_cast<char>(static_cast<int8_t>(w));
        rest = rest.substr(colon + 1);
    }
    if (rest == "-") rest.clear();
    for (char c : rest) {
        if (!IsOutputSymbol(c)) {
            error = std::string("not a phoneme: '") + c + "'";
            return false;
        }
    }
    phonemes = rest;
    bytes.append(rest.rbegin(), rest.rend());
    return true;
}

void CompiledRules::Error(int line, const std::string& msg) {
    errors_.push_back("line " + std::to_string(line) + ": " + msg);
}

bool CompiledRules::ParseLine(const std::string& raw, int number) {
    std::istringstream in(raw);
    std::vector<std::string> f;
    for (std::string w; in >> w;) f.push_back(w);
    if (f.empty()) return true;
    if (f[0] == "%keep-vowels") {
        keepVowels_ = true;
        return true;
    }
    if (f.size() != 5 && f.size() != 6) {
        Error(number, "expected LETTER LEFT CONTEXT CONDITION OUTPUT [RESULT]");
        return false;
    }
    SourceRule r;
    r.line = number;
    if (f[0].size() != 1 || f[0][0] < '@' || f[0][0] > '[') {
        Error(number, "rule letter must be @, A..Z or [");
        return false;
    }
    r.letter = f[0][0];
    if (f[1] != "-") {
        for (char c : f[1]) {
            if (c < '@' || c > '[') {
                Error(number, "left letters must be @, A..Z or [");
                return false;
            }
        }
        r.left = f[1];
    }
    std::string error, phonemes;
    bool reducible = false;
    if (!CompilePattern(f[2], r.context, error) || !CompileCondition(f[3], r.condition, error) ||
        !CompileOutput(f[4], r.output, phonemes, reducible, error)) {
        Error(number, error);
        return false;
    }
    if (f.size() == 6) {
        const size_t comma = f[5].find(',');
        if (comma == std::string::npos || !ParseHex(f[5].substr(0, comma), r.result[0]) ||
            !ParseHex(f[5].substr(comma + 1), r.result[1])) {
            Error(number, "result must be two words: 0x...,0x...");
            return false;
        }
    } else {
        SchemeResult(r.left + r.letter, phonemes, ConditionRightLetter(r.condition), ConditionSecondRightLetter(r.condition),
                     keepVowels_ && !reducible, r.result);
    }
    lists_[r.letter - '@'].push_back(std::move(r));
    return true;
}

bool CompiledRules::Compile(const std::string& text) {
    for (auto& l : lists_) l.clear();
    errors_.clear();
    keepVowels_ = false;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        ParseLine(line, number);
    }
    for (int i = 0; i < kLetterRuleLists; ++i) {
        const char name = static_cast<char>('@' + i);
        if (lists_[i].empty()) {
            errors_.push_back(std::string("list ") + name + " has no rules");
            continue;
        }
        const SourceRule& last = lists_[i].back();
        if (!last.left.empty() || last.context.size() != 1 || last.condition[0] || last.condition[1])
            errors_.push_back(std::string("list ") + name + " does not end with a catch-all (line " +
                              std::to_string(last.line) + ")");
    }
    return errors_.empty();
}

size_t CompiledRules::RuleCount() const {
    size_t n = 0;
    for (const auto& l : lists_) n += l.size();
    return n;
}

namespace {

// Positions of values stored once in a pool.
template <typename Key>
class PoolIndex {
public:
    // The position of `key`, appending `bytes` to the pool when the key is new.
    template <typename Pool, typename Bytes>
    uint32_t Place(const Key& key, Pool& pool, const Bytes& bytes, uint32_t unit) {
        const auto it = positions_.find(key);
        if (it != positions_.end()) return it->second;
        const uint32_t at = static_cast<uint32_t>(pool.size() / unit);
        pool.insert(pool.end(), bytes.begin(), bytes.end());
        positions_.emplace(key, at);
        return at;
    }

private:
    std::map<Key, uint32_t> positions_;
};

}  // namespace

bool Fits(const PackedRules& p) {
    // String positions and pair indexes are 16 bits wide.
    return p.strings.size() <= 65536 && p.flagWords.size() / 2 <= 65536;
}

PackedRules CompiledRules::Pack() const {
    PackedRules p;
    PoolIndex<std::string> strings, patterns;
    PoolIndex<std::pair<uint32_t, uint32_t>> pairs;
    const auto placeString = [&](const std::string& s) {
        return static_cast<uint16_t>(strings.Place(s, p.strings, std::string(s.c_str(), s.size() + 1), 1));
    };
    const auto placePair = [&](const uint32_t words[2]) {
        const std::vector<uint32_t> bytes{words[0], words[1]};
        return static_cast<uint16_t>(pairs.Place({words[0], words[1]}, p.flagWords, bytes, 2));
    };
    for (int i = 0; i < kLetterRuleLists; ++i) {
        p.lists[i] = LetterRuleList{static_cast<uint32_t>(p.rules.size()), static_cast<uint32_t>(lists_[i].size())};
        for (const SourceRule& r : lists_[i]) {
            LetterRule packed{};
            packed.leftLetters = placeString(std::string(r.left.rbegin(), r.left.rend()));
            packed.output = placeString(r.output);
            packed.context = patterns.Place(r.context, p.patterns, r.context, 1);
            packed.conditionFlags = placePair(r.condition);
            packed.resultFlags = placePair(r.result);
            p.rules.push_back(packed);
        }
    }
    return p;
}

const LetterRuleSet& CompiledRules::Set() {
    packed_ = Pack();
    if (!Fits(packed_)) {
        std::fprintf(stderr, "letter rules: more distinct strings or flag pairs than the packed table can index\n");
        std::abort();
    }
    set_ = LetterRuleSet{packed_.lists, packed_.rules.data(), packed_.strings.data(),
                         reinterpret_cast<const uint8_t*>(packed_.patterns.data()), packed_.flagWords.data()};
    return set_;
}

bool CompiledRules::WriteCpp(std::ostream& out) const {
    const PackedRules p = Pack();
    if (!Fits(p)) return false;
    out << "// Generated by sv_letter_rules_compile from letter_rules.txt. Do not edit.\n"
           "#include \"engine/frontend/words/letter_to_sound.h\"\n\nnamespace {\n\n";
    out << "constexpr char kStrings[] =";
    for (size_t at = 0; at < p.strings.size(); at += 96) out << "\n    \"" << Escape(p.strings.substr(at, 96)) << "\"";
    out << ";\n\nconstexpr uint8_t kPatterns[] = {";
    for (size_t i = 0; i < p.patterns.size(); ++i)
        out << (i % 32 == 0 ? "\n    " : "") << static_cast<int>(static_cast<uint8_t>(p.patterns[i])) << ",";
    out << "\n};\n\nconstexpr uint32_t kFlagWords[] = {\n" << std::hex;
    for (size_t i = 0; i < p.flagWords.size(); i += 2)
        out << "    0x" << p.flagWords[i] << "u, 0x" << p.flagWords[i + 1] << "u,\n";
    out << std::dec << "};\n\n// context, left letters, output, condition pair, result pair\nconstexpr LetterRule kRules[] = {\n";
    for (const LetterRule& r : p.rules)
        out << "    {" << r.context << ", " << r.leftLetters << ", " << r.output << ", " << r.conditionFlags << ", "
            << r.resultFlags << "},\n";
    out << "};\n\nconstexpr LetterRuleList kLists[kLetterRuleLists] = {\n";
    for (const LetterRuleList& l : p.lists) out << "    {" << l.first << ", " << l.count << "},\n";
    out << "};\n\n}  // namespace\n\n"
           "LetterRuleSet LetterRuleTable() { return {kLists, kRules, kStrings, kPatterns, kFlagWords}; }\n";
    return true;
}

}  // namespace letter_rules
