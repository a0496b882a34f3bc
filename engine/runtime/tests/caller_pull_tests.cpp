// Caller pull: the argument checks of tts_GetData and tts_Jump, blocking pulls that give the same
// bytes as the file output, pulls by callback, a stop while a caller pulls, and jumps carried out
// by the worker (a word back, restart, skip).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/interface/instance_table.h"
#include "engine/runtime/tests/output_test_support.h"
#include "engine/runtime/tts.h"
#include "platform/thread.h"

namespace {

class CallerPullTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunJobsOnFakePipeline();
        handle_ = OpenInstance(TTS_DEVICE_PULL);
    }
    void TearDown() override { EXPECT_EQ(tts_Close(handle_), TTS_OK); }

    // Pulls with blocking calls of `size` bytes until the speech ends; the concatenated bytes.
    std::vector<uint8_t> PullAll(uint32_t size, std::vector<uint8_t>* firstBuffer = nullptr) {
        std::vector<uint8_t> all, buffer(size);
        for (int calls = 0;; ++calls) {
            uint32_t got = 12345;
            const TtsStatus status = tts_GetData(handle_, buffer.data(), size, &got, nullptr);
            EXPECT_TRUE(status == TTS_OK || status == TTS_ERR_SPEECH_ENDED) << status;
            EXPECT_LE(got, size);
            all.insert(all.end(), buffer.begin(), buffer.begin() + got);
            if (calls == 0 && firstBuffer != nullptr) *firstBuffer = all;
            if (status != TTS_OK) return all;
        }
    }

    TtsHandle handle_ = 0;
};

TEST_F(CallerPullTest, ArgumentChecks) {
    uint8_t buffer[402];
    uint32_t got = 99;
    EXPECT_EQ(tts_GetData(0, buffer, 400, &got, nullptr), TTS_ERR_INVALID_HANDLE);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(tts_GetData(handle_, nullptr, 400, &got, nullptr), TTS_ERR_INVALID_PARAMETER);
    EXPECT_EQ(tts_GetData(handle_, buffer, 399, &got, nullptr), TTS_ERR_PULL_BUFFER_TOO_SMALL);
    EXPECT_EQ(tts_GetData(handle_, buffer, 401, &got, nullptr), TTS_ERR_PULL_BUFFER_ODD);
    EXPECT_EQ(tts_GetData(handle_, buffer, 400, nullptr, nullptr), TTS_ERR_INVALID_PARAMETER);
    EXPECT_EQ(tts_Jump(handle_, 3, 1), TTS_ERR_INVALID_PARAMETER);
    EXPECT_EQ(tts_Jump(handle_, TTS_JUMP_WORDS, 1), TTS_ERR_NOT_SPEAKING);

    const TtsHandle wave = OpenInstance(TTS_DEVICE_DEFAULT);
    got = 99;
    EXPECT_EQ(tts_GetData(wave, buffer, 400, &got, nullptr), TTS_ERR_NOT_PULL_DEVICE);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(tts_Jump(wave, TTS_JUMP_WORDS, 1), TTS_ERR_NOT_PULL_DEVICE);
    EXPECT_EQ(tts_Close(wave), TTS_OK);

    // An odd size is fine with 8-bit samples; with nothing queued no data comes (after 2 s).
    const TtsHandle law = OpenInstance(TTS_DEVICE_PULL, TTS_RATE_8000, TTS_FORMAT_MULAW);
    EXPECT_EQ(tts_GetData(law, buffer, 401, &got, nullptr), TTS_ERR_NO_DATA);
    EXPECT_EQ(tts_Close(law), TTS_OK);
}

