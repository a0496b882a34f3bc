// sv_phonetic_rule_compile: compiles the readable phonetic rule source (group matrix, rule groups
// with their conditions, parameter actions and procedure strings) into the constant tables that
// stage 5 reads. Every rule is checked while it is compiled: symbols are phoneme codes, feature
// bytes address existing planes, action kinds and indexes are in range, procedures are named ones,
// every group has a rule and every current symbol has a matrix row. Any fault stops the build.
//
//   sv_phonetic_rule_compile phonetic_rules.txt out.cpp
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/phoneme_features.h"
#include "engine/synth/phonetic_rules/phonetic_procedure_ids.h"
#include "engine/synth/tables/phoneme_targets.h"

namespace {

constexpr int kGroupCount = 53;
constexpr int kMatrixColumns = 64;

std::string sourceName;
int lineNumber = 0;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", sourceName.c_str(), lineNumber, what.c_str());
    std::exit(1);
}

// The code of a procedure named in a rule's procedure string.
int ProcedureCode(const std::string& name) {
    for (int code = 1; code <= kPhoneticProcedureCount; ++code)
        if (name == kPhoneticProcedureNames[code]) return code;
    Fail("unknown procedure: " + name);
}

// "_" stands for the blank in the source.
std::string Symbols(const std::string& text) {
    std::string out;
    for (char ch : text) {
        const char s = ch == '_' ? ' ' : ch;
        if (s != ' ' && !IsPhonemeCode(static_cast<int8_t>(s))) Fail(std::string("not a phoneme code: ") + ch);
        out += s;
    }
    return out;
}

struct Feature {
    const char* name;
    int plane;
    int bit;  // bit number 0..7
};
constexpr Feature kFeatures[] = {
    {"syllabic", 0, 0}, {"sonorant", 0, 1}, {"voiced", 0, 2}, {"boundary", 0, 3}, {"nasal", 0, 4},
    {"stop", 0, 5}, {"fricative", 0, 6}, {"consonant", 1, 5}, {"pause", 1, 6}, {"stopnasal", 2, 0},
    {"vowel", 2, 1}, {"alveolar", 2, 2}, {"labial", 2, 4}, {"front", 2, 5}, {"velar", 2, 7},
    {"liquid", 3, 0}, {"silence", 3, 1}, {"fullvowel", 3, 4}, {"rounded", 3, 5}, {"rcolour", 4, 1},
};

int FeatureByte(const std::string& name) {
    for (const Feature& f : kFeatures)
        if (name == f.name) return f.plane * 8 + f.bit;
    // pPLANE.BIT names any bit directly.
    int plane = -1, bit = -1;
    if (std::sscanf(name.c_str(), "p%d.%d", &plane, &bit) == 2 && bit >= 0 && bit < 8) {
        if (plane < 0 || plane >= kFeaturePlanes) Fail("feature plane out of range: " + name);
        return plane * 8 + bit;
    }
    Fail("unknown feature: " + name);
}

bool HasFeature(char symbol, int featureByte) {
    return (PhonemeFeatureByte(featureByte / 8, static_cast<int8_t>(symbol)) >> (featureByte % 8)) & 1;
}

int Position(const std::string& name) {
    if (name == "cur") return 0;
    if (name == "next") return 1;
    if (name == "next2") return 2;
    if (name == "prev2") return 3;
    Fail("unknown context position: " + name);
}

int Number(const std::string& text) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end) Fail("not a number: " + text);
    return static_cast<int>(v);
}

int Track(const std::string& name) {
    static const char* names[] = {"AV", "AF", "AH", "A2", "A3", "A4", "A5", "A6", "AB", "F1", "F2",
                                  "F3", "F4", "B1", "B2", "B3", "FNZ", "F0", "GS", "GP", "AT", "VC"};
    for (int i = 0; i < 22; ++i)
        if (name == names[i]) return i;
    Fail("unknown track: " + name);
}

