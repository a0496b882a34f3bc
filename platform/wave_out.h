// Wave-out devices: the sound output the engine plays its buffers through.
//
// Device numbers: -1 is the system's default device, 0, 1, 2 ... the system's sound cards in
// card order (WaveOutDeviceCount() of them). The default device is ALSA's "default" PCM, unless
// the environment selects another:
//   SV_WAVE_DEVICE=soft         the software device of wave_out_soft.h (no sound card needed);
//                               SV_WAVE_FILE and SV_WAVE_PACE configure it
//   SV_WAVE_DEVICE=alsa:<pcm>   the named ALSA PCM (for example alsa:null)
//
// A device plays the buffers written to it in order and reports each one done, once its sound
// has been played, through the completion callback. The callback runs on a thread of the
// device, never on the caller's; it must not call the device back (a Reset or Close made from
// it fails) and should only note the completion (set an event).
//
// Every member of WaveOut may be called from any thread. A header's data belongs to the device
// from Write until the header's completion has been reported.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// The engine's OutputFormat codes.
enum class WaveEncoding : uint8_t { Linear16 = 0, Linear8 = 1, MuLaw = 2, ALaw = 3 };

// Always one channel.
struct WaveFormat {
    uint32_t sampleRate = 11025;
    WaveEncoding encoding = WaveEncoding::Linear16;
};

inline bool operator==(const WaveFormat& a, const WaveFormat& b)
{
    return a.sampleRate == b.sampleRate && a.encoding == b.encoding;
}

// 2 for 16-bit samples, 1 for the 8-bit encodings.
uint32_t BytesPerSample(WaveEncoding encoding);
// Mono at 8000 or 11025 Hz in one of the four encodings.
bool IsSupportedWaveFormat(const WaveFormat& format);

enum class WaveResult : uint8_t {
    Ok,
    Busy,    // the device is allocated to someone else (the engine's -1001)
    Failed,  // refused format, no such device, bad call, or any other failure (-1004)
};

// Header flags, kept by the device.
inline constexpr uint32_t kWaveHeaderPrepared = 1u;
inline constexpr uint32_t kWaveHeaderQueued = 2u;  // written, not yet reported done
inline constexpr uint32_t kWaveHeaderDone = 4u;    // reported done since its last write

// One buffer to play. The caller owns the header and the data and sets data, length and user;
// length is the number of bytes to play and may change between writes.
struct WaveHeader {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    std::atomic<uint32_t> flags{0};
    uintptr_t user = 0;
};

// Reports a header as done (played, or returned by Reset or Close).
using WaveDoneCallback = void (*)(uintptr_t userData, WaveHeader* header);

class WaveOut {
public:
    virtual ~WaveOut() = default;
    WaveOut(const WaveOut&) = delete;
    WaveOut& operator=(const WaveOut&) = delete;

    // Marks a header usable with Write. Failed when the header is queued or has no data for a
    // non-zero length.
    WaveResult Prepare(WaveHeader& header);
    // Failed while the header is queued.
    WaveResult Unprepare(WaveHeader& header);

    // Queues a prepared header behind the others. Failed when the header is not prepared, is
    // already queued, its length is not a whole number of samples, or the device is closed.
    virtual WaveResult Write(WaveHeader& header) = 0;
    // Stops the sound where it is; written buffers wait (new writes queue too). Returns once the
    // sound has stopped.
    virtual WaveResult Pause() = 0;
    // Continues after Pause, once the device has taken it up; does nothing when not paused.
    virtual WaveResult Restart() = 0;
    // Stops playback, drops what has not been played and reports every queued header done, in
    // order, before it returns. The device is then idle and not paused.
    virtual WaveResult Reset() = 0;
    // Resets and releases the device; later calls fail. Also done by the destructor.
    virtual WaveResult Close() = 0;

    const WaveFormat& Format() const { return format_; }

protected:
    WaveOut(const WaveFormat& format, WaveDoneCallback callback, uintptr_t userData)
        : format_(format), callback_(callback), userData_(userData)
    {
    }
    // Clears the queued flag, sets done and calls the callback.
    void ReportDone(WaveHeader* header);

private:
    WaveFormat format_;
    WaveDoneCallback callback_;
    uintptr_t userData_;
};

// True when the device exists and accepts the format; opens no device for playing.
bool WaveOutQueryFormat(int32_t device, const WaveFormat& format);

// Opens the device. On Ok, `out` holds it; otherwise `out` is empty.
WaveResult WaveOutOpen(int32_t device, const WaveFormat& format, WaveDoneCallback callback, uintptr_t userData,
                       std::unique_ptr<WaveOut>& out);

// The number of system sound devices (numbers 0 .. count-1).
int32_t WaveOutDeviceCount();
// A name to show for the device; empty when there is no such device.
std::string WaveOutDeviceName(int32_t device);

}  // namespace platform
