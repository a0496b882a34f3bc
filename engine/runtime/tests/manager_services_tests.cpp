// The pronunciation manager's engine services on the software device: a spoken word and tts_Speak
// never play through the instance's buffers at the same time, whichever comes first, and
// tts_Close lets a manager of the instance finish before the instance goes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/interface/instance_table.h"
#include "engine/runtime/tests/output_test_support.h"
#include "engine/runtime/tts_userdic.h"
#include "engine/runtime/interface/user_dic_hook.h"
#include "platform/thread.h"
#include "platform/wave_out_soft.h"

namespace {

namespace soft = platform::soft_wave;

// Runs the manager's word service on one thread and the tts_ calls on another against the same
// instance, and checks which side gets the device. Holding the software device's completions keeps
// the side that started first busy, so the other side's refusal can be provoked at a known moment;
// they are released before the speaking thread is joined. The last test registers a hook that
// tts_Close must go through to end a running manager thread, and the hook records what it saw for
// the checks afterwards.
const TtsManagerServices& Services() { return ManagerServices(); }

// Waits (without a time limit of its own: ctest ends a hung test) until the device was written.
void WaitForWrites(uint32_t writes) {
    while (soft::GetStats().writes < writes) platform::Sleep(1);
}

// Counts under queueLock, since a playback worker may be taking texts out of the same queue.
uint32_t QueuedTexts(TtsHandle h) {
    auto instance = AcquireInstance(h);
    platform::CriticalSectionGuard lock(instance->queueLock);
    return instance->textQueue->Count();
}

class ManagerSpeechTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunJobsOnFakePipeline();
        soft::ResetControls();
        handle = OpenInstance(TTS_DEVICE_DEFAULT);
    }
    // Completions are released before the close, so that a test which left them held, or stopped
    // early on a failed assertion, does not leave a player waiting for its buffers. The device
    // count then shows that each open was matched by a close.
    void TearDown() override {
        soft::SetHoldCompletions(false);
        EXPECT_EQ(tts_Close(handle), TTS_OK);
        EXPECT_EQ(soft::GetStats().openDevices, 0);
    }
    TtsHandle handle = 0;
};

TEST_F(ManagerSpeechTest, AWordClaimsTheDeviceAndSpeakAnswersBusyMeanwhile) {
    soft::SetHoldCompletions(true);
    int result = -1;
    char out[64] = {};
    // The call returns only when the word has been played, so it needs a thread of its own while
    // this one tries tts_Speak.
    std::thread manager([&] { result = Services().speak(handle, "word.", out, sizeof out); });
    WaitForWrites(1);
    EXPECT_EQ(tts_Speak(handle, "Other text."), TTS_ERR_DEVICE_BUSY);
    EXPECT_EQ(QueuedTexts(handle), 0u);
    // The word cannot end while its buffers are held; joining before this release would wait for
    // ever.
    soft::SetHoldCompletions(false);
    manager.join();
    EXPECT_EQ(result, TTS_MANAGER_SPOKEN);
    EXPECT_NE(std::string(out).find("word"), std::string::npos) << out;
    EXPECT_EQ(tts_Speak(handle, "Other text."), TTS_OK) << "after the word the device is free";
    EXPECT_EQ(tts_Stop(handle), TTS_OK);
}

TEST_F(ManagerSpeechTest, AWordWhileAWorkerSpeaksIsRefusedAsBusy) {
    soft::SetHoldCompletions(true);
    ASSERT_EQ(tts_Speak(handle, "A text that keeps the worker busy for a while."), TTS_OK);
    WaitForWrites(1);
    const uint32_t writes = soft::GetStats().writes;
    // Filled beforehand, so that the empty string checked below proves the refused call cleared
    // the buffer.
    char out[64] = "x";
    EXPECT_EQ(Services().speak(handle, "word.", out, sizeof out), TTS_MANAGER_ENGINE_BUSY);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(soft::GetStats().writes, writes) << "the word played nothing";
    EXPECT_EQ(tts_Stop(handle), TTS_OK);
}

