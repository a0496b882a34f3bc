// Runs of three or more single letters in a paragraph become one spelled word.
#pragma once

#include "engine/preproc/normaliser_context.h"

// The letters X Y Z become the one word "~XYZ" on the run's last word; the others are consumed.
// Before that, dotted letters that abbreviate a name (the U.S. Army, a.k.a.) become one word.
void JoinLetterRuns(NormaliserContext& context);
