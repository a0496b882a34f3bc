// Runs of three or more single letters in a paragraph become one spelled word.
#pragma once

#include "engine/preproc/normaliser_context.h"

// The letters X Y Z become the one word "~XYZ" on the run's last word; the others are consumed.
void JoinLetterRuns(NormaliserContext& context);
