// Manual-reset events: a flag that threads wait on. Set releases every thread waiting at that
// moment, even when Reset follows at once; the event stays set until Reset.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

enum class WaitResult : uint8_t { Signalled, TimedOut };

// A time-out that never expires.
inline constexpr uint32_t kWaitInfinite = 0xFFFFFFFFu;

class Event {
public:
    explicit Event(bool initiallySet = false) : set_(initiallySet) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;

    // Returns at once when the event is set; otherwise waits until a Set or until the time-out
    // (milliseconds, or kWaitInfinite) has passed.
    WaitResult Wait(uint32_t milliseconds = kWaitInfinite);

    // Threads blocked in Wait just now (for tests that must know the waiters have arrived).
    uint32_t WaitingCount() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool set_;
    // Counts the Set calls: a waiter is released by any Set after it began to wait, whatever
    // the flag says by the time it wakes.
    uint64_t generation_ = 0;
    uint32_t waiting_ = 0;
};

}  // namespace platform
