// Anchor of the engine's shared library: the exported interface lives in the runtime library,
// linked in whole; this file only gives the library a translation unit of its own.
#include "engine/runtime/tts.h"
