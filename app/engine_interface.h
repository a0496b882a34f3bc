// The engine interface as the demo application uses it: the tts_ functions of one engine instance
// behind a class, so that the windows can be driven by a fake in tests. TtsEngine calls the
// engine library.
#pragma once

#include <cstdint>

#include "engine/runtime/tts.h"

class EngineInterface {
public:
    virtual ~EngineInterface() = default;

    virtual void Attach() = 0;
    virtual void Detach() = 0;
    virtual TtsStatus Open(int32_t device, uint32_t format, TtsHandle* handle) = 0;
    virtual TtsStatus Close(TtsHandle handle) = 0;
    // text: UTF-8; the engine converts it at its boundary.
    virtual TtsStatus Speak(TtsHandle handle, const char* text) = 0;
    virtual TtsStatus Stop(TtsHandle handle) = 0;
    virtual TtsStatus Pause(TtsHandle handle) = 0;
    virtual TtsStatus Resume(TtsHandle handle) = 0;
    virtual TtsStatus Reset(TtsHandle handle) = 0;
    virtual TtsStatus GetVoice(TtsHandle handle, uint16_t* voice) = 0;
    virtual TtsStatus SetVoice(TtsHandle handle, uint16_t voice) = 0;
    virtual TtsStatus GetCtx(TtsHandle handle, uint16_t* ctx) = 0;
    virtual TtsStatus SetCtx(TtsHandle handle, uint16_t ctx) = 0;
    virtual TtsStatus GetPitch(TtsHandle handle, uint16_t* pitch) = 0;
    virtual TtsStatus SetPitch(TtsHandle handle, uint16_t pitch) = 0;
    virtual TtsStatus GetSpeed(TtsHandle handle, uint16_t* speed) = 0;
    virtual TtsStatus SetSpeed(TtsHandle handle, uint16_t speed) = 0;
    virtual TtsStatus GetVolume(TtsHandle handle, uint16_t* volume) = 0;
    virtual TtsStatus SetVolume(TtsHandle handle, uint16_t volume) = 0;
    // The callback may come on any thread.
    virtual TtsStatus CallBack(TtsHandle handle, EndOfSpeechCallback callback, uintptr_t data) = 0;
    virtual TtsStatus UserDic(TtsHandle handle, TtsWindow parent) = 0;

    // Whether the default device (-1) is the engine's software device, which plays into memory
    // (or a file) at the pace of real sound and needs no sound card.
    virtual bool SoftwareDeviceSelected() = 0;
    // Makes the software device the default device for the engines opened from now on.
    virtual void SelectSoftwareDevice() = 0;
};

// The engine library itself.
class TtsEngine final : public EngineInterface {
public:
    void Attach() override;
    void Detach() override;
    TtsStatus Open(int32_t device, uint32_t format, TtsHandle* handle) override;
    TtsStatus Close(TtsHandle handle) override;
    TtsStatus Speak(TtsHandle handle, const char* text) override;
    TtsStatus Stop(TtsHandle handle) override;
    TtsStatus Pause(TtsHandle handle) override;
    TtsStatus Resume(TtsHandle handle) override;
    TtsStatus Reset(TtsHandle handle) override;
    TtsStatus GetVoice(TtsHandle handle, uint16_t* voice) override;
    TtsStatus SetVoice(TtsHandle handle, uint16_t voice) override;
    TtsStatus GetCtx(TtsHandle handle, uint16_t* ctx) override;
    TtsStatus SetCtx(TtsHandle handle, uint16_t ctx) override;
    TtsStatus GetPitch(TtsHandle handle, uint16_t* pitch) override;
    TtsStatus SetPitch(TtsHandle handle, uint16_t pitch) override;
    TtsStatus GetSpeed(TtsHandle handle, uint16_t* speed) override;
    TtsStatus SetSpeed(TtsHandle handle, uint16_t speed) override;
    TtsStatus GetVolume(TtsHandle handle, uint16_t* volume) override;
    TtsStatus SetVolume(TtsHandle handle, uint16_t volume) override;
    TtsStatus CallBack(TtsHandle handle, EndOfSpeechCallback callback, uintptr_t data) override;
    TtsStatus UserDic(TtsHandle handle, TtsWindow parent) override;
    bool SoftwareDeviceSelected() override;
    void SelectSoftwareDevice() override;
};
