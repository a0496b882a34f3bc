// The sixteen built-in procedures that the phonetic rules name (their codes in
// phonetic_procedure_ids.h), the consonant target rules of ApplyConsonantRule and their helpers.
// Each takes only the EngineContext and reads the stage-5 window.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

void AdjustOnsetAfterStop(EngineContext& ctx);            // 1
void SetTransitionShapesByCategory(EngineContext& ctx);   // 2
void ApplyLiquidGlideCoarticulation(EngineContext& ctx);  // 3
void ApplyConsonantVowelTransitions(EngineContext& ctx);  // 4
void SetVoicingGainsAndShapes(EngineContext& ctx);        // 5
void SetVoicingAmplitudeTargets(EngineContext& ctx);      // 6
void SetFricationTargets(EngineContext& ctx);             // 7
void SetTransitionModesByContext(EngineContext& ctx);     // 8
void EditConsonantTrackRings(EngineContext& ctx);         // 9
void RunCombinedTargetRules(EngineContext& ctx);          // 10
void AdjustGainsAndFormantTargets(EngineContext& ctx);    // 11
void SetVelarFormantTargets(EngineContext& ctx);          // 12
void ApplyVowelFormantRules(EngineContext& ctx);          // 13
void SetBoundaryTargets(EngineContext& ctx);              // 14
void AdjustSegmentLength(EngineContext& ctx);             // 15
void ApplyConsonantRule(EngineContext& ctx);              // 16

void ApplySegmentPairCases(EngineContext& ctx);  // last step of RunCombinedTargetRules

// F2 and F3 of the velar nasal's murmur after a front vowel: the tongue back meets the palate
// and holds the two close together (the velar pinch).
inline constexpr int32_t kVelarPinchF2 = 1900;
inline constexpr int32_t kVelarPinchF3 = 2300;
// After the boundary targets: a vowel after a fricative keeps the fricative's noise spectrum while
// the noise runs on; after a voiceless one the frication fades (after F it stops at once).
void FadeFricationIntoVowel(EngineContext& ctx);
// After the boundary targets: the levels, spectra and rise of fricatives and /h/.
void ShapeNoiseSegment(EngineContext& ctx);

void WriteAspirationOnset(EngineContext& ctx);
void ClassifyVowelPlace(EngineContext& ctx);
void GetNasalFormants(EngineContext& ctx, int32_t out[7]);
// ApplyConsonantVowelTransitions for a vowel that the vowel tables do not write: loci, reduction
// and the two-leg formant tracks.
void WriteVowelTransitions(EngineContext& ctx);

void ApplyConsonantRuleB(EngineContext& ctx);
void ApplyConsonantRuleD(EngineContext& ctx);
void ApplyConsonantRuleG(EngineContext& ctx);
void ApplyConsonantRuleJ(EngineContext& ctx);
void ApplyConsonantRuleM(EngineContext& ctx);
void ApplyConsonantRuleR(EngineContext& ctx);
void ApplyConsonantRuleW(EngineContext& ctx);
void ApplyConsonantRuleX(EngineContext& ctx);
void ApplyConsonantRuleY(EngineContext& ctx);
void ApplyConsonantRuleZ(EngineContext& ctx);
void ApplyConsonantRuleLowerJL(EngineContext& ctx);
void ApplyConsonantRuleLowerS(EngineContext& ctx);
void ApplyConsonantRuleLowerX(EngineContext& ctx);
void ApplyConsonantRuleLowerZ(EngineContext& ctx);
int32_t VowelReductionWeight(int32_t duration);  // Q15 pull of a vowel of `duration` frames
