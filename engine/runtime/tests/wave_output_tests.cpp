// The playback worker on the software wave device: texts in order, stop, pause and resume, the
// end-of-speech callback, the device shared with another user, block sizes and the trimming of
// trailing silence.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "engine/runtime/stage_table.h"
#include "engine/core/engine_context.h"
#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/interface/instance_table.h"
#include "engine/runtime/job_context.h"
#include "engine/runtime/tests/output_test_support.h"
#include "engine/runtime/tts.h"
#include "engine/runtime/output/wave_output.h"
#include "platform/thread.h"
#include "platform/wave_out_soft.h"

namespace soft = platform::soft_wave;

namespace {

std::atomic<int> g_endCalls{0};
std::atomic<uint32_t> g_writesAtEnd{0};
std::atomic<uint32_t> g_completionsAtEnd{0};

void CountEnd(uintptr_t data) {
    EXPECT_EQ(data, 77u);
    const soft::Stats stats = soft::GetStats();
    g_writesAtEnd.store(stats.writes);
    g_completionsAtEnd.store(stats.completions);
    g_endCalls.fetch_add(1);
}

class WaveOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunJobsOnFakePipeline();
        soft::ResetControls();
        g_endCalls.store(0);
        handle_ = OpenInstance(TTS_DEVICE_DEFAULT);
        instance_ = AcquireInstance(handle_);
        ASSERT_TRUE(instance_);
        ASSERT_EQ(tts_CallBack(handle_, TTS_CALLBACK_END_OF_SPEECH, CountEnd, 77), TTS_OK);
    }
    void TearDown() override {
        soft::SetHoldCompletions(false);
        instance_.reset();
        EXPECT_EQ(tts_Close(handle_), TTS_OK);
        soft::ResetControls();
    }
    // Waits for the worker to hand speaking back (the test's only wait on the worker).
    void WaitUntilIdle() {
        while (instance_->speaking.load() != 0) platform::Sleep(1);
    }
    void WaitForHeld(uint32_t count) {
        while (soft::HeldCount() < count) platform::Sleep(1);
    }
    uint32_t QueuedTexts() {
        platform::CriticalSectionGuard lock(instance_->queueLock);
        return instance_->textQueue->Count();
    }
    bool DeviceOpen() {
        platform::CriticalSectionGuard lock(instance_->waveLock);
        return instance_->waveOpen != 0;
    }

    TtsHandle handle_ = 0;
    std::shared_ptr<EngineInstance> instance_;
};

TEST_F(WaveOutputTest, TwoTextsPlayInOrderThroughOneWorkerAndOneEndCallback) {
    // Held completions keep the first text from ending the run before the second is queued.
    soft::SetHoldCompletions(true);
    ASSERT_EQ(tts_Speak(handle_, "Abc def."), TTS_OK);
    ASSERT_EQ(tts_Speak(handle_, "Xyz uvw."), TTS_OK);
    soft::SetHoldCompletions(false);
    WaitUntilIdle();
    const std::string heard = DecodeSymbols(soft::Captured(), TTS_FORMAT_LINEAR16);
    const size_t first = heard.find("abc def");
    const size_t second = heard.find("xyz uvw");
    ASSERT_NE(first, std::string::npos) << heard;
    ASSERT_NE(second, std::string::npos) << heard;
    EXPECT_LT(first, second);
    const soft::Stats stats = soft::GetStats();
    EXPECT_EQ(stats.opens, 1u);
    EXPECT_EQ(stats.closes, 1u);
    EXPECT_EQ(g_endCalls.load(), 1);
    // Called once the last buffer had been played and the device closed.
    EXPECT_EQ(g_completionsAtEnd.load(), g_writesAtEnd.load());
    EXPECT_GT(g_writesAtEnd.load(), 0u);
    EXPECT_EQ(QueuedTexts(), 0u);
}

// A text queued while the utterance before it is still being heard waits until it has been
// played wholly.
TEST_F(WaveOutputTest, FirstTextIsWhollyPlayedBeforeTheSecondStarts) {
    soft::SetHoldCompletions(true);
    ASSERT_EQ(tts_Speak(handle_, "Abc."), TTS_OK);
    WaitForHeld(1);
    ASSERT_EQ(tts_Speak(handle_, "Xyz."), TTS_OK);
    platform::Sleep(20);
    EXPECT_EQ(soft::GetStats().writes, 1u);
    EXPECT_EQ(DecodeSymbols(soft::Captured(), TTS_FORMAT_LINEAR16).find("xyz"), std::string::npos);
    soft::SetHoldCompletions(false);
    WaitUntilIdle();
    EXPECT_EQ(soft::GetStats().writes, 2u);
    EXPECT_EQ(soft::GetStats().opens, 1u);
    EXPECT_EQ(g_endCalls.load(), 1);
    EXPECT_NE(DecodeSymbols(soft::Captured(), TTS_FORMAT_LINEAR16).find("xyz"), std::string::npos);
}

