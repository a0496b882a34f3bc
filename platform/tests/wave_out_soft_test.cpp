// The software wave-out device: order of completions, pause, reset, hold, refusal, capture.
#include <gtest/gtest.h>

#include "platform/event.h"
#include "platform/thread.h"
#include "platform/wave_out_soft.h"
#include "platform/tests/test_files.h"
#include "platform/tests/wave_recorder.h"

namespace {

using platform::WaveEncoding;
using platform::WaveFormat;
using platform::WaveOut;
using platform::WaveResult;
using platform_test::WaveBuffers;
using platform_test::WaveRecorder;
namespace soft_wave = platform::soft_wave;

// Checks the software wave-out device, whose pace, hold, refusal and capture settings are
// process-wide soft_wave controls and not part of a device. The fixture therefore sets them up
// before each test and resets them afterwards. The usual path is to open a device with a
// recorder's callback, prepare the headers, write them, and then wait on the recorder, since
// completions arrive from the device's thread. Tests that loop over several cases reset the
// controls and use a fresh recorder in each pass, so that counts start from zero. The fixture's
// recorder is a member and so outlives the devices the tests hold as locals.
class SoftWaveOutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        soft_wave::ResetControls();
        soft_wave::SetCaptureFile("");
        soft_wave::SetPace(soft_wave::Pace::Fast);
    }
    void TearDown() override { soft_wave::ResetControls(); }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed open is
    // recorded, but the test carries on with whatever pointer comes back.
    std::unique_ptr<WaveOut> Open(const WaveFormat& format = {8000, WaveEncoding::Linear16})
    {
        std::unique_ptr<WaveOut> device;
        EXPECT_EQ(platform::SoftWaveOutOpen(format, &WaveRecorder::Done, recorder.User(), device), WaveResult::Ok);
        return device;
    }
    // A failing ASSERT leaves this helper only; the calling test continues.
    void PrepareAll(WaveOut& device, WaveBuffers& buffers)
    {
        for (auto& header : buffers.headers)
            ASSERT_EQ(device.Prepare(header), WaveResult::Ok);
    }
    void WriteAll(WaveOut& device, WaveBuffers& buffers)
    {
        for (auto& header : buffers.headers)
            ASSERT_EQ(device.Write(header), WaveResult::Ok);
    }

    WaveRecorder recorder;
};

TEST_F(SoftWaveOutTest, CompletesBuffersInOrderAndCapturesTheirBytes)
{
    for (soft_wave::Pace pace : {soft_wave::Pace::Fast, soft_wave::Pace::Realtime}) {
        // Clears the statistics and the captured bytes of the previous pass; without it the second
        // pass would see two opens and twice the expected bytes.
        soft_wave::ResetControls();
        soft_wave::SetPace(pace);
        WaveRecorder seen;
        std::unique_ptr<WaveOut> device;
        ASSERT_EQ(platform::SoftWaveOutOpen({8000, WaveEncoding::MuLaw}, &WaveRecorder::Done, seen.User(), device),
                  WaveResult::Ok);
        WaveBuffers buffers(4, 160);  // 20 ms each
        for (auto& header : buffers.headers)
            ASSERT_EQ(device->Prepare(header), WaveResult::Ok);
        for (auto& header : buffers.headers)
            ASSERT_EQ(device->Write(header), WaveResult::Ok);
        ASSERT_TRUE(seen.WaitFor(4));
        EXPECT_EQ(seen.Done(), buffers.Pointers());
        // Prepared and done are 1 | 4 = 5: the queued bit (2) must be gone, while the prepared bit
        // survives playing, so a header can be written again without another Prepare.
        for (auto& header : buffers.headers)
            EXPECT_EQ(header.flags.load(), platform::kWaveHeaderPrepared | platform::kWaveHeaderDone);

        // 160 bytes of 1, then of 2, 3 and 4, 640 in all, so buffers played in the wrong order
        // would change the content.
        std::vector<uint8_t> expected;
        for (const auto& data : buffers.data)
            expected.insert(expected.end(), data.begin(), data.end());
        EXPECT_EQ(soft_wave::Captured(), expected);
        EXPECT_EQ(device->Close(), WaveResult::Ok);
        // The header is still prepared and no longer queued, which leaves the closed device as the
        // reason for the failure. The refused call is not counted either: writes stays at 4 below.
        EXPECT_EQ(device->Write(buffers.headers[0]), WaveResult::Failed);  // closed
        const soft_wave::Stats stats = soft_wave::GetStats();
        EXPECT_EQ(stats.opens, 1u);
        EXPECT_EQ(stats.writes, 4u);
        EXPECT_EQ(stats.completions, 4u);
        EXPECT_EQ(stats.openDevices, 0);
    }
}

