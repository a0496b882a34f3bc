// sv_affix_rules_compile: compiles the readable affix rule source into the constant rule graph
// that stage 3 reads (affix_stripping.h). Every rule is checked while it is compiled: letters are
// A-Z (and '@' for the apostrophe of a suffix), names are unique, every continuation and list
// entry names an existing rule, a list under a letter holds only rules that end (suffix) or begin
// (prefix) with that letter, classes and codes are in range, context items are well formed, and
// every rule is reachable from a list. Any fault stops the build.
//
//   sv_affix_rules_compile affix_rules.txt out.cpp
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/phoneme_features.h"

namespace {

std::string sourceName;
int lineNumber = 0;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", sourceName.c_str(), lineNumber, what.c_str());
    std::exit(1);
}

struct LetterClass {
    const char* name;
    int plane;
    int bit;
};
constexpr LetterClass kClasses[] = {
    {"v", 2, 1},       // vowel letter: A E I O U
    {"c", 1, 5},       // consonant letter: all but A E I O U Y
    {"nasal", 0, 4},   // M N
    {"stop", 0, 5},    // B C D G J K P T
    {"liquid", 3, 0},  // L R W Y
};

// One symbol of a context item: a letter, '@', '[' or a class "<name>". Returns the pattern byte.
uint8_t ReadSymbol(const std::string& text, size_t& i) {
    const char ch = text[i];
    if (ch == '<') {
        const size_t close = text.find('>', i);
        if (close == std::string::npos) Fail("unterminated class in '" + text + "'");
        const std::string name = text.substr(i + 1, close - i - 1);
        i = close + 1;
        for (const LetterClass& c : kClasses)
            if (name == c.name) return static_cast<uint8_t>(0x80 | (c.plane * 8 + c.bit));
        Fail("unknown letter class <" + name + ">");
    }
    if (!((ch >= 'A' && ch <= 'Z') || ch == '@' || ch == '[')) Fail(std::string("not a letter: '") + ch + "'");
    ++i;
    return static_cast<uint8_t>(ch);
}

std::vector<uint8_t> ReadSymbols(const std::string& text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < text.size();) out.push_back(ReadSymbol(text, i));
    if (out.empty()) Fail("empty context item");
    return out;
}

// Context items in reading order; a suffix's sequences are turned round, since its pattern is read
// from the stem's end leftwards.
std::vector<uint8_t> CompileContext(const std::vector<std::string>& items, bool suffix) {
    std::vector<uint8_t> bytes;
    for (const std::string& item : items) {
        if (item == "first" || item == "!first" || item == "double" || item == "onevowel" || item == "!onevowel") {
            bytes.push_back(item == "first" ? 0x40 : item == "!first" ? 0x60 : item == "double" ? 0x80
                            : item == "onevowel" ? 0xA0 : 0xC0);
            bytes.push_back(0);
            continue;
        }
        const bool required = item[0] == '!';
        std::string body = required ? item.substr(1) : item;
        if (body.empty()) Fail("empty context item");
        const bool set = body.front() == '{';
        if (set) {
            if (body.back() != '}' || body.size() < 3) Fail("malformed letter set '" + item + "'");
            const std::vector<uint8_t> list = ReadSymbols(body.substr(1, body.size() - 2));
            bytes.push_back(required ? 0x08 : 0x04);  // none of / any of, on the next letter
            bytes.insert(bytes.end(), list.begin(), list.end());
            bytes.push_back(0);
            continue;
        }
        std::vector<uint8_t> seq = ReadSymbols(body);
        if (seq.size() > 5) Fail("a sequence of more than 5 letters: '" + item + "'");
        if (suffix) std::reverse(seq.begin(), seq.end());
        if (seq.size() == 1) {
            // A zero control byte ends a pattern: a single-letter test is written 0x01.
            bytes.push_back(required ? 0x08 : 0x01);
        } else {
            const uint8_t run = static_cast<uint8_t>(0x10 | (seq.size() - 2));
            bytes.push_back(required ? static_cast<uint8_t>(run | 0x0C) : run);  // not all / all
        }
        bytes.insert(bytes.end(), seq.begin(), seq.end());
        bytes.push_back(0);
    }
    if (!bytes.empty()) bytes.push_back(0);
    return bytes;
}

