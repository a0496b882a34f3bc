// The word rules of stage 3 beyond the seams the word stage calls (word_stage_seams.h): the
// feature test of a node, the number-word test of the junction rule, and the stressed-syllable
// marks of a function word after its stress was reduced.
#pragma once

#include "engine/core/engine_context.h"
#include "engine/core/phoneme_features.h"

// Whether the node's symbol has (code positive) or lacks (code negative) the feature; a negative
// sense inverts the answer; a null node gives false.
bool NodeHasFeature(const PipelineNode* node, FeatureCode code, int sense);

// Whether the current word begins with the phonemes of a number word or of "pound" or "star".
bool IsNumberWordStart(EngineContext& ctx);

// Passes every stressed vowel of the current word to MarkStressedSyllable. The word stage calls
// it for a function word once its stress has been reduced (a content word's syllables were
// marked when its stress digits were read).
void MarkFunctionWordSyllables(EngineContext& ctx);