TEST_F(CallerPullTest, PulledBytesEqualTheRawFileOfTheSameText) {
    const char* text = "Hello there, general. How are you today?";
    const std::vector<uint8_t> file = SaveToBytes(handle_, text, TTS_FILE_RAW);
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(tts_Speak(handle_, text), TTS_OK);
    // 402 bytes are not a whole number of frames: each buffer starts with the last one's spill.
    const std::vector<uint8_t> pulled = PullAll(402);
    EXPECT_EQ(pulled, file);
    EXPECT_EQ(DecodeSymbols(pulled, TTS_FORMAT_LINEAR16), DecodeSymbols(file, TTS_FORMAT_LINEAR16));

    // The speech has ended: nothing is spoken any more.
    uint8_t buffer[400];
    uint32_t got = 0;
    EXPECT_EQ(tts_GetData(handle_, buffer, sizeof buffer, &got, nullptr), TTS_ERR_NOT_SPEAKING);
    EXPECT_EQ(tts_Jump(handle_, TTS_JUMP_WORDS, 1), TTS_ERR_NOT_SPEAKING);
}

TEST_F(CallerPullTest, OddMuLawBuffersGiveTheFileAcrossPauses) {
    // Each pause's silence is held back and passed on step by step; 401 bytes end mid-frame.
    const TtsHandle law = OpenInstance(TTS_DEVICE_PULL, TTS_RATE_8000, TTS_FORMAT_MULAW);
    const char* text = "One, two. Three; four.\n\nFive, six, seven.";
    const std::vector<uint8_t> file = SaveToBytes(law, text, TTS_FILE_RAW);
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(tts_Speak(law, text), TTS_OK);
    std::vector<uint8_t> pulled, buffer(401);
    for (;;) {
        uint32_t got = 0;
        const TtsStatus status = tts_GetData(law, buffer.data(), 401, &got, nullptr);
        pulled.insert(pulled.end(), buffer.begin(), buffer.begin() + got);
        if (status != TTS_OK) break;
    }
    EXPECT_EQ(pulled, file);
    EXPECT_EQ(tts_Close(law), TTS_OK);
}

TEST_F(CallerPullTest, OneSecondBuffersAndTheLastCallReportsTheEnd) {
    const std::string text(1500, 'a');  // 36000 bytes of fake sound: two full seconds and a rest
    ASSERT_EQ(tts_Speak(handle_, text.c_str()), TTS_OK);
    std::vector<uint8_t> buffer(16000);
    std::vector<uint32_t> sizes;
    TtsStatus status = TTS_OK;
    while (status == TTS_OK) {
        uint32_t got = 0;
        status = tts_GetData(handle_, buffer.data(), 16000, &got, nullptr);
        sizes.push_back(got);
    }
    EXPECT_EQ(status, TTS_ERR_SPEECH_ENDED);
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], 16000u);
    EXPECT_EQ(sizes[1], 16000u);
    EXPECT_GT(sizes.back(), 0u);
    EXPECT_LT(sizes.back(), 16000u);
}

// With a callback every full buffer comes back with isLast 0 and the end with isLast 1; the
// callback hands the next buffer over itself.
std::atomic<TtsHandle> g_pullHandle{0};
std::vector<uint8_t> g_callbackBuffer(600);
std::vector<uint8_t> g_callbackBytes;
std::atomic<int> g_lastCalls{0};
std::atomic<int> g_fullCalls{0};
void OnBuffer(TtsHandle handle, uint32_t bytes, uint32_t isLast) {
    EXPECT_EQ(handle, g_pullHandle.load());
    g_callbackBytes.insert(g_callbackBytes.end(), g_callbackBuffer.begin(), g_callbackBuffer.begin() + bytes);
    if (isLast) {
        g_lastCalls.fetch_add(1);
        return;
    }
    EXPECT_EQ(bytes, 600u);
    g_fullCalls.fetch_add(1);
    EXPECT_EQ(tts_GetData(handle, g_callbackBuffer.data(), 600, nullptr, OnBuffer), TTS_OK);
}

