// The phrasing, pitch and duration state (stage 4), kept inside the EngineContext.
#pragma once

#include <cstdint>

struct ProsodyState {
};
