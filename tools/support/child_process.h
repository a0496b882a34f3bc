// Running another program for the measuring tools: a fixed argument vector (never a shell), its
// standard output captured, the CPU time and peak resident memory it used, and how long after its
// start its first output came.
#pragma once

#include <string>
#include <vector>

struct ChildResult {
    bool started = false;
    int exitCode = -1;
    std::string output;      // standard output
    double cpuSeconds = 0;   // user + system time of the child
    long peakKilobytes = 0;  // the child's peak resident memory
    double firstOutputSeconds = -1;  // wall time from the start to the first output byte
};

ChildResult RunChild(const std::vector<std::string>& argv);
bool ProgramExists(const std::string& name);
