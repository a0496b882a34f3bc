// Test harness of stage 2: a reset job context, text and commands put straight into the node
// list as stage 1 would append them, runs of the text-rule interpreter, and what it handed on
// written out as a string.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/engine_context.h"

struct TextRuleProgram;

struct TextRuleHarness {
    // With no program the built-in one runs.
    explicit TextRuleHarness(const TextRuleProgram* program = nullptr);

    void PutText(const std::string& text);
    PipelineNode* PutCommand(char letter, uint32_t value = 0, uint8_t arg = 0);
    // The end marker that follows every text: i 0, C, two blanks.
    void PutEnd();
    // Runs the stage until it neither yields nor hands anything on (at most `limit` runs).
    int Run(int limit = 10000);
    // Puts the text and the end marker, runs, and returns what was handed on.
    std::string Read(const std::string& text);
    // The same, with the text arriving one character at a time and the stage run after each, and
    // a 'z' command before each word that follows blanks, as stage 1 feeds it.
    std::string ReadInPieces(const std::string& text);

    // Nodes handed on by stage 2: Letter runs in <>, Phoneme nodes as they are, commands as {X}
    // when `commands` is set.
    std::string HandedOn(bool commands = false) const;
    // Nodes still in stage 2's window, as symbols.
    std::string Waiting() const;

    StageRecord& Record() { return ctx->stageRecords[kTextRuleRecord]; }

    std::unique_ptr<EngineContext> ctx;
};
