// tts_Phoneme's size query and truncation protocol, on an instance without an audio device, and
// the spoken transcription's claim of the instance's buffers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/interface/instance_table.h"
#include "engine/runtime/interface/speaking.h"
#include "engine/runtime/tests/output_test_support.h"
#include "engine/runtime/interface/transcription.h"
#include "engine/runtime/tts.h"
#include "engine/runtime/output/wave_output.h"
#include "platform/wave_out_soft.h"

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

class PhonemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunJobsOnFakePipeline();
        handle_ = OpenInstance(TTS_DEVICE_NONE);
    }
    void TearDown() override { EXPECT_EQ(tts_Close(handle_), TTS_OK); }
    TtsHandle handle_ = 0;
};

TEST_F(PhonemeTest, SizeQueryThenWholeCopyOrTruncation) {
    uint32_t needed = 0;
    ASSERT_EQ(tts_Phoneme(handle_, "abc", nullptr, 0, &needed), TTS_OK);
    // The stand-in transcription is one symbol per segment: the text and the end marker's blanks.
    char* expected = nullptr;
    ASSERT_EQ(TranscribeSilently("abc", &expected), TTS_OK);
    ASSERT_NE(expected, nullptr);
    const std::string whole = expected;
    std::free(expected);
    ASSERT_NE(Lower(whole).find("abc"), std::string::npos);
    EXPECT_EQ(needed, whole.size() + 1);

    std::string out(needed, '#');
    EXPECT_EQ(tts_Phoneme(handle_, "abc", out.data(), int32_t(needed), &needed), TTS_OK);
    EXPECT_EQ(std::string(out.c_str()), whole);

    char small[3] = {'#', '#', '#'};
    EXPECT_EQ(tts_Phoneme(handle_, "abc", small, 3, &needed), TTS_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(std::string(small), whole.substr(0, 2));
    char one = '#';
    EXPECT_EQ(tts_Phoneme(handle_, "abc", &one, 1, &needed), TTS_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(one, '\0');
    char untouched = '#';
    EXPECT_EQ(tts_Phoneme(handle_, "abc", &untouched, 0, &needed), TTS_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(untouched, '#');
    EXPECT_EQ(needed, whole.size() + 1);
}

TEST_F(PhonemeTest, MissingPointers) {
    uint32_t needed = 0;
    char out[8];
    EXPECT_EQ(tts_Phoneme(handle_, nullptr, out, 8, &needed), TTS_ERR_INVALID_PARAMETER);
    EXPECT_EQ(tts_Phoneme(handle_, "abc", out, 8, nullptr), TTS_ERR_INVALID_PARAMETER);
    EXPECT_EQ(tts_Phoneme(0, "abc", out, 8, &needed), TTS_ERR_INVALID_HANDLE);
}

// The spoken transcription plays on the device the caller opened and gives it back; while it
// claims the buffers no worker starts, and it refuses to start while a worker speaks.
TEST(SpokenTranscription, ClaimsTheBuffersAndGivesTheDeviceBack) {
    RunJobsOnFakePipeline();
    platform::soft_wave::ResetControls();
    const TtsHandle h = OpenInstance(TTS_DEVICE_DEFAULT);
    auto instance = AcquireInstance(h);
    ASSERT_EQ(OpenWaveDevice(*instance), TTS_OK);
    char* result = nullptr;
    ASSERT_EQ(SpeakAndTranscribe("word", &result, *instance), TTS_OK);
    ASSERT_NE(result, nullptr);
    EXPECT_NE(Lower(result).find("word"), std::string::npos);
    std::free(result);
    EXPECT_NE(DecodeSymbols(platform::soft_wave::Captured(), TTS_FORMAT_LINEAR16).find("word"), std::string::npos);
    {
        platform::CriticalSectionGuard lock(instance->waveLock);
        EXPECT_EQ(instance->waveOpen, 0);
        EXPECT_EQ(instance->waveOpenCount, 0);
    }

    instance->speaking.store(kSpeakingTranscription);  // as while a transcription plays
    EXPECT_EQ(tts_Speak(h, "Hello."), TTS_ERR_DEVICE_BUSY);
    instance->speaking.store(kSpeakingWorker);  // as while a worker speaks
    ASSERT_EQ(OpenWaveDevice(*instance), TTS_OK);
    EXPECT_EQ(SpeakAndTranscribe("word", &result, *instance), TTS_ERR_DEVICE_BUSY);
    EXPECT_EQ(result, nullptr);
    instance->speaking.store(kSpeakingNone);
    {
        platform::CriticalSectionGuard lock(instance->waveLock);
        EXPECT_EQ(instance->waveOpenCount, 0);
    }
    instance.reset();
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

}  // namespace