TEST_F(WaveOutputTest, StopDuringSpeechClosesOnceAndEmptiesTheQueue) {
    soft::SetHoldCompletions(true);
    ASSERT_EQ(tts_Speak(handle_, "Abc."), TTS_OK);
    ASSERT_EQ(tts_Speak(handle_, "Def."), TTS_OK);
    WaitForHeld(1);
    EXPECT_EQ(tts_Stop(handle_), TTS_OK);
    EXPECT_EQ(instance_->speaking.load(), 0);
    EXPECT_EQ(QueuedTexts(), 0u);
    EXPECT_FALSE(DeviceOpen());
    EXPECT_EQ(g_endCalls.load(), 1);
    EXPECT_EQ(soft::GetStats().closes, 1u);
    // Idle: nothing to stop, no callback.
    EXPECT_EQ(tts_Stop(handle_), TTS_OK);
    EXPECT_EQ(g_endCalls.load(), 1);
}

TEST_F(WaveOutputTest, PauseHoldsTheWorkerAndResumeContinues) {
    EXPECT_EQ(tts_Resume(handle_), TTS_OK);  // no device, nothing to resume
    EXPECT_EQ(instance_->paused.load(), 0);
    soft::SetHoldCompletions(true);
    std::string text(900, 'a');  // more than one block at 8000 Hz
    for (size_t i = 8; i < text.size(); i += 9) text[i] = ' ';
    ASSERT_EQ(tts_Speak(handle_, text.c_str()), TTS_OK);
    WaitForHeld(2);
    ASSERT_EQ(tts_Pause(handle_), TTS_OK);
    EXPECT_EQ(instance_->paused.load(), 1);
    soft::SetHoldCompletions(false);
    platform::Sleep(20);
    EXPECT_EQ(instance_->speaking.load(), 1);  // paused: the sound and the worker wait
    EXPECT_EQ(tts_Resume(handle_), TTS_OK);
    EXPECT_EQ(instance_->paused.load(), 0);
    WaitUntilIdle();
    EXPECT_EQ(g_endCalls.load(), 1);
    EXPECT_NE(DecodeSymbols(soft::Captured(), TTS_FORMAT_LINEAR16).find(text.substr(0, 40)), std::string::npos) << DecodeSymbols(soft::Captured(), TTS_FORMAT_LINEAR16).substr(0, 200);
}

// A pause that meets the end of a run: the device closes while paused, or a pause is left
// behind by a close racing it. Neither keeps the next run from playing.
TEST_F(WaveOutputTest, PauseAtTheEndOfARunDoesNotHangTheNextOne) {
    ASSERT_EQ(OpenWaveDevice(*instance_), TTS_OK);
    ASSERT_EQ(tts_Pause(handle_), TTS_OK);
    ReleaseWaveDevice(*instance_, true);
    EXPECT_FALSE(DeviceOpen());
    EXPECT_EQ(instance_->paused.load(), 0);
    EXPECT_TRUE(instance_->runEvent->IsSet());
    EXPECT_EQ(g_endCalls.load(), 1);

    instance_->paused.store(1);
    instance_->runEvent->Reset();
    ASSERT_EQ(tts_Speak(handle_, "Def."), TTS_OK);
    WaitUntilIdle();
    EXPECT_EQ(g_endCalls.load(), 2);
    EXPECT_NE(DecodeSymbols(soft::Captured(), TTS_FORMAT_LINEAR16).find("def"), std::string::npos);
}

TEST_F(WaveOutputTest, NoEndCallbackWhileAnotherUserHoldsTheDevice) {
    ASSERT_EQ(OpenWaveDevice(*instance_), TTS_OK);  // the pronunciation manager's reference
    ASSERT_EQ(tts_Speak(handle_, "Abc."), TTS_OK);
    WaitUntilIdle();
    EXPECT_TRUE(DeviceOpen());
    EXPECT_EQ(g_endCalls.load(), 0);
    ReleaseWaveDevice(*instance_, false);
    EXPECT_FALSE(DeviceOpen());
    EXPECT_EQ(g_endCalls.load(), 0);
}

