// Runs a program with posix_spawnp, reads its standard output through a pipe and collects its
// resource usage with wait4.
#include "tools/support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

// Measures one child at a time from spawn to exit. RunChild wires the child's standard output to a
// pipe, reads it until end of file and only then waits, so a child that writes more than the pipe
// holds cannot block for ever against a waiting parent. ProgramExists stands apart and starts
// nothing.
extern char** environ;

ChildResult RunChild(const std::vector<std::string>& argv) {
    ChildResult result;
    int fds[2];
    // Close-on-exec, so that a child spawned meanwhile by another thread does not keep the pipe open.
    if (argv.empty() || pipe2(fds, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves the new descriptor without close-on-exec, so standard output survives the exec
    // although both pipe ends are marked.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end before reading; while it is open, read never reports
    // end of file.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return result;
    }
    result.started = true;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
        if (result.firstOutputSeconds < 0)
            result.firstOutputSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.output.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) == pid) {
        // A child ended by a signal keeps -1, with started true to tell it from a failed spawn.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                            usage.ru_stime.tv_usec / 1e6;
        result.peakKilobytes = usage.ru_maxrss;
    }
    return result;
}

bool ProgramExists(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        // With "/bin:/usr/bin" start goes 0, 5, 14, and 14 passes the size of 13, which ends the
        // loop.
        start = end + 1;
    }
    return false;
}
