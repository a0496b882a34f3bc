// Collects wave-out completions in the order the device reports them, for tests to wait on.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/wave_out.h"

namespace platform_test {

class WaveRecorder {
public:
    static void Done(uintptr_t self, platform::WaveHeader* header)
    {
        auto* recorder = reinterpret_cast<WaveRecorder*>(self);
        std::lock_guard<std::mutex> lock(recorder->mutex_);
        recorder->done_.push_back(header);
        recorder->changed_.notify_all();
    }
    uintptr_t User() { return reinterpret_cast<uintptr_t>(this); }

    // Waits (generously) until `count` completions have arrived; false on time-out.
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return done_.size() >= count; });
    }
    std::vector<platform::WaveHeader*> Done()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<platform::WaveHeader*> done_;
};

// A few headers over buffers of their own, each filled with its index.
struct WaveBuffers {
    explicit WaveBuffers(size_t count, uint32_t bytes) : data(count, std::vector<uint8_t>(bytes)), headers(count)
    {
        for (size_t i = 0; i < count; ++i) {
            std::fill(data[i].begin(), data[i].end(), static_cast<uint8_t>(i + 1));
            headers[i].data = data[i].data();
            headers[i].length = bytes;
        }
    }
    std::vector<platform::WaveHeader*> Pointers()
    {
        std::vector<platform::WaveHeader*> pointers;
        for (auto& header : headers)
            pointers.push_back(&header);
        return pointers;
    }
    std::vector<std::vector<uint8_t>> data;
    std::vector<platform::WaveHeader> headers;
};

}  // namespace platform_test
