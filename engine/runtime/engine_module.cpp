// Process-wide state of the engine module and the engine directory.
#include "engine/runtime/engine_module.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/paths.h"

// Keeps process-wide paths, a module handle and a lexicon lock, and builds file paths by putting
// the engine directory in front of a name. Path results go into caller buffers that must hold
// kEnginePathBytes, and a path that does not fit becomes an empty string, never a cut one.
char UserLexiconPath[kEnginePathBytes] = {};
uint8_t UserLexiconPathIsDefault = 1;
char HelpFilePath[kEnginePathBytes] = {};

namespace {

std::atomic<void*>& ModuleHandle() {
    // Built on first use, so other static initialisers can already call the accessors.
    static std::atomic<void*> handle{nullptr};
    return handle;
}

}  // namespace

void* EngineModuleHandle() { return ModuleHandle().load(); }

void SetEngineModuleHandle(void* module) { ModuleHandle().store(module); }

platform::CriticalSection& UserLexiconLock() {
    static platform::CriticalSection lock;
    return lock;
}

void GetEngineDirectory(char* destination) {
    const std::string directory = platform::EngineDirectory();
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
    // An empty directory fails too, or the bare name would pass as a relative path. No separator
    // is inserted between the two parts.
    if (directory[0] == '\0' || written < 0 || size_t(written) >= kEnginePathBytes) {
        destination[0] = '\0';
        return false;
    }
    return true;
}
