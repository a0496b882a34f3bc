// Thread start, timed exit wait and join over std::thread; priorities map to per-thread nice
// values (Linux keeps the nice value per thread and new threads inherit it).
#include "platform/thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <system_error>

namespace platform {
namespace {

constexpr int kNicePerLevel = 5;

int SystemThreadId() { return static_cast<int>(::syscall(SYS_gettid)); }

bool SetNice(int systemId, ThreadPriority priority)
{
    const int nice = -kNicePerLevel * static_cast<int>(priority);
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(systemId), nice) == 0;
}

}  // namespace

// What the starter and the running body share. systemId is 0 before the body begins and -1
// once it has returned, so that a priority is never applied to a reused thread id.
struct Thread::Shared {
    Event finished{false};
    std::mutex mutex;
    int systemId = 0;
    std::optional<ThreadPriority> pendingPriority;
};

bool Thread::Start(std::function<void()> body)
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (thread_.joinable() || !body)
        return false;
    auto shared = std::make_shared<Shared>();
    try {
        thread_ = std::thread([body = std::move(body), shared] {
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                shared->systemId = SystemThreadId();
                if (shared->pendingPriority)
                    SetNice(shared->systemId, *shared->pendingPriority);
            }
            body();
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                shared->systemId = -1;
            }
            shared->finished.Set();
        });
    } catch (const std::system_error&) {
        return false;
    }
    shared_ = std::move(shared);
    return true;
}

bool Thread::WaitForExit(uint32_t milliseconds)
{
    std::shared_ptr<Shared> shared;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        shared = shared_;
    }
    return !shared || shared->finished.Wait(milliseconds) == WaitResult::Signalled;
}

bool Thread::Joinable() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return thread_.joinable();
}

void Thread::Join()
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (thread_.joinable()) {
        // A body that releases its own Thread cannot wait for itself; it is let go instead.
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
    shared_.reset();
}

bool Thread::SetPriority(ThreadPriority priority)
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (!shared_)
        return false;
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->systemId == 0) {
        shared_->pendingPriority = priority;
        return true;
    }
    return shared_->systemId > 0 && SetNice(shared_->systemId, priority);
}

ThreadPriority CurrentThreadPriority()
{
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(SystemThreadId()));
    if (nice == -1 && errno != 0)
        return ThreadPriority::Normal;
    // The nearest level: nice 0 is Normal, each level is kNicePerLevel apart, lower nice is higher.
    const int half = kNicePerLevel / 2;
    int level = -((nice >= 0 ? nice + half : nice - half) / kNicePerLevel);
    if (level < static_cast<int>(ThreadPriority::Lowest))
        level = static_cast<int>(ThreadPriority::Lowest);
    if (level > static_cast<int>(ThreadPriority::Highest))
        level = static_cast<int>(ThreadPriority::Highest);
    return static_cast<ThreadPriority>(level);
}

bool SetCurrentThreadPriority(ThreadPriority priority) { return SetNice(SystemThreadId(), priority); }

void Sleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void YieldProcessor() { std::this_thread::yield(); }

}  // namespace platform
