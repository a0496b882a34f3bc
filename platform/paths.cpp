// Module directories through dladdr, the XDG base directories, and file opening that refuses
// anything but regular files (checked on the open descriptor, so a swapped path cannot slip by).
#include "platform/paths.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

constexpr std::string_view kEngineLibraryName = "libsv_eng32.so";
constexpr const char* kOurFolder = "sv_eng32/";

std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string HomeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    const passwd* entry = ::getpwuid(::getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    return "/tmp";
}

// An XDG base directory: the variable when it holds an absolute path, else the default under
// the home directory.
std::string BaseDirectory(const char* variable, const char* homeRelativeDefault)
{
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        return WithSlash(value);
    return WithSlash(HomeDirectory()) + homeRelativeDefault;
}

std::string ModulePath(const void* address)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0')
        return {};
    std::string path = info.dli_fname;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        path = resolved;
        std::free(resolved);
    }
    return path;
}

// An address inside this module (which is linked into the engine library).
void Anchor() {}

// Opens the path, then checks on the descriptor that it is a regular file. O_NONBLOCK keeps a
// FIFO from blocking the open; it is cleared again for a regular file.
int OpenChecked(const std::string& path, int flags, mode_t mode)
{
    if (path.empty())
        return -1;
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int current = ::fcntl(fd, F_GETFL);
    if (current >= 0)
        ::fcntl(fd, F_SETFL, current & ~O_NONBLOCK);
    return fd;
}

}  // namespace

std::string ModuleDirectory(const void* address)
{
    std::string path = ModulePath(address);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return path.empty() ? std::string() : std::string("./");
    return path.substr(0, slash + 1);
}

std::string ModuleFileName(const void* address)
{
    const std::string path = ModulePath(address);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string EngineDirectory()
{
    const void* self = reinterpret_cast<const void*>(&Anchor);
    const std::string name = ModuleFileName(self);
    if (name.compare(0, kEngineLibraryName.size(), kEngineLibraryName) == 0)
        return ModuleDirectory(self);
    return UserDataDirectory();
}

std::string UserDataDirectory() { return BaseDirectory("XDG_DATA_HOME", ".local/share/") + kOurFolder; }

std::string UserConfigDirectory() { return BaseDirectory("XDG_CONFIG_HOME", ".config/") + kOurFolder; }

bool MakeDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    std::string partial;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        partial = path.substr(0, slash);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        start = slash + 1;
    }
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

int OpenRegularFileForReading(const std::string& path) { return OpenChecked(path, O_RDONLY, 0); }

int CreateRegularFileForWriting(const std::string& path)
{
    // Truncate only after the check, so that opening a device or FIFO by mistake changes nothing.
    const int fd = OpenChecked(path, O_WRONLY | O_CREAT, 0644);
    if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int OpenRegularFileForAppending(const std::string& path)
{
    return OpenChecked(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
}

}  // namespace platform
