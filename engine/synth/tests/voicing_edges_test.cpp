// Voicing at the edges of a pause and in the weak voiced consonants, rendered through stage 5:
// the rise of voicing after a pause, the glide voiced from its start after a fricative, the voiced
// dental as a low murmur, the fade of voicing into a final pause, and the voiced fricatives' noise
// under their voiceless partners'.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/synth/tests/synth_fixture.h"

namespace {

constexpr double kRate = 11025;
constexpr uint32_t kSamplesPerFrame = 110;

// Renders the segments after a pause of 10 frames and before a final one of 30. The output runs
// some frames behind the segments; the returned samples start at the first segment's frame 0.
std::vector<int16_t> Render(std::vector<TimedSegment> segments) {
    const auto render = [](const std::vector<TimedSegment>& segs) {
        SegmentRenderer job;
        job.Feed(segs);
        job.Run();
        return job.Samples();
    };
    // The delay: where a vowel after the opening pause starts to sound.
    static const size_t delay = [&] {
        const auto s = render({{' ', 10, 50}, {'a', 20, 50}, {' ', 30, 50, 2}});
        size_t i = 0;
        while (i < s.size() && s[i] == 0) ++i;
        const size_t frame = i - i % kSamplesPerFrame;
        return frame > 10 * kSamplesPerFrame ? frame - 10 * kSamplesPerFrame : 0;
    }();
    segments.insert(segments.begin(), {' ', 10, 50});
    segments.push_back({' ', 30, 50, 2});
    auto s = render(segments);
    s.erase(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(std::min(delay, s.size())));
    return s;
}

// RMS level in dB of frames [first, first + count).
double Level(const std::vector<int16_t>& s, uint32_t first, uint32_t count = 1) {
    const size_t begin = first * kSamplesPerFrame, end = (first + count) * kSamplesPerFrame;
    double energy = 1e-9;
    for (size_t i = begin; i < end && i < s.size(); ++i) energy += double(s[i]) * s[i];
    return 10 * std::log10(energy / double(end - begin));
}

// Summed power in dB of the components from lo to hi Hz, step Hz apart, over frames [first,
// first + count): with the default step, the 100 Hz voice's harmonics.
double HarmonicLevel(const std::vector<int16_t>& s, uint32_t first, uint32_t count, int lo, int hi, int step = 100) {
    double power = 1e-12;
    for (int hz = lo; hz <= hi; hz += step) {
        const double a = ComponentAmplitude(s, first * kSamplesPerFrame, (first + count) * kSamplesPerFrame, hz, kRate);
        power += a * a;
    }
    return 10 * std::log10(power);
}

TEST(VoicingEdges, VoicingAfterAPauseRisesOverItsFirstFrames) {
    // Each sound starts at frame 10 after a pause. A consonant's first frame lies well under its
    // fifth; a vowel starts within a few dB of its level, its upper formants with it. The voice of
    // V, its F1 low at the narrowing of the lips, is weaker than that of L or M: its fifth frame
    // lies some 10 dB over its first.
    for (const auto& [c, rise] : {std::pair{'L', 11.0}, std::pair{'M', 11.0}, std::pair{'V', 10.0}}) {
        const auto s = Render({{c, 10, 50}, {'a', 20, 50}});
        const std::string at(1, c);
        EXPECT_LT(Level(s, 10), Level(s, 14) - rise) << at;
        EXPECT_LT(Level(s, 11), Level(s, 14) - 6) << at;
    }
    for (char c : {'a', '@'}) {
        const auto s = Render({{c, 10, 50}, {'a', 20, 50}});
        const std::string at(1, c);
        const double rise = Level(s, 14) - Level(s, 10);
        EXPECT_LT(rise, 6) << at;
        // The upper formants are not damped at the onset: their band rises hardly more than the
        // whole frame does.
        EXPECT_LT(HarmonicLevel(s, 14, 1, 1000, 3000) - HarmonicLevel(s, 10, 1, 1000, 3000), rise + 2) << at;
    }
    // After a vowel the voicing goes on at its level.
    const auto s = Render({{'a', 20, 50}, {'L', 10, 50}, {'a', 20, 50}});
    EXPECT_GT(Level(s, 30), Level(s, 34) - 6);
}

TEST(VoicingEdges, GlideAfterALingualFricativeIsVoicedFromItsStart) {
    // " s W a ": the fricative at frames 10-21, the glide at 22-29. The glide's first frame carries
    // its voice within a few dB of its middle's, and the fricative's noise (measured between the
    // harmonics) does not run on into it.
    for (char f : {'S', 's', 'X'}) {
        const auto s = Render({{f, 12, 50}, {'W', 8, 50}, {'a', 20, 50}});
        const std::string at(1, f);
        EXPECT_GT(HarmonicLevel(s, 22, 1, 100, 500), HarmonicLevel(s, 26, 1, 100, 500) - 10) << at;
        // The weak noise of /th/ lies under the glide's voice there anyway.
        if (f != 'X') {
            EXPECT_LT(HarmonicLevel(s, 22, 1, 2550, 4950), HarmonicLevel(s, 16, 1, 2550, 4950) - 10) << at;
        }
    }
}

TEST(VoicingEdges, DentalOpensAPhraseWithAShortMurmurAndAFullVowel) {
    // " x @ B a ": the dental at frames 10-14, the schwa at 15-19.
    const auto s = Render({{'x', 5, 50}, {'@', 5, 50}, {'B', 6, 50}, {'a', 20, 50}});
    // The murmur reaches its level within two frames instead of swelling over its length.
    EXPECT_GT(Level(s, 11), Level(s, 14) - 4);
    // The schwa opens at its own voicing, not rising on from the murmur's.
    EXPECT_GT(Level(s, 15), Level(s, 17) - 3);
}

TEST(VoicingEdges, VoicedDentalIsALowMurmurUnderItsVowel) {
    // " a x a ": the dental's steady frames against the vowel after it.
    const auto s = Render({{'a', 20, 50}, {'x', 8, 50}, {'a', 20, 50}});
    const uint32_t dental = 32, vowel = 44;
    EXPECT_LT(HarmonicLevel(s, dental, 3, 100, 500), HarmonicLevel(s, vowel, 3, 100, 500) - 6);
    // Above 1 kHz its harmonics are much weaker still: a murmur, not a vowel.
    EXPECT_LT(HarmonicLevel(s, dental, 3, 1000, 3000), HarmonicLevel(s, vowel, 3, 1000, 3000) - 18);
}

TEST(VoicingEdges, VoicingFadesIntoAFinalPauseInsteadOfStopping) {
    // The vowel ends at frame 40; the voicing runs on, periodic and fading, into the pause.
    for (char c : {'a', 'N'}) {
        const std::vector<TimedSegment> segments = c == 'a'
            ? std::vector<TimedSegment>{{'a', 30, 50}}
            : std::vector<TimedSegment>{{'a', 20, 50}, {'N', 10, 50}};
        const auto s = Render(segments);
        const std::string at(1, c);
        const double end = Level(s, 38);
        EXPECT_GT(Level(s, 41), end - 24) << at;
        EXPECT_LT(Level(s, 42), end) << at;
        // Each frame of the fade is periodic (the period lengthens as the pitch falls, so the
        // frames are measured one by one).
        for (uint32_t f = 40; f < 43; ++f)
            EXPECT_GT(FindPeriod(s, f * kSamplesPerFrame, (f + 1) * kSamplesPerFrame, 60, 200).strength, 0.5) << at << f;
        // ... and is silent soon after.
        EXPECT_LT(Level(s, 50, 5), end - 40) << at;
    }
}

TEST(VoicingEdges, VoicedStopReleasesIntoAFinalPauseWithoutAVowel) {
    // The vowel to frame 30, the stop to 36, its release to 40, then the final pause. After the
    // stop's burst no voicing follows: the release lies far under the vowel, and so do the voice's
    // harmonics in its low band (what rings on of the closure is no voice).
    for (char stop : {'B', 'D', 'G'}) {
        const auto s = Render({{'a', 20, 50}, {stop, 6, 50}, {'p', 4, 50}});
        const std::string at(1, stop);
        EXPECT_LT(Level(s, 37, 3), Level(s, 24, 4) - 30) << at;
        EXPECT_LT(HarmonicLevel(s, 37, 3, 100, 500), HarmonicLevel(s, 24, 4, 100, 500) - 30) << at;
    }
}

// The level of a noise band from lo to hi Hz: its components 50 Hz apart.
double BandLevel(const std::vector<int16_t>& s, uint32_t first, uint32_t count, int lo, int hi) {
    return HarmonicLevel(s, first, count, lo, hi, 50);
}

TEST(VoicingEdges, VoicedFricativesMakeWeakerNoiseThanTheirVoicelessPartners) {
    // The glottis narrowed for the voice lets less air through the constriction: the noise of /z/
    // lies under that of /s/ between vowels and at a phrase's end, that of /v/ under /f/'s between
    // vowels. At a phrase's end /f/ itself is weak, and /v/'s band holds its voice's harmonics.
    struct Case {
        char voiced, voiceless;
        bool final;
        int lo, hi;     // the band of the noise
        double margin;  // dB at least under the voiceless partner
    };
    for (const Case& c : {Case{'Z', 'S', false, 3500, 5000, 3}, Case{'Z', 'S', true, 3500, 5000, 6},
                          Case{'V', 'F', false, 2000, 5000, 4}}) {
        const auto noise = [&](char fricative) {
            std::vector<TimedSegment> segs{{'a', 20, 50}, {fricative, 10, 50}};
            if (!c.final) segs.push_back({'a', 20, 50});
            return BandLevel(Render(segs), 33, 4, c.lo, c.hi);
        };
        EXPECT_LT(noise(c.voiced), noise(c.voiceless) - c.margin) << c.voiced << (c.final ? " final" : " between vowels");
    }
}

TEST(VoicingEdges, BreathOfHAfterANasalStartsWithoutAClick) {
    // " a M H o ": the nasal at frames 30-34, the breath at 35-40. The nasal's voice ends before
    // the formants move to the vowel's: the breath's first frame does not stand out over its
    // later ones, as the burst of a stop would.
    const auto s = Render({{'a', 20, 50}, {'M', 5, 50}, {'H', 6, 50}, {'o', 20, 50}});
    EXPECT_LT(Level(s, 35), Level(s, 38) + 2);
}

}  // namespace
