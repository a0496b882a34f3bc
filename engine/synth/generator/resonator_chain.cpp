// The cascade's formant resonators in series, one resonator after another per sample, or as a
// wavefront of AVX2 lanes chosen at run time (the build needs no AVX2 flag: only the functions
// below are compiled for it).
#include "engine/synth/generator/resonator_chain.h"

#include "engine/synth/generator/resonator_step.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SV_CHAIN_WIDE 1
#else
#define SV_CHAIN_WIDE 0
#endif

namespace {

using resonator_detail::Delay;
using resonator_detail::Load;
using resonator_detail::Save;
using resonator_detail::Step;

template <int kResonators>
void RenderScalar(int16_t (*delay)[2], const ChainWords& w, const int32_t* in, uint32_t from, uint32_t to,
                  int32_t* out) {
    Delay d[kResonators];
    for (int k = 0; k < kResonators; ++k) d[k] = Load(delay[k]);
    for (uint32_t n = from; n < to; ++n) {
        int64_t x = in[n];
        for (int k = 0; k < kResonators; ++k) x = Step(d[k], w.a2[k], w.b2[k], w.c[k], x);
        out[n] = static_cast<int32_t>(x);
    }
    for (int k = 0; k < kResonators; ++k) Save(delay[k], d[k]);
}

#if SV_CHAIN_WIDE

#define SV_WIDE __attribute__((target("avx2")))

// The step of every lane: sat((a2 x + b2 y1 - c y2) >> 15). The products of the 32-bit lane
// words are exact in 64 bits. A sum that saturates is told by comparing it in 64 bits; any other
// lies within 32 bits, where the shift of its low half is exact and the high half keeps the sign.
struct WideWords {
    __m256i a2, b2, minusC;
};

// Sums from these limits on saturate: 32768 << 15 and above, -32766 << 15 less one and below.
constexpr int64_t kHighestKept = (int64_t{32768} << 15) - 1;
constexpr int64_t kLowestKept = -int64_t{32766} * 32768;

SV_WIDE inline __m256i WideStep(const WideWords& w, __m256i x, __m256i y1, __m256i y2) {
    const __m256i acc = _mm256_add_epi64(_mm256_add_epi64(_mm256_mul_epi32(w.a2, x), _mm256_mul_epi32(w.b2, y1)),
                                         _mm256_mul_epi32(w.minusC, y2));
    const __m256i high = _mm256_cmpgt_epi64(acc, _mm256_set1_epi64x(kHighestKept));
    const __m256i low = _mm256_cmpgt_epi64(_mm256_set1_epi64x(kLowestKept), acc);
    __m256i y = _mm256_srai_epi32(acc, 15);
    y = _mm256_blendv_epi8(y, _mm256_set1_epi64x(32767), high);
    return _mm256_blendv_epi8(y, _mm256_set1_epi64x(-32768), low);
}

// The next step's inputs: lane 0 takes the next input sample, lane k the output of lane k - 1.
SV_WIDE inline __m256i NextInputs(__m256i y, int32_t next) {
    const __m256i shifted = _mm256_permute4x64_epi64(y, 0x90);
    return _mm256_blend_epi32(shifted, _mm256_castsi128_si256(_mm_cvtsi64_si128(next)), 0x03);
}

SV_WIDE inline __m256i LoadLanes(const int64_t* v) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(v)); }

template <int kLane>
SV_WIDE inline int32_t LaneOf(__m256i y) {
    return static_cast<int32_t>(_mm256_extract_epi64(y, kLane));
}

