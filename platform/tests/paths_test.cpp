// Engine and per-user directories, and files that must be regular files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "platform/paths.h"
#include "platform/tests/test_files.h"

namespace {

using platform_test::ReadText;
using platform_test::ScratchDirectory;
using platform_test::WriteText;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    // A null value removes the variable for the lifetime of the object, which lets a test reach
    // the defaults.
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        // The text is copied because changing the variable may invalidate the pointer from getenv.
        // hadOld_ tells a variable that was unset from one set to an empty string.
        if (const char* old = std::getenv(name))
            old_ = old, hadOld_ = true;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (hadOld_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // A pointer, not a copy: the name must outlive the object, as the literals passed here do.
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

TEST(Paths, UserDirectoriesFollowXdgVariablesWithHomeDefaults)
{
    {
        // One value lacks the final slash and the other has it; both results must hold exactly one
        // before the folder name.
        ScopedEnvironment data("XDG_DATA_HOME", "/srv/data");
        ScopedEnvironment config("XDG_CONFIG_HOME", "/srv/config/");
        EXPECT_EQ(platform::UserDataDirectory(), "/srv/data/sv_eng32/");
        EXPECT_EQ(platform::UserConfigDirectory(), "/srv/config/sv_eng32/");
    }
    ScopedEnvironment home("HOME", "/home/someone");
    // A relative path must be treated like a missing variable, so both results fall back to HOME.
    ScopedEnvironment data("XDG_DATA_HOME", "relative/ignored");
    ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(platform::UserDataDirectory(), "/home/someone/.local/share/sv_eng32/");
    EXPECT_EQ(platform::UserConfigDirectory(), "/home/someone/.config/sv_eng32/");
}

TEST(Paths, EngineDirectoryOutsideTheEngineLibraryIsTheDataDirectory)
{
    // This program links the layer statically, so no engine library holds it.
    ScopedEnvironment data("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ(platform::EngineDirectory(), "/srv/data/sv_eng32/");

    // The module of a C library function: an absolute directory ending in "/".
    const std::string libc = platform::ModuleDirectory(reinterpret_cast<const void*>(&::getpid));
    // Stops the test here on an empty string, for which front() and back() are undefined.
    ASSERT_FALSE(libc.empty());
    EXPECT_EQ(libc.front(), '/');
    EXPECT_EQ(libc.back(), '/');
    EXPECT_NE(platform::ModuleFileName(reinterpret_cast<const void*>(&::getpid)).find("libc"), std::string::npos);
}

TEST(Paths, OnlyRegularFilesAreOpened)
{
    ScratchDirectory scratch;
    const std::string file = scratch.Path() + "words.dic";
    WriteText(file, "old contents");

    int fd = platform::OpenRegularFileForReading(file);
    EXPECT_GE(fd, 0);
    ::close(fd);
    // Three different refusals: a directory, a character device and a name that does not exist.
    EXPECT_EQ(platform::OpenRegularFileForReading(scratch.Path()), -1);
    EXPECT_EQ(platform::OpenRegularFileForReading("/dev/null"), -1);
    EXPECT_EQ(platform::OpenRegularFileForReading(scratch.Path() + "missing"), -1);

    // Opening must truncate: the file held 12 bytes, and without truncation writing 3 would leave
    // "new contents".
    fd = platform::CreateRegularFileForWriting(file);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "new", 3), 3);
    ::close(fd);
    EXPECT_EQ(ReadText(file), "new");
    EXPECT_EQ(platform::CreateRegularFileForWriting(scratch.Path()), -1);
    EXPECT_EQ(platform::CreateRegularFileForWriting("/dev/null"), -1);

    // Writing must start at the end of "new". A truncating open would leave "er", and one starting
    // at offset 0 would leave "erw".
    fd = platform::OpenRegularFileForAppending(file);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "er", 2), 2);
    ::close(fd);
    EXPECT_EQ(ReadText(file), "newer");
}

}  // namespace
