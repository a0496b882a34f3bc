// sv_process_bench, run by hand (sv_speed_bench runs it too): whole processes as a user starts
// them. This engine (sv_speak_file), espeak-ng and flite, when installed, each speak the same text
// of about 5000 words into a WAV file, start-up included: audio seconds per CPU second (user +
// system, median of five), peak resident memory and the engine's ratio to each peer. Then the
// time from the start of a process to its first audio.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_text.h"
#include "tools/support/child_process.h"
#include "tools/support/wav_info.h"

namespace {

// One run of a whole process, as a user starts it from outside.
struct ProcessRun {
    double audioSeconds = 0;
    double cpuSeconds = 0;
    long peakKilobytes = 0;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the command five times; the median CPU time, the largest peak resident memory and the audio
// of the WAV file it wrote.
bool RunWholeProcess(const std::vector<std::string>& argv, const std::string& wav, ProcessRun& run) {
    std::vector<double> cpu;
    for (int i = 0; i < 5; ++i) {
        std::remove(wav.c_str());
        ChildResult r = RunChild(argv);
        if (!r.started || r.exitCode != 0) return false;
        cpu.push_back(r.cpuSeconds);
        run.peakKilobytes = std::max(run.peakKilobytes, r.peakKilobytes);
        run.audioSeconds = ReadWavInfo(wav).Seconds();
    }
    run.cpuSeconds = Median(cpu);
    return run.audioSeconds > 0;
}

// The whole-process measure: this engine, espeak-ng and flite each speak the same text into a WAV
// file at their own rate (the engine at 11025 Hz, espeak-ng at 22050 Hz, flite kal16 at 16000 Hz),
// start-up included; the median of five runs of user + system CPU time.
void WholeProcess() {
    int words = 0;
    const std::string text = BenchmarkText(5, &words);
    const std::string textPath = "/tmp/sv-bench-whole.txt";
    const std::string wav = "/tmp/sv-bench-whole.wav";
    std::ofstream(textPath) << text;
    struct Engine {
        const char* name;
        const char* program;
        std::vector<std::string> argv;
    };
    const Engine engines[] = {
        {"this engine", SV_SPEAK_FILE_PATH, {SV_SPEAK_FILE_PATH, textPath, wav}},
        {"espeak-ng en-us", "espeak-ng", {"espeak-ng", "-v", "en-us", "-w", wav, "-f", textPath}},
        {"flite kal16", "flite", {"flite", "-voice", "kal16", "-f", textPath, "-o", wav}},
    };
    std::printf("whole process, %d words to a WAV file, median of five:\n", words);
    double ours = 0;
    for (const Engine& e : engines) {
        if (e.program[0] != '/' && !ProgramExists(e.program)) {
            std::printf("  %-16s not installed\n", e.name);
            continue;
        }
        ProcessRun run;
        if (!RunWholeProcess(e.argv, wav, run)) {
            std::printf("  %-16s failed\n", e.name);
            continue;
        }
        const double rate = run.cpuSeconds > 0 ? run.audioSeconds / run.cpuSeconds : 0;
        if (ours == 0) ours = rate;
        std::printf("  %-16s %7.1f audio s in %6.3f CPU s: %6.0f audio s per CPU s, peak resident %5.1f MB", e.name,
                    run.audioSeconds, run.cpuSeconds, rate, run.peakKilobytes / 1024.0);
        if (rate > 0 && &e != &engines[0]) std::printf("; engine/peer %.2f", ours / rate);
        std::printf("\n");
    }
    std::remove(wav.c_str());
}

// From the start of a process to its first audio: the engine streams a sentence to standard
// output through the caller-pull output; the median of five. A process that only prints a line
// (echo) is timed the same way, as the floor that starting any process costs on this machine.
void FirstAudioFromProcessStart() {
    const std::string textPath = "/tmp/sv-bench-first.txt";
    std::ofstream(textPath) << "The bus to the city leaves from the corner every ten minutes.";
    const auto medianFirstOutput = [](const std::vector<std::string>& argv) {
        std::vector<double> ms;
        for (int i = 0; i < 5; ++i) {
            ChildResult r = RunChild(argv);
            if (r.exitCode != 0 || r.firstOutputSeconds < 0) return -1.0;
            ms.push_back(r.firstOutputSeconds * 1000);
        }
        return Median(ms);
    };
    const double engine = medianFirstOutput({SV_SPEAK_FILE_PATH, textPath, "-"});
    const double floor = medianFirstOutput({"echo", "-"});
    if (engine < 0) {
        std::printf("process start to first audio: the run failed\n");
        return;
    }
    std::printf("process start to first audio (caller pull to standard output): %.2f ms; starting echo: %.2f ms\n",
                engine, floor);
}

}  // namespace

int main() {
    WholeProcess();
    FirstAudioFromProcessStart();
    return 0;
}
