// Entry points of the word stage that belong to the affix, letter-to-sound and phonological rules.
// Until those rules are built, word_stage_seams.cpp gives each a small stand-in: no affix is
// stripped, each letter becomes one phoneme by a fixed table, function words lose their stress
// by class and speed, and no allophone rule runs. The real rules replace the definitions there.
#pragma once

#include "engine/runtime/engine_context.h"

// Suffix and prefix stripping with stem lookups (LookupWord steps 3 and 4): false, the word is
// left to the letter-to-sound rules.
bool StripAffixesAndLookUp(EngineContext& ctx);

// Converts the letters of the word being pronounced that are still Letter nodes into phonemes.
void ApplyLetterToSoundRules(EngineContext& ctx);

// Word rules of the current word.
void MarkStressedSyllable(EngineContext& ctx, PipelineNode* vowel);
void ReduceFunctionWordStress(EngineContext& ctx);
void TagVowelsWithWordClass(EngineContext& ctx);
PipelineNode* ApplyPhonologicalRules(EngineContext& ctx, PipelineNode* node);
void ReduceFunctionWordVowels(EngineContext& ctx);
