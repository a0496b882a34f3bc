// Replacing a file's contents so that a reader sees either the old file or the new one: the new
// contents go to a temporary file beside it, which is written in full, synced and renamed over it.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// 0 on success; otherwise the errno value of the step that failed, and the old file (or its
// absence) is left as it was and no temporary file remains. mode: the new file's permissions.
int ReplaceFileContents(const std::string& path, const std::string& contents, mode_t mode);

}  // namespace platform
