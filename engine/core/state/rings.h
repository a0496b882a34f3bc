// The three character rings in front of stage 1: the TextRing that the input splitter fills, the
// EscapeRing in front of the escape parser and the CommandRing that stage 1 reads. A ring of N
// bytes holds at most N - 1; bytes read stay in place until overwritten.
#pragma once

#include <cstdint>

struct TextRing {
    static constexpr uint32_t kSize = 4096;
    static constexpr uint32_t kEndMarkerRoom = 10;
    uint8_t bytes[kSize] = {};
    uint32_t read = 0;
    uint32_t write = 0;

    uint32_t FreeSpace() const { return (read + kSize - write - 1) % kSize; }
    int Get() {
        if (read == write) return -1;
        int b = bytes[read];
        read = (read + 1) % kSize;
        return b;
    }
    bool Unget() {
        if (FreeSpace() < 1) return false;
        read = (read + kSize - 1) % kSize;
        return true;
    }
    // Keeps the last nine free bytes for the end marker; 0x92 is stored as an apostrophe.
    bool Put(uint8_t b) {
        if (FreeSpace() < kEndMarkerRoom) return false;
        Store(b == 0x92 ? uint8_t('\'') : b);
        return true;
    }
    // Index marker 0 and a clause command, then two blanks that close the last word.
    bool PutEndMarker() {
        static constexpr uint8_t kMarker[9] = {0x1B, '[', '0', 'i', 0x1B, '[', 'C', ' ', ' '};
        if (FreeSpace() < sizeof kMarker) return false;  // the room Put keeps back
        for (uint8_t b : kMarker) Store(b);
        return true;
    }
    void Clear() { read = write = 0; }

private:
    void Store(uint8_t b) {
        bytes[write] = b;
        write = (write + 1) % kSize;
    }
};

struct EscapeRing {
    static constexpr uint32_t kSize = 256;
    uint8_t bytes[kSize] = {};
    uint32_t read = 0;
    uint32_t write = 0;

    uint32_t FreeSpace() const { return (read + kSize - write - 1) % kSize; }
    int Get() {
        if (read == write) return -1;
        int b = bytes[read];
        read = (read + 1) % kSize;
        return b;
    }
    bool Put(uint8_t b) {
        if (FreeSpace() == 0) return false;
        bytes[write] = b;
        write = (write + 1) % kSize;
        return true;
    }
    void Clear() { read = write = 0; }
};

struct CommandRing {
    static constexpr uint32_t kSize = 10000;
    uint8_t bytes[kSize] = {};
    uint32_t read = 0;
    uint32_t write = 0;
    int32_t lookAhead = -1;  // stage 1's look-ahead byte, -1 none
    uint8_t wrapped = 0;     // set the first time the write index wraps

    uint32_t FreeSpace() const { return (read + kSize - write - 1) % kSize; }
    int Get() {
        if (read == write) return -1;
        int b = bytes[read];
        read = (read + 1) % kSize;
        return b;
    }
    bool Put(uint8_t b) {
        if (FreeSpace() == 0) return false;
        bytes[write] = b;
        write = (write + 1) % kSize;
        if (write == 0) wrapped = 1;
        return true;
    }
    void Clear() {
        read = write = 0;
        lookAhead = -1;
        wrapped = 0;
    }
};
