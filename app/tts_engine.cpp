// TtsEngine: the engine interface of the demo application, straight onto the engine library.
#include "app/engine_interface.h"

#include <cstdlib>
#include <cstring>

// Calls pass straight through to the engine library's C functions: arguments go in unchanged, the
// returned status comes back as it is, and no handle or setting is kept here. Open fills in the
// handle that the later calls take. Attach and Detach run the library's process entry point by
// hand, with no module handle. The software device is chosen apart from this, through environment
// variables of the process.
void TtsEngine::Attach() { EngineDllMain(nullptr, TTS_PROCESS_ATTACH, nullptr); }
void TtsEngine::Detach() { EngineDllMain(nullptr, TTS_PROCESS_DETACH, nullptr); }
TtsStatus TtsEngine::Open(int32_t device, uint32_t format, TtsHandle* handle) { return tts_Open(device, format, handle); }
TtsStatus TtsEngine::Close(TtsHandle handle) { return tts_Close(handle); }
TtsStatus TtsEngine::Speak(TtsHandle handle, const char* text) { return tts_Speak(handle, text); }
TtsStatus TtsEngine::Stop(TtsHandle handle) { return tts_Stop(handle); }
TtsStatus TtsEngine::Pause(TtsHandle handle) { return tts_Pause(handle); }
TtsStatus TtsEngine::Resume(TtsHandle handle) { return tts_Resume(handle); }
TtsStatus TtsEngine::Reset(TtsHandle handle) { return tts_Reset(handle); }
TtsStatus TtsEngine::GetVoice(TtsHandle handle, uint16_t* voice) { return tts_GetVoice(handle, voice); }
TtsStatus TtsEngine::SetVoice(TtsHandle handle, uint16_t voice) { return tts_SetVoice(handle, voice); }
TtsStatus TtsEngine::GetCtx(TtsHandle handle, uint16_t* ctx) { return tts_GetCtx(handle, ctx); }
TtsStatus TtsEngine::SetCtx(TtsHandle handle, uint16_t ctx) { return tts_SetCtx(handle, ctx); }
TtsStatus TtsEngine::GetPitch(TtsHandle handle, uint16_t* pitch) { return tts_GetPitch(handle, pitch); }
TtsStatus TtsEngine::SetPitch(TtsHandle handle, uint16_t pitch) { return tts_SetPitch(handle, pitch); }
TtsStatus TtsEngine::GetSpeed(TtsHandle handle, uint16_t* speed) { return tts_GetSpeed(handle, speed); }
TtsStatus TtsEngine::SetSpeed(TtsHandle handle, uint16_t speed) { return tts_SetSpeed(handle, speed); }
TtsStatus TtsEngine::GetVolume(TtsHandle handle, uint16_t* volume) { return tts_GetVolume(handle, volume); }
TtsStatus TtsEngine::SetVolume(TtsHandle handle, uint16_t volume) { return tts_SetVolume(handle, volume); }
// The event is fixed to end of speech, so callers supply just the function and its data.
TtsStatus TtsEngine::CallBack(TtsHandle handle, EndOfSpeechCallback callback, uintptr_t data) {
    return tts_CallBack(handle, TTS_CALLBACK_END_OF_SPEECH, callback, data);
}
TtsStatus TtsEngine::UserDic(TtsHandle handle, TtsWindow parent) { return tts_UserDic(handle, parent); }

// The engine's wave-out layer reads these at every open: SV_WAVE_DEVICE=soft routes the default
// device to the software device, SV_WAVE_PACE=realtime makes it take as long as real sound.
bool TtsEngine::SoftwareDeviceSelected() {
    // Unset or any other spelling, such as "Soft", counts as not selected: the comparison is
    // exact.
    const char* device = std::getenv("SV_WAVE_DEVICE");
    return device != nullptr && std::strcmp(device, "soft") == 0;
}

// The device replaces any value already set (overwrite 1), but a pace set beforehand stays
// (overwrite 0). Call it before the Open it is meant for.
void TtsEngine::SelectSoftwareDevice() {
    ::setenv("SV_WAVE_DEVICE", "soft", 1);
    ::setenv("SV_WAVE_PACE", "realtime", 0);
}
