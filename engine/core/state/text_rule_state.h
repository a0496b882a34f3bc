// The text-rule interpreter's state (stage 2), kept inside the EngineContext: the registers of
// the byte-code machine (program counter, block byte counts, call stack, counters), the last
// word-list match and the spare node that collects explicit values of phoneme input.
#pragma once

#include <cstdint>

#include "engine/core/pipeline_node.h"

struct TextRuleProgram;

inline constexpr int kTextRuleCallDepth = 20;
inline constexpr int kTextRuleCounterCount = 12;

struct TextRuleCallFrame {
    uint16_t position = 0;    // offset of the call's first byte
    uint8_t actionBytes = 0;  // the caller's block bytes left at the call
    uint8_t skipBytes = 0;    // the caller's bytes to skip when its block ends
};

struct TextRuleState {
    // The program being run; ResetTextRules installs the built-in one when none is set.
    const TextRuleProgram* program = nullptr;
    uint16_t programCounter = 0;  // 14-bit offset of the next byte
    uint8_t atTest = 1;
    uint8_t yielded = 0;
    const char* matchedPronunciation = nullptr;
    uint8_t actionBytes = 0;
    uint8_t skipBytes = 0;
    TextRuleCallFrame callStack[kTextRuleCallDepth];
    uint8_t callDepth = 0;  // frames in use
    uint8_t counters[kTextRuleCounterCount] = {};
    uint8_t numberWordSeen = 0;  // read and cleared by stage 3
    // A '-' at the handoff position was deleted during this run (read by word marking).
    uint8_t hyphenAtHandoff = 0;
    PipelineNode pendingValueNode;
    PipelineNode* pendingValue = nullptr;
};
