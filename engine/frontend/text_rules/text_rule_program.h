// The byte-code text-rule program that stage 2 runs: its image (code bytes followed by the
// PhonemeStringPool of NUL-terminated strings), the test and action opcodes, and the built-in
// program. Each step is a test with its operands, a count byte (high nibble: bytes of the true
// block, low nibble: bytes of the false block) and the two action blocks.
#pragma once

#include <cstdint>

struct TextRuleProgram {
    const uint8_t* code = nullptr;
    uint16_t codeSize = 0;      // at most 16384: positions are 14-bit
    const char* pool = nullptr;  // PhonemeStringPool, addressed by 16-bit offsets
    uint16_t poolSize = 0;
};

// Tests (RuleTest): what the step asks about the scan node or the settings.
enum RuleTest : uint8_t {
    kTestPhonemeInput = 0,   // inputMode != 0
    kTestNoPhraseBoundary = 1,
    kTestOption = 2,         // k: 0..15 N option k+1, 16..31 A option k-15
    kTestUsablePhoneme = 3,
    kTestLetter = 4,
    kTestDigit = 5,
    kTestLower = 6,
    kTestUpper = 7,
    kTestLookAhead = 8,      // class
    kTestCounterEquals = 9,  // c, v
    kTestCounterAbove = 10,  // c, v
    kTestSymbol = 11,        // ch
    kTestWordList = 12,      // cat (fold case)
    kTestAdvance = 13,
    kTestCommand = 14,
    kTestAlways = 15,
    kTestWordBreaking = 16,
    kTestInString = 17,      // pool offset (2 bytes)
    kTestWordListExact = 18, // cat
};

// Actions (RuleAction); bytes 0x80..0xBF start a jump, 0xC0..0xFF a call (14-bit target).
enum RuleAction : uint8_t {
    kActEmitLetters = 0,     // pool offset (2)
    kActEmitPhonemes = 1,    // pool offset (2)
    kActPass = 2,
    kActMarkWord = 3,
    kActToPhonemes = 4,
    kActEmitMatched = 5,
    kActSetCounter = 6,      // c, v
    kActIncCounter = 7,      // c
    kActDecCounter = 8,      // c
    kActRewind = 9,
    kActNext = 10,
    kActPrev = 11,
    kActDelete = 12,
    kActDeleteToken = 13,
    kActInsertLetter = 14,   // ch
    kActSetSymbol = 15,      // ch
    kActSelectWord = 16,     // cat
    kActYield = 17,
    kActExecute = 18,
    kActReturn = 19,
    kActRelativeValues = 20,
    kActAbsoluteValues = 21,
    kActSetMark = 22,
    kActJump = 0x80,
    kActCall = 0xC0,
};

// Operand bytes that follow a test opcode (tests above 18 take none).
constexpr int RuleTestOperandBytes(uint8_t op) {
    switch (op) {
    case kTestOption: case kTestLookAhead: case kTestSymbol: case kTestWordList:
    case kTestWordListExact:
        return 1;
    case kTestCounterEquals: case kTestCounterAbove: case kTestInString:
        return 2;
    default:
        return 0;
    }
}

// Total length of the action starting with opcode op.
constexpr int RuleActionLength(uint8_t op) {
    if (op & 0x80) return 2;
    switch (op) {
    case kActEmitLetters: case kActEmitPhonemes: case kActSetCounter:
        return 3;
    case kActIncCounter: case kActDecCounter: case kActInsertLetter: case kActSetSymbol:
    case kActSelectWord:
        return 2;
    default:
        return 1;
    }
}

// The engine's own program: constant data that the build assembles from its rule source
// (text_rule_source.cpp) with sv_text_rules_pack.
const TextRuleProgram& BuiltinTextRuleProgram();
