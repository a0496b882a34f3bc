// The per-user settings store that stands in for the registry: string values named by a key
// path and a value name (key "Software\Marvessa\TextToSpeech\Dictionary", value "ENGLISH"),
// kept in one text file under the user's configuration directory. Key paths and value names
// compare without regard to ASCII case. Writes replace the file atomically (a temporary file,
// then a rename); a file that cannot be read counts as holding no values.
//
// File format, one entry per line:
//   [key path]
//   value name=value
// Values escape "\" as "\\", a line feed as "\n" and a carriage return as "\r". A UTF-8 byte-order
// mark, blank lines and comment lines (starting with ";" or "#") are passed over; a malformed line
// is skipped alone (a malformed key line with the values under it), the good lines are read.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace platform {

class SettingsStore {
public:
    // A store kept in the given file.
    explicit SettingsStore(std::string filePath) : filePath_(std::move(filePath)) {}

    // The current user's store: UserConfigDirectory() + "settings.ini", as the environment
    // gave it at the first call.
    static SettingsStore& User();

    // True and the value when the key holds it; false when missing or the file is unusable.
    bool ReadString(std::string_view keyPath, std::string_view valueName, std::string& value) const;

    // Creates the key when needed and sets the value. False when the names cannot be stored
    // (empty, a line break, "]" in a key path, "=" in a value name, a value holding NUL) or the
    // file could not be written; the old file is then unchanged.
    bool WriteString(std::string_view keyPath, std::string_view valueName, std::string_view value);

    const std::string& FilePath() const { return filePath_; }

private:
    std::string filePath_;
    mutable std::mutex mutex_;
};

}  // namespace platform
