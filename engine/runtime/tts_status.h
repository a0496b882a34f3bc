// The texts of the engine's status codes, as the application shows them.
#pragma once

#include <cstdint>

#include "engine/runtime/tts.h"

// The text of a status code from -1000 to -1017, or "Unknown error!" for any other code.
constexpr const char* TtsStatusText(TtsStatus status) {
    constexpr const char* kTexts[] = {
        "TTS Invalid Handle!",
        "Output Device Busy!",
        "Max. No. of TTS Engines Opened!",
        "WaveOut Buffer allocation failed!",
        "WaveOutOpen() failed!",
        "Invalid Sample Rate!",
        "Invalid Sample Format!",
        "Wave out problem!",
        "Invalid file handle!",
        "Invalid header format!",
        "Write error!",
        "Invalid setting!",
        "Invalid callback type!",
        "Invalid parameter!",
        "Out of memory!",
        "Not Waveout Device!",
        "Create Thread Failed!",
        "Not Enough Space in Buffer!",
    };
    const int index = -1000 - int(status);
    if (index < 0 || index >= int(sizeof(kTexts) / sizeof(kTexts[0]))) return "Unknown error!";
    return kTexts[index];
}
