// The TextQueue of an engine instance: texts waiting to be spoken, each a private copy that already
// carries its settings prefix and its terminating NUL. Callers hold the instance's queueLock.
// Taking the oldest text off the front moves no entry, and emptying the queue is one pass, so that
// a stop with a long queue holds the lock only briefly.
#pragma once

#include <cstdint>

class TextQueue {
public:
    TextQueue() = default;
    ~TextQueue();
    TextQueue(const TextQueue&) = delete;
    TextQueue& operator=(const TextQueue&) = delete;

    // Room for n entries; the array grows to 1.5 times the bytes needed. False when memory runs
    // out (the old array is kept).
    bool Reserve(uint32_t n);
    // Appends a copy of length bytes of text. False for a null text, a length of 0 or no memory.
    bool Push(const char* text, uint32_t length);
    // Frees entry i and moves the later entries down one (entry 0 goes without moving any).
    // False when i >= Count().
    bool RemoveAt(uint32_t i);
    // Frees every entry.
    void Clear();

    uint32_t Count() const { return count_; }
    uint32_t LengthAt(uint32_t i) const { return i < count_ ? entries_[first_ + i].length : 0; }
    const char* TextAt(uint32_t i) const { return i < count_ ? entries_[first_ + i].text : nullptr; }
    // Entries moved within the array so far (by removals, reuse of the freed front and growth):
    // the queue's own work, apart from copying and freeing the texts.
    uint64_t EntriesMoved() const { return moved_; }

private:
    struct Entry {
        char* text;
        uint32_t length;
    };
    bool Fits(uint64_t entries) const { return entries * sizeof(Entry) <= capacity_; }
    void MoveToFront();

    uint32_t count_ = 0;
    uint32_t first_ = 0;     // slot of entry 0; the slots before it are free
    uint32_t capacity_ = 0;  // bytes of entries_
    Entry* entries_ = nullptr;
    uint64_t moved_ = 0;
};
