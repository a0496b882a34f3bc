// Clock times such as 10:30 and 8:05:10.
#pragma once

#include <cstdint>

#include "engine/preproc/normaliser_context.h"

// Word i is tagged "timenum"; currentWord holds it as written, with its trailing marks.
void ReadClockTime(NormaliserContext& context, int i);
