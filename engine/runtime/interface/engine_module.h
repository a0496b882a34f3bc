// Process-wide state of the engine module: the module handle kept on attach, the user dictionary's
// lock and path, the help file path and the engine directory.
#pragma once

#include <cstdint>

#include "platform/critical_section.h"
#include "platform/settings_store.h"

inline constexpr uint32_t kEnginePathBytes = 256;

// The module handle given to EngineDllMain on attach, or null.
void* EngineModuleHandle();
void SetEngineModuleHandle(void* module);

// Guards the user dictionary and the two user dictionary values below. It exists from its first
// use to the end of the process.
platform::CriticalSection& UserLexiconLock();
// Deletes it, once no instance remains at the end of the process or the library's unloading.
void DestroyUserLexiconLock();

// The user dictionary file in use, and 1 while it is the built-in default path.
extern char UserLexiconPath[kEnginePathBytes];
extern uint8_t UserLexiconPathIsDefault;
// The user's setting that names the user dictionary file.
inline constexpr const char* kUserDictionaryKey = "Software\\Marvessa\\TextToSpeech\\Dictionary";
inline constexpr const char* kUserDictionaryValue = "ENGLISH";
inline constexpr const char* kDefaultUserDictionaryFile = "english.dic";

// Loads a dictionary file; 0 when it cannot be opened.
using UserLexiconLoader = uint32_t (*)(const char* path);

// Chooses and loads the user dictionary: the file named by the setting in store when it loads,
// else the default file in the engine directory (a failure leaves the dictionary empty). Sets
// UserLexiconPath and UserLexiconPathIsDefault. The caller holds UserLexiconLock.
void SelectUserLexicon(const platform::SettingsStore& store, UserLexiconLoader load);

// The engine directory followed by "mrvs_en.hlp".
extern char HelpFilePath[kEnginePathBytes];

// Writes the engine directory, ending in "/", into destination (kEnginePathBytes bytes); a
// directory too long for it gives an empty string.
void GetEngineDirectory(char* destination);

// Writes the engine directory followed by name into destination (kEnginePathBytes bytes). False,
// with an empty destination, when the path does not fit.
bool MakeEnginePath(const char* name, char* destination);
