// Speed benchmark, run by hand. In process: audio seconds produced per CPU second by tts_SaveFile
// (raw, 11025 Hz 16-bit and 8000 Hz mu-law) on one thread and with four instances at once, the
// time from tts_Speak to the first filled tts_GetData buffer, and resident memory in all and per
// open instance. Then it runs sv_process_bench, which times whole processes (process_bench.cpp).
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_text.h"
#include "engine/runtime/tts.h"
#include "tools/support/child_process.h"
#include "tools/support/wav_info.h"

namespace {

struct Format {
    const char* name;
    uint32_t openFormat;
    double bytesPerSecond;
};

constexpr Format kFormats[] = {
    {"11025 Hz 16-bit", TTS_OPEN_FORMAT(TTS_RATE_11025, TTS_FORMAT_LINEAR16), 22050.0},
    {"8000 Hz mu-law", TTS_OPEN_FORMAT(TTS_RATE_8000, TTS_FORMAT_MULAW), 8000.0},
};

double CpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Saves the text as raw samples to an in-memory file; returns the audio seconds.
double SaveRaw(TtsHandle handle, const std::string& text, double bytesPerSecond) {
    int fd = memfd_create("bench", 0);
    if (fd < 0) return 0;
    TtsStatus status = tts_SaveFile(handle, fd, text.c_str(), TTS_FILE_RAW);
    off_t bytes = lseek(fd, 0, SEEK_END);
    close(fd);
    if (status != TTS_OK) std::printf("  tts_SaveFile returned %d\n", status);
    return bytes > 0 ? double(bytes) / bytesPerSecond : 0.0;
}

// One thread, each format: the median CPU time of five runs (a shared machine varies).
void SingleThreaded(const std::string& text) {
    for (const Format& f : kFormats) {
        TtsHandle h = 0;
        if (tts_Open(TTS_DEVICE_NONE, f.openFormat, &h) != TTS_OK) return;
        std::vector<double> cpu;
        double audio = 0;
        for (int run = 0; run < 5; ++run) {
            const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            audio = SaveRaw(h, text, f.bytesPerSecond);
            cpu.push_back(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start);
        }
        tts_Close(h);
        std::sort(cpu.begin(), cpu.end());
        const double median = cpu[cpu.size() / 2];
        std::printf("one thread, %-16s %8.1f audio s in %6.3f CPU s (median of five): %8.0f audio s per CPU s\n",
                    f.name, audio, median, median > 0 ? audio / median : 0);
    }
}

void FourInstances(const std::string& text) {
    const Format& f = kFormats[0];
    std::vector<double> audio(4);
    double start = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            TtsHandle h = 0;
            if (tts_Open(TTS_DEVICE_NONE, f.openFormat, &h) != TTS_OK) return;
            audio[i] = SaveRaw(h, text, f.bytesPerSecond);
            tts_Close(h);
        });
    }
    for (auto& t : threads) t.join();
    double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start;
    double total = audio[0] + audio[1] + audio[2] + audio[3];
    std::printf("four instances, %-12s %8.1f audio s in %6.3f CPU s: %8.0f audio s per CPU s\n", f.name, total, cpu,
                cpu > 0 ? total / cpu : 0);
}

void FirstAudio() {
    TtsHandle h = 0;
    if (tts_Open(TTS_DEVICE_PULL, kFormats[0].openFormat, &h) != TTS_OK) {
        std::printf("caller pull: cannot open\n");
        return;
    }
    std::vector<uint8_t> buffer(2206);
    auto start = std::chrono::steady_clock::now();
    tts_Speak(h, "The bus to the city leaves from the corner every ten minutes.");
    uint32_t got = 0;
    TtsStatus status = tts_GetData(h, buffer.data(), static_cast<uint32_t>(buffer.size()), &got, nullptr);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("first caller-pull buffer (%u bytes, status %d) after %.2f ms\n", got, status, ms);
    tts_Stop(h);
    tts_Close(h);
}

void Memory() {
    long before = ResidentKilobytes();
    std::vector<TtsHandle> handles;
    for (int i = 0; i < 4; ++i) {
        TtsHandle h = 0;
        if (tts_Open(TTS_DEVICE_NONE, kFormats[0].openFormat, &h) == TTS_OK) handles.push_back(h);
    }
    long after = ResidentKilobytes();
    for (TtsHandle h : handles) tts_Close(h);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory %ld kB; %ld kB per open instance\n", usage.ru_maxrss,
                handles.empty() ? 0 : (after - before) / long(handles.size()));
}

// The whole-process measures run in a program of their own: a child's peak resident memory
// counts the memory of the process it was started from, and this one holds the engine.
void WholeProcess() {
    ChildResult r = RunChild({SV_PROCESS_BENCH_PATH});
    if (!r.started || r.exitCode != 0) std::printf("sv_process_bench failed\n");
    std::fputs(r.output.c_str(), stdout);
}

}  // namespace

int main() {
    EngineDllMain(nullptr, TTS_PROCESS_ATTACH, nullptr);
    int words = 0;
    std::string text = BenchmarkText(7, &words);
    std::printf("text: %d words, %zu bytes\n", words, text.size());
    SingleThreaded(text);
    FourInstances(text);
    FirstAudio();
    Memory();

    EngineDllMain(nullptr, TTS_PROCESS_DETACH, nullptr);
    std::fflush(stdout);
    WholeProcess();
}
