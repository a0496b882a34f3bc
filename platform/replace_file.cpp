// Atomic replacement of a file's contents through a synced temporary file and a rename.
#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

// Each step yields zero or an errno value; the first failure is kept, the steps after it are
// skipped apart from closing, and the temporary file is then removed. Writing loops because one
// write may take only part of the data.
int WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t put = ::write(fd, data.data() + done, data.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<size_t>(put);
    }
    return 0;
}

}  // namespace

int ReplaceFileContents(const std::string& path, const std::string& contents, mode_t mode)
{
    // Same directory as the target, because a rename cannot cross file systems.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (error == 0)
        error = WriteAll(fd, contents);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // Closing runs even after a failure, to release the descriptor.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.c_str());
    return error;
}

}  // namespace platform
