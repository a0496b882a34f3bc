// The word stage's state (stage 3), kept inside the EngineContext.
#pragma once

#include <cstdint>

struct WordStageState {
};
