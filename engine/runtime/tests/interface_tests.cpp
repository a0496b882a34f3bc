// The interface on the engine's own pipeline, as a caller of the library sees it: pulled samples
// against the raw file at every buffer size with in-band commands mid-text, a jump back replayed
// with the settings at its target, the hand-over of caller-pull buffers, and speak, stop and close
// racing on one handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/tests/output_test_support.h"
#include "engine/runtime/tts.h"
#include "platform/thread.h"

namespace {

std::vector<uint8_t> PullAll(TtsHandle h, uint32_t size) {
    std::vector<uint8_t> all, buffer(size);
    for (;;) {
        uint32_t got = 0;
        const TtsStatus status = tts_GetData(h, buffer.data(), size, &got, nullptr);
        EXPECT_TRUE(status == TTS_OK || status == TTS_ERR_SPEECH_ENDED) << status;
        all.insert(all.end(), buffer.begin(), buffer.begin() + got);
        if (status != TTS_OK) return all;
    }
}

// Voice, speed and pitch commands inside the text.
constexpr const char* kCommandsMidText =
    "Hello there, this is the first part. \x1B[3V Now voice three speaks \x1B[200r rather quickly, and "
    "then \x1B[1V another voice \x1B[120r slowly \x1B[150p ends the text.";

TEST(InterfacePull, PulledSamplesEqualTheRawFileAtEveryBufferSize) {
    const TtsHandle h = OpenInstance(TTS_DEVICE_PULL, TTS_RATE_11025);
    const std::vector<uint8_t> file = SaveToBytes(h, kCommandsMidText, TTS_FILE_RAW);
    ASSERT_GT(file.size(), 100000u);
    for (uint32_t size : {400u, 402u, 1000u, 2000u, 4000u, 8000u, 16000u}) {
        ASSERT_EQ(tts_Speak(h, kCommandsMidText), TTS_OK);
        const std::vector<uint8_t> pulled = PullAll(h, size);
        // The trailing silence is trimmed from the last buffer only: silence that an earlier
        // buffer already carried away stays, so the pulled sound may end in a few more zero
        // samples than the file.
        ASSERT_GE(pulled.size(), file.size()) << size;
        EXPECT_LE(pulled.size() - file.size(), size_t(size)) << size;
        const auto mismatch = std::mismatch(file.begin(), file.end(), pulled.begin());
        EXPECT_TRUE(mismatch.first == file.end()) << "buffers of " << size << " differ from byte "
                                                  << (mismatch.first - file.begin());
        EXPECT_TRUE(std::all_of(pulled.begin() + std::ptrdiff_t(file.size()), pulled.end(),
                                [](uint8_t b) { return b == 0; }))
            << size;
    }
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

// The median fundamental frequency of the voiced 40 ms frames of 16-bit samples at 11025 Hz, from
// the autocorrelation peak between 60 and 600 Hz.
double MedianPitch(const std::vector<int16_t>& s) {
    constexpr int kRate = 11025, kFrame = 441, kMinLag = kRate / 600, kMaxLag = kRate / 60;
    std::vector<double> pitches;
    for (size_t at = 0; at + kFrame + kMaxLag < s.size(); at += kFrame) {
        double energy = 0;
        for (int i = 0; i < kFrame; ++i) energy += double(s[at + i]) * s[at + i];
        if (energy < 1e6 * kFrame / 441) continue;
        int bestLag = 0;
        double best = 0;
        for (int lag = kMinLag; lag <= kMaxLag; ++lag) {
            double r = 0, e2 = 0;
            for (int i = 0; i < kFrame; ++i) {
                r += double(s[at + i]) * s[at + i + lag];
                e2 += double(s[at + i + lag]) * s[at + i + lag];
            }
            const double normalised = r / std::sqrt(energy * e2 + 1);
            if (normalised > best) {
                best = normalised;
                bestLag = lag;
            }
        }
        if (best > 0.6) pitches.push_back(double(kRate) / bestLag);
    }
    if (pitches.empty()) return 0;
    std::sort(pitches.begin(), pitches.end());
    return pitches[pitches.size() / 2];
}

std::vector<int16_t> Samples(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return out;
}

// The words replayed after a jump back keep the pitch they had, not that of a later command.
TEST(InterfacePull, AJumpBackReplaysWithTheSettingsInForceAtItsTarget) {
    const TtsHandle h = OpenInstance(TTS_DEVICE_PULL, TTS_RATE_11025);
    const char* first = "Many quiet words are spoken here in a low and even voice for a while.";
    const std::string text = std::string(first) + " \x1B[200p And now every word is very high indeed.";
    const size_t firstBytes = SaveToBytes(h, first, TTS_FILE_RAW).size();
    const double lowPitch = MedianPitch(Samples(SaveToBytes(h, first, TTS_FILE_RAW)));
    ASSERT_GT(lowPitch, 60.0);
    ASSERT_LT(lowPitch, 200.0);

    ASSERT_EQ(tts_Speak(h, text.c_str()), TTS_OK);
    std::vector<uint8_t> buffer(4000);
    std::vector<uint8_t> heard;
    // Well into the high part: the pitch command has been carried out everywhere.
    while (heard.size() < firstBytes + 16000) {
        uint32_t got = 0;
        ASSERT_EQ(tts_GetData(h, buffer.data(), 4000, &got, nullptr), TTS_OK);
        heard.insert(heard.end(), buffer.begin(), buffer.begin() + got);
    }
    const double highPitch = MedianPitch(Samples(std::vector<uint8_t>(heard.end() - 12000, heard.end())));
    EXPECT_GT(highPitch, 300.0);
    // Back into the first sentence.
    ASSERT_EQ(tts_Jump(h, TTS_JUMP_WORDS, -9), TTS_OK);
    std::vector<uint8_t> replay;
    while (replay.size() < 16000) {
        uint32_t got = 0;
        const TtsStatus status = tts_GetData(h, buffer.data(), 4000, &got, nullptr);
        replay.insert(replay.end(), buffer.begin(), buffer.begin() + got);
        if (status != TTS_OK) break;
    }
    EXPECT_EQ(tts_Stop(h), TTS_OK);
    const double replayed = MedianPitch(Samples(replay));
    EXPECT_LT(replayed, 200.0) << "low part replayed at " << replayed << " Hz, first heard at " << lowPitch;
    EXPECT_GT(replayed, 60.0);
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

// After a buffer has come back with isLast 1 it is the caller's: a callback that queues the next
// text there and frees the buffer gives the worker nothing to write into until a new buffer comes.
struct LastCallbackState {
    std::atomic<TtsHandle> handle{0};
    std::unique_ptr<std::vector<uint8_t>> buffer;
    std::vector<uint8_t> bytes;
    std::atomic<int> lastCalls{0};
    std::atomic<int> speakStatus{1};
};
LastCallbackState g_last;

void OnPulled(TtsHandle handle, uint32_t bytes, uint32_t isLast) {
    g_last.bytes.insert(g_last.bytes.end(), g_last.buffer->begin(), g_last.buffer->begin() + bytes);
    if (!isLast) {
        EXPECT_EQ(tts_GetData(handle, g_last.buffer->data(), uint32_t(g_last.buffer->size()), nullptr, OnPulled), TTS_OK);
        return;
    }
    if (g_last.lastCalls.load() == 0) {
        g_last.speakStatus.store(tts_Speak(handle, "And a second text."));
        g_last.buffer.reset();  // freed: the worker must not write into it any more
    }
    g_last.lastCalls.fetch_add(1);
}

TEST(InterfacePull, AfterIsLastTheWorkerWaitsForANewBuffer) {
    const TtsHandle h = OpenInstance(TTS_DEVICE_PULL, TTS_RATE_11025);
    const std::vector<uint8_t> second = SaveToBytes(h, "And a second text.", TTS_FILE_RAW);
    g_last.handle.store(h);
    g_last.buffer = std::make_unique<std::vector<uint8_t>>(3000);
    ASSERT_EQ(tts_Speak(h, "One text."), TTS_OK);
    ASSERT_EQ(tts_GetData(h, g_last.buffer->data(), 3000, nullptr, OnPulled), TTS_OK);
    while (g_last.lastCalls.load() == 0) platform::Sleep(1);
    EXPECT_EQ(g_last.speakStatus.load(), TTS_OK);
    g_last.bytes.clear();

    // The second text comes into a new buffer (it goes on in the same run, so its samples are
    // not those of the text saved alone).
    g_last.buffer = std::make_unique<std::vector<uint8_t>>(3000);
    ASSERT_EQ(tts_GetData(h, g_last.buffer->data(), 3000, nullptr, OnPulled), TTS_OK);
    while (g_last.lastCalls.load() < 2) platform::Sleep(1);
    EXPECT_GT(g_last.bytes.size(), second.size() / 2);
    EXPECT_LT(g_last.bytes.size(), second.size() * 2);
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

void IgnorePulled(TtsHandle, uint32_t, uint32_t) {}

// A buffer given with a callback stays the worker's until it comes back; another tts_GetData
// meanwhile is told the device is busy and leaves the first alone.
// The first buffer holds several minutes of speech, so that the worker is still filling it when
// the second call comes, however loaded the machine.
TEST(InterfacePull, ASecondBufferWhileOneIsPendingIsBusy) {
    const TtsHandle h = OpenInstance(TTS_DEVICE_PULL, TTS_RATE_11025);
    std::string text;
    for (int i = 0; i < 100; ++i) text += "A text long enough to fill more than one buffer of samples. ";
    ASSERT_EQ(tts_Speak(h, text.c_str()), TTS_OK);
    constexpr uint32_t kFirstSize = 8u << 20;
    std::vector<uint8_t> first(kFirstSize), second(4000);
    ASSERT_EQ(tts_GetData(h, first.data(), kFirstSize, nullptr, IgnorePulled), TTS_OK);
    uint32_t got = 7;
    EXPECT_EQ(tts_GetData(h, second.data(), 4000, nullptr, IgnorePulled), TTS_ERR_DEVICE_BUSY);
    EXPECT_EQ(tts_GetData(h, second.data(), 4000, &got, nullptr), TTS_ERR_DEVICE_BUSY);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(tts_Stop(h), TTS_OK);
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

// Two threads looping speak and stop on one handle always finish (a stop once waited, holding a
// lock, for a worker started in the gap that needed that lock to end). Bounded here; run for a
// minute by hand.
void SpeakAndStopRace(int32_t device, int rounds) {
    const TtsHandle h = OpenInstance(device, TTS_RATE_11025);
    std::atomic<bool> done{false};
    std::thread speaker([&] {
        for (int i = 0; i < rounds; ++i) {
            const TtsStatus status = tts_Speak(h, "Speak and stop.");
            EXPECT_TRUE(status == TTS_OK || status == TTS_ERR_DEVICE_BUSY) << status;
        }
        done.store(true);
    });
    std::thread puller([&] {
        std::vector<uint8_t> buffer(2000);
        while (device == TTS_DEVICE_PULL && !done.load()) {
            uint32_t got = 0;
            tts_GetData(h, buffer.data(), 2000, &got, nullptr);
        }
    });
    for (int i = 0; !done.load(); ++i) {
        EXPECT_EQ(tts_Stop(h), TTS_OK);
        if (i % 8 == 0) platform::YieldProcessor();
    }
    speaker.join();
    puller.join();
    EXPECT_EQ(tts_Stop(h), TTS_OK);
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

TEST(InterfaceRaces, SpeakAndStopOnTwoThreadsFinishOnAPullInstance) { SpeakAndStopRace(TTS_DEVICE_PULL, 400); }

TEST(InterfaceRaces, SpeakAndStopOnTwoThreadsFinishOnAWaveInstance) { SpeakAndStopRace(TTS_DEVICE_DEFAULT, 400); }

// A close racing speak and stop on the same handle: every call ends, and no worker outlives it.
TEST(InterfaceRaces, CloseWhileOtherThreadsSpeakAndStop) {
    for (int round = 0; round < 20; ++round) {
        const TtsHandle h = OpenInstance(round % 2 ? TTS_DEVICE_PULL : TTS_DEVICE_DEFAULT, TTS_RATE_11025);
        std::atomic<bool> closed{false};
        std::thread speaker([&] {
            while (!closed.load()) {
                const TtsStatus status = tts_Speak(h, "Close me.");
                EXPECT_TRUE(status == TTS_OK || status == TTS_ERR_INVALID_HANDLE || status == TTS_ERR_DEVICE_BUSY)
                    << status;
            }
        });
        std::thread stopper([&] {
            while (!closed.load()) {
                const TtsStatus status = tts_Stop(h);
                EXPECT_TRUE(status == TTS_OK || status == TTS_ERR_INVALID_HANDLE) << status;
            }
        });
        platform::Sleep(2);
        EXPECT_EQ(tts_Close(h), TTS_OK);
        closed.store(true);
        speaker.join();
        stopper.join();
        EXPECT_EQ(tts_Speak(h, "Gone."), TTS_ERR_INVALID_HANDLE);
    }
}

}  // namespace
