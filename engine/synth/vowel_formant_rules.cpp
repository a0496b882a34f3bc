// Procedure 13 of the phonetic rules: the vowel formant rules and the liquid trajectories. Until
// they are built the formant, bandwidth, nasal-zero and pitch records keep the targets that the
// earlier procedures gave them.
#include "engine/synth/phonetic_procedures.h"

void ApplyVowelFormantRules(EngineContext&) {}