// Condition tokens: flagK, !flagK, POS.FEATURE, !POS.FEATURE, POS=SYMBOLS, POS!=SYMBOLS.
void CompileCondition(const std::string& token, std::vector<int>& code) {
    const bool negated = token[0] == '!';
    const std::string t = negated ? token.substr(1) : token;
    if (t.rfind("flag", 0) == 0) {
        const int k = Number(t.substr(4));
        if (k < 0 || k > 10) Fail("rule flag out of range: " + token);
        code.push_back(negated ? 0 : 1);
        code.push_back(k);
        return;
    }
    const size_t ne = token.find("!=");
    const size_t eq = token.find('=');
    if (eq != std::string::npos) {
        const bool in = ne == std::string::npos;
        const std::string pos = token.substr(0, in ? eq : ne);
        const std::string list = Symbols(token.substr(eq + 1));
        code.push_back(16 + Position(pos) * 2 + (in ? 1 : 0));
        for (char s : list) {
            if (static_cast<unsigned char>(s) <= 24) Fail("symbol byte too small for a list");
            code.push_back(static_cast<unsigned char>(s));
        }
        return;
    }
    const size_t dot = t.find('.');
    if (dot == std::string::npos) Fail("bad condition: " + token);
    code.push_back(8 + Position(t.substr(0, dot)) * 2 + (negated ? 0 : 1));
    code.push_back(FeatureByte(t.substr(dot + 1)));
}

struct Action {
    int op, value, kind, index;
};

int WordKind(const std::string& name) {
    static const std::map<std::string, int> words = {
        {"previousClass", 13}, {"segmentClass", 14}, {"segmentShift", 17}, {"aspirationFrames", 18},
        {"releaseMode", 19}, {"breathLevel", 22}, {"aspirationLevel", 23},
        {"vowelTransitionFrames", 24}, {"vowelOffsetTime", 25}};
    const auto it = words.find(name);
    return it == words.end() ? -1 : it->second;
}

// Action tokens: TRACK=V (steady), TRACK.FIELD=V, w.TRACK=V (weight), relN=V, WORD=V; "+=" and
// "-=" add and subtract; TRACK=next copies the next phoneme's target into the steady target.
void CompileAction(const std::string& token, std::vector<Action>& out) {
    size_t at = token.find('=');
    if (at == std::string::npos || at == 0) Fail("bad action: " + token);
    int op = 0;
    std::string lhs = token.substr(0, at);
    if (lhs.back() == '+' || lhs.back() == '-') {
        op = lhs.back() == '+' ? 1 : 2;
        lhs.pop_back();
    }
    const std::string rhs = token.substr(at + 1);
    int kind = 0, index = 0;
    if (lhs.rfind("rel", 0) == 0) {
        kind = 12;
        index = Number(lhs.substr(3));
        if (index < 0 || index > 2) Fail("release index out of range: " + token);
    } else if (lhs.rfind("w.", 0) == 0) {
        kind = 11;
        index = Track(lhs.substr(2));
    } else if (WordKind(lhs) >= 0) {
        kind = WordKind(lhs);
    } else {
        const size_t dot = lhs.find('.');
        index = Track(lhs.substr(0, dot));
        if (dot != std::string::npos) {
            static const std::map<std::string, int> fields = {{"mode", 1}, {"right", 2}, {"left", 3},
                                                              {"rt", 4},   {"lt", 5},    {"len", 6}};
            const auto it = fields.find(lhs.substr(dot + 1));
            if (it == fields.end()) Fail("unknown record field: " + token);
            kind = it->second;
        }
    }
    if (rhs == "next") {
        if (kind != 0 || op != 0) Fail("only a steady target copies the next target: " + token);
        out.push_back({6, 0, 9, index});
        out.push_back({7, 0, 0, index});
        return;
    }
    if (kind < 0 || kind > 25) Fail("action kind out of range");
    out.push_back({op, Number(rhs), kind, index});
}

struct Rule {
    int line;
    bool hasCondition;
    std::vector<int> condition;
    std::vector<Action> actions;
    std::vector<int> procedures;
};

