// The software device: a worker per open device that consumes buffers fast or at real-time
// pace, and the process-wide controls and capture that tests read.
#include "platform/wave_out_soft.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/paths.h"
#include "platform/wave_out_threaded.h"

namespace platform {
namespace {

// Consumes written buffers on a worker thread without playing them, recording their bytes and
// counting events, under settings shared by the whole process. Write hands the bytes to Written
// before the worker can take the header; Run then uses up the queue, at once or in timed steps,
// and finished headers pass through Completed to the client's callback. The settings are atomics
// that Run reads on its rounds, and a change to hold or pace is followed by WakeAll so that
// sleeping workers notice it.
constexpr size_t kMaxCapturedBytes = size_t{32} << 20;
// Real-time consumption goes in steps of this many milliseconds of sound.
constexpr uint32_t kRealtimeStepMs = 10;

class SoftWaveOut;

soft_wave::Pace PaceFromEnvironment()
{
    const char* pace = std::getenv("SV_WAVE_PACE");
    return (pace != nullptr && std::strcmp(pace, "realtime") == 0) ? soft_wave::Pace::Realtime
                                                                    : soft_wave::Pace::Fast;
}

std::string FileFromEnvironment()
{
    const char* file = std::getenv("SV_WAVE_FILE");
    return file != nullptr ? std::string(file) : std::string();
}

// Lock order: registryMutex, then a device's mutex, then dataMutex.
struct Controls {
    std::atomic<bool> refuse{false};
    std::atomic<bool> busy{false};
    std::atomic<bool> hold{false};
    std::atomic<soft_wave::Pace> pace{PaceFromEnvironment()};
    // The sum of the workers' own `held` queues: each worker adjusts it whenever it holds, reports
    // or returns such buffers.
    std::atomic<uint32_t> held{0};

    std::mutex dataMutex;
    std::vector<uint8_t> captured;
    soft_wave::Stats stats;
    std::string file = FileFromEnvironment();

    std::mutex registryMutex;
    // Pointers that own nothing. A device takes itself out in ReleaseDevice, under registryMutex,
    // so WakeAll does not meet a destroyed one.
    std::vector<SoftWaveOut*> devices;
};

// Not destroyed among the static objects: a program may exit while a device's thread still plays.
Controls& TheControls()
{
    static Controls* const controls = new Controls;
    return *controls;
}

class SoftWaveOut final : public ThreadedWaveOut {
public:
    // The base is given Completed and this object instead of the client's callback, so that
    // completions are counted on the way. The device owns fileFd from here on; -1 means no file.
    SoftWaveOut(const WaveFormat& format, WaveDoneCallback callback, uintptr_t userData, int fileFd)
        : ThreadedWaveOut(format, &SoftWaveOut::Completed, reinterpret_cast<uintptr_t>(this)),
          callback_(callback), userData_(userData), fileFd_(fileFd)
    {
    }
    // Close has to run here and not in a base destructor: the worker uses this class's members,
    // and ReleaseDevice must still resolve to this class.
    ~SoftWaveOut() override { Close(); }

    bool Start()
    {
        if (!StartWorker())
            return false;
        Controls& controls = TheControls();
        std::lock_guard<std::mutex> lock(controls.registryMutex);
        // Registering after the worker has started misses no change: nothing can be queued before
        // the open returns, and Run reads the settings afresh before it acts on a buffer.
        controls.devices.push_back(this);
        registered_ = true;
        return true;
    }

    // A control changed: let the worker look again.
    void Wake()
    {
        // Taking the mutex matters: the worker holds it from reading the settings until it waits,
        // so the notification cannot fall between the two and be lost.
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_all();
    }

private:
    static void Completed(uintptr_t self, WaveHeader* header)
    {
        auto* device = reinterpret_cast<SoftWaveOut*>(self);
        {
            Controls& controls = TheControls();
            std::lock_guard<std::mutex> lock(controls.dataMutex);
            ++controls.stats.completions;
        }
        // Called with dataMutex released, so the client may call GetStats or Captured from its
        // callback; the count already includes this header.
        if (device->callback_ != nullptr)
            device->callback_(device->userData_, header);
    }

