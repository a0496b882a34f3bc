// The ALSA backend against ALSA's "null" PCM, which every libasound installation has and which
// consumes sound without a card; and the routing of device numbers to the backends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/thread.h"
#include "platform/wave_out_alsa.h"
#include "platform/wave_out_soft.h"
#include "platform/tests/wave_recorder.h"

namespace {

using platform::WaveEncoding;
using platform::WaveFormat;
using platform::WaveOut;
using platform::WaveResult;
using platform_test::WaveBuffers;
using platform_test::WaveRecorder;

// Drives the ALSA backend through libasound itself, with WaveRecorder::Done as the completion
// callback, so the test thread can block in WaitFor until the device's thread has reported. Format
// refusals, an unknown PCM and the stderr check call the AlsaWaveOut functions directly. The last
// test goes through WaveOutOpen and WaveOutQueryFormat instead, and reads the software device's
// statistics to tell which backend was chosen. That test changes an environment variable and the
// process-wide soft_wave controls, and puts the variable back at its end.
constexpr const char* kNullPcm = "null";

TEST(AlsaWaveOut, PlaysPausesResetsAndClosesOnTheNullPcm)
{
    for (WaveEncoding encoding : {WaveEncoding::Linear16, WaveEncoding::Linear8, WaveEncoding::MuLaw, WaveEncoding::ALaw}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        const WaveFormat format{8000, encoding};
        ASSERT_TRUE(platform::AlsaWaveOutQueryFormat(kNullPcm, format));
        // Declared before the device and so destroyed after it, because closing the device can
        // still report into the recorder.
        WaveRecorder recorder;
        std::unique_ptr<WaveOut> device;
        ASSERT_EQ(platform::AlsaWaveOutOpen(kNullPcm, format, &WaveRecorder::Done, recorder.User(), device),
                  WaveResult::Ok);
        // One second of sound: 8000 bytes for the three 8-bit encodings, 8000 * 2 = 16000 for
        // Linear16.
        const uint32_t second = 8000 * platform::BytesPerSample(encoding);
        WaveBuffers buffers(3, second);
        for (auto& header : buffers.headers)
            ASSERT_EQ(device->Prepare(header), WaveResult::Ok);

        // Played: every buffer is reported, in order.
        for (auto& header : buffers.headers)
            ASSERT_EQ(device->Write(header), WaveResult::Ok);
        // The recorder is never cleared within a pass, so the counts waited for are running
        // totals: 3 here, then 5, 7 and 8.
        ASSERT_TRUE(recorder.WaitFor(3));
        EXPECT_EQ(recorder.Done(), buffers.Pointers());

        // Paused: nothing is played until the restart.
        ASSERT_EQ(device->Pause(), WaveResult::Ok);
        ASSERT_EQ(device->Write(buffers.headers[0]), WaveResult::Ok);
        ASSERT_EQ(device->Write(buffers.headers[1]), WaveResult::Ok);
        // The absence of a completion cannot be waited for, so the device gets 50 ms in which a
        // wrongly played buffer would show up as a count above 3.
        platform::Sleep(50);
        EXPECT_EQ(recorder.Count(), 3u);
        ASSERT_EQ(device->Restart(), WaveResult::Ok);
        ASSERT_TRUE(recorder.WaitFor(5));

        // Reset while paused returns the pending buffers at once.
        ASSERT_EQ(device->Pause(), WaveResult::Ok);
        ASSERT_EQ(device->Write(buffers.headers[2]), WaveResult::Ok);
        ASSERT_EQ(device->Write(buffers.headers[0]), WaveResult::Ok);
        ASSERT_EQ(device->Reset(), WaveResult::Ok);
        // No WaitFor here: Reset reports before it returns, so 3 + 2 + 2 = 7 must already be
        // there.
        EXPECT_EQ(recorder.Count(), 7u);
        const auto done = recorder.Done();
        // Entries 0-4 are the five buffers played earlier. The next two follow the order of the
        // writes (2, then 0), not the position of the headers in the vector.
        EXPECT_EQ(done[5], &buffers.headers[2]);
        EXPECT_EQ(done[6], &buffers.headers[0]);

        // After the reset the device plays again (it is no longer paused).
        ASSERT_EQ(device->Write(buffers.headers[1]), WaveResult::Ok);
        ASSERT_TRUE(recorder.WaitFor(8));
        for (auto& header : buffers.headers)
            EXPECT_EQ(device->Unprepare(header), WaveResult::Ok);
        EXPECT_EQ(device->Close(), WaveResult::Ok);
        EXPECT_EQ(device->Write(buffers.headers[0]), WaveResult::Failed);
    }
}

TEST(AlsaWaveOut, UnknownPcmAndUnsupportedFormatsFail)
{
    std::unique_ptr<WaveOut> device;
    EXPECT_FALSE(platform::AlsaWaveOutQueryFormat("no_such_pcm_here", {8000, WaveEncoding::Linear16}));
    EXPECT_EQ(platform::AlsaWaveOutOpen("no_such_pcm_here", {8000, WaveEncoding::Linear16}, nullptr, 0, device),
              WaveResult::Failed);
    // The null PCM accepts 8000 Hz above, so it is the rate that is refused here; only 8000 and
    // 11025 Hz are supported.
    EXPECT_FALSE(platform::AlsaWaveOutQueryFormat(kNullPcm, {44100, WaveEncoding::Linear16}));
    EXPECT_EQ(platform::AlsaWaveOutOpen(kNullPcm, {44100, WaveEncoding::Linear16}, nullptr, 0, device),
              WaveResult::Failed);
    EXPECT_EQ(device, nullptr);
    // Cards are numbered 0 to count-1, so the count itself is the first number without a card.
    // RouteOf relies on the empty name to recognise that.
    EXPECT_EQ(platform::AlsaCardPcmName(platform::AlsaCardCount()), "");
}

// What the calls write on stderr while f runs.
template <typename F>
std::string StderrDuring(F f)
{
    // Text already buffered must go to the real stderr, not into the capture.
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    // The swap is made on descriptor 2, not on the stream, so output from library code that writes
    // to the descriptor is caught too. The duplicate keeps the real target for the way back.
    const int saved = ::dup(2);
    ::dup2(fileno(capture), 2);
    f();
    // Pushes out what f left in the buffer while descriptor 2 still leads to the capture file.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string text;
    // Descriptor 2 shared its file offset with the capture, so the offset stands behind the last
    // byte written.
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;)
        text.push_back(static_cast<char>(c));
    std::fclose(capture);
    return text;
}

