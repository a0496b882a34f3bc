// The pronunciation manager as tts_UserDic reaches it: the engine library does not link the user
// interface, so the application registers this hook. Parent windows are tokens the application
// knows; a token it does not know is not a window.
#pragma once

#include "engine/runtime/tts.h"

struct UserDicHook {
    void* context = nullptr;
    // True when `window` is a window token the application has registered.
    bool (*isWindow)(void* context, TtsWindow window) = nullptr;
    // When a pronunciation manager is open, brings it to the top without moving or sizing it and
    // returns true.
    bool (*raiseOpenManager)(void* context, TtsHandle handle) = nullptr;
    // Starts the pronunciation manager for the instance over `parent`; false when that failed.
    bool (*openManager)(void* context, TtsHandle handle, TtsWindow parent) = nullptr;
};

// Registers the hook (copied); null removes it. Without a hook no window exists and no manager
// can be started.
void SetUserDicHook(const UserDicHook* hook);
