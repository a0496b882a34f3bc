// The common frame of the wave-out backends: each open device has one worker thread that plays
// the queued headers and reports them done. The callers' requests (write, pause, restart, reset,
// close) reach the worker through the state below, under one mutex; pause, reset and close wait
// until the worker has carried them out.
//
// A backend's Run() loops, holding `mutex_` except while it waits or reports completions:
//   - ResetPending(): drop its sound, then FinishReset() with the headers it holds, oldest
//     first; FinishReset() reports them and the incoming ones and says whether to return;
//     the backend is then idle and unpaused (a Reset also withdraws the pause request);
//   - PauseChangePending(): apply PauseWanted(), then AcknowledgePause();
//   - TakeIncoming() moves newly written headers to the backend;
//   - ReportAll() reports finished headers with the mutex released.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/wave_out.h"

namespace platform {

class ThreadedWaveOut : public WaveOut {
public:
    WaveResult Write(WaveHeader& header) final;
    WaveResult Pause() final;
    WaveResult Restart() final;
    WaveResult Reset() final;
    WaveResult Close() final;

protected:
    ThreadedWaveOut(const WaveFormat& format, WaveDoneCallback callback, uintptr_t userData)
        : WaveOut(format, callback, userData)
    {
    }
    // Backends call Close() in their destructors, while their members still exist.
    ~ThreadedWaveOut() override = default;

    // Starts the worker; false when no thread could be started.
    bool StartWorker();
    virtual void Run() = 0;
    // Releases the backend's device after the worker has ended (once, from Close).
    virtual void ReleaseDevice() {}
    // Sees each header that Write has accepted, with mutex_ held.
    virtual void Written(const WaveHeader& header) { (void)header; }

    // Worker side; `lock` holds mutex_.
    bool ResetPending() const { return closeWanted_ || resetRequested_ != resetDone_; }
    bool FinishReset(std::unique_lock<std::mutex>& lock, std::deque<WaveHeader*> held);
    bool PauseChangePending() const { return pauseApplied_ != pauseRequested_; }
    bool PauseWanted() const { return pauseWanted_; }
    void AcknowledgePause();
    std::deque<WaveHeader*> TakeIncoming();
    void ReportAll(std::unique_lock<std::mutex>& lock, std::deque<WaveHeader*>& done);

    std::mutex mutex_;
    std::condition_variable wake_;

private:
    bool OnWorker() const { return std::this_thread::get_id() == workerId_; }

    std::condition_variable carriedOut_;
    std::deque<WaveHeader*> incoming_;
    bool pauseWanted_ = false;
    uint64_t pauseRequested_ = 0;
    uint64_t pauseApplied_ = 0;
    uint64_t resetRequested_ = 0;
    uint64_t resetDone_ = 0;
    bool closeWanted_ = false;
    bool closed_ = false;
    bool workerEnded_ = false;
    std::thread worker_;
    std::thread::id workerId_;
};

}  // namespace platform
