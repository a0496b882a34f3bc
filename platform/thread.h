// Worker threads, always joined: a Thread's destructor waits for the body to return, so nothing
// the body uses can be freed under it. Priorities are best effort (a thread's nice value); a
// sleep and a yield complete the set.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/event.h"

namespace platform {

// Relative priorities, as the engine names them; Normal is the process's usual level.
enum class ThreadPriority : int8_t { Lowest = -2, BelowNormal = -1, Normal = 0, AboveNormal = 1, Highest = 2 };

// The members may be called from several threads at once (a stop waiting for the worker while
// another call joins it); Join calls are served one after the other.
class Thread {
public:
    Thread() = default;
    ~Thread() { Join(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the body on a new thread. False when a thread is already held or the system could
    // not start one.
    bool Start(std::function<void()> body);

    // True once the body has returned (or no thread was started), waiting up to the time-out
    // (milliseconds or kWaitInfinite). The thread must still be joined.
    bool WaitForExit(uint32_t milliseconds);

    // Waits for the body to return and releases the thread. Does nothing without a thread.
    // Called by the body on its own Thread, it lets the thread run to its end unjoined.
    void Join();
    bool Joinable() const;

    // Best effort: false when the system refused (raising a priority needs privileges) or the
    // body has already returned. A thread that has not begun yet takes the priority as it starts.
    bool SetPriority(ThreadPriority priority);

private:
    struct Shared;
    mutable std::mutex mutex_;  // guards thread_ and shared_; held while joining
    std::thread thread_;
    std::shared_ptr<Shared> shared_;
};

// The calling thread's priority (the nearest level to its nice value).
ThreadPriority CurrentThreadPriority();
// Sets the calling thread's priority; best effort, as Thread::SetPriority.
bool SetCurrentThreadPriority(ThreadPriority priority);

void Sleep(uint32_t milliseconds);
// Gives the processor to another ready thread once.
void YieldProcessor();

}  // namespace platform