TEST_F(ManagerSpeechTest, RacingWordsAndTextsTakeTurns) {
    constexpr int kRounds = 20;
    std::atomic<int> spoken{0}, queued{0};
    std::thread manager([&] {
        char out[64];
        for (int i = 0; i < kRounds; ++i) {
            const int r = Services().speak(handle, "word.", out, sizeof out);
            // Losing the race is a valid outcome, but any other failure is not.
            EXPECT_TRUE(r == TTS_MANAGER_SPOKEN || r == TTS_MANAGER_ENGINE_BUSY) << r;
            if (r == TTS_MANAGER_SPOKEN) ++spoken;
        }
    });
    std::thread caller([&] {
        for (int i = 0; i < kRounds; ++i) {
            const TtsStatus s = tts_Speak(handle, "Text.");
            EXPECT_TRUE(s == TTS_OK || s == TTS_ERR_DEVICE_BUSY) << s;
            if (s == TTS_OK) ++queued;
        }
    });
    manager.join();
    caller.join();
    // How the rounds fall is up to the scheduler, so only a minimum is checked: of the 40 attempts
    // at least one got the device.
    EXPECT_GT(spoken.load() + queued.load(), 0);
    // The last accepted text may still be playing; the stop ends it before the device fields are
    // read.
    EXPECT_EQ(tts_Stop(handle), TTS_OK);
    auto instance = AcquireInstance(handle);
    platform::CriticalSectionGuard lock(instance->waveLock);
    EXPECT_EQ(instance->waveOpen, 0);
    EXPECT_EQ(instance->waveOpenCount, 0);
    EXPECT_EQ(instance->speaking.load(), 0);
}

// A manager that speaks words on a thread of its own until it is closed.
struct SpeakingManager {
    TtsHandle handle = 0;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<int> words{0};
    std::vector<TtsHandle> closed;
    bool instanceAliveWhileClosing = false;
};

TEST(ManagerClose, TtsCloseClosesTheManagerFirst) {
    RunJobsOnFakePipeline();
    soft::ResetControls();
    // The hook's functions capture nothing and reach this state through the context pointer.
    static SpeakingManager m;
    TtsUserDicHook hook{};
    hook.context = &m;
    hook.openManager = [](void* c, TtsHandle h, TtsWindow) {
        auto* manager = static_cast<SpeakingManager*>(c);
        // Stored before the thread starts, because the thread reads it without a lock.
        manager->handle = h;
        manager->thread = std::thread([manager] {
            char out[64];
            while (!manager->stop.load())
                if (Services().speak(manager->handle, "word.", out, sizeof out) == TTS_MANAGER_SPOKEN) ++manager->words;
        });
        return 1;
    };
    hook.closeManager = [](void* c, TtsHandle h) {
        auto* manager = static_cast<SpeakingManager*>(c);
        manager->closed.push_back(h);
        // The hook is told of the other instance's close too, and then leaves the thread running.
        if (h != manager->handle || !manager->thread.joinable()) return;
        manager->stop.store(true);
        manager->thread.join();
        // Looked up after the join: the instance must still be in the table once the manager has
        // finished.
        manager->instanceAliveWhileClosing = AcquireInstance(h) != nullptr;
    };
    EngineRegisterUserDicHook(&hook);

    const TtsHandle other = OpenInstance(TTS_DEVICE_NONE);
    const TtsHandle h = OpenInstance(TTS_DEVICE_DEFAULT);
    ASSERT_EQ(tts_UserDic(h, nullptr), TTS_OK);
    while (m.words.load() < 2) platform::Sleep(1);
    EXPECT_EQ(tts_Close(other), TTS_OK);
    EXPECT_TRUE(m.thread.joinable()) << "closing another instance leaves the manager open";
    EXPECT_EQ(tts_Close(h), TTS_OK);
    EXPECT_FALSE(m.thread.joinable());
    // Both closes reached the hook, in the order they were made, although only the second ended
    // the thread.
    EXPECT_EQ(m.closed, (std::vector<TtsHandle>{other, h}));
    EXPECT_TRUE(m.instanceAliveWhileClosing);
    char out[8];
    EXPECT_EQ(Services().speak(h, "word.", out, sizeof out), TTS_MANAGER_FAILED);
    EXPECT_EQ(soft::GetStats().openDevices, 0);
    // Unregistered so that instances closed by later tests do not call into this manager.
    EngineRegisterUserDicHook(nullptr);
}

}  // namespace