TEST_F(CallerPullTest, CallbackReceivesEveryBufferAndTheLast) {
    const char* text = "Callbacks carry the samples, one buffer after another.";
    const std::vector<uint8_t> file = SaveToBytes(handle_, text, TTS_FILE_RAW);
    g_pullHandle.store(handle_);
    g_callbackBytes.clear();
    g_lastCalls.store(0);
    g_fullCalls.store(0);
    ASSERT_EQ(tts_Speak(handle_, text), TTS_OK);
    ASSERT_EQ(tts_GetData(handle_, g_callbackBuffer.data(), 600, nullptr, OnBuffer), TTS_OK);
    auto instance = AcquireInstance(handle_);
    while (instance->speaking.load() != 0) platform::Sleep(1);
    EXPECT_EQ(g_lastCalls.load(), 1);
    EXPECT_GT(g_fullCalls.load(), 1);
    EXPECT_EQ(g_callbackBytes, file);
}

TEST_F(CallerPullTest, StopReleasesACallerThatPulls) {
    const std::string text(20000, 'z');
    ASSERT_EQ(tts_Speak(handle_, text.c_str()), TTS_OK);
    std::atomic<int> calls{0};
    std::atomic<TtsStatus> last{TTS_OK};
    std::thread puller([&] {
        std::vector<uint8_t> buffer(400);
        TtsStatus status = TTS_OK;
        while (status == TTS_OK) {
            uint32_t got = 0;
            status = tts_GetData(handle_, buffer.data(), 400, &got, nullptr);
            calls.fetch_add(1);
        }
        last.store(status);
    });
    while (calls.load() < 5) platform::Sleep(1);
    EXPECT_EQ(tts_Stop(handle_), TTS_OK);
    puller.join();
    EXPECT_TRUE(last.load() == TTS_ERR_SPEECH_ENDED || last.load() == TTS_ERR_NOT_SPEAKING) << last.load();
    EXPECT_EQ(AcquireInstance(handle_)->speaking.load(), 0);
}

// The jumps are asked between two blocking pulls, so the worker takes them at a known place: the
// end of the first buffer, 400 bytes or 50 frames into the text.
class PullJumpTest : public CallerPullTest {
protected:
    // The symbols heard before and after a jump asked after the first buffer.
    void SpeakAndJump(const std::vector<const char*>& texts, uint16_t type, int32_t count, std::string& before,
                      std::string& after) {
        for (const char* t : texts) ASSERT_EQ(tts_Speak(handle_, t), TTS_OK);
        std::vector<uint8_t> buffer(400);
        uint32_t got = 0;
        ASSERT_EQ(tts_GetData(handle_, buffer.data(), 400, &got, nullptr), TTS_OK);
        before = DecodeSymbols(buffer.data(), got, TTS_FORMAT_LINEAR16);
        ASSERT_EQ(tts_Jump(handle_, type, count), TTS_OK);
        EXPECT_EQ(tts_Jump(handle_, type, count), TTS_ERR_JUMP_PENDING);
        after = DecodeSymbols(PullAll(400), TTS_FORMAT_LINEAR16);
    }
};

TEST_F(PullJumpTest, OneWordBackRepeatsTheWordBeingSpoken) {
    std::string before, after;
    SpeakAndJump({"aaaa bbbb cccc dddd eeee ffff"}, TTS_JUMP_WORDS, -1, before, after);
    // The first buffer ends inside "dddd".
    EXPECT_EQ(before.substr(before.size() - 2), " d") << before;
    EXPECT_EQ(after.substr(0, 15), " dddd eeee ffff") << after;
}

TEST_F(PullJumpTest, RestartSpeaksTheTextAgainFromItsStart) {
    std::string before, after;
    SpeakAndJump({"aaaa bbbb cccc dddd eeee ffff", "gggg."}, TTS_JUMP_RESTART, 0, before, after);
    EXPECT_NE(after.find("aaaa bbbb cccc dddd eeee ffff"), std::string::npos) << after;
    EXPECT_LT(after.find("aaaa"), after.find("gggg")) << after;
}

TEST_F(PullJumpTest, SkipGoesOnWithTheNextText) {
    std::string before, after;
    SpeakAndJump({"aaaa bbbb cccc dddd eeee ffff", "gggg hhhh."}, TTS_JUMP_SKIP, 0, before, after);
    EXPECT_EQ(after.find("eeee"), std::string::npos) << after;
    EXPECT_NE(after.find("gggg hhhh"), std::string::npos) << after;
}

}  // namespace
