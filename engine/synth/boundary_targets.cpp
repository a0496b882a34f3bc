// Procedure 14 of the phonetic rules, the boundary targets of the amplitude and source tracks, and
// the segment-pair cases that end the combined rules. Until they are built every track starts
// from the value where the previous segment left it.
#include "engine/synth/phonetic_procedures.h"

void SetBoundaryTargets(EngineContext&) {}

void ApplySegmentPairCases(EngineContext&) {}