TEST_F(WaveOutputTest, DeviceFailuresLeaveNothingQueued) {
    soft::SetBusy(true);
    EXPECT_EQ(tts_Speak(handle_, "Abc."), TTS_ERR_DEVICE_BUSY);
    EXPECT_EQ(QueuedTexts(), 0u);
    soft::SetBusy(false);
    soft::SetRefuseFormats(true);
    EXPECT_EQ(tts_Speak(handle_, "Abc."), TTS_ERR_WAVE_OPEN_FAILED);
    EXPECT_EQ(QueuedTexts(), 0u);
    EXPECT_EQ(instance_->speaking.load(), 0);
    soft::SetRefuseFormats(false);
    EXPECT_EQ(tts_Speak(handle_, nullptr), TTS_ERR_INVALID_PARAMETER);
    EXPECT_EQ(tts_CallBack(handle_, 999, CountEnd, 0), TTS_ERR_INVALID_CALLBACK_TYPE);
}

// A stop asked from the worker's own index-marker callback cannot wait for the worker: it only
// asks, and the worker closes the device and empties the queue as it ends.
std::atomic<TtsHandle> g_stopFromMarker{0};
std::atomic<int> g_markers{0};
std::atomic<bool> g_secondQueued{false};
void StopOnMarker(uintptr_t, uint32_t marker) {
    EXPECT_EQ(marker, 5u);
    g_markers.fetch_add(1);
    // The stop comes once both texts are queued.
    while (!g_secondQueued.load()) platform::Sleep(1);
    EXPECT_EQ(tts_Stop(g_stopFromMarker.load()), TTS_OK);
}

// The end-of-speech callback of that stop speaks a text: the worker goes on with it.
std::atomic<int> g_endSpeaks{0};
void SpeakOnFirstEnd(uintptr_t) {
    if (g_endSpeaks.fetch_add(1) == 0) {
        EXPECT_EQ(tts_Speak(g_stopFromMarker.load(), "Again xyz."), TTS_OK);
    }
}

TEST_F(WaveOutputTest, StopFromTheWorkersOwnCallbackOnlyAsks) {
    g_stopFromMarker.store(handle_);
    g_markers.store(0);
    g_secondQueued.store(false);
    ASSERT_EQ(tts_IndexMarkerCallBack(handle_, StopOnMarker, 0), TTS_OK);
    ASSERT_EQ(tts_Speak(handle_, "Abc \x1B[5i def ghi."), TTS_OK);
    ASSERT_EQ(tts_Speak(handle_, "Never heard."), TTS_OK);
    g_secondQueued.store(true);
    WaitUntilIdle();
    EXPECT_EQ(g_markers.load(), 1);
    EXPECT_FALSE(DeviceOpen());
    EXPECT_EQ(QueuedTexts(), 0u);
    EXPECT_EQ(g_endCalls.load(), 1);
    EXPECT_EQ(DecodeSymbols(soft::Captured(), TTS_FORMAT_LINEAR16).find("never"), std::string::npos);
}

TEST_F(WaveOutputTest, ATextQueuedAsAStopFromTheCallbackEndsIsSpoken) {
    g_stopFromMarker.store(handle_);
    g_markers.store(0);
    g_secondQueued.store(true);
    g_endSpeaks.store(0);
    ASSERT_EQ(tts_IndexMarkerCallBack(handle_, StopOnMarker, 0), TTS_OK);
    ASSERT_EQ(tts_CallBack(handle_, TTS_CALLBACK_END_OF_SPEECH, SpeakOnFirstEnd, 0), TTS_OK);
    ASSERT_EQ(tts_Speak(handle_, "Abc \x1B[5i def ghi."), TTS_OK);
    WaitUntilIdle();
    EXPECT_EQ(g_endSpeaks.load(), 2);
    EXPECT_FALSE(DeviceOpen());
    EXPECT_EQ(QueuedTexts(), 0u);
    EXPECT_NE(DecodeSymbols(soft::Captured(), TTS_FORMAT_LINEAR16).find("xyz"), std::string::npos);
}

