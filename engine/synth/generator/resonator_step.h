// One step of a cascade resonator on its two delay words, shared by the sample generator and the
// resonator chain: y = sat((2 (a x + b y1) - c y2) >> 15), the products formed in 64 bits.
#pragma once

#include <cstdint>

#include "engine/synth/fixed_point.h"

namespace resonator_detail {

// One resonator's two delay words, held as plain integers while a run of samples goes through.
struct Delay {
    int64_t y1, y2;
};

inline Delay Load(const int16_t (&d)[2]) { return {d[0], d[1]}; }
inline void Save(int16_t (&d)[2], const Delay& v) {
    d[0] = static_cast<int16_t>(v.y1);
    d[1] = static_cast<int16_t>(v.y2);
}

// y = sat((2 (a x + b y1) - c y2) >> 15), with a2 = 2a and b2 = 2b.
inline int64_t Step(Delay& d, int64_t a2, int64_t b2, int64_t c, int64_t x) {
    const int64_t acc = a2 * x + b2 * d.y1 - c * d.y2;
    const int64_t y = Sat16(acc >> 15);
    d.y2 = d.y1;
    d.y1 = y;
    return y;
}

}  // namespace resonator_detail
