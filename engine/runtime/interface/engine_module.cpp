// Process-wide state of the engine module and the engine directory.
#include "engine/runtime/interface/engine_module.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/paths.h"

char UserLexiconPath[kEnginePathBytes] = {};
uint8_t UserLexiconPathIsDefault = 1;
char HelpFilePath[kEnginePathBytes] = {};

namespace {

// A function-local static is ready at its first call, even during another file's static
// initialisation.
std::atomic<void*>& ModuleHandle() {
    static std::atomic<void*> handle{nullptr};
    return handle;
}

}  // namespace

void* EngineModuleHandle() { return ModuleHandle().load(); }

void SetEngineModuleHandle(void* module) { ModuleHandle().store(module); }

namespace {

// Not destroyed among the static objects, like the dictionary it guards.
platform::CriticalSection*& UserLexiconLockSlot() {
    // The slot is returned by reference so that DestroyUserLexiconLock can clear it; the
    // initialiser runs once, so UserLexiconLock must not be called after that.
    static platform::CriticalSection* lock = new platform::CriticalSection;
    return lock;
}

}  // namespace

platform::CriticalSection& UserLexiconLock() { return *UserLexiconLockSlot(); }

void DestroyUserLexiconLock() {
    delete UserLexiconLockSlot();
    UserLexiconLockSlot() = nullptr;
}

void GetEngineDirectory(char* destination) {
    const std::string directory = platform::EngineDirectory();
    // The NUL needs a byte too, so at most 255 characters fit.
    if (directory.size() >= kEnginePathBytes) {
        destination[0] = '\0';
        return;
    }
    std::memcpy(destination, directory.c_str(), directory.size() + 1);
}

bool MakeEnginePath(const char* name, char* destination) {
    char directory[kEnginePathBytes];
    GetEngineDirectory(directory);
    const int written = std::snprintf(destination, kEnginePathBytes, "%s%s", directory, name);
    // With an empty directory the bare name would pass as a relative path. snprintf returns the
    // length it wanted, so 256 or more means the path was cut.
    if (directory[0] == '\0' || written < 0 || size_t(written) >= kEnginePathBytes) {
        destination[0] = '\0';
        return false;
    }
    return true;
}

void SelectUserLexicon(const platform::SettingsStore& store, UserLexiconLoader load) {
    UserLexiconPathIsDefault = 1;
    std::string configured;
    // A value too long for the path buffer is not cut short: that would name another file.
    if (store.ReadString(kUserDictionaryKey, kUserDictionaryValue, configured) &&
        configured.size() < kEnginePathBytes) {
        std::memcpy(UserLexiconPath, configured.c_str(), configured.size() + 1);
        // The flag drops to 0 only after a successful load; otherwise the step below overwrites
        // UserLexiconPath with the default.
        if (load(UserLexiconPath) != 0) UserLexiconPathIsDefault = 0;
    }
    // When the default path does not fit, UserLexiconPath ends up empty and nothing is loaded.
    if (UserLexiconPathIsDefault != 0 && MakeEnginePath(kDefaultUserDictionaryFile, UserLexiconPath)) {
        load(UserLexiconPath);
    }
}
