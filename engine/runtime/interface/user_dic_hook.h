// The pronunciation manager as the engine reaches it: the hook that the application registers
// (engine/runtime/tts_userdic.h), read by tts_UserDic and tts_Close, and the services the engine
// hands back to it. Parent windows are tokens the application knows; a token it does not know is
// not a window.
#pragma once

#include "engine/runtime/tts_userdic.h"

// Registers the hook (copied); null removes it. Without a hook no window exists and no manager
// can be started.
void SetUserDicHook(const TtsUserDicHook* hook);

// tts_Close's first step: lets the application close a manager opened for handle, outside every
// engine lock, while the instance still works.
void CloseUserDicManager(TtsHandle handle);

// The engine services of the pronunciation manager.
const TtsManagerServices& ManagerServices();
