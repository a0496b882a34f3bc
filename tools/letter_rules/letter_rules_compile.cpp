// sv_letter_rules_compile: checks the letter-rule source and writes the packed LetterRuleTable as
// C++ (run by the build). Usage: sv_letter_rules_compile letter_rules.txt out.cpp
#include <fstream>
#include <iostream>
#include <sstream>

#include "letter_rule_source.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: sv_letter_rules_compile letter_rules.txt out.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    letter_rules::CompiledRules rules;
    if (!rules.Compile(text.str())) {
        for (const std::string& e : rules.errors()) std::cerr << argv[1] << ": " << e << "\n";
        return 1;
    }
    std::ofstream out(argv[2]);
    if (!rules.WriteCpp(out)) {
        std::cerr << argv[1] << ": more distinct strings or flag pairs than the packed table can index\n";
        return 1;
    }
    if (!out) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
