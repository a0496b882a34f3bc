// The messages the application shows for the engine's status codes.
#pragma once

#include <QString>

#include "engine/runtime/tts.h"

// The text of a status code: the fixed table of -1000 to -1017, "Unknown error!" for any other.
QString EngineErrorText(TtsStatus code);
