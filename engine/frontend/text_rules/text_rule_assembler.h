// The text-rule assembler: a small language, written as C++ expressions, in which the rule
// program is kept readable (labels, calls, nested conditions, strings by value), and the
// compiler that packs it into the byte code and PhonemeStringPool that the interpreter runs.
// Conditions whose blocks are too long for a step (15 bytes) or contain further conditions are
// placed out of line and joined with jumps; plain action runs are split into steps as needed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/frontend/text_rules/text_rule_program.h"

struct RuleStmt;
using RuleBlock = std::vector<RuleStmt>;

enum class RuleRef : uint8_t { None, Label, Pool };

struct RuleStmt {
    enum class Kind : uint8_t { Action, If, Label };
    Kind kind = Kind::Action;
    std::vector<uint8_t> bytes;  // opcode and operands (references patched by the assembler)
    RuleRef refKind = RuleRef::None;
    std::string ref;  // label name, or pool string
    RuleBlock thenBlock, elseBlock;
};

struct RuleTestSpec {
    std::vector<uint8_t> bytes;
    std::string pool;  // for the in-string test
};

struct AssembledTextRules {
    std::vector<uint8_t> code;
    std::vector<char> pool;
    std::map<std::string, uint16_t> labels;
    std::vector<std::string> errors;  // empty when the program assembled
    int steps = 0;                    // tests in the program
    TextRuleProgram Image() const {
        return {code.data(), static_cast<uint16_t>(code.size()), pool.data(), static_cast<uint16_t>(pool.size())};
    }
};

// Assembles a program; its first statement is the entry point.
AssembledTextRules AssembleTextRules(const RuleBlock& program);

namespace rules {

// The program's counters (registers 0..11); most serve more than one routine.
enum Counter : int {
    kTokenLength = 0,    // letters, digits, phoneme symbols; digits left while spelling
    kPartCount = 1,      // lower-case letters of a word, comma groups, characters of a value notation
    kCapitalOrMoney = 2, // first letter upper case, or the money mark (thousands reading)
    kWordKind = 3,       // 1 after '~', 2 after a backquote
    kAmountIsOne = 4,    // the amount (or the cents) is exactly 1
    kNumberSuffix = 5,   // 1 ordinal, 2 plural
    kCurrencyOwed = 6,   // currency word owed after a magnitude word (2 singular, 3 plural)
    kPreviousToken = 7,  // 0 command, 1 phoneme input, 2 word, 3 blank, 4 number, 5 sentence
                         // punctuation, 6 punctuation, 7 symbol, 8 a hyphen before a letter
    kHasVowel = 8,       // the word has a vowel letter
    kPreviousWord = 9,   // the previous word was a number word or article (1) or an initial (7)
    kGroupDigits = 10,   // digits of the group being read, the kind mark, cents standing alone
    kGroupNonZero = 11,  // the group being read was not all zeros
};

// Tests.
RuleTestSpec PhonemeInput();
RuleTestSpec NoPhraseBoundary();
RuleTestSpec OptN(int option);  // N option 1..16
RuleTestSpec OptA(int option);  // A option 1..16
RuleTestSpec Usable();
RuleTestSpec Letter();
RuleTestSpec Digit();
RuleTestSpec Lower();
RuleTestSpec Upper();
RuleTestSpec Ahead(int charClass);
RuleTestSpec CountIs(int counter, int value);
RuleTestSpec CountAbove(int counter, int value);
RuleTestSpec Sym(char ch);
RuleTestSpec InList(int category);
RuleTestSpec Advance();
RuleTestSpec IsCmd();
RuleTestSpec Always();
RuleTestSpec Breaking();
RuleTestSpec OneOf(const std::string& chars);
RuleTestSpec InListExact(int category);

// Actions.
RuleStmt EmitL(const std::string& s);
RuleStmt EmitPh(const std::string& s);
RuleStmt Pass();
RuleStmt MarkWord();
RuleStmt ToPhonemes();
RuleStmt EmitMatched();
RuleStmt Set(int counter, int value);
RuleStmt Inc(int counter);
RuleStmt Dec(int counter);
RuleStmt Rewind();
RuleStmt Next();
RuleStmt Prev();
RuleStmt Delete();
RuleStmt DeleteToken();
RuleStmt InsertLetter(char ch);
RuleStmt SetSymbol(char ch);
RuleStmt Select(int category);
RuleStmt Yield();
RuleStmt Execute();
RuleStmt Return();
RuleStmt RelativeValues();
RuleStmt AbsoluteValues();
RuleStmt MarkHere();
RuleStmt Jump(const std::string& label);
RuleStmt Call(const std::string& label);
RuleStmt Label(const std::string& name);

// Control.
RuleStmt If(const RuleTestSpec& test, RuleBlock thenBlock, RuleBlock elseBlock = {});
// True when any of the tests holds (evaluated in order, stopping at the first that holds).
RuleStmt IfAny(const std::vector<RuleTestSpec>& tests, const RuleBlock& thenBlock, const RuleBlock& elseBlock = {});
// True when all tests hold.
RuleStmt IfAll(const std::vector<RuleTestSpec>& tests, const RuleBlock& thenBlock, const RuleBlock& elseBlock = {});

}  // namespace rules
