// sv_say: speaks its arguments (or a greeting) on the default sound device through the engine's
// interface and waits until the speech has ended. The small example the demo command runs.
// With -o FILE it writes a RIFF/WAVE file instead (at 11025 Hz, or 8000 Hz with -8; voice N with
// -v N), for listening and for looking at spectrograms. With -p it prints the text's phoneme
// transcription instead of speaking it.
//
//   sv_say [-o FILE.wav] [-8] [-v VOICE] [-p] [TEXT...]
#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "engine/runtime/tts.h"

namespace {

std::mutex doneLock;
std::condition_variable doneSignal;
bool done = false;

void OnEndOfSpeech(uintptr_t) {
    std::lock_guard<std::mutex> guard(doneLock);
    done = true;
    doneSignal.notify_all();
}

// Prints the phoneme transcription of the text on standard output.
int PrintPhonemes(const std::string& text) {
    TtsHandle handle = 0;
    TtsStatus status = tts_Open(TTS_DEVICE_NONE, TTS_OPEN_FORMAT(TTS_RATE_11025, TTS_FORMAT_LINEAR16), &handle);
    uint32_t needed = 0;
    if (status == TTS_OK) status = tts_Phoneme(handle, text.c_str(), nullptr, 0, &needed);
    std::vector<char> out(needed + 1, '\0');
    if (status == TTS_OK)
        status = tts_Phoneme(handle, text.c_str(), out.data(), static_cast<int32_t>(out.size()), &needed);
    if (status == TTS_OK) std::printf("%s\n", out.data());
    else std::fprintf(stderr, "cannot transcribe (status %d)\n", status);
    if (handle) tts_Close(handle);
    EngineDllMain(nullptr, TTS_PROCESS_DETACH, nullptr);
    return status == TTS_OK ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string text;
    std::string file;
    bool rate8000 = false;
    bool phonemes = false;
    int voice = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) file = argv[++i];
        else if (a == "-8") rate8000 = true;
        else if (a == "-p") phonemes = true;
        else if (a == "-v" && i + 1 < argc) voice = std::atoi(argv[++i]);
        else text += std::string(text.empty() ? "" : " ") + a;
    }
    if (text.empty()) text = "Hello. This is the speech engine speaking through your sound system.";

    EngineDllMain(nullptr, TTS_PROCESS_ATTACH, nullptr);
    TtsHandle handle = 0;
    if (phonemes) return PrintPhonemes(text);
    if (!file.empty()) {
        const int rate = rate8000 ? TTS_RATE_8000 : TTS_RATE_11025;
        TtsStatus status = tts_Open(TTS_DEVICE_NONE, TTS_OPEN_FORMAT(rate, TTS_FORMAT_LINEAR16), &handle);
        if (status == TTS_OK && voice >= 0) status = tts_SetVoice(handle, voice);
        const int fd = status == TTS_OK ? open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644) : -1;
        if (fd >= 0) {
            status = tts_SaveFile(handle, fd, text.c_str(), TTS_FILE_RIFF_WAVE);
            close(fd);
        }
        if (status != TTS_OK || fd < 0) std::fprintf(stderr, "cannot write %s (status %d)\n", file.c_str(), status);
        if (handle) tts_Close(handle);
        EngineDllMain(nullptr, TTS_PROCESS_DETACH, nullptr);
        return status == TTS_OK && fd >= 0 ? 0 : 1;
    }
    TtsStatus status = tts_Open(TTS_DEVICE_DEFAULT, TTS_OPEN_FORMAT(TTS_RATE_11025, TTS_FORMAT_LINEAR16), &handle);
    if (status != TTS_OK) {
        std::fprintf(stderr, "cannot open the sound device (status %d); set SV_WAVE_DEVICE=soft on a machine without sound\n", status);
        return 1;
    }
    tts_CallBack(handle, TTS_CALLBACK_END_OF_SPEECH, OnEndOfSpeech, 0);
    status = tts_Speak(handle, text.c_str());
    if (status == TTS_OK) {
        std::unique_lock<std::mutex> guard(doneLock);
        doneSignal.wait(guard, [] { return done; });
    } else {
        std::fprintf(stderr, "tts_Speak failed with status %d\n", status);
    }
    tts_Close(handle);
    EngineDllMain(nullptr, TTS_PROCESS_DETACH, nullptr);
    return status == TTS_OK ? 0 : 1;
}
