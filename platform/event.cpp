// Manual-reset event on a mutex and condition variable, with a generation count so that a Set
// followed at once by a Reset still releases every thread that was waiting.
#include "platform/event.h"

#include <chrono>

namespace platform {

// The waiters are woken after the lock is let go, so that none wakes only to wait for it. The
// event outlives every thread that sets it, so it is still there for the notification.
void Event::Set()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        set_ = true;
        ++generation_;
        if (waiting_ == 0)
            return;
    }
    changed_.notify_all();
}

void Event::Reset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = false;
}

bool Event::IsSet() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return set_;
}

WaitResult Event::Wait(uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (set_)
        return WaitResult::Signalled;
    if (milliseconds == 0)
        return WaitResult::TimedOut;

    const uint64_t startGeneration = generation_;
    auto released = [&] { return generation_ != startGeneration; };
    ++waiting_;
    bool signalled = true;
    if (milliseconds == kWaitInfinite) {
        changed_.wait(lock, released);
    } else {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        signalled = changed_.wait_until(lock, deadline, released);
    }
    --waiting_;
    return signalled ? WaitResult::Signalled : WaitResult::TimedOut;
}

uint32_t Event::WaitingCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
}

}  // namespace platform
