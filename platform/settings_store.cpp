// Parsing and atomic rewriting of the settings file.
#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/paths.h"
#include "platform/replace_file.h"

namespace platform {
namespace {

// A settings file larger than this is not ours.
constexpr size_t kMaxFileBytes = 1u << 20;

struct Entry {
    std::string key;
    std::string name;
    std::string value;
};

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        uint8_t x = static_cast<uint8_t>(a[i]);
        uint8_t y = static_cast<uint8_t>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<uint8_t>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<uint8_t>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

bool HasLineBreak(std::string_view text)
{
    return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

bool ValidKey(std::string_view key)
{
    return !key.empty() && !HasLineBreak(key) && key.find(']') == std::string_view::npos &&
           key.find('\0') == std::string_view::npos;
}

bool ValidName(std::string_view name)
{
    return !name.empty() && !HasLineBreak(name) && name.find('=') == std::string_view::npos &&
           name.front() != '[' && name.find('\0') == std::string_view::npos;
}

std::string Escape(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

bool Unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

// Reads the whole file; false when it is missing, unreadable or too large.
bool ReadFile(const std::string& path, std::string& contents)
{
    const int fd = OpenRegularFileForReading(path);
    if (fd < 0)
        return false;
    contents.clear();
    char block[4096];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (got == 0)
            break;
        contents.append(block, static_cast<size_t>(got));
        if (contents.size() > kMaxFileBytes) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsComment(std::string_view line) { return line.front() == ';' || line.front() == '#'; }

// Parses the file into entries. A leading UTF-8 byte-order mark, comment lines (";" or "#") and
// blank lines are passed over; a line that is not in our format is skipped alone, and the values
// under a malformed key line are skipped with it.
void Parse(const std::string& contents, std::vector<Entry>& entries)
{
    entries.clear();
    std::string key;
    size_t start = contents.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0 ? kUtf8Bom.size() : 0;
    while (start < contents.size()) {
        size_t end = contents.find('\n', start);
        if (end == std::string::npos)
            end = contents.size();
        std::string_view line(contents.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || IsComment(line))
            continue;
        if (line.front() == '[') {
            const std::string_view name = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string_view{};
            if (line.back() == ']' && ValidKey(name))
                key.assign(name);
            else
                key.clear();
            continue;
        }
        const size_t equals = line.find('=');
        if (key.empty() || equals == std::string_view::npos || equals == 0)
            continue;
        Entry entry{key, std::string(line.substr(0, equals)), {}};
        if (!ValidName(entry.name) || !Unescape(line.substr(equals + 1), entry.value) ||
            entry.value.find('\0') != std::string::npos)
            continue;
        entries.push_back(std::move(entry));
    }
}

std::string Format(const std::vector<Entry>& entries)
{
    std::string out;
    std::vector<bool> written(entries.size(), false);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (written[i])
            continue;
        out += '[' + entries[i].key + "]\n";
        for (size_t j = i; j < entries.size(); ++j) {
            if (!written[j] && EqualNoCase(entries[j].key, entries[i].key)) {
                out += entries[j].name + '=' + Escape(entries[j].value) + '\n';
                written[j] = true;
            }
        }
    }
    return out;
}

// Writes the contents beside the file under a unique name, flushes it and renames it over the
// file, so that a reader sees either the old file or the new one.
bool ReplaceFile(const std::string& path, const std::string& contents)
{
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash)))
        return false;
    return ReplaceFileContents(path, contents, 0600) == 0;
}

}  // namespace

SettingsStore& SettingsStore::User()
{
    static SettingsStore store(UserConfigDirectory() + "settings.ini");
    return store;
}

bool SettingsStore::ReadString(std::string_view keyPath, std::string_view valueName, std::string& value) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::string contents;
    std::vector<Entry> entries;
    if (!ReadFile(filePath_, contents))
        return false;
    Parse(contents, entries);
    for (const Entry& entry : entries) {
        if (EqualNoCase(entry.key, keyPath) && EqualNoCase(entry.name, valueName)) {
            value = entry.value;
            return true;
        }
    }
    return false;
}

bool SettingsStore::WriteString(std::string_view keyPath, std::string_view valueName, std::string_view value)
{
    if (!ValidKey(keyPath) || !ValidName(valueName) || value.find('\0') != std::string_view::npos)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    std::string contents;
    std::vector<Entry> entries;
    // A missing or unreadable file is replaced by one that holds the new value alone; the good
    // lines of a file in part malformed are kept.
    if (ReadFile(filePath_, contents))
        Parse(contents, entries);
    bool found = false;
    for (Entry& entry : entries) {
        if (EqualNoCase(entry.key, keyPath) && EqualNoCase(entry.name, valueName)) {
            entry.value.assign(value);
            found = true;
        }
    }
    if (!found)
        entries.push_back(Entry{std::string(keyPath), std::string(valueName), std::string(value)});
    return ReplaceFile(filePath_, Format(entries));
}

}  // namespace platform
