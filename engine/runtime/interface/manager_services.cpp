// The engine services of the pronunciation manager: speaking or transcribing a word on an
// instance, and the user dictionary with its file and path. A spoken word claims the instance's
// wave device only while no worker speaks, deciding under queueLock as tts_Speak does, so that the
// two never play through the instance's buffers at the same time.
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/frontend/words/user_lexicon.h"
#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/interface/engine_module.h"
#include "engine/runtime/interface/instance_table.h"
#include "engine/runtime/interface/speaking.h"
#include "engine/runtime/interface/transcription.h"
#include "engine/runtime/interface/user_dic_hook.h"
#include "engine/runtime/output/wave_output.h"
#include "platform/settings_store.h"

namespace {

using platform::CriticalSectionGuard;

bool IsSilentDevice(int32_t device) { return device == TTS_DEVICE_NONE || device == TTS_DEVICE_PULL; }

void CopyOut(const char* text, char* out, uint32_t outSize) {
    if (out == nullptr || outSize == 0) return;
    std::snprintf(out, outSize, "%s", text != nullptr ? text : "");
}

int IsSilent(TtsHandle handle) {
    std::shared_ptr<EngineInstance> instance = AcquireInstance(handle);
    return instance && IsSilentDevice(instance->device) ? 1 : 0;
}

// Takes a reference to the wave device while no worker speaks. The spoken transcription then
// claims the buffers; a worker that starts in between makes that claim fail as busy.
int OpenDeviceWhileIdle(EngineInstance& instance) {
    CriticalSectionGuard lock(instance.queueLock);
    if (instance.speaking.load() != kSpeakingNone) return TTS_MANAGER_ENGINE_BUSY;
    if (OpenWaveDevice(instance) != TTS_OK) return TTS_MANAGER_DEVICE_BUSY;
    return TTS_MANAGER_SPOKEN;
}

int Speak(TtsHandle handle, const char* text, char* out, uint32_t outSize) {
    CopyOut("", out, outSize);
    std::shared_ptr<EngineInstance> instance = AcquireInstance(handle);
    if (!instance || text == nullptr) return TTS_MANAGER_FAILED;
    char* transcription = nullptr;
    if (IsSilentDevice(instance->device)) {
        if (TranscribeSilently(text, &transcription) != TTS_OK) return TTS_MANAGER_FAILED;
    } else {
        const int opened = OpenDeviceWhileIdle(*instance);
        if (opened != TTS_MANAGER_SPOKEN) return opened;
        const TtsStatus status = SpeakAndTranscribe(text, &transcription, *instance);
        if (status == TTS_ERR_DEVICE_BUSY) return TTS_MANAGER_ENGINE_BUSY;
        if (status != TTS_OK) return TTS_MANAGER_FAILED;
    }
    CopyOut(transcription, out, outSize);
    std::free(transcription);
    return TTS_MANAGER_SPOKEN;
}

int32_t FindWord(const char* word) { return word != nullptr ? FindUserWord(word) : -1; }

int AddWord(const char* word, const char* pronunciation) {
    if (word == nullptr || pronunciation == nullptr) return TTS_LEXICON_NO_MEMORY;
    switch (AddUserWord(word, pronunciation)) {
        case UserWordResult::Added: return TTS_LEXICON_ADDED;
        case UserWordResult::Full: return TTS_LEXICON_FULL;
        case UserWordResult::NoMemory: break;
    }
    return TTS_LEXICON_NO_MEMORY;
}

void DeleteWord(const char* word) {
    if (word != nullptr) DeleteUserWord(word);
}

int32_t WordCount() { return UserLexiconCount(); }

int Entry(int32_t i, char* word, char* pronunciation) {
    return word != nullptr && pronunciation != nullptr && CopyUserLexiconEntry(i, word, pronunciation) ? 1 : 0;
}

void Hold(int hold) {
    if (hold != 0) AcquireUserLexicon();
    else ReleaseUserLexicon();
}

std::string CurrentPath() {
    CriticalSectionGuard guard(UserLexiconLock());
    return UserLexiconPath;
}

void Reload() { ReloadUserLexicon(CurrentPath().c_str()); }

int IsModified() { return UserLexiconModified.load() != 0 ? 1 : 0; }

void Path(char* out, uint32_t size) { CopyOut(CurrentPath().c_str(), out, size); }

int PathIsDefault() {
    CriticalSectionGuard guard(UserLexiconLock());
    return UserLexiconPathIsDefault != 0 ? 1 : 0;
}

int SetPath(const char* path) {
    if (path == nullptr || path[0] == '\0' || std::strlen(path) >= kEnginePathBytes) return 0;
    CriticalSectionGuard guard(UserLexiconLock());
    std::memcpy(UserLexiconPath, path, std::strlen(path) + 1);
    return 1;
}

int Save() { return WriteUserLexiconFile(CurrentPath().c_str()); }

int RememberPath() {
    const std::string path = CurrentPath();
    if (!platform::SettingsStore::User().WriteString(kUserDictionaryKey, kUserDictionaryValue, path)) return 0;
    CriticalSectionGuard guard(UserLexiconLock());
    UserLexiconPathIsDefault = 0;
    return 1;
}

constexpr TtsManagerServices kServices = {
    IsSilent, Speak, FindWord, AddWord, DeleteWord, WordCount, Entry, Hold, Reload, IsModified,
    Path, PathIsDefault, SetPath, Save, RememberPath,
};

}  // namespace

const TtsManagerServices& ManagerServices() { return kServices; }
