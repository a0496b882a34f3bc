// The input splitter's 20 line descriptors, the line index and the carried-over per-line decisions, kept inside the EngineContext.
#pragma once

#include <cstdint>

struct InputLines {
};