TEST_F(SoftWaveOutTest, HoldsBuffersWhilePausedAndPlaysThemOnRestart)
{
    std::unique_ptr<WaveOut> device = Open();
    WaveBuffers buffers(3, 200);
    PrepareAll(*device, buffers);
    ASSERT_EQ(device->Pause(), WaveResult::Ok);
    WriteAll(*device, buffers);
    // Leaves time for a wrong completion to arrive, as there is no event to wait for when nothing
    // should happen.
    platform::Sleep(50);
    EXPECT_EQ(recorder.Count(), 0u);
    EXPECT_EQ(device->Unprepare(buffers.headers[0]), WaveResult::Failed);  // still queued

    EXPECT_EQ(device->Restart(), WaveResult::Ok);
    ASSERT_TRUE(recorder.WaitFor(3));
    EXPECT_EQ(recorder.Done(), buffers.Pointers());
    // ReportDone clears the queued flag before it calls the callback, so Unprepare is accepted as
    // soon as WaitFor has seen the completion.
    EXPECT_EQ(device->Unprepare(buffers.headers[0]), WaveResult::Ok);
    EXPECT_EQ(soft_wave::GetStats().pauses, 1u);
    EXPECT_EQ(soft_wave::GetStats().restarts, 1u);
}

TEST_F(SoftWaveOutTest, ResetCompletesEverythingPendingBeforeItReturns)
{
    // The three states in which written buffers are still unreported when Reset is called.
    struct Situation {
        const char* name;
        bool paused;
        bool held;
        soft_wave::Pace pace;
    };
    const Situation situations[] = {
        {"paused", true, false, soft_wave::Pace::Fast},
        {"completions held", false, true, soft_wave::Pace::Fast},
        {"playing in real time", false, false, soft_wave::Pace::Realtime},
    };
    for (const Situation& situation : situations) {
        SCOPED_TRACE(situation.name);
        soft_wave::ResetControls();
        soft_wave::SetPace(situation.pace);
        soft_wave::SetHoldCompletions(situation.held);
        WaveRecorder seen;
        std::unique_ptr<WaveOut> device;
        ASSERT_EQ(platform::SoftWaveOutOpen({11025, WaveEncoding::Linear16}, &WaveRecorder::Done, seen.User(), device),
                  WaveResult::Ok);
        WaveBuffers buffers(2, 22050);  // a second each
        for (auto& header : buffers.headers)
            ASSERT_EQ(device->Prepare(header), WaveResult::Ok);
        if (situation.paused) {
            // Paused before the writes, because at the Fast pace a buffer could otherwise complete
            // first.
            ASSERT_EQ(device->Pause(), WaveResult::Ok);
        }
        for (auto& header : buffers.headers)
            ASSERT_EQ(device->Write(header), WaveResult::Ok);
        // In the real-time case this rests on the buffer length: 22050 bytes are 11025 samples, so
        // the first completion is due only after about a second.
        EXPECT_EQ(seen.Count(), 0u);

        ASSERT_EQ(device->Reset(), WaveResult::Ok);
        EXPECT_EQ(seen.Done(), buffers.Pointers());  // all of them, in order, already
        EXPECT_EQ(soft_wave::HeldCount(), 0u);

        // The device is usable again and no longer paused.
        soft_wave::SetHoldCompletions(false);
        soft_wave::SetPace(soft_wave::Pace::Fast);
        // The header is still prepared after the Reset, so it is written again as it is; its
        // completion is the third, after the two that Reset reported.
        ASSERT_EQ(device->Write(buffers.headers[0]), WaveResult::Ok);
        ASSERT_TRUE(seen.WaitFor(3));
    }
}

TEST_F(SoftWaveOutTest, HeldCompletionsArriveInOrderWhenReleased)
{
    // Switched on before the first write, so that no completion gets through to the recorder.
    soft_wave::SetHoldCompletions(true);
    std::unique_ptr<WaveOut> device = Open();
    WaveBuffers buffers(3, 100);
    PrepareAll(*device, buffers);
    WriteAll(*device, buffers);
    // Held completions do not reach the recorder, so WaitFor cannot be used and the count is
    // polled, for at least ten seconds before giving up.
    for (int tries = 0; tries < 10000 && soft_wave::HeldCount() < 3; ++tries)
        platform::Sleep(1);
    ASSERT_EQ(soft_wave::HeldCount(), 3u);
    EXPECT_EQ(recorder.Count(), 0u);

    soft_wave::SetHoldCompletions(false);
    ASSERT_TRUE(recorder.WaitFor(3));
    EXPECT_EQ(recorder.Done(), buffers.Pointers());
    EXPECT_EQ(soft_wave::HeldCount(), 0u);
}

