// A private scratch directory per test, removed afterwards, and small file helpers.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform_test {

// Ties a fresh directory under /tmp to the lifetime of an object, while the two helpers move whole
// files in binary mode so that NUL bytes and line ends arrive unaltered. Path() ends in a slash,
// so tests append file names directly.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        std::string pattern = "/tmp/sv_platform_test.XXXXXX";
        // mkdtemp fills in the pattern in place. On failure path_ stays empty and the destructor
        // removes nothing.
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern + "/";
    }
    ~ScratchDirectory()
    {
        if (!path_.empty())
            std::system(("rm -rf '" + path_ + "'").c_str());
    }
    const std::string& Path() const { return path_; }

    std::vector<std::string> Names() const
    {
        // Names come in readdir's order, which is not sorted.
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(path_.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            ::closedir(dir);
        }
        return names;
    }

private:
    std::string path_;
};

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

}  // namespace platform_test
