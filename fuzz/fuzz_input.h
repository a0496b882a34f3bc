// What the fuzz targets share: the input as a NUL-terminated text, a reader of control bytes from
// the front of the input, and an instance opened once for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/runtime/tts.h"

namespace fuzz {

// The bytes as a C string: a NUL inside ends the text there, as it would for a caller.
inline std::string TextOf(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Takes bytes off the front of the input; 0 once it is used up.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    // The rest of the input.
    std::string Rest() const { return std::string(reinterpret_cast<const char*>(data_ + at_), size_ - at_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// An instance on the device, opened on the first call and kept for the rest of the run.
template <int32_t Device>
TtsHandle SharedInstance() {
    static const TtsHandle handle = [] {
        TtsHandle opened = 0;
        if (tts_Open(Device, 0, &opened) != TTS_OK) __builtin_trap();
        return opened;
    }();
    return handle;
}

}  // namespace fuzz
