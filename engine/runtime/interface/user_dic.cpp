// tts_UserDic and the hook behind it: the application registers how its windows are recognised,
// how the pronunciation manager is opened, raised and closed, and where the warning of a damaged
// user dictionary goes; tts_UserDic keeps the checks and status codes, and tts_Close asks the
// hook to close a manager of the closing instance first.
#include <mutex>

#include "engine/frontend/words/user_lexicon.h"
#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/interface/instance_table.h"
#include "engine/runtime/interface/user_dic_hook.h"
#include "platform/thread.h"

namespace {

constexpr uint32_t kDialogReadyWaitMs = 5000;

std::mutex& UserDicHookLock() {
    static std::mutex lock;
    return lock;
}

TtsUserDicHook& RegisteredHook() {
    static TtsUserDicHook hook{};
    return hook;
}

TtsUserDicHook CurrentHook() {
    std::lock_guard<std::mutex> lock(UserDicHookLock());
    return RegisteredHook();
}

// The dictionary's warning goes to the hook registered at the time. It may come while the loading
// instance holds UserLexiconLock, so the hook's lock is taken only to copy the hook.
void ForwardDictionaryWarning(void* /*context*/, const char* message) {
    const TtsUserDicHook hook = CurrentHook();
    if (hook.dictionaryWarning != nullptr) hook.dictionaryWarning(hook.context, message);
}

}  // namespace

void SetUserDicHook(const TtsUserDicHook* hook) {
    {
        std::lock_guard<std::mutex> lock(UserDicHookLock());
        RegisteredHook() = hook != nullptr ? *hook : TtsUserDicHook{};
    }
    // Outside the hook's lock: setting the dictionary's hook takes UserLexiconLock.
    SetUserLexiconWarningHook(&ForwardDictionaryWarning, nullptr);
}

void CloseUserDicManager(TtsHandle handle) {
    const TtsUserDicHook hook = CurrentHook();
    if (hook.closeManager != nullptr && AcquireInstance(handle)) hook.closeManager(hook.context, handle);
}

TTS_API const TtsManagerServices* EngineRegisterUserDicHook(const TtsUserDicHook* hook) {
    SetUserDicHook(hook);
    return &ManagerServices();
}

TTS_API int EngineUserDicWarning(char* out, uint32_t size) {
    return CopyUserLexiconWarning(out, size) ? 1 : 0;
}

TTS_API TtsStatus tts_UserDic(TtsHandle handle, TtsWindow parent) {
    std::shared_ptr<EngineInstance> instance = AcquireInstance(handle);
    if (!instance) return TTS_ERR_INVALID_HANDLE;
    const TtsUserDicHook hook = CurrentHook();
    if (parent != nullptr && (hook.isWindow == nullptr || !hook.isWindow(hook.context, parent)))
        return TTS_ERR_INVALID_PARAMETER;
    // A dialog of the manager may still be starting.
    instance->dialogReadyEvent->Wait(kDialogReadyWaitMs);
    if (hook.raiseOpenManager != nullptr && hook.raiseOpenManager(hook.context, handle)) return TTS_OK;
    if (hook.openManager == nullptr || !hook.openManager(hook.context, handle, parent)) return TTS_ERR_CREATE_THREAD;
    platform::YieldProcessor();
    return TTS_OK;
}
