// Recursive critical sections: the locks that guard an engine instance's queue and wave device
// and the process-wide instance table. A thread that holds a section may enter it again; it is
// held until every Enter has been matched by a Leave.
#pragma once

#include <mutex>

namespace platform {

class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }
    bool TryEnter() { return mutex_.try_lock(); }

    // Lockable names, so that standard guards work too.
    void lock() { Enter(); }
    void unlock() { Leave(); }
    bool try_lock() { return TryEnter(); }

private:
    std::recursive_mutex mutex_;
};

// Enters a section for the guard's lifetime. Leave() gives the section up early (for a step that
// must run outside the lock); the destructor then does nothing.
class CriticalSectionGuard {
public:
    explicit CriticalSectionGuard(CriticalSection& section) : section_(&section) { section_->Enter(); }
    ~CriticalSectionGuard() { Leave(); }
    CriticalSectionGuard(const CriticalSectionGuard&) = delete;
    CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

    void Leave()
    {
        if (section_ != nullptr) {
            section_->Leave();
            section_ = nullptr;
        }
    }

private:
    CriticalSection* section_;
};

}  // namespace platform
