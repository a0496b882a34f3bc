// Header bookkeeping shared by every backend, and the request hand-over to a device's worker.
#include "platform/wave_out_threaded.h"

#include <system_error>

namespace platform {

// Checks and flags wave headers, and carries requests from client threads to the one worker that
// runs a backend's Run. Write queues headers under the mutex; Pause, Restart and Reset raise a
// numbered request, wake the worker and wait until it has answered that number or ended. The
// worker answers through AcknowledgePause and FinishReset, and reports finished headers with the
// mutex released. Close makes the worker leave, joins it, and only then lets the backend release
// its device.
uint32_t BytesPerSample(WaveEncoding encoding) { return encoding == WaveEncoding::Linear16 ? 2 : 1; }

bool IsSupportedWaveFormat(const WaveFormat& format)
{
    const bool rate = format.sampleRate == 8000 || format.sampleRate == 11025;
    const auto code = static_cast<uint8_t>(format.encoding);
    return rate && code <= static_cast<uint8_t>(WaveEncoding::ALaw);
}

WaveResult WaveOut::Prepare(WaveHeader& header)
{
    const uint32_t flags = header.flags.load();
    // A queued header still belongs to the device. Null data is accepted only with length 0.
    if ((flags & kWaveHeaderQueued) != 0 || (header.length > 0 && header.data == nullptr))
        return WaveResult::Failed;
    header.flags.fetch_or(kWaveHeaderPrepared);
    return WaveResult::Ok;
}

WaveResult WaveOut::Unprepare(WaveHeader& header)
{
    if ((header.flags.load() & kWaveHeaderQueued) != 0)
        return WaveResult::Failed;
    header.flags.fetch_and(~kWaveHeaderPrepared);
    return WaveResult::Ok;
}

void WaveOut::ReportDone(WaveHeader* header)
{
    // Done is set before Queued is cleared, so a header is never seen with neither flag in
    // between. The callback comes last, and the header is not touched after it because the client
    // may reuse it there.
    header->flags.fetch_or(kWaveHeaderDone);
    header->flags.fetch_and(~kWaveHeaderQueued);
    if (callback_ != nullptr)
        callback_(userData_, header);
}

bool ThreadedWaveOut::StartWorker()
{
    try {
        worker_ = std::thread([this] {
            Run();
            std::lock_guard<std::mutex> lock(mutex_);
            // Releases callers still waiting in Pause, Restart or Reset, whose requests nobody
            // would answer any more.
            workerEnded_ = true;
            carriedOut_.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    workerId_ = worker_.get_id();
    return true;
}

WaveResult ThreadedWaveOut::Write(WaveHeader& header)
{
    const uint32_t flags = header.flags.load();
    // The length must be whole samples: 161 bytes of Linear16 are refused.
    if ((flags & kWaveHeaderPrepared) == 0 || (flags & kWaveHeaderQueued) != 0 ||
        (header.length > 0 && header.data == nullptr) || header.length % BytesPerSample(Format().encoding) != 0)
        return WaveResult::Failed;
    std::lock_guard<std::mutex> lock(mutex_);
    if (closeWanted_)
        return WaveResult::Failed;
    // The flags change under the mutex, before the worker can take the header; otherwise a quick
    // completion could be overwritten by Queued.
    header.flags.fetch_or(kWaveHeaderQueued);
    header.flags.fetch_and(~kWaveHeaderDone);
    incoming_.push_back(&header);
    Written(header);
    wake_.notify_all();
    return WaveResult::Ok;
}

WaveResult ThreadedWaveOut::Pause()
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (closeWanted_)
        return WaveResult::Failed;
    pauseWanted_ = true;
    // With pauseRequested_ at 4 this call becomes request 5 and waits for pauseApplied_ to reach
    // 5. From a callback on the worker it does not wait, as it would be waiting for itself; the
    // worker applies the pause on its next round.
    const uint64_t request = ++pauseRequested_;
    wake_.notify_all();
    if (!OnWorker())
        carriedOut_.wait(lock, [&] { return pauseApplied_ >= request || workerEnded_; });
    return WaveResult::Ok;
}

WaveResult ThreadedWaveOut::Restart()
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (closeWanted_)
        return WaveResult::Failed;
    if (pauseWanted_) {
        pauseWanted_ = false;
        const uint64_t request = ++pauseRequested_;
        wake_.notify_all();
        if (!OnWorker())
            carriedOut_.wait(lock, [&] { return pauseApplied_ >= request || workerEnded_; });
    }
    return WaveResult::Ok;
}

WaveResult ThreadedWaveOut::Reset()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Refused on the worker, which would otherwise wait for its own answer.
    if (closeWanted_ || OnWorker())
        return WaveResult::Failed;
    const uint64_t request = ++resetRequested_;
    // A reset also ends a pause; the new request number makes the worker take up the changed
    // state.
    if (pauseWanted_) {
        pauseWanted_ = false;
        ++pauseRequested_;
    }
    wake_.notify_all();
    carriedOut_.wait(lock, [&] { return resetDone_ >= request || workerEnded_; });
    return WaveResult::Ok;
}

WaveResult ThreadedWaveOut::Close()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_)
            return WaveResult::Ok;
        // The worker cannot join itself, so closing from a callback is refused.
        if (OnWorker())
            return WaveResult::Failed;
        closed_ = true;
        closeWanted_ = true;
        wake_.notify_all();
    }
    // Joined without the mutex, which the worker needs in order to finish.
    if (worker_.joinable())
        worker_.join();
    // Headers written with no worker to take them (it could not be started) are returned here.
    std::deque<WaveHeader*> left;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        left.swap(incoming_);
    }
    for (WaveHeader* header : left)
        ReportDone(header);
    ReleaseDevice();
    return WaveResult::Ok;
}

bool ThreadedWaveOut::FinishReset(std::unique_lock<std::mutex>& lock, std::deque<WaveHeader*> held)
{
    for (WaveHeader* header : incoming_)
        held.push_back(header);
    incoming_.clear();
    // Both are read before ReportAll releases the mutex. If request 4 arrives while the callbacks
    // of request 3 run, resetDone_ becomes 3 and the later caller waits for another round; a Close
    // arriving then is likewise left to the next round, which also returns headers written
    // meanwhile.
    const uint64_t target = resetRequested_;
    const bool closing = closeWanted_;
    ReportAll(lock, held);
    resetDone_ = target;
    carriedOut_.notify_all();
    return closing;
}

void ThreadedWaveOut::AcknowledgePause()
{
    // Answers every request up to the latest, so one round can release several waiting callers.
    pauseApplied_ = pauseRequested_;
    carriedOut_.notify_all();
}

std::deque<WaveHeader*> ThreadedWaveOut::TakeIncoming()
{
    std::deque<WaveHeader*> taken;
    taken.swap(incoming_);
    return taken;
}

void ThreadedWaveOut::ReportAll(std::unique_lock<std::mutex>& lock, std::deque<WaveHeader*>& done)
{
    if (done.empty())
        return;
    std::deque<WaveHeader*> batch;
    // Emptied before unlocking, so the caller's queue holds no reported header. Without the mutex,
    // callbacks can call Write or Pause; the caller must look at the requests again afterwards.
    batch.swap(done);
    lock.unlock();
    for (WaveHeader* header : batch)
        ReportDone(header);
    lock.lock();
}

}  // namespace platform