TEST(WaveOutputWithoutDevice, InterfaceRefusesDeviceFunctions) {
    const TtsHandle none = OpenInstance(TTS_DEVICE_NONE);
    EXPECT_EQ(tts_Speak(none, "Abc."), TTS_ERR_NOT_WAVE_DEVICE);
    EXPECT_EQ(tts_Stop(none), TTS_ERR_NOT_WAVE_DEVICE);
    EXPECT_EQ(tts_Pause(none), TTS_ERR_NOT_WAVE_DEVICE);
    EXPECT_EQ(tts_IndexMarkerCallBack(none, nullptr, 0), TTS_ERR_NOT_WAVE_DEVICE);
    EXPECT_EQ(tts_Close(none), TTS_OK);
    const TtsHandle pull = OpenInstance(TTS_DEVICE_PULL);
    EXPECT_EQ(tts_CallBack(pull, TTS_CALLBACK_END_OF_SPEECH, nullptr, 0), TTS_ERR_NOT_WAVE_DEVICE);
    EXPECT_EQ(tts_Resume(pull), TTS_ERR_NOT_WAVE_DEVICE);
    EXPECT_EQ(tts_IndexMarkerCallBack(pull, nullptr, 0), TTS_OK);
    EXPECT_EQ(tts_Close(pull), TTS_OK);
}

TEST(WaveBlocks, OneSecondOfWholeFramesPerRateAndFormat) {
    struct Case {
        uint32_t rate;
        uint16_t format;
        uint32_t bytes;
    };
    const Case cases[] = {
        {8000, TTS_FORMAT_LINEAR16, 16000}, {11025, TTS_FORMAT_LINEAR16, 22000}, {8000, TTS_FORMAT_MULAW, 8000},
        {11025, TTS_FORMAT_LINEAR8, 11000}, {11025, TTS_FORMAT_ALAW, 11000},
    };
    for (const Case& c : cases) EXPECT_EQ(AudioBlockBytes(c.rate, c.format), c.bytes) << c.rate << " " << c.format;
}

// A long text on the device: the first block written is one second of sound.
TEST_F(WaveOutputTest, FullBlocksAreOneSecondLong) {
    soft::SetHoldCompletions(true);
    const std::string text(2000, 'b');
    ASSERT_EQ(tts_Speak(handle_, text.c_str()), TTS_OK);
    WaitForHeld(2);
    {
        platform::CriticalSectionGuard lock(instance_->waveLock);
        EXPECT_EQ(instance_->waveHeader[0].length, 16000u);
        EXPECT_EQ(instance_->waveHeader[1].length, 16000u);
    }
    EXPECT_EQ(tts_Stop(handle_), TTS_OK);
}

TEST(TrailingSilence, DroppedFromTheEndPerFormat) {
    struct Case {
        uint16_t format;
        std::vector<uint8_t> samples;
        uint32_t kept;
    };
    const Case cases[] = {
        {TTS_FORMAT_LINEAR16, {1, 2, 3, 4, 0, 0, 0, 0, 0, 0}, 4},
        {TTS_FORMAT_LINEAR16, {0, 0, 0, 0, 0, 0}, 4},  // stops once fewer than 5 bytes would remain
        {TTS_FORMAT_LINEAR16, {0, 0, 1, 0}, 4},        // the last sample is not 0
        {TTS_FORMAT_LINEAR8, {10, 20, 128, 128, 128}, 2},
        {TTS_FORMAT_MULAW, {10, 255, 255}, 2},  // at least 3 bytes before each drop
        {TTS_FORMAT_MULAW, {10, 20, 30, 255, 255}, 3},
        {TTS_FORMAT_ALAW, {10, 0xD5, 0xD5, 0xD5}, 2},
    };
    for (const Case& c : cases) {
        auto ctx = std::make_unique<EngineContext>(EngineStages());
        std::vector<uint8_t> data = c.samples;
        ctx->outputFormat = c.format;
        ctx->outData = data.data();
        ctx->outLength = uint32_t(data.size());
        TrimTrailingSilence(*ctx);
        EXPECT_EQ(ctx->outLength, c.kept) << "format " << c.format << " of " << data.size();
    }
}

// A text whose sound ends in 3000 zero samples is written without them.
TEST(TrailingSilence, ThreeThousandZeroSamples) {
    auto ctx = std::make_unique<EngineContext>(EngineStages());
    std::vector<uint8_t> data(2 * 4000, 0);
    data[2 * 999] = 7;  // sample 999 is the last that is not 0
    ctx->outputFormat = TTS_FORMAT_LINEAR16;
    ctx->outData = data.data();
    ctx->outLength = uint32_t(data.size());
    TrimTrailingSilence(*ctx);
    EXPECT_EQ(ctx->outLength, 2000u);
}

}  // namespace
