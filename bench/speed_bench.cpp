// Speed benchmark, run by hand. In process: audio seconds produced per CPU second by tts_SaveFile
// (raw, 11025 Hz 16-bit and 8000 Hz mu-law) on one thread and with four instances at once, the CPU
// of caller pull with 2206-byte buffers (blocking and by callback) against tts_SaveFile of the same
// text, the preprocessing time per word with intelligent preprocessing on, the time from tts_Speak
// to the first filled tts_GetData buffer, and resident memory in all and per open instance. Then it
// runs sv_process_bench, which times whole processes (process_bench.cpp). Instruction counts, which
// repeat exactly, come from running sv_speak_file and sv_normalise under callgrind by hand.
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

constexpr uint32_t kPullBytes = 2206;

// Pulls the text with blocking 2206-byte tts_GetData calls; returns the bytes pulled.
uint64_t PullAll(TtsHandle handle, const std::string& text) {
    if (tts_Speak(handle, text.c_str()) != TTS_OK) return 0;
    std::vector<uint8_t> buffer(kPullBytes);
    uint64_t total = 0;
    for (;;) {
        uint32_t got = 0;
        const TtsStatus status = tts_GetData(handle, buffer.data(), kPullBytes, &got, nullptr);
        total += got;
        if (status != TTS_OK) return total;
    }
}

// The pull by callback: each callback gives the next buffer, from the worker's thread.
struct CallbackPull {
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kPullBytes);
    uint64_t total = 0;
    std::atomic<bool> ended{false};
};
CallbackPull g_callbackPull;

void OnPulled(TtsHandle handle, uint32_t bytes, uint32_t isLast) {
    g_callbackPull.total += bytes;
    if (isLast || tts_GetData(handle, g_callbackPull.buffer.data(), kPullBytes, nullptr, OnPulled) != TTS_OK)
        g_callbackPull.ended.store(true);
}

uint64_t PullAllByCallback(TtsHandle handle, const std::string& text) {
    if (tts_Speak(handle, text.c_str()) != TTS_OK) return 0;
    g_callbackPull.total = 0;
    g_callbackPull.ended.store(false);
    if (tts_GetData(handle, g_callbackPull.buffer.data(), kPullBytes, nullptr, OnPulled) != TTS_OK) return 0;
    while (!g_callbackPull.ended.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return g_callbackPull.total;
}

double MedianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double BestOf(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Caller pull against the file output, 11025 Hz 16-bit: the process's CPU time (all threads, the
// worker's hand-offs included), median and best of five runs each. A blocking call fills its
// buffer on the caller's thread while the worker waits; by callback the worker fills each buffer
// and its callback gives the next one on the worker's thread.
void PullAgainstFile(const std::string& text) {
    const Format& f = kFormats[0];
    TtsHandle file = 0, pull = 0;
    if (tts_Open(TTS_DEVICE_NONE, f.openFormat, &file) != TTS_OK) return;
    if (tts_Open(TTS_DEVICE_PULL, f.openFormat, &pull) != TTS_OK) {
        tts_Close(file);
        return;
    }
    std::vector<double> fileCpu, pullCpu, callbackCpu;
    double audio = 0;
    uint64_t pulled = 0, pulledByCallback = 0;
    for (int run = 0; run < 5; ++run) {
        double start = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        audio = SaveRaw(file, text, f.bytesPerSecond);
        fileCpu.push_back(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start);
        start = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        pulled = PullAll(pull, text);
        pullCpu.push_back(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start);
        start = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        pulledByCallback = PullAllByCallback(pull, text);
        callbackCpu.push_back(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start);
    }
    tts_Close(pull);
    tts_Close(file);
    const double fileMedian = MedianOf(fileCpu), pullMedian = MedianOf(pullCpu);
    std::printf("caller pull, 2206-byte buffers: %8.1f audio s in %6.3f CPU s; tts_SaveFile %6.3f CPU s: "
                "pull takes %.2f times the CPU of the file (median of five)\n",
                double(pulled) / f.bytesPerSecond, pullMedian, fileMedian,
                fileMedian > 0 ? pullMedian / fileMedian : 0);
    std::printf("  best of five: pull %.3f CPU s, tts_SaveFile %.3f CPU s: %.2f times\n", BestOf(pullCpu),
                BestOf(fileCpu), BestOf(fileCpu) > 0 ? BestOf(pullCpu) / BestOf(fileCpu) : 0);
    if (double(pulled) / f.bytesPerSecond != audio) std::printf("  pulled and saved audio differ in length\n");
    const double callbackMedian = MedianOf(callbackCpu);
    std::printf("caller pull by callback, 2206-byte buffers: %6.3f CPU s: %.2f times the CPU of the file "
                "(median of five)\n",
                callbackMedian, fileMedian > 0 ? callbackMedian / fileMedian : 0);
    if (double(pulledByCallback) / f.bytesPerSecond != audio)
        std::printf("  pulled by callback and saved audio differ in length\n");
}

// tts_Speak returns once intelligent preprocessing has gone through the whole text; the calling
// thread's CPU time with it on less that with it off, per word (median of five).
void PreprocessingPerWord(const std::string& text, int words) {
    TtsHandle h = 0;
    if (tts_Open(TTS_DEVICE_PULL, kFormats[0].openFormat, &h) != TTS_OK) return;
    const auto speakCpu = [&](uint16_t intelligent) {
        tts_SetCtx(h, intelligent);
        const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        tts_Speak(h, text.c_str());
        const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
        tts_Stop(h);
        return cpu;
    };
    std::vector<double> on, off;
    for (int run = 0; run < 5; ++run) {
        on.push_back(speakCpu(1));
        off.push_back(speakCpu(0));
    }
    tts_Close(h);
    const double cpu = MedianOf(on) - MedianOf(off);
    std::printf("intelligent preprocessing: %d words in %.1f ms of CPU before tts_Speak returns: %.2f us per word\n",
                words, cpu * 1e3, words > 0 ? cpu * 1e6 / words : 0);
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
    PullAgainstFile(text);
    PreprocessingPerWord(text, words);
    FirstAudio();
    Memory();

    EngineDllMain(nullptr, TTS_PROCESS_DETACH, nullptr);
    std::fflush(stdout);
    WholeProcess();
}
