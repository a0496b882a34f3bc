// ByteBuffer: a growable byte collector (the phoneme transcription). It never frees its data:
// whoever takes the collected bytes frees them with std::free.
#pragma once

#include <cstdint>

struct ByteBuffer {
    uint8_t* data = nullptr;  // null until the first append
    uint32_t capacity = 0;
    uint32_t length = 0;
    uint8_t failed = 0;       // an append could not get memory

    // True when capacity >= n; otherwise grows data to n + 256 bytes. False when memory runs out.
    bool Reserve(uint32_t n);
    // Appends b; on lack of memory sets failed and drops the byte.
    void AppendByte(uint8_t b);
};
