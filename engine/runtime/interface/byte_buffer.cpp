// ByteBuffer growth and appends, with the runtime's allocator.
#include "engine/runtime/interface/byte_buffer.h"

#include <cstdlib>

bool ByteBuffer::Reserve(uint32_t n) {
    if (capacity >= n) return true;
    // Added in 64 bits, so an n near UINT32_MAX is refused, not wrapped; the first append gets 1 +
    // 256 = 257 bytes.
    const uint64_t grown = uint64_t(n) + 256;
    if (grown > UINT32_MAX) return false;
    void* bigger = std::realloc(data, size_t(grown));
    // The old block and capacity stay valid here.
    if (bigger == nullptr) return false;
    data = static_cast<uint8_t*>(bigger);
    capacity = uint32_t(grown);
    return true;
}

void ByteBuffer::AppendByte(uint8_t b) {
    if (length == UINT32_MAX || !Reserve(length + 1)) {
        failed = 1;
        return;
    }
    data[length++] = b;
}
