// Saving the engine's speech of a text as a RIFF/WAVE file, for the measuring tools.
#pragma once

#include <string>

#include "engine/runtime/tts.h"

// Speaks `text` through the open instance into `wav`; false when the file or the engine fails.
bool SaveEngineSpeech(TtsHandle handle, const std::string& text, const std::string& wav);
