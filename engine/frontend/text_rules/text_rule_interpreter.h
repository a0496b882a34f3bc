// Stage 2: the text-rule interpreter. A small byte-code machine that runs the TextRuleProgram
// over the stage-2 window of the node list, turning Character and Command nodes into words
// (a word-start marker and Letter nodes) and ready-made pronunciations (Phoneme nodes).
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

struct TextRuleProgram;

// Restarts the program at its first byte (the built-in program unless one is installed).
void ResetTextRules(EngineContext& ctx);
// As ResetTextRules, with another program (fixture programs, tools).
void ResetTextRulesWith(EngineContext& ctx, const TextRuleProgram& program);
// One run of the stage: true when nodes were handed on or the program yielded.
bool RunTextRules(EngineContext& ctx);

bool FinishTextRules(EngineContext& ctx, uint8_t yielding);
bool MatchWordList(EngineContext& ctx, uint8_t category, uint8_t foldCase);
bool MatchRuleCharClass(int charClass, int8_t ch);
bool IsWordBreakingCommand(int8_t letter);
PipelineNode* EmitRuleNode(EngineContext& ctx, NodeKind kind, int8_t symbol);

// Phoneme-input mode 2: converts the scan node from its two-letter name or mark. False when
// the conversion needs a node that has not arrived yet.
bool ConvertPhonemeInput(EngineContext& ctx);
void SetPendingPitchDigit(EngineContext& ctx, int digit);
void SetPendingPitchDigits(EngineContext& ctx, int first, int second);
