// Node helpers of the word stage: the feature tests it asks of a node, and the replacement of the
// stem's Letter nodes by the phonemes of a stored pronunciation, with the stress its digits give
// and the default stress of a word without a primary mark.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

inline constexpr int kStemPhonemeMax = 48;

// A pronunciation ready to replace a stem: symbols with their stress (0 none, 1 secondary,
// 2 primary before emphasis); `noDefault` keeps a phoneme from being the default-stress choice.
struct StemPhonemes {
    char symbol[kStemPhonemeMax] = {};
    uint8_t stress[kStemPhonemeMax] = {};
    bool noDefault[kStemPhonemeMax] = {};
    int count = 0;
    bool anyPrimary = false;
};

bool IsSyllabicNode(const PipelineNode* node);
bool IsPausePunctuationNode(const PipelineNode* node);  // plane 1 bit 0x40
bool IsReducedVowel(int8_t symbol);                     // plane 4 bit 0x40
bool IsBoundaryMarkSymbol(int8_t symbol);               // % & [

// The stress level of a primary mark for the word being pronounced: 3 with emphasis, 1 with
// de-emphasis, else 2.
unsigned PrimaryStressLevel(const EngineContext& ctx);

// Gives primary stress to the default vowel when no primary mark occurred: the first full vowel
// not excluded, else the first reduced one.
void ApplyDefaultStress(StemPhonemes& p);

// Replaces the Letter nodes from the word record's cursorA to cursorB by Phoneme nodes; the cursors
// move onto the new nodes and the word's first letter and end follow when the stem began or ended
// the word. Stress 2 in `p` becomes PrimaryStressLevel.
void ReplaceStemWithPhonemes(EngineContext& ctx, const StemPhonemes& p);

// Collects the stem's letters (cursorA to cursorB) into buffer (capacity bytes, NUL-terminated);
// the letter count, or -1 when it does not fit.
int CollectStemLetters(const EngineContext& ctx, char* buffer, int capacity);
