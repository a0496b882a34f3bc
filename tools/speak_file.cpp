// sv_speak_file: speaks a text file in one process, as a user runs the engine from outside, so that
// the benchmark can time the whole process (start-up included) and the time to its first audio.
//   sv_speak_file [-8] text.txt out.wav   writes a RIFF/WAVE file (11025 Hz 16-bit, -8: 8000 Hz)
//   sv_speak_file [-8] text.txt -         streams raw 16-bit samples to standard output as the
//                                         caller-pull output hands them over
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/runtime/tts.h"

namespace {

// Reads a whole file with plain reads (no stream library: the process stays as small as the engine).
bool ReadFile(const char* path, std::string& text) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return false;
    char buf[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return n == 0;
}

bool WriteAll(const uint8_t* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, length);
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Pulls buffers of a tenth of a second until the speech has ended.
int Stream(TtsHandle handle, const std::string& text) {
    if (tts_Speak(handle, text.c_str()) != TTS_OK) return 1;
    std::vector<uint8_t> buffer(2206);
    for (;;) {
        uint32_t got = 0;
        const TtsStatus status = tts_GetData(handle, buffer.data(), static_cast<uint32_t>(buffer.size()), &got, nullptr);
        if (got > 0 && !WriteAll(buffer.data(), got)) return 1;
        if (status == TTS_ERR_SPEECH_ENDED || status == TTS_ERR_NOT_SPEAKING) return 0;
        if (status != TTS_OK) return 1;
    }
}

int Save(TtsHandle handle, const std::string& text, const char* path) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    const TtsStatus status = tts_SaveFile(handle, fd, text.c_str(), TTS_FILE_RIFF_WAVE);
    const bool closed = ::close(fd) == 0;
    if (status != TTS_OK) std::fprintf(stderr, "tts_SaveFile returned %d\n", status);
    return status == TTS_OK && closed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    int arg = 1;
    uint16_t rate = TTS_RATE_11025;
    if (arg < argc && std::strcmp(argv[arg], "-8") == 0) {
        rate = TTS_RATE_8000;
        ++arg;
    }
    if (argc - arg != 2) {
        std::fprintf(stderr, "usage: sv_speak_file [-8] text.txt out.wav|-\n");
        return 2;
    }
    std::string text;
    if (!ReadFile(argv[arg], text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[arg]);
        return 1;
    }
    const bool stream = std::strcmp(argv[arg + 1], "-") == 0;

    EngineDllMain(nullptr, TTS_PROCESS_ATTACH, nullptr);
    TtsHandle handle = 0;
    const int32_t device = stream ? TTS_DEVICE_PULL : TTS_DEVICE_NONE;
    int rc = 1;
    if (tts_Open(device, TTS_OPEN_FORMAT(rate, TTS_FORMAT_LINEAR16), &handle) == TTS_OK) {
        rc = stream ? Stream(handle, text) : Save(handle, text, argv[arg + 1]);
        tts_Close(handle);
    } else {
        std::fprintf(stderr, "cannot open the engine\n");
    }
    EngineDllMain(nullptr, TTS_PROCESS_DETACH, nullptr);
    return rc;
}
