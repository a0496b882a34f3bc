// The cascade's resonator chain: the AVX2 wavefront gives the samples and delay words of the
// resonator-by-resonator steps, for runs shorter and longer than the chain, words anywhere in
// their 16-bit range (sums that saturate both ways) and resonators that ring.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/synth/generator/resonator_chain.h"

namespace {

struct ChainCase {
    ChainWords words;
    int16_t delay[kChainMaxResonators][2];
};

ChainCase RandomCase(std::mt19937& random, int resonators, bool extreme) {
    std::uniform_int_distribution<int> word(-32768, 32767);
    const auto pick = [&] {
        if (!extreme) return word(random);
        const int ends[] = {-32768, -32767, 32767, 0, word(random)};
        return ends[random() % 5];
    };
    ChainCase c{};
    c.words.resonators = resonators;
    for (int k = 0; k < resonators; ++k) {
        c.words.a2[k] = 2 * int64_t{pick()};
        c.words.b2[k] = 2 * int64_t{pick()};
        c.words.c[k] = pick();
        c.delay[k][0] = static_cast<int16_t>(pick());
        c.delay[k][1] = static_cast<int16_t>(pick());
    }
    return c;
}

// A resonator near 1 kHz with a narrow band at 11025 Hz, as the frame controls make them.
ChainCase RingingCase(int resonators) {
    ChainCase c{};
    c.words.resonators = resonators;
    for (int k = 0; k < resonators; ++k) {
        c.words.a2[k] = 2 * 2000;
        c.words.b2[k] = 2 * 27000;
        c.words.c[k] = 31000;
    }
    return c;
}

void ExpectSameRun(ChainCase c, const std::vector<int32_t>& in, uint32_t from, uint32_t to) {
    ChainCase wide = c;
    std::vector<int32_t> scalarOut(in.size(), 7), wideOut(in.size(), 7);
    RenderResonatorChainScalar(c.delay, c.words, in.data(), from, to, scalarOut.data());
    RenderResonatorChainWide(wide.delay, wide.words, in.data(), from, to, wideOut.data());
    ASSERT_EQ(scalarOut, wideOut) << "run " << from << ".." << to;
    for (int k = 0; k < c.words.resonators; ++k) {
        ASSERT_EQ(c.delay[k][0], wide.delay[k][0]) << "resonator " << k;
        ASSERT_EQ(c.delay[k][1], wide.delay[k][1]) << "resonator " << k;
    }
}

TEST(ResonatorChainTest, WavefrontGivesTheStepsSamples) {
    if (!ResonatorChainWideAvailable()) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 random(58);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::vector<int32_t> in(160);
    for (int32_t& x : in) x = sample(random);
    const uint32_t runs[][2] = {{0, 0}, {5, 6}, {3, 5}, {0, 3}, {10, 14}, {1, 6}, {0, 110}, {17, 160}};
    for (int resonators : {3, 4}) {
        for (int trial = 0; trial < 200; ++trial) {
            const ChainCase c = RandomCase(random, resonators, trial % 2 == 0);
            for (const auto& run : runs) ExpectSameRun(c, in, run[0], run[1]);
        }
        ExpectSameRun(RingingCase(resonators), in, 0, 160);
    }
}

TEST(ResonatorChainTest, RingingChainSaturatesAlike) {
    if (!ResonatorChainWideAvailable()) GTEST_SKIP() << "no AVX2 on this processor";
    // A full-scale square wave drives every resonator of the ringing chain into saturation.
    std::vector<int32_t> in(128);
    for (size_t n = 0; n < in.size(); ++n) in[n] = (n / 5) % 2 ? 32767 : -32768;
    for (int resonators : {3, 4}) ExpectSameRun(RingingCase(resonators), in, 0, 128);
}

}  // namespace
