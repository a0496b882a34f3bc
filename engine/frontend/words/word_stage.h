// Stage 3, the word stage: turns every word that stage 2 delivered as a marker and Letter nodes into
// Phoneme nodes with stress, looking its pronunciation up in a fixed order (the user dictionary,
// the main lexicon, affix stripping, then the letter-to-sound rules), and runs the word rules on a
// word once its successor has been pronounced. It works in stage record 1.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

void ResetWordStage(EngineContext& ctx);
// One run; whether nodes were handed on to stage 4.
bool RunWordStage(EngineContext& ctx);

bool FindWordEnd(EngineContext& ctx);
void AdvanceWordWindow(EngineContext& ctx);
bool PronounceWord(EngineContext& ctx);
bool LookupWord(EngineContext& ctx);
void ApplyStressDigits(EngineContext& ctx);
void ApplyPendingCode(EngineContext& ctx);
PipelineNode* ApplyWordRules(EngineContext& ctx);

// The names of the letters, read when a single letter is marked as read by its name.
extern const char* const LetterNameTable[26];