std::vector<std::string> Split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sv_phonetic_rule_compile rules.txt out.cpp\n");
        return 2;
    }
    sourceName = argv[1];
    std::ifstream in(argv[1]);
    if (!in) Fail("cannot read the source");

    std::map<std::string, std::string> sets;
    int matrix[kPhonemeCount][kMatrixColumns];
    bool rowSet[kPhonemeCount] = {};
    std::vector<Rule> groups[kGroupCount];
    int group = -1;

    const auto setMembers = [&](const std::string& name) -> std::string {
        // A named set, "*" for all, a feature name as "+feature", or a literal symbol list.
        if (name == "*") return std::string(" ") + PhonemeAlphabet;
        if (sets.count(name)) return sets[name];
        if (name[0] == '+') {
            const int f = FeatureByte(name.substr(1));
            std::string out;
            for (char s : std::string(" ") + PhonemeAlphabet)
                if (HasFeature(s, f)) out += s;
            return out;
        }
        return Symbols(name);
    };

    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        const std::vector<std::string> words = Split(line);
        if (words.empty()) continue;
        if (words[0] == "set") {
            if (words.size() < 3) Fail("set needs a name and members");
            std::string members;
            for (size_t i = 2; i < words.size(); ++i) members += setMembers(words[i]);
            sets[words[1]] = members;
        } else if (words[0] == "matrix") {
            // matrix CURRENT PREV:GROUP ... ; the first previous set that holds a symbol decides.
            if (words.size() < 3) Fail("matrix needs a current set and previous entries");
            const std::string current = setMembers(words[1]);
            int column[kPhonemeCount];
            for (int& c : column) c = -1;
            for (size_t i = 2; i < words.size(); ++i) {
                const size_t colon = words[i].rfind(':');
                if (colon == std::string::npos) Fail("matrix entry needs SET:GROUP");
                const int g = Number(words[i].substr(colon + 1));
                if (g < 0 || g >= kGroupCount) Fail("group out of range");
                for (char s : setMembers(words[i].substr(0, colon))) {
                    const int p = PhonemeIndex(static_cast<int8_t>(s));
                    if (column[p] < 0) column[p] = g;
                }
            }
            for (int p = 0; p < kPhonemeCount; ++p)
                if (column[p] < 0) Fail("matrix row leaves a previous symbol without a group (end it with *:G)");
            for (char s : current) {
                const int c = PhonemeIndex(static_cast<int8_t>(s));
                if (rowSet[c]) Fail(std::string("second matrix row for ") + s);
                rowSet[c] = true;
                for (int p = 0; p < kMatrixColumns; ++p) matrix[c][p] = column[p < kPhonemeCount ? p : kBlankPhoneme];
            }
        } else if (words[0] == "group") {
            if (words.size() != 2) Fail("group needs a number");
            group = Number(words[1]);
            if (group < 0 || group >= kGroupCount) Fail("group out of range");
        } else if (words[0] == "rule") {
            if (group < 0) Fail("rule outside a group");
            Rule r{lineNumber, false, {}, {}, {}};
            int part = 0;  // 0 condition, 1 actions, 2 procedures
            for (size_t i = 1; i < words.size(); ++i) {
                const std::string& w = words[i];
                if (w == ":") { part = 1; continue; }
                if (w == "|") { part = 2; continue; }
                if (part == 0) {
                    r.hasCondition = true;
                    CompileCondition(w, r.condition);
                } else if (part == 1) {
                    CompileAction(w, r.actions);
                } else {
                    r.procedures.push_back(ProcedureCode(w));
                }
            }
            if (part < 2) Fail("rule needs ': actions | procedures'");
            if (r.hasCondition) r.condition.push_back(24);
            groups[group].push_back(r);
            if (groups[group].size() > 255) Fail("more than 255 rules in a group");
        } else {
            Fail("unknown line: " + words[0]);
        }
    }
    lineNumber = 0;
    for (int c = 0; c < kPhonemeCount; ++c)
        if (!rowSet[c]) Fail(std::string("no matrix row for phoneme index ") + std::to_string(c));
    for (int g = 0; g < kGroupCount; ++g)
        if (groups[g].empty()) Fail("group " + std::to_string(g) + " has no rule");
    // Every symbol outside the alphabet must read as the blank.
    for (int s = 0; s < 128; ++s)
        if (s != ' ' && !IsPhonemeCode(static_cast<int8_t>(s)) && PhonemeIndex(static_cast<int8_t>(s)) != kBlankPhoneme)
            Fail("a non-phoneme symbol does not map to the blank's index");

    std::ostringstream o;
    // The banner names the source by its file name, so that the output does not depend on where the
    // tree is checked out.
    const std::string fileName = sourceName.substr(sourceName.find_last_of('/') + 1);
    o << "// Generated by sv_phonetic_rule_compile from " << fileName << "; do not edit.\n";
    o << "#include \"engine/synth/phonetic_rules/phonetic_procedure_ids.h\"\n";
    o << "#include \"engine/synth/phonetic_rules/phonetic_rules.h\"\n\nnamespace {\n";
    o << "constexpr uint8_t RuleGroupMatrixData[" << kPhonemeCount << "][" << kMatrixColumns << "] = {\n";
    for (int c = 0; c < kPhonemeCount; ++c) {
        o << "    {";
        for (int p = 0; p < kMatrixColumns; ++p) o << matrix[c][p] << (p + 1 < kMatrixColumns ? "," : "");
        o << "},\n";
    }
    o << "};\n";
    int n = 0;
    std::ostringstream rules;
    std::vector<int> firstRule;
    for (int g = 0; g < kGroupCount; ++g) {
        firstRule.push_back(n);
        for (const Rule& r : groups[g]) {
            const std::string id = std::to_string(n);
            if (r.hasCondition) {
                o << "constexpr uint8_t kRuleCondition" << id << "[] = {";
                for (size_t i = 0; i < r.condition.size(); ++i) o << r.condition[i] << (i + 1 < r.condition.size() ? "," : "");
                o << "};\n";
            }
            if (!r.actions.empty()) {
                o << "constexpr ParameterAction kRuleActions" << id << "[] = {";
                for (size_t i = 0; i < r.actions.size(); ++i) {
                    const Action& a = r.actions[i];
                    const int op = a.op | (i + 1 < r.actions.size() ? 0x80 : 0);
                    o << "{" << op << ",255,{}," << a.value << "," << a.kind << "," << a.index << ",{}}"
                      << (i + 1 < r.actions.size() ? "," : "");
                }
                o << "};\n";
                o << "constexpr const ParameterAction* kRuleActionSet" << id << "[] = {kRuleActions" << id << ", nullptr};\n";
            }
            o << "constexpr uint8_t kRuleProcedures" << id << "[] = {";
            for (int p : r.procedures) o << "kProcedure" << kPhoneticProcedureNames[p] << ",";
            o << "0};\n";
            rules << "    {" << (r.hasCondition ? "kRuleCondition" + id : std::string("nullptr")) << ", "
                  << (r.actions.empty() ? std::string("nullptr") : "kRuleActionSet" + id) << ", kRuleProcedures" << id
                  << "},  // line " << r.line << "\n";
            ++n;
        }
    }
    o << "constexpr PhoneticRule RuleData[" << n << "] = {\n" << rules.str() << "};\n";
    o << "constexpr RuleGroup RuleGroupData[" << kGroupCount << "] = {\n";
    for (int g = 0; g < kGroupCount; ++g)
        o << "    {RuleData + " << firstRule[g] << ", " << groups[g].size() << "},\n";
    o << "};\n}  // namespace\n\n";
    o << "const uint8_t (&RuleGroupMatrix)[59][64] = RuleGroupMatrixData;\n";
    o << "const RuleGroup (&RuleGroupTable)[kRuleGroupCount] = RuleGroupData;\n";

    std::ofstream out(argv[2], std::ios::binary);
    out << o.str();
    if (!out.good()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
