// Entry points of the word stage that belong to the affix, letter-to-sound and phonological rules.
// affix_stripping.cpp, letter_to_sound.cpp and phonological_rules.cpp define them.
#pragma once

#include "engine/core/engine_context.h"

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
