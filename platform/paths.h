// Where the engine finds and keeps its files: the engine directory (the directory of the loaded
// engine library), the per-user data and configuration directories, and opening files that come
// from settings or from the user, which are only ever opened as regular files.
#pragma once

#include <string>

namespace platform {

// The directory of the loaded module whose file is the engine library ("libsv_eng32.so"),
// ending in "/". When the code runs from another module (a program that links the engine
// statically), the per-user data directory stands in for it.
std::string EngineDirectory();

// The directory of the module (library or program) that holds the given code or data address,
// ending in "/"; empty when no module holds it.
std::string ModuleDirectory(const void* address);
// The file name of that module, without its directory; empty when none holds it.
std::string ModuleFileName(const void* address);

// $XDG_DATA_HOME (default ~/.local/share) followed by our folder, ending in "/". Not created.
std::string UserDataDirectory();
// $XDG_CONFIG_HOME (default ~/.config) followed by our folder, ending in "/". Not created.
std::string UserConfigDirectory();

// Creates the directory and any missing parents (mode 0700 for new ones). True when it exists.
bool MakeDirectories(const std::string& path);

// Opens an existing regular file for reading: a POSIX descriptor, or -1 (also for a directory,
// a device or a pipe).
int OpenRegularFileForReading(const std::string& path);
// Creates or truncates a regular file for writing (mode 0644 for a new one): a descriptor, or -1
// when the path names something other than a regular file or cannot be created.
int CreateRegularFileForWriting(const std::string& path);
// Opens a regular file for appending, creating it when missing: a descriptor or -1.
int OpenRegularFileForAppending(const std::string& path);

}  // namespace platform
