// Anchor of the engine's shared library: the exported interface lives in the engine core,
// linked in whole; this file only gives the library a translation unit of its own.
#include "engine/runtime/tts.h"