struct Rule {
    std::string name;
    bool suffix = true;
    std::string letters;  // reading order
    bool lookup = false;
    int wordClass = 0;
    int code = 0;
    int silentE = 0;
    std::vector<std::string> next;
    std::vector<std::string> context;
    int line = 0;
};

struct List {
    bool suffix;
    char letter;
    std::vector<std::string> rules;
    int line;
};

int ParseInt(const std::string& text, const std::string& what) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end) Fail("not a number for " + what + ": '" + text + "'");
    return static_cast<int>(v);
}

std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ','))
        if (!part.empty()) out.push_back(part);
    return out;
}

Rule ParseRule(std::istringstream& in) {
    Rule r;
    std::string kind;
    in >> r.name >> kind >> r.letters;
    if (r.name.empty() || r.letters.empty()) Fail("a rule needs a name, suffix or prefix, and letters");
    if (kind != "suffix" && kind != "prefix") Fail("rule kind must be suffix or prefix: '" + kind + "'");
    r.suffix = kind == "suffix";
    for (char ch : r.letters) {
        const bool apostrophe = ch == '@' && r.suffix;
        if (!((ch >= 'A' && ch <= 'Z') || apostrophe)) Fail("affix letters must be A-Z: '" + r.letters + "'");
    }
    std::string token;
    while (in >> token) {
        if (token == "lookup") {
            r.lookup = true;
        } else if (token.rfind("class=", 0) == 0) {
            r.wordClass = ParseInt(token.substr(6), "class");
            if (r.wordClass != 0 && r.wordClass != 6 && r.wordClass != 8 && r.wordClass != 15)
                Fail("class must be 0, 6, 8 or 15");
            if (r.wordClass && !r.suffix) Fail("only a suffix gives the word a class");
        } else if (token.rfind("code=", 0) == 0) {
            r.code = ParseInt(token.substr(5), "code");
            if (r.code < 0 || r.code > 7) Fail("code must be 0..7");
            if (r.code >= 2 && !r.suffix) Fail("a suffix class code on a prefix");
        } else if (token.rfind("silente=", 0) == 0) {
            const std::string v = token.substr(8);
            if (v == "always") r.silentE = 1;
            else if (v == "unless-it-c-g") r.silentE = 2;
            else Fail("silente must be always or unless-it-c-g");
            if (!r.suffix) Fail("the silent-E repair follows a suffix");
        } else if (token.rfind("next=", 0) == 0) {
            r.next = SplitCommas(token.substr(5));
        } else if (token == "context:") {
            while (in >> token) r.context.push_back(token);
        } else {
            Fail("unknown rule field '" + token + "'");
        }
    }
    r.line = lineNumber;
    return r;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sv_affix_rules_compile affix_rules.txt out.cpp\n");
        return 2;
    }
    sourceName = argv[1];
    std::ifstream src(argv[1]);
    if (!src) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<Rule> rules;
    std::map<std::string, int> byName;
    std::vector<List> lists;
    std::string line;
    while (std::getline(src, line)) {
        ++lineNumber;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string head;
        if (!(in >> head)) continue;
        if (head == "rule") {
            Rule r = ParseRule(in);
            if (byName.count(r.name)) Fail("rule '" + r.name + "' defined twice");
            byName[r.name] = static_cast<int>(rules.size());
            rules.push_back(r);
        } else if (head == "list") {
            List l;
            std::string kind, letter;
            in >> kind >> letter;
            if (kind != "suffix" && kind != "prefix") Fail("list kind must be suffix or prefix");
            if (letter.size() != 2 || letter[1] != ':' || letter[0] < 'A' || letter[0] > 'Z')
                Fail("a list is named by one letter A-Z and a colon");
            l.suffix = kind == "suffix";
            l.letter = letter[0];
            l.line = lineNumber;
            std::string name;
            while (in >> name) l.rules.push_back(name);
            if (l.rules.empty()) Fail("empty list");
            for (const List& o : lists)
                if (o.suffix == l.suffix && o.letter == l.letter) Fail("list defined twice");
            lists.push_back(l);
        } else {
            Fail("a line starts with rule or list: '" + head + "'");
        }
    }

    // Cross-checks: names resolve, lists hold rules of their letter and kind, everything reachable.
    std::set<std::string> reached;
    std::vector<std::string> pending;
    for (const List& l : lists) {
        lineNumber = l.line;
        for (const std::string& name : l.rules) {
            auto it = byName.find(name);
            if (it == byName.end()) Fail("list names no rule '" + name + "'");
            const Rule& r = rules[static_cast<size_t>(it->second)];
            if (r.suffix != l.suffix) Fail("rule '" + name + "' is of the other kind");
            const char edge = r.suffix ? r.letters.back() : r.letters.front();
            if (edge != l.letter) Fail("rule '" + name + "' does not belong under " + std::string(1, l.letter));
            pending.push_back(name);
        }
    }
    std::vector<std::vector<uint8_t>> contexts;
    for (const Rule& r : rules) {
        lineNumber = r.line;
        for (const std::string& n : r.next) {
            auto it = byName.find(n);
            if (it == byName.end()) Fail("rule '" + r.name + "' continues with no rule '" + n + "'");
            if (rules[static_cast<size_t>(it->second)].suffix != r.suffix)
                Fail("rule '" + r.name + "' continues with a rule of the other kind");
        }
        contexts.push_back(CompileContext(r.context, r.suffix));
    }
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        if (!reached.insert(name).second) continue;
        for (const std::string& n : rules[static_cast<size_t>(byName[name])].next) pending.push_back(n);
    }
    for (const Rule& r : rules) {
        lineNumber = r.line;
        if (!reached.count(r.name)) Fail("rule '" + r.name + "' is reached from no list");
    }

    std::ofstream out(argv[2]);
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    out << "// Generated by sv_affix_rules_compile from affix_rules.txt; do not edit.\n"
        << "#include \"engine/frontend/words/affix_stripping.h\"\n\nnamespace {\n\n";
    for (size_t i = 0; i < rules.size(); ++i) {
        if (contexts[i].empty()) continue;
        out << "constexpr uint8_t kContext" << i << "[] = {";
        for (size_t k = 0; k < contexts[i].size(); ++k) out << (k ? ", " : "") << static_cast<int>(contexts[i][k]);
        out << "};\n";
    }
    // Continuations and lists as one pool of null-terminated pointer runs into AffixRules.
    out << "\nconst AffixRule* const kLinks[] = {\n";
    size_t at = 0;
    std::vector<size_t> nextAt(rules.size());
    for (size_t i = 0; i < rules.size(); ++i) {
        nextAt[i] = at;
        out << "    ";
        for (const std::string& n : rules[i].next) out << "&AffixRules[" << byName[n] << "], ";
        out << "nullptr,  // " << rules[i].name << "\n";
        at += rules[i].next.size() + 1;
    }
    std::map<std::pair<bool, char>, size_t> listAt;
    for (const List& l : lists) {
        listAt[{l.suffix, l.letter}] = at;
        out << "    ";
        for (const std::string& n : l.rules) out << "&AffixRules[" << byName[n] << "], ";
        out << "nullptr,  // " << (l.suffix ? "suffixes of " : "prefixes of ") << l.letter << "\n";
        at += l.rules.size() + 1;
    }
    out << "};\n\n}  // namespace\n\nconst AffixRule AffixRules[] = {\n";
    for (size_t i = 0; i < rules.size(); ++i) {
        const Rule& r = rules[i];
        const std::string stored = r.suffix ? std::string(r.letters.rbegin(), r.letters.rend()) : r.letters;
        static const char* const kSilentE[] = {"SilentERepair::never", "SilentERepair::always",
                                               "SilentERepair::unlessItCG"};
        out << "    {" << Quote(stored) << ", " << (contexts[i].empty() ? "nullptr" : "kContext" + std::to_string(i))
            << ", " << (r.lookup ? 1 : 0) << ", " << r.wordClass << ", " << r.code << ", " << kSilentE[r.silentE]
            << ", &kLinks[" << nextAt[i] << "], " << Quote(r.name) << "},\n";
    }
    out << "};\nconst int AffixRuleCount = " << rules.size() << ";\n\n";
    for (int kind = 0; kind < 2; ++kind) {
        const bool suffix = kind == 0;
        out << "const AffixRule* const* const " << (suffix ? "SuffixRuleTable" : "PrefixRuleTable") << "[26] = {\n";
        for (char c = 'A'; c <= 'Z'; ++c) {
            auto it = listAt.find({suffix, c});
            out << "    " << (it == listAt.end() ? std::string("nullptr") : "&kLinks[" + std::to_string(it->second) + "]")
                << ",  // " << c << "\n";
        }
        out << "};\n";
    }
    return 0;
}
