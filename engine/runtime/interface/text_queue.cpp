// The TextQueue: a growable array of private text copies, allocated with the runtime's allocator
// so that a failed allocation is a false result, never an exception. The oldest entry leaves by
// advancing the first slot; the freed slots at the front are reused once they are as many as the
// live entries, so every entry moved there is paid for by an earlier removal.
#include "engine/runtime/interface/text_queue.h"

#include <cstdlib>
#include <cstring>

TextQueue::~TextQueue() {
    Clear();
    std::free(entries_);
}

void TextQueue::MoveToFront() {
    if (first_ == 0) return;
    std::memmove(entries_, entries_ + first_, size_t(count_) * sizeof(Entry));
    moved_ += count_;
    first_ = 0;
}

bool TextQueue::Reserve(uint32_t n) {
    if (Fits(uint64_t(first_) + n)) return true;
    if (first_ >= count_) MoveToFront();
    if (Fits(uint64_t(first_) + n)) return true;
    const uint64_t needed = (uint64_t(first_) + n) * sizeof(Entry);
    const uint64_t grown = needed + needed / 2;
    if (grown > UINT32_MAX) return false;
    void* bigger = std::realloc(entries_, size_t(grown));
    if (bigger == nullptr) return false;
    entries_ = static_cast<Entry*>(bigger);
    capacity_ = uint32_t(grown);
    moved_ += count_;
    return true;
}

bool TextQueue::Push(const char* text, uint32_t length) {
    if (text == nullptr || length == 0 || count_ == UINT32_MAX) return false;
    if (!Reserve(count_ + 1)) return false;
    char* copy = static_cast<char*>(std::malloc(length));
    if (copy == nullptr) return false;
    std::memcpy(copy, text, length);
    entries_[first_ + count_++] = Entry{copy, length};
    return true;
}

bool TextQueue::RemoveAt(uint32_t i) {
    if (i >= count_) return false;
    Entry* entry = entries_ + first_ + i;
    std::free(entry->text);
    if (i == 0) {
        ++first_;
    } else {
        const uint32_t later = count_ - i - 1;
        std::memmove(entry, entry + 1, size_t(later) * sizeof(Entry));
        moved_ += later;
    }
    if (--count_ == 0) first_ = 0;
    return true;
}

void TextQueue::Clear() {
    for (uint32_t i = 0; i < count_; ++i) std::free(entries_[first_ + i].text);
    count_ = 0;
    first_ = 0;
}
