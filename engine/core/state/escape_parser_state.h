// The escape parser's state inside the EngineContext: the machine state, the re-entry guard and
// the up to 16 numbers of the command being read with their index and flags.
#pragma once

#include <cstdint>

enum EscapeParserMode : int32_t {
    kParserText = 1,         // ordinary characters pass on
    kParserAfterEscape = 2,  // an ESC was read
    kParserNumbers = 3,      // inside ESC "[": reading numbers up to the command letter
};

struct EscapeParserState {
    static constexpr int kMaxNumbers = 16;
    // Numbers saturate here: anything above 255 voids the command, and a saturated number cannot
    // grow further.
    static constexpr int32_t kNumberCeiling = 256;

    int32_t parserState = kParserText;
    uint8_t escapeDraining = 0;   // set while ParseEscapeChar empties the EscapeRing
    uint8_t numberIndex = 0;      // index of the number being read; stops at kMaxNumbers
    uint8_t invalid = 0;          // a number went above 255
    uint8_t numbersWritten = 0;   // a digit or ";" was read (the count is then index + 1)
    int32_t numbers[kMaxNumbers] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

    // Back to text state with the draining guard cleared (the pipeline reset).
    void BackToText() {
        parserState = kParserText;
        escapeDraining = 0;
    }
};