// A missing PCM, a card that is not there and the card list report through results only.
TEST(AlsaWaveOut, FailuresPrintNothingOnStderr)
{
    const std::string printed = StderrDuring([] {
        std::unique_ptr<WaveOut> device;
        for (const char* pcm : {"no_such_pcm_here", "plughw:97,0", "default"}) {
            platform::AlsaWaveOutQueryFormat(pcm, {8000, WaveEncoding::Linear16});
            platform::AlsaWaveOutOpen(pcm, {8000, WaveEncoding::Linear16}, nullptr, 0, device);
            // "default" may well open on a machine with sound; releasing it here keeps its closing
            // inside the capture as well.
            device.reset();
        }
        platform::AlsaCardCount();
        platform::AlsaCardDisplayName(97);
    });
    EXPECT_EQ(printed, "");
}

TEST(WaveOutDevices, DefaultDeviceFollowsTheEnvironment)
{
    // Later setenv calls may invalidate the string getenv returned, so the value is copied. After
    // that, old serves only to tell an unset variable from an empty one.
    const char* old = std::getenv("SV_WAVE_DEVICE");
    const std::string saved = old != nullptr ? old : "";
    platform::soft_wave::ResetControls();
    const WaveFormat format{11025, WaveEncoding::Linear16};
    WaveRecorder recorder;

    ::setenv("SV_WAVE_DEVICE", "soft", 1);
    std::unique_ptr<WaveOut> device;
    ASSERT_EQ(platform::WaveOutOpen(-1, format, &WaveRecorder::Done, recorder.User(), device), WaveResult::Ok);
    // The software device counts its own opens, so this shows that -1 was routed to it.
    EXPECT_EQ(platform::soft_wave::GetStats().openDevices, 1);
    platform::soft_wave::SetRefuseFormats(true);
    EXPECT_FALSE(platform::WaveOutQueryFormat(-1, format));
    platform::soft_wave::SetRefuseFormats(false);
    device.reset();

    ::setenv("SV_WAVE_DEVICE", "alsa:null", 1);
    EXPECT_TRUE(platform::WaveOutQueryFormat(-1, format));
    ASSERT_EQ(platform::WaveOutOpen(-1, format, &WaveRecorder::Done, recorder.User(), device), WaveResult::Ok);
    EXPECT_EQ(platform::soft_wave::GetStats().opens, 1u);  // not the software device
    device.reset();

    // Devices past the last card, and the special numbers, do not exist.
    for (int32_t missing : {platform::WaveOutDeviceCount(), -2, -3}) {
        // For -2 and -3 RouteOf never asks for a card and leaves the name empty; the device count
        // gets its empty name from AlsaCardPcmName.
        EXPECT_FALSE(platform::WaveOutQueryFormat(missing, format));
        EXPECT_EQ(platform::WaveOutOpen(missing, format, nullptr, 0, device), WaveResult::Failed);
    }

    if (old != nullptr)
        ::setenv("SV_WAVE_DEVICE", saved.c_str(), 1);
    else
        ::unsetenv("SV_WAVE_DEVICE");
}

}  // namespace
