// The per-vowel context tables. No vowel has tables yet, so every vowel takes the transition and
// weight procedures' two-leg tracks.
#include "engine/synth/vowel_tables.h"

int FindVowelIndex(EngineContext&) { return -1; }

bool BuildVowelFormantTracks(EngineContext&, int) { return false; }

bool SetVowelOnsetTargets(EngineContext&, int) { return false; }