TEST_F(SoftWaveOutTest, BusyRefusalAndBadCallsFail)
{
    std::unique_ptr<WaveOut> device;
    soft_wave::SetBusy(true);
    // Busy concerns opening only; the query opens no device and still accepts the format.
    EXPECT_TRUE(platform::SoftWaveOutQueryFormat({8000, WaveEncoding::ALaw}));
    EXPECT_EQ(platform::SoftWaveOutOpen({8000, WaveEncoding::ALaw}, nullptr, 0, device), WaveResult::Busy);
    EXPECT_EQ(device, nullptr);
    soft_wave::SetBusy(false);

    soft_wave::SetRefuseFormats(true);
    EXPECT_FALSE(platform::SoftWaveOutQueryFormat({8000, WaveEncoding::ALaw}));
    // A refused format is Failed, not Busy, so callers can tell the two apart.
    EXPECT_EQ(platform::SoftWaveOutOpen({8000, WaveEncoding::ALaw}, nullptr, 0, device), WaveResult::Failed);
    soft_wave::SetRefuseFormats(false);

    EXPECT_FALSE(platform::SoftWaveOutQueryFormat({22050, WaveEncoding::Linear16}));
    // The encodings run from 0 to 3 (ALaw), so 4 is the first value outside them.
    EXPECT_FALSE(platform::SoftWaveOutQueryFormat({8000, static_cast<WaveEncoding>(4)}));
    // The two refused opens above must not have been counted.
    EXPECT_EQ(soft_wave::GetStats().opens, 0u);

    device = Open({8000, WaveEncoding::Linear16});
    WaveBuffers buffers(1, 3);
    EXPECT_EQ(device->Write(buffers.headers[0]), WaveResult::Failed);  // not prepared
    // Prepare accepts the odd length, since length may change between writes; it is Write that
    // finds 3 bytes to be one and a half 16-bit samples.
    ASSERT_EQ(device->Prepare(buffers.headers[0]), WaveResult::Ok);
    EXPECT_EQ(device->Write(buffers.headers[0]), WaveResult::Failed);  // half a sample
    platform::WaveHeader empty;
    empty.length = 10;
    EXPECT_EQ(device->Prepare(empty), WaveResult::Failed);  // no data
}

TEST_F(SoftWaveOutTest, WritesAreAppendedToTheCaptureFile)
{
    platform_test::ScratchDirectory scratch;
    const std::string file = scratch.Path() + "out.raw";
    // Existing content that must still be in front afterwards, which tells appending from
    // overwriting.
    platform_test::WriteText(file, "ab");
    // Set before Open, because opening is where an unusable capture file is refused, as the end of
    // this test shows.
    soft_wave::SetCaptureFile(file);
    std::unique_ptr<WaveOut> device = Open({8000, WaveEncoding::Linear8});
    WaveBuffers buffers(2, 3);
    PrepareAll(*device, buffers);
    WriteAll(*device, buffers);
    ASSERT_TRUE(recorder.WaitFor(2));
    device->Close();
    EXPECT_EQ(platform_test::ReadText(file), std::string("ab\x01\x01\x01\x02\x02\x02"));

    soft_wave::SetCaptureFile(scratch.Path());  // a directory cannot take the bytes
    std::unique_ptr<WaveOut> refused;
    EXPECT_EQ(platform::SoftWaveOutOpen({8000, WaveEncoding::Linear8}, nullptr, 0, refused), WaveResult::Failed);
}

TEST_F(SoftWaveOutTest, CloseReturnsBuffersStillQueued)
{
    // Two seconds of sound at real-time pace, so both buffers are still pending when the device is
    // destroyed.
    soft_wave::SetPace(soft_wave::Pace::Realtime);
    std::unique_ptr<WaveOut> device = Open({11025, WaveEncoding::Linear16});
    WaveBuffers buffers(2, 22050);
    PrepareAll(*device, buffers);
    WriteAll(*device, buffers);
    device.reset();  // the destructor closes
    // Read without waiting: the destructor has to report both buffers before it returns.
    EXPECT_EQ(recorder.Done(), buffers.Pointers());
}

}  // namespace