template <int kResonators>
SV_WIDE void RenderWide(int16_t (*delay)[2], const ChainWords& w, const int32_t* in, uint32_t from, uint32_t to,
                        int32_t* out) {
    if (from >= to) return;
    constexpr int kLast = kResonators - 1;
    const uint32_t count = to - from;
    alignas(32) int64_t a2[4] = {}, b2[4] = {}, minusC[4] = {}, y1[4] = {}, y2[4] = {};
    for (int k = 0; k < kResonators; ++k) {
        a2[k] = w.a2[k];
        b2[k] = w.b2[k];
        minusC[k] = -w.c[k];
        y1[k] = delay[k][0];
        y2[k] = delay[k][1];
    }
    const WideWords words{LoadLanes(a2), LoadLanes(b2), LoadLanes(minusC)};
    __m256i d1 = LoadLanes(y1), d2 = LoadLanes(y2);
    __m256i x = _mm256_castsi128_si256(_mm_cvtsi64_si128(in[from]));
    const __m256i lane = _mm256_setr_epi64x(0, 1, 2, 3);
    const __m256i total = _mm256_set1_epi64x(count);

    // At step s lane k takes sample from + s - k. In the first kLast steps and the last kLast only
    // the lanes with a sample in the run step; the others keep their delay words.
    const auto maskedStep = [&](uint32_t s) SV_WIDE {
        const __m256i y = WideStep(words, x, d1, d2);
        const __m256i sample = _mm256_sub_epi64(_mm256_set1_epi64x(s), lane);
        const __m256i valid = _mm256_andnot_si256(_mm256_cmpgt_epi64(_mm256_setzero_si256(), sample),
                                                  _mm256_cmpgt_epi64(total, sample));
        d2 = _mm256_blendv_epi8(d2, d1, valid);
        d1 = _mm256_blendv_epi8(d1, y, valid);
        if (s >= kLast) out[from + s - kLast] = LaneOf<kLast>(y);
        x = NextInputs(y, s + 1 < count ? in[from + s + 1] : 0);
    };
    const uint32_t steps = count + kLast;
    const uint32_t fullFrom = kLast;
    const uint32_t fullTo = count > kLast ? count : kLast;
    uint32_t s = 0;
    for (; s < fullFrom && s < steps; ++s) maskedStep(s);
    // Two steps a pass while the next input lies inside the run: the delay words move once.
    for (; s + 2 < fullTo; s += 2) {
        const __m256i y0 = WideStep(words, x, d1, d2);
        out[from + s - kLast] = LaneOf<kLast>(y0);
        x = NextInputs(y0, in[from + s + 1]);
        const __m256i y1 = WideStep(words, x, y0, d1);
        out[from + s + 1 - kLast] = LaneOf<kLast>(y1);
        x = NextInputs(y1, in[from + s + 2]);
        d2 = y0;
        d1 = y1;
    }
    for (; s < fullTo; ++s) {
        const __m256i y = WideStep(words, x, d1, d2);
        d2 = d1;
        d1 = y;
        out[from + s - kLast] = LaneOf<kLast>(y);
        x = NextInputs(y, s + 1 < count ? in[from + s + 1] : 0);
    }
    for (; s < steps; ++s) maskedStep(s);

    _mm256_store_si256(reinterpret_cast<__m256i*>(y1), d1);
    _mm256_store_si256(reinterpret_cast<__m256i*>(y2), d2);
    for (int k = 0; k < kResonators; ++k) {
        delay[k][0] = static_cast<int16_t>(y1[k]);
        delay[k][1] = static_cast<int16_t>(y2[k]);
    }
}

#endif

}  // namespace

void RenderResonatorChainScalar(int16_t (*delay)[2], const ChainWords& w, const int32_t* in, uint32_t from,
                                uint32_t to, int32_t* out) {
    if (w.resonators == 3) RenderScalar<3>(delay, w, in, from, to, out);
    else RenderScalar<4>(delay, w, in, from, to, out);
}

bool ResonatorChainWideAvailable() {
#if SV_CHAIN_WIDE
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

void RenderResonatorChainWide(int16_t (*delay)[2], const ChainWords& w, const int32_t* in, uint32_t from, uint32_t to,
                              int32_t* out) {
#if SV_CHAIN_WIDE
    if (w.resonators == 3) RenderWide<3>(delay, w, in, from, to, out);
    else RenderWide<4>(delay, w, in, from, to, out);
#else
    RenderResonatorChainScalar(delay, w, in, from, to, out);
#endif
}

void RenderResonatorChain(int16_t (*delay)[2], const ChainWords& w, const int32_t* in, uint32_t from, uint32_t to,
                          int32_t* out) {
    if (ResonatorChainWideAvailable()) RenderResonatorChainWide(delay, w, in, from, to, out);
    else RenderResonatorChainScalar(delay, w, in, from, to, out);
}
