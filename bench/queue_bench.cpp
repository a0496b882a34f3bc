// Queue benchmark, run by hand: how long tts_Stop and tts_Close take on a caller-pull instance
// with many texts queued (its worker waits for the first buffer, so every text stays queued), and
// how long queueing them took. Counts of texts may be given as arguments.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/runtime/tts.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// An instance with `count` short texts queued, or 0. The time the queueing took goes to `queued`.
TtsHandle QueuedInstance(long count, double& queued) {
    TtsHandle h = 0;
    if (tts_Open(TTS_DEVICE_PULL, TTS_OPEN_FORMAT(TTS_RATE_8000, TTS_FORMAT_LINEAR16), &h) != TTS_OK) return 0;
    const Clock::time_point start = Clock::now();
    for (long i = 0; i < count; ++i) {
        if (tts_Speak(h, "a") != TTS_OK) {
            tts_Close(h);
            return 0;
        }
    }
    queued = SecondsSince(start);
    return h;
}

void Measure(long count) {
    double queued = 0;
    TtsHandle h = QueuedInstance(count, queued);
    if (h == 0) {
        std::printf("%8ld texts: cannot queue\n", count);
        return;
    }
    Clock::time_point start = Clock::now();
    tts_Stop(h);
    const double stop = SecondsSince(start);
    tts_Close(h);

    h = QueuedInstance(count, queued);
    if (h == 0) return;
    start = Clock::now();
    tts_Close(h);
    const double close = SecondsSince(start);
    std::printf("%8ld texts: queued in %7.3f s, tts_Stop %8.4f s, tts_Close %8.4f s\n", count, queued, stop, close);
}

}  // namespace

int main(int argc, char** argv) {
    EngineDllMain(nullptr, TTS_PROCESS_ATTACH, nullptr);
    std::vector<long> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atol(argv[i]));
    if (counts.empty()) counts = {40000, 160000, 640000};
    for (long count : counts) Measure(count);
    EngineDllMain(nullptr, TTS_PROCESS_DETACH, nullptr);
}
