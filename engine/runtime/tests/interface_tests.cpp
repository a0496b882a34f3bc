// The interface on the engine's own pipeline, as a caller of the library sees it: pulled samples
// against the raw file at every buffer size with in-band commands mid-text, a jump back replayed
// with the settings at its target, a jump forward with the commands it passes, a restart and a
// queued text against the text alone, volume 0, the hand-over of caller-pull buffers, changes
// between pulls and index markers whoever fills the buffers, and speak, stop and close racing on
// one handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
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

// Pulls 4000-byte buffers onto `bytes` until it holds at least `size` bytes; false when the speech
// ended first.
bool PullUntil(TtsHandle h, size_t size, std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> buffer(4000);
    while (bytes.size() < size) {
        uint32_t got = 0;
        const TtsStatus status = tts_GetData(h, buffer.data(), 4000, &got, nullptr);
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
        if (status != TTS_OK) return false;
    }
    return true;
}

// Voice, speed and pitch commands inside the text.
constexpr const char* kCommandsMidText =
    "Hello there, this is the first part. \x1B[3V Now voice three speaks \x1B[200r rather quickly, and "
    "then \x1B[1V another voice \x1B[120r slowly \x1B[150p ends the text.";

// The bytes of `pulled` that differ from `file` first, or the end of the shorter.
size_t FirstDifference(const std::vector<uint8_t>& pulled, const std::vector<uint8_t>& file) {
    const size_t common = std::min(pulled.size(), file.size());
    return size_t(std::mismatch(file.begin(), file.begin() + std::ptrdiff_t(common), pulled.begin()).first -
                  file.begin());
}

