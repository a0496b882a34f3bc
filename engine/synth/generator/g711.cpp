// G.711 encoders with the shared table of segment end points.
#include "engine/synth/generator/g711.h"

#include <bit>

namespace {
constexpr int16_t G711SegmentEnds[8] = {255, 511, 1023, 2047, 4095, 8191, 16383, 32767};
constexpr int kSegments = 8;
constexpr int kFirstSegmentBits = 8;

// FindCompandingSegment over G711SegmentEnds from the value's bit length: segment i ends at
// 2^(8 + i) - 1, so a value above 255 lies in the segment of its bit length less 8.
int SegmentOf(int32_t value) {
    if (value <= G711SegmentEnds[0]) return 0;
    const int segment = std::bit_width(static_cast<uint32_t>(value)) - kFirstSegmentBits;
    return segment < kSegments ? segment : kSegments;
}
}  // namespace

int FindCompandingSegment(int32_t value, const int16_t* table, int count) {
    for (int i = 0; i < count; ++i)
        if (value <= table[i]) return i;
    return count;
}

uint8_t EncodeMuLaw(int32_t x) {
    int32_t m = 0, mask = 0;
    if (x < 0) {
        m = 132 - x;
        mask = 0x7F;
    } else {
        m = x + 132;
        mask = 0xFF;
    }
    const int seg = SegmentOf(m);
    if (seg == 8) return static_cast<uint8_t>(0x7F ^ mask);
    return static_cast<uint8_t>(((seg << 4) | ((m >> (seg + 3)) & 0x0F)) ^ mask);
}

uint8_t EncodeALaw(int32_t x) {
    int32_t m = 0, mask = 0;
    if (x >= 0) {
        m = x;
        mask = 0xD5;
    } else {
        m = -x - 8;
        mask = 0x55;
    }
    const int seg = SegmentOf(m);
    if (seg == 8) return static_cast<uint8_t>(0x7F ^ mask);
    int32_t byte = seg << 4;
    byte |= seg < 2 ? (m >> 4) & 0x0F : (m >> (seg + 3)) & 0x0F;
    return static_cast<uint8_t>(byte ^ mask);
}
