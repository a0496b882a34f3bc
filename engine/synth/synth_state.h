// Stage 5, the parameter tracks and frame ring, the frame controls and the sample generator state, kept inside the EngineContext.
#pragma once

#include <cstdint>

struct SynthState {
};