    // Runs inside Write with the device's mutex held, so the bytes are recorded in queue order and
    // before the client can get the buffer back.
    void Written(const WaveHeader& header) override
    {
        Controls& controls = TheControls();
        {
            std::lock_guard<std::mutex> lock(controls.dataMutex);
            ++controls.stats.writes;
            // Near the limit only the part that fits is kept: with 100 bytes of room, a write of
            // 160 adds its first 100.
            const size_t room = kMaxCapturedBytes - std::min(kMaxCapturedBytes, controls.captured.size());
            const size_t kept = std::min<size_t>(room, header.length);
            controls.captured.insert(controls.captured.end(), header.data, header.data + kept);
        }
        size_t done = 0;
        // A short write continues with the remainder and an interrupted one is retried; any other
        // failure ends the copy for this buffer, and Write still succeeds.
        while (fileFd_ >= 0 && done < header.length) {
            const ssize_t put = ::write(fileFd_, header.data + done, header.length - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                break;
            done += static_cast<size_t>(put);
        }
    }

    void Count(uint32_t soft_wave::Stats::*counter)
    {
        Controls& controls = TheControls();
        std::lock_guard<std::mutex> lock(controls.dataMutex);
        ++(controls.stats.*counter);
    }

    void ReleaseDevice() override
    {
        Controls& controls = TheControls();
        // Not registered when the worker could not be started. Close calls this without the
        // device's mutex, so taking registryMutex here keeps the lock order.
        if (registered_) {
            std::lock_guard<std::mutex> lock(controls.registryMutex);
            auto& devices = controls.devices;
            devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
        }
        if (fileFd_ >= 0)
            ::close(fileFd_);
        fileFd_ = -1;
        std::lock_guard<std::mutex> lock(controls.dataMutex);
        ++controls.stats.closes;
        // Balances the increment in SoftWaveOutOpen, which comes before Start so that a failed
        // start is evened out here as well.
        --controls.stats.openDevices;
    }

    // Playing time of that many bytes, rounded down: 160 bytes of Linear16 at 8000 Hz are 160 *
    // 1000000 / 16000 = 10000 microseconds.
    std::chrono::microseconds Duration(uint32_t bytes) const
    {
        const uint64_t perSecond = uint64_t{Format().sampleRate} * BytesPerSample(Format().encoding);
        return std::chrono::microseconds(uint64_t{bytes} * 1000000u / perSecond);
    }

    void Run() override
    {
        Controls& controls = TheControls();
        const uint32_t sampleBytes = BytesPerSample(Format().encoding);
        // Whole samples are counted before multiplying by their size, so a step never splits one:
        // 11025 Hz gives 110 samples, or 220 bytes for Linear16.
        const uint32_t stepBytes = Format().sampleRate * kRealtimeStepMs / 1000 * sampleBytes;

        std::deque<WaveHeader*> playing;  // front is being consumed
        std::deque<WaveHeader*> held;     // consumed, completion held
        std::deque<WaveHeader*> done;
        uint32_t consumed = 0;            // bytes of the front header
        bool paused = false;
        bool stepping = false;  // a real-time step is under way, ending at stepEnd
        std::chrono::steady_clock::time_point stepEnd{};
        uint32_t stepSize = 0;

        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (ResetPending()) {
                std::deque<WaveHeader*> all;
                controls.held -= static_cast<uint32_t>(held.size());
                // Oldest first: held buffers were consumed before those in `playing`, and
                // FinishReset appends the ones not yet taken, so all return in write order.
                all.insert(all.end(), held.begin(), held.end());
                all.insert(all.end(), playing.begin(), playing.end());
                held.clear();
                playing.clear();
                consumed = 0;
                paused = false;
                stepping = false;
                if (FinishReset(lock, std::move(all)))
                    return;
                // A closing device has returned above, so only real resets count. The mutex is
                // still held, so a caller waiting in Reset sees the new count once it returns.
                Count(&soft_wave::Stats::resets);
                continue;
            }
            if (PauseChangePending()) {
                // Compared with the worker's own state, so a repeated Pause is acknowledged but
                // not counted.
                if (PauseWanted() != paused)
                    Count(PauseWanted() ? &soft_wave::Stats::pauses : &soft_wave::Stats::restarts);
                paused = PauseWanted();
                // The step under way is given up and timed again from its start after Restart;
                // `consumed` keeps the steps already finished.
                stepping = false;
                AcknowledgePause();
            }
            for (WaveHeader* header : TakeIncoming())
                playing.push_back(header);

            // Comes before the pause check, so clearing the hold releases these buffers on a
            // paused device too.
            if (!held.empty() && !controls.hold.load()) {
                controls.held -= static_cast<uint32_t>(held.size());
                done.swap(held);
                ReportAll(lock, done);
                continue;
            }
            if (paused || playing.empty()) {
                wake_.wait(lock);
                continue;
            }

            WaveHeader* front = playing.front();
            // An empty buffer, or any buffer at the fast pace, skips the timing and is finished at
            // once.
            if (consumed < front->length && controls.pace.load() == soft_wave::Pace::Realtime) {
                if (!stepping) {
                    stepping = true;
                    // The last step is cut to what is left: 400 bytes with steps of 160 go as 160,
                    // 160 and 80.
                    stepSize = std::min(stepBytes, front->length - consumed);
                    stepEnd = std::chrono::steady_clock::now() + Duration(stepSize);
                }
                wake_.wait_until(lock, stepEnd);
                // `stepping` stays set, so the next round waits for the same stepEnd and early
                // wake-ups do not stretch the sound.
                if (std::chrono::steady_clock::now() < stepEnd)
                    continue;  // woken early: look at the requests first
                stepping = false;
                consumed += stepSize;
                if (consumed < front->length)
                    continue;
            }
            // The buffer leaves the queue before it is reported, because ReportAll releases the
            // mutex and the client may write the same header again from its callback.
            playing.pop_front();
            consumed = 0;
            if (controls.hold.load()) {
                held.push_back(front);
                ++controls.held;
            } else {
                done.push_back(front);
                ReportAll(lock, done);
            }
        }
    }