// The same text and settings give the same bytes pulled in buffers of any size as in the raw
// file: each utterance's trailing silence is trimmed as the file trims it, wherever the caller's
// buffers end. The short text ends in more silence than one buffer of most sizes holds, across a
// block of the file; with mu-law samples silence is the byte 255.
TEST(InterfacePull, PulledBytesEqualTheRawFileAtEveryBufferSize) {
    struct Case {
        const char* text;
        uint16_t rate, format;
    };
    const Case cases[] = {{kCommandsMidText, TTS_RATE_11025, TTS_FORMAT_LINEAR16},
                          {"Hello there, general. How are you today?", TTS_RATE_11025, TTS_FORMAT_LINEAR16},
                          {"Hello there, general. How are you today?", TTS_RATE_8000, TTS_FORMAT_MULAW}};
    for (const Case& c : cases) {
        const TtsHandle h = OpenInstance(TTS_DEVICE_PULL, c.rate, c.format);
        const std::vector<uint8_t> file = SaveToBytes(h, c.text, TTS_FILE_RAW);
        ASSERT_GT(file.size(), 20000u);
        for (uint32_t size : {400u, 402u, 1000u, 2000u, 4000u, 8000u, 16000u, 22000u, 30000u}) {
            ASSERT_EQ(tts_Speak(h, c.text), TTS_OK);
            const std::vector<uint8_t> pulled = PullAll(h, size);
            EXPECT_EQ(pulled.size(), file.size()) << "buffers of " << size << ", format " << c.format;
            EXPECT_TRUE(pulled == file) << "buffers of " << size << ", format " << c.format
                                        << " differ from byte " << FirstDifference(pulled, file);
        }
        EXPECT_EQ(tts_Close(h), TTS_OK);
    }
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
    std::vector<uint8_t> heard;
    // Well into the high part: the pitch command has been carried out everywhere.
    ASSERT_TRUE(PullUntil(h, firstBytes + 16000, heard));
    const double highPitch = MedianPitch(Samples(std::vector<uint8_t>(heard.end() - 12000, heard.end())));
    EXPECT_GT(highPitch, 300.0);
    // Back into the first sentence.
    ASSERT_EQ(tts_Jump(h, TTS_JUMP_WORDS, -9), TTS_OK);
    std::vector<uint8_t> replay;
    PullUntil(h, 16000, replay);
    EXPECT_EQ(tts_Stop(h), TTS_OK);
    const double replayed = MedianPitch(Samples(replay));
    EXPECT_LT(replayed, 200.0) << "low part replayed at " << replayed << " Hz, first heard at " << lowPitch;
    EXPECT_GT(replayed, 60.0);
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

// A restart renders exactly the samples of the first rendering, and a text queued after another
// sounds as it does alone: nothing of the synthesiser's state carries over, in any format.
TEST(InterfacePull, ARestartAndAQueuedTextRenderAsTheTextAlone) {
    const char* first = "Hello there, general. How are you today?";
    const char* second = "And a second text follows the first.";
    const std::pair<uint16_t, uint16_t> formats[] = {{TTS_RATE_11025, TTS_FORMAT_LINEAR16},
                                                     {TTS_RATE_8000, TTS_FORMAT_MULAW}};
    for (const auto& [rate, format] : formats) {
        const TtsHandle h = OpenInstance(TTS_DEVICE_PULL, rate, format);
        const std::vector<uint8_t> firstAlone = SaveToBytes(h, first, TTS_FILE_RAW);
        const std::vector<uint8_t> secondAlone = SaveToBytes(h, second, TTS_FILE_RAW);
        ASSERT_GT(firstAlone.size(), 12000u);

        ASSERT_EQ(tts_Speak(h, first), TTS_OK);
        std::vector<uint8_t> heard;
        ASSERT_TRUE(PullUntil(h, 12000, heard));
        ASSERT_EQ(tts_Jump(h, TTS_JUMP_RESTART, 0), TTS_OK);
        const std::vector<uint8_t> replay = PullAll(h, 4000);
        EXPECT_EQ(replay.size(), firstAlone.size()) << "format " << format;
        EXPECT_TRUE(replay == firstAlone) << "format " << format << ", restart differs from byte "
                                          << FirstDifference(replay, firstAlone);

        ASSERT_EQ(tts_Speak(h, first), TTS_OK);
        ASSERT_EQ(tts_Speak(h, second), TTS_OK);
        std::vector<uint8_t> both = firstAlone;
        both.insert(both.end(), secondAlone.begin(), secondAlone.end());
        const std::vector<uint8_t> pulled = PullAll(h, 4000);
        EXPECT_EQ(pulled.size(), both.size()) << "format " << format;
        EXPECT_TRUE(pulled == both) << "format " << format << ", two texts differ from byte "
                                    << FirstDifference(pulled, both) << " (the second starts at "
                                    << firstAlone.size() << ")";
        EXPECT_EQ(tts_Close(h), TTS_OK);
    }
}

int MaxAbsolute(const std::vector<int16_t>& s, size_t from = 0) {
    int most = 0;
    for (size_t i = from; i < s.size(); ++i) most = std::max(most, std::abs(int(s[i])));
    return most;
}

size_t LongestZeroRun(const std::vector<int16_t>& s) {
    size_t longest = 0, run = 0;
    for (int16_t v : s) {
        run = v == 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// A jump forward over settings commands lands with the settings the text sets there, words and
// sentences alike: the commands it passes are carried out though no stage meets them.
TEST(InterfacePull, AJumpForwardCarriesOutTheCommandsItPasses) {
    // Sentence jumps land after a ".", so these commands stand inside a sentence.
    const std::string volume =
        "\x1B[16a Quiet words are here. \x1B[0a Loud words are here, and then more loud words follow.";
    const std::string volumeInSentence =
        "\x1B[16a Quiet words are here \x1B[0a and loud ones. Then more loud words follow here.";
    const std::string pitch =
        "\x1B[50p Low words are here. \x1B[200p High words are here, and then more high words follow.";
    const std::string pitchInSentence =
        "\x1B[50p Low words are here \x1B[200p and high ones. Then more high words follow here.";
    struct Case {
        const std::string& text;
        uint16_t type;
        int32_t count;
        bool loud;  // else high
    };
    const Case cases[] = {{volume, TTS_JUMP_WORDS, 6, true},
                          {volumeInSentence, TTS_JUMP_SENTENCES, 1, true},
                          {pitch, TTS_JUMP_WORDS, 6, false},
                          {pitchInSentence, TTS_JUMP_SENTENCES, 1, false}};
    const TtsHandle h = OpenInstance(TTS_DEVICE_PULL, TTS_RATE_11025);
    for (const Case& c : cases) {
        ASSERT_EQ(tts_Speak(h, c.text.c_str()), TTS_OK);
        std::vector<uint8_t> heard;
        ASSERT_TRUE(PullUntil(h, 4000, heard));
        ASSERT_EQ(tts_Jump(h, c.type, c.count), TTS_OK);
        const std::vector<int16_t> after = Samples(PullAll(h, 4000));
        if (c.loud) {
            EXPECT_GT(MaxAbsolute(after), 1000) << "jump type " << c.type;
        } else {
            EXPECT_GT(MedianPitch(after), 300.0) << "jump type " << c.type;
        }
    }

    // A jump back over a command that a jump forward passed undoes it: the quiet words before it
    // are replayed silent.
    const std::string text = "\x1B[16a one two three four five six seven eight nine ten. \x1B[0a Alpha bravo "
                             "charlie delta echo foxtrot golf hotel india juliet kilo lima.";
    ASSERT_EQ(tts_Speak(h, text.c_str()), TTS_OK);
    std::vector<uint8_t> heard;
    ASSERT_TRUE(PullUntil(h, 4000, heard));
    ASSERT_EQ(tts_Jump(h, TTS_JUMP_WORDS, 12), TTS_OK);
    std::vector<uint8_t> loud;
    while (MaxAbsolute(Samples(loud)) < 1000) ASSERT_TRUE(PullUntil(h, loud.size() + 4000, loud));
    ASSERT_EQ(tts_Jump(h, TTS_JUMP_WORDS, -8), TTS_OK);
    const std::vector<int16_t> replay = Samples(PullAll(h, 4000));
    EXPECT_GT(LongestZeroRun(replay), 8000u) << "about a second of quiet words";
    EXPECT_GT(MaxAbsolute(replay, replay.size() / 2), 1000);
    EXPECT_EQ(tts_Close(h), TTS_OK);
}



// Volume 0 is silence, as an a 16 command in the text and from tts_SetVolume (through the settings
// prefix, as the demo's slider sets it): the attenuation alone left fricatives some 30 dB down.
// Inside a text the sound before the command is untouched and a later a 8 brings it back.
TEST(InterfaceVolume, VolumeZeroIsSilentAndALaterVolumeBringsTheSoundBack) {
    const TtsHandle h = OpenInstance(TTS_DEVICE_NONE, TTS_RATE_11025);
    const char* text = "sss shh fff.";
    const std::vector<int16_t> alone = Samples(SaveToBytes(h, text, TTS_FILE_RAW));
    ASSERT_GT(MaxAbsolute(alone), 1000);
    EXPECT_EQ(MaxAbsolute(Samples(SaveToBytes(h, "\x1B[16a sss shh fff.", TTS_FILE_RAW))), 0);
    ASSERT_EQ(tts_SetVolume(h, 0), TTS_OK);
    EXPECT_EQ(MaxAbsolute(Samples(SaveToBytes(h, text, TTS_FILE_RAW))), 0);
    ASSERT_EQ(tts_SetVolume(h, 16), TTS_OK);
    EXPECT_EQ(Samples(SaveToBytes(h, text, TTS_FILE_RAW)), alone);

    const std::vector<int16_t> loud =
        Samples(SaveToBytes(h, "sss shh fff. \x1B[0a sss shh fff. \x1B[8a sss shh fff.", TTS_FILE_RAW));
    const std::vector<int16_t> quiet =
        Samples(SaveToBytes(h, "sss shh fff. \x1B[16a sss shh fff. \x1B[8a sss shh fff.", TTS_FILE_RAW));
    const size_t same = size_t(std::mismatch(loud.begin(), loud.end(), quiet.begin(), quiet.end()).first - loud.begin());
    EXPECT_GE(same, alone.size());
    EXPECT_GE(LongestZeroRun(quiet), alone.size());
    EXPECT_GT(MaxAbsolute(quiet, quiet.size() * 3 / 4), 1000);
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

// A jump back from loud words into words spoken at volume 0 replays them silent.
TEST(InterfaceVolume, AJumpBackIntoWordsAtVolumeZeroReplaysThemSilent) {
    const TtsHandle h = OpenInstance(TTS_DEVICE_PULL, TTS_RATE_11025);
    const std::string silent = "\x1B[16a one two three four five six seven eight nine ten eleven twelve thirteen.";
    const std::string text = silent + " \x1B[0a Alpha bravo charlie delta echo foxtrot golf hotel.";
    const size_t silentBytes = SaveToBytes(h, silent.c_str(), TTS_FILE_RAW).size();
    ASSERT_EQ(tts_Speak(h, text.c_str()), TTS_OK);
    std::vector<uint8_t> heard;
    ASSERT_TRUE(PullUntil(h, silentBytes + 12000, heard));
    ASSERT_EQ(MaxAbsolute(Samples(std::vector<uint8_t>(heard.begin(), heard.begin() + silentBytes / 2))), 0);
    ASSERT_GT(MaxAbsolute(Samples(std::vector<uint8_t>(heard.end() - 8000, heard.end()))), 1000);
    ASSERT_EQ(tts_Jump(h, TTS_JUMP_WORDS, -7), TTS_OK);
    std::vector<uint8_t> replay;
    PullUntil(h, 8000, replay);
    EXPECT_EQ(tts_Stop(h), TTS_OK);
    EXPECT_EQ(MaxAbsolute(Samples(replay)), 0);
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

    // The second text comes into a new buffer, as it sounds alone.
    g_last.buffer = std::make_unique<std::vector<uint8_t>>(3000);
    ASSERT_EQ(tts_GetData(h, g_last.buffer->data(), 3000, nullptr, OnPulled), TTS_OK);
    while (g_last.lastCalls.load() < 2) platform::Sleep(1);
    EXPECT_TRUE(g_last.bytes == second);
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

// Buffers given with a callback one at a time, each waited for: the worker fills every one itself.
struct OneBufferState {
    std::atomic<int> calls{0};
    std::atomic<uint32_t> bytes{0};
    std::atomic<uint32_t> isLast{0};
};
OneBufferState g_one;

void OnOneBuffer(TtsHandle, uint32_t bytes, uint32_t isLast) {
    g_one.bytes.store(bytes);
    g_one.isLast.store(isLast);
    g_one.calls.fetch_add(1);
}

// Pulls one buffer onto `bytes`, blocking or by callback; false once the speech has ended.
bool PullOne(TtsHandle h, uint32_t size, bool byCallback, std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> buffer(size);
    if (!byCallback) {
        uint32_t got = 0;
        const TtsStatus status = tts_GetData(h, buffer.data(), size, &got, nullptr);
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
        return status == TTS_OK;
    }
    const int before = g_one.calls.load();
    if (tts_GetData(h, buffer.data(), size, nullptr, OnOneBuffer) != TTS_OK) return false;
    while (g_one.calls.load() == before) platform::YieldProcessor();
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + g_one.bytes.load());
    return g_one.isLast.load() == 0;
}

// A change posted between two pulls is carried out at the same step whoever fills the buffers: a
// blocking tts_GetData fills them itself while the worker waits, a buffer given with a callback is
// filled by the worker. The bytes are the same with blocking pulls, pulls by callback and the two
// in turn; up to the change they are the file's, and the change is heard later in the text. The
// far jump back comes once more text than the command ring holds has been read.
TEST(InterfacePull, AChangeBetweenPullsLandsAlikeWhoeverFillsTheBuffers) {
    struct Change {
        const char* name;
        TtsStatus (*post)(TtsHandle);
        bool longText = false;
    };
    const Change changes[] = {
        {"pitch", [](TtsHandle h) { return tts_ChangePitch(h, 220); }},
        {"speed", [](TtsHandle h) { return tts_ChangeSpeed(h, 230); }},
        {"volume", [](TtsHandle h) { return tts_ChangeVolume(h, 6); }},
        {"two words back", [](TtsHandle h) { return tts_Jump(h, TTS_JUMP_WORDS, -2); }},
        {"a sentence on", [](TtsHandle h) { return tts_Jump(h, TTS_JUMP_SENTENCES, 1); }},
        {"forty characters on", [](TtsHandle h) { return tts_Jump(h, TTS_JUMP_CHARACTERS, 40); }},
        {"restart", [](TtsHandle h) { return tts_Jump(h, TTS_JUMP_RESTART, 0); }},
        {"ninety words back", [](TtsHandle h) { return tts_Jump(h, TTS_JUMP_WORDS, -90); }, true},
    };
    std::string spoken = "Every word of this first sentence is spoken in one even voice. \x1B[3i ";
    std::string longSpoken = spoken;
    for (int i = 0; i < 6; ++i) spoken += "Then another sentence goes on a little, and ends. ";
    for (int i = 0; i < 80; ++i) {
        longSpoken += "Sentence " + std::to_string(i) + " goes on at length, word after word, and then it \x1B[" +
                      std::to_string(100 + i) + "p ends, with its pitch command passed by the jump. ";
    }
    ASSERT_GT(longSpoken.size(), size_t(4096) * 2);
    constexpr uint32_t kSize = 2206;
    constexpr int kBuffersBefore = 20;
    enum Filler { kCallback, kBlocking, kInTurn };
    for (const Change& change : changes) {
        const char* text = change.longText ? longSpoken.c_str() : spoken.c_str();
        std::vector<uint8_t> heard[3], file;
        for (int filler : {kCallback, kBlocking, kInTurn}) {
            const TtsHandle h = OpenInstance(TTS_DEVICE_PULL, TTS_RATE_11025);
            if (filler == kCallback) file = SaveToBytes(h, text, TTS_FILE_RAW);
            ASSERT_EQ(tts_Speak(h, text), TTS_OK);
            std::vector<uint8_t>& bytes = heard[filler];
            int calls = 0;
            auto byCallback = [&] { return filler == kCallback || (filler == kInTurn && calls % 2 == 1); };
            // The long text is three fifths read when the jump comes.
            const int buffersBefore = change.longText ? int(file.size() * 3 / 5 / kSize) : kBuffersBefore;
            for (; calls < buffersBefore; ++calls) ASSERT_TRUE(PullOne(h, kSize, byCallback(), bytes));
            ASSERT_EQ(change.post(h), TTS_OK) << change.name;
            while (PullOne(h, kSize, byCallback(), bytes)) ++calls;
            EXPECT_EQ(tts_Close(h), TTS_OK);
        }
        const size_t before = size_t(change.longText ? int(file.size() * 3 / 5 / kSize) : kBuffersBefore) * kSize;
        ASSERT_GT(file.size(), before + kSize);
        EXPECT_TRUE(std::equal(file.begin(), file.begin() + before, heard[kCallback].begin())) << change.name;
        EXPECT_TRUE(heard[kBlocking] == heard[kCallback]) << change.name << " differs from byte "
                                                         << FirstDifference(heard[kBlocking], heard[kCallback]);
        EXPECT_TRUE(heard[kInTurn] == heard[kCallback]) << change.name << " differs from byte "
                                                       << FirstDifference(heard[kInTurn], heard[kCallback]);
        EXPECT_LT(FirstDifference(heard[kBlocking], file), file.size()) << change.name << " is never heard";
    }
}

// Index markers met while blocking pulls fill the buffers on the caller's thread are told on the
// worker's thread, all and in order; a stop asked from the marker callback there ends the speech.
struct MarkerLog {
    std::atomic<TtsHandle> handle{0};
    std::atomic<uint32_t> stopAt{0};
    std::vector<uint32_t> markers;
    std::vector<std::thread::id> threads;
};
MarkerLog g_markerLog;

void LogMarker(uintptr_t, uint32_t marker) {
    g_markerLog.markers.push_back(marker);
    g_markerLog.threads.push_back(std::this_thread::get_id());
    if (marker == g_markerLog.stopAt.load()) EXPECT_EQ(tts_Stop(g_markerLog.handle.load()), TTS_OK);
}

TEST(InterfacePull, IndexMarkersMetByABlockingPullAreToldOnTheWorkersThread) {
    const char* text = "One \x1B[1i two \x1B[2i three, \x1B[3i four \x1B[4i five \x1B[5i six.";
    for (uint32_t stopAt : {0u, 3u}) {
        const TtsHandle h = OpenInstance(TTS_DEVICE_PULL, TTS_RATE_11025);
        g_markerLog.handle.store(h);
        g_markerLog.stopAt.store(stopAt);
        g_markerLog.markers.clear();
        g_markerLog.threads.clear();
        ASSERT_EQ(tts_IndexMarkerCallBack(h, LogMarker, 0), TTS_OK);
        ASSERT_EQ(tts_Speak(h, text), TTS_OK);
        std::vector<uint8_t> bytes;
        while (PullOne(h, 400, false, bytes)) {
        }
        // The speech has ended: every marker the worker told is in the log.
        std::vector<uint32_t> expected = {1, 2, 3, 4, 5};
        if (stopAt != 0) expected.resize(stopAt);
        EXPECT_EQ(g_markerLog.markers, expected) << "stop at " << stopAt;
        for (std::thread::id id : g_markerLog.threads) EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(tts_Close(h), TTS_OK);
    }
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
