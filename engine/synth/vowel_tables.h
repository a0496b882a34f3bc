// The per-vowel context tables: which vowels have them, the writer of a vowel's formant tracks
// from its context record, and the onset formants they give a consonant before a vowel.
#pragma once

#include "engine/runtime/engine_context.h"

// Table index of the current segment's vowel, or -1 when the vowel has no tables.
int FindVowelIndex(EngineContext& ctx);

// Writes the current vowel's F1..F4 and B1..B3 frames from the record of its context; false when
// no record applies and the per-phoneme targets stand.
bool BuildVowelFormantTracks(EngineContext& ctx, int vowelIndex);

// Gives the current consonant the onset formants of the following vowel; false when the context
// has no class or no record.
bool SetVowelOnsetTargets(EngineContext& ctx, int vowelIndex);
