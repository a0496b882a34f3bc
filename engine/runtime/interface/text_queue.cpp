// The TextQueue: a growable array of private text copies, allocated with the runtime's allocator
// so that a failed allocation is a false result, never an exception.
#include "engine/runtime/interface/text_queue.h"

#include <cstdlib>
#include <cstring>

TextQueue::~TextQueue() {
    for (uint32_t i = 0; i < count_; ++i) std::free(entries_[i].text);
    std::free(entries_);
}

bool TextQueue::Reserve(uint32_t n) {
    const uint64_t needed = uint64_t(n) * sizeof(Entry);
    if (needed <= capacity_) return true;
    const uint64_t grown = needed + needed / 2;
    if (grown > UINT32_MAX) return false;
    void* bigger = std::realloc(entries_, size_t(grown));
    if (bigger == nullptr) return false;
    entries_ = static_cast<Entry*>(bigger);
    capacity_ = uint32_t(grown);
    return true;
}

bool TextQueue::Push(const char* text, uint32_t length) {
    if (text == nullptr || length == 0 || count_ == UINT32_MAX) return false;
    if (!Reserve(count_ + 1)) return false;
    char* copy = static_cast<char*>(std::malloc(length));
    if (copy == nullptr) return false;
    std::memcpy(copy, text, length);
    entries_[count_++] = Entry{copy, length};
    return true;
}

bool TextQueue::RemoveAt(uint32_t i) {
    if (i >= count_) return false;
    std::free(entries_[i].text);
    std::memmove(entries_ + i, entries_ + i + 1, size_t(count_ - i - 1) * sizeof(Entry));
    --count_;
    return true;
}
