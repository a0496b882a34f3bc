// The interface frame: the attach and detach entry, and opening and closing engine instances.
// tts_Open works under InstanceTableLock from its first check to its return, so that two opening
// threads cannot both take the last slot. tts_Close unlinks the record under the lock, then stops
// and joins its worker outside it, so no call on another handle waits behind a stopping worker.
#include <memory>
#include <new>

#include "engine/frontend/words/user_lexicon.h"
#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/interface/engine_module.h"
#include "engine/runtime/interface/instance_table.h"
#include "engine/runtime/tts.h"
#include "engine/runtime/interface/user_dic_hook.h"
#include "engine/runtime/output/wave_format.h"
#include "platform/wave_out.h"

namespace {

constexpr uint32_t kRateCodeMask = 0xFFFFu;

bool UsesWaveDevice(int32_t device) { return device != TTS_DEVICE_NONE && device != TTS_DEVICE_PULL; }

}  // namespace

extern "C" {

TTS_API int32_t EngineDllMain(void* module, uint32_t reason, void* /*reserved*/) {
    if (reason == TTS_PROCESS_ATTACH) {
        SetEngineModuleHandle(module);
        // The locks are created on first use and live to the end of the process, so calls
        // before the attach and after the detach find them too.
        InstanceTableLock();
        UserLexiconLock();
    }
    return 1;
}

TTS_API TtsStatus tts_Open(int32_t device, uint32_t format, TtsHandle* handle) {
    platform::CriticalSectionGuard guard(InstanceTableLock());
    if (OpenInstanceCount() >= kMaxInstances) return TTS_ERR_MAX_ENGINES;
    if (handle == nullptr) return TTS_ERR_INVALID_PARAMETER;
    *handle = 0;
    const uint32_t rateCode = format & kRateCodeMask;
    const uint32_t outputFormat = format >> 16;
    if (rateCode != TTS_RATE_11025 && rateCode != TTS_RATE_8000) return TTS_ERR_INVALID_SAMPLE_RATE;
    if (outputFormat > TTS_FORMAT_ALAW) return TTS_ERR_INVALID_SAMPLE_FORMAT;

    std::shared_ptr<EngineInstance> instance;
    try {
        instance = std::make_shared<EngineInstance>();
    } catch (const std::bad_alloc&) {
        return TTS_ERR_OUT_OF_MEMORY;
    }
    instance->sampleRate = rateCode == TTS_RATE_11025 ? 11025 : 8000;
    instance->outputFormat = uint16_t(outputFormat);
    instance->waveFormat = MakeWaveFormat(instance->outputFormat, instance->sampleRate);

    if (UsesWaveDevice(device)) {
        const platform::WaveFormat query{instance->sampleRate, platform::WaveEncoding(outputFormat)};
        if (!platform::WaveOutQueryFormat(device, query)) return TTS_ERR_WAVE_OPEN_FAILED;
    }
    instance->device = device;
    if (!instance->Init()) return TTS_ERR_OUT_OF_MEMORY;

    const TtsHandle id = NextInstanceHandle();
    if (id == 0) return TTS_ERR_OUT_OF_MEMORY;
    instance->handle = id;
    AppendInstance(std::move(instance));
    *handle = id;
    return TTS_OK;
}

TTS_API TtsStatus tts_Close(TtsHandle handle) {
    // A pronunciation manager of the instance ends first, while the instance still works.
    CloseUserDicManager(handle);
    std::shared_ptr<EngineInstance> instance;
    {
        platform::CriticalSectionGuard guard(InstanceTableLock());
        const int index = FindInstance(handle);
        if (index < 0) return TTS_ERR_INVALID_HANDLE;
        instance = RemoveInstanceAt(uint32_t(index));
    }
    StopInstanceWorker(*instance);
    instance.reset();  // freed here, or by the last call still in flight on it
    return TTS_OK;
}

}  // extern "C"
