// Running another program for the measuring tools: a fixed argument vector (never a shell), its
// standard output captured, and the CPU time it used.
#pragma once

#include <string>
#include <vector>

struct ChildResult {
    bool started = false;
    int exitCode = -1;
    std::string output;      // standard output
    double cpuSeconds = 0;   // user + system time of the child
};

ChildResult RunChild(const std::vector<std::string>& argv);
bool ProgramExists(const std::string& name);
