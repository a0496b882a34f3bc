// The engine's file output of one text.
#include "tools/support/engine_speech.h"

#include <fcntl.h>
#include <unistd.h>

bool SaveEngineSpeech(TtsHandle handle, const std::string& text, const std::string& wav) {
    const int fd = open(wav.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const TtsStatus status = tts_SaveFile(handle, fd, text.c_str(), TTS_FILE_RIFF_WAVE);
    close(fd);
    return status == TTS_OK;
}
