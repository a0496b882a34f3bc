// Speed benchmark, run by hand. In process: audio seconds produced per CPU second by tts_SaveFile
// (raw, 11025 Hz 16-bit and 8000 Hz mu-law) on one thread and with four instances at once, the
// time from tts_Speak to the first filled tts_GetData buffer, and resident memory in all and per
// open instance. Whole process: sv_speak_file speaking a text of about 5000 words into a WAV file,
// start-up included, beside espeak-ng and flite on the same text when they are installed, with
// the ratios; and the time from the start of a process to its first audio.
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

// The benchmark text: the measuring sentences in shuffled passes, five to a paragraph.
std::string LongText(int passes, int* words) {
    std::ifstream in(SV_SENTENCES_PATH);
    std::vector<std::string> sentences;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) sentences.push_back(line);
    }
    std::mt19937 shuffle(12345);
    std::string text;
    *words = 0;
    for (int pass = 0; pass < passes; ++pass) {
        std::shuffle(sentences.begin(), sentences.end(), shuffle);
        for (size_t i = 0; i < sentences.size(); ++i) {
            text += sentences[i];
            text += (i % 5 == 4) ? "\n\n" : " ";
            *words += static_cast<int>(std::count(sentences[i].begin(), sentences[i].end(), ' ') + 1);
        }
    }
    return text;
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

void SingleThreaded(const std::string& text) {
    for (const Format& f : kFormats) {
        TtsHandle h = 0;
        if (tts_Open(TTS_DEVICE_NONE, f.openFormat, &h) != TTS_OK) return;
        double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        double audio = SaveRaw(h, text, f.bytesPerSecond);
        double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
        tts_Close(h);
        std::printf("one thread, %-16s %8.1f audio s in %6.3f CPU s: %8.0f audio s per CPU s\n", f.name, audio, cpu,
                    cpu > 0 ? audio / cpu : 0);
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
// file at their own rate (the engine and espeak-ng at 11025 Hz or their default, flite kal16 at
// 16000 Hz), start-up included; the median of five runs of user + system CPU time.
void WholeProcess(const std::string& text, int words) {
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
// output through the caller-pull output; the median of five.
void FirstAudioFromProcessStart() {
    const std::string textPath = "/tmp/sv-bench-first.txt";
    std::ofstream(textPath) << "The bus to the city leaves from the corner every ten minutes.";
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        ChildResult r = RunChild({SV_SPEAK_FILE_PATH, textPath, "-"});
        if (r.exitCode != 0 || r.firstOutputSeconds < 0) {
            std::printf("process start to first audio: the run failed\n");
            return;
        }
        ms.push_back(r.firstOutputSeconds * 1000);
    }
    std::printf("process start to first audio (caller pull to standard output): %.2f ms\n", Median(ms));
}

}  // namespace

int main() {
    EngineDllMain(nullptr, TTS_PROCESS_ATTACH, nullptr);
    int words = 0;
    std::string text = LongText(7, &words);
    std::printf("text: %d words, %zu bytes\n", words, text.size());
    SingleThreaded(text);
    FourInstances(text);
    FirstAudio();
    Memory();

    FirstAudioFromProcessStart();
    int wholeWords = 0;
    WholeProcess(LongText(5, &wholeWords), wholeWords);
    EngineDllMain(nullptr, TTS_PROCESS_DETACH, nullptr);
    return 0;
}
