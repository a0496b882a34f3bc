// The cascade's formant resonators in series (F5 at 11025 Hz, F4, F3 and F2), from the excitation
// stage's output to the input of the nasal pole. On a processor with AVX2 the resonators step as
// a wavefront, one 64-bit lane each: at every step resonator k takes the sample that resonator
// k - 1 gave at the step before. Each lane forms the same products in 64 bits and saturates them
// the same way as the one-resonator step, so both ways give the same samples.
#pragma once

#include <cstdint>

inline constexpr int kChainMaxResonators = 4;

// The words of the resonators in cascade order: a and b doubled (2a, 2b), c as it is.
struct ChainWords {
    int64_t a2[kChainMaxResonators];
    int64_t b2[kChainMaxResonators];
    int64_t c[kChainMaxResonators];
    int resonators;  // 3 (8000 Hz) or 4
};

// Runs the chain over in[from, to) into out[from, to) (the last resonator's output). delay holds
// the first resonator's two delay words, the others' following in order.
void RenderResonatorChain(int16_t (*delay)[2], const ChainWords& w, const int32_t* in, uint32_t from, uint32_t to,
                          int32_t* out);

// The two ways on their own, for the test that holds them equal.
void RenderResonatorChainScalar(int16_t (*delay)[2], const ChainWords& w, const int32_t* in, uint32_t from,
                                uint32_t to, int32_t* out);
bool ResonatorChainWideAvailable();
void RenderResonatorChainWide(int16_t (*delay)[2], const ChainWords& w, const int32_t* in, uint32_t from, uint32_t to,
                              int32_t* out);
