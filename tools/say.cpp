// sv_say: speaks its arguments (or a greeting) on the default sound device through the engine's
// interface and waits until the speech has ended. The small example the demo command runs.
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) text += std::string(i > 1 ? " " : "") + argv[i];
    if (text.empty()) text = "Hello. This is the speech engine speaking through your sound system.";

    EngineDllMain(nullptr, TTS_PROCESS_ATTACH, nullptr);
    TtsHandle handle = 0;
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