    WaveDoneCallback callback_;
    uintptr_t userData_;
    int fileFd_;
    bool registered_ = false;
};

// Holds registryMutex while taking each device's mutex, so it must not be called with a device's
// mutex or dataMutex held.
void WakeAll()
{
    Controls& controls = TheControls();
    std::lock_guard<std::mutex> lock(controls.registryMutex);
    for (SoftWaveOut* device : controls.devices)
        device->Wake();
}

}  // namespace

// Ignores the busy setting, which affects opening only.
bool SoftWaveOutQueryFormat(const WaveFormat& format)
{
    return IsSupportedWaveFormat(format) && !TheControls().refuse.load();
}

WaveResult SoftWaveOutOpen(const WaveFormat& format, WaveDoneCallback callback, uintptr_t userData,
                           std::unique_ptr<WaveOut>& out)
{
    out.reset();
    Controls& controls = TheControls();
    if (controls.busy.load())
        return WaveResult::Busy;
    if (!SoftWaveOutQueryFormat(format))
        return WaveResult::Failed;

    std::string file;
    {
        std::lock_guard<std::mutex> lock(controls.dataMutex);
        // Copied so that the file is opened without holding dataMutex.
        file = controls.file;
    }
    int fd = -1;
    // Done before anything is counted, so a file that cannot be opened leaves the statistics as
    // they were.
    if (!file.empty() && (fd = OpenRegularFileForAppending(file)) < 0)
        return WaveResult::Failed;

    auto device = std::make_unique<SoftWaveOut>(format, callback, userData, fd);
    {
        std::lock_guard<std::mutex> lock(controls.dataMutex);
        ++controls.stats.opens;
        ++controls.stats.openDevices;
        controls.stats.lastFormat = format;
    }
    if (!device->Start())
        return WaveResult::Failed;  // the device's destructor closes it again
    out = std::move(device);
    return WaveResult::Ok;
}

namespace soft_wave {

void SetRefuseFormats(bool refuse) { TheControls().refuse.store(refuse); }

void SetBusy(bool busy) { TheControls().busy.store(busy); }

void SetHoldCompletions(bool hold)
{
    // Stored before waking, so that a woken worker finds the new value.
    TheControls().hold.store(hold);
    WakeAll();
}

void SetPace(Pace pace)
{
    TheControls().pace.store(pace);
    WakeAll();
}

void SetCaptureFile(const std::string& path)
{
    Controls& controls = TheControls();
    std::lock_guard<std::mutex> lock(controls.dataMutex);
    controls.file = path;
}

uint32_t HeldCount() { return TheControls().held.load(); }

std::vector<uint8_t> Captured()
{
    Controls& controls = TheControls();
    std::lock_guard<std::mutex> lock(controls.dataMutex);
    return controls.captured;
}

void ClearCaptured()
{
    Controls& controls = TheControls();
    std::lock_guard<std::mutex> lock(controls.dataMutex);
    controls.captured.clear();
}

Stats GetStats()
{
    Controls& controls = TheControls();
    std::lock_guard<std::mutex> lock(controls.dataMutex);
    return controls.stats;
}

void ResetControls()
{
    Controls& controls = TheControls();
    controls.refuse.store(false);
    controls.busy.store(false);
    controls.pace.store(PaceFromEnvironment());
    {
        std::lock_guard<std::mutex> lock(controls.dataMutex);
        controls.captured.clear();
        // Carried over because devices may still be open: from zero, their closing would take the
        // count below zero.
        const int32_t open = controls.stats.openDevices;
        controls.stats = Stats{};
        controls.stats.openDevices = open;
        controls.file = FileFromEnvironment();
    }
    // Last and outside dataMutex, since WakeAll takes locks that come earlier in the order. Its
    // wake-up also makes the workers notice the pace stored above.
    SetHoldCompletions(false);
}

}  // namespace soft_wave
}  // namespace platform
