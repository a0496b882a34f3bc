// Stage 5 through the segment seam: voicing, formants, unvoiced segments, muting, sample
// counts, output formats, speed changes and sound nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/node_pool.h"
#include "engine/synth/generator/g711.h"
#include "engine/synth/tracks/output_stage.h"
#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/tables/phoneme_targets.h"
#include "engine/synth/tracks/sound_frames.h"
#include "engine/synth/tables/vowel_tables.h"
#include "engine/synth/tests/synth_fixture.h"

namespace {

constexpr double kRate = 11025;
constexpr uint32_t kSamplesPerFrame = 110;

std::vector<TimedSegment> SustainedVowel(char vowel, uint32_t frames, uint8_t arg) {
    return {{' ', 10, arg, 0}, {vowel, frames, arg, 0}, {' ', 30, arg, 2}};
}

TEST(OutputStage, SustainedVowelHasItsPitchAndFormants) {
    SegmentRenderer job;
    job.Feed(SustainedVowel('e', 100, 50));
    job.Run();
    const std::vector<int16_t> s = job.Samples();
    // The steady middle of the vowel: frames 25..55 of the utterance.
    const size_t begin = 25 * kSamplesPerFrame, end = 55 * kSamplesPerFrame;
    ASSERT_GT(s.size(), end);
    const Periodicity p = FindPeriod(s, begin, end, 40, 300);
    EXPECT_GT(p.strength, 0.8);
    EXPECT_NEAR(kRate / p.lag, 100.0, 2.0);

    // Harmonic amplitudes: the strongest harmonic in each formant band lies next to the target.
    const auto strongest = [&](double lo, double hi) {
        double best = 0, at = 0;
        for (double f = 100; f <= 4000; f += 100) {
            if (f < lo || f > hi) continue;
            const double a = ComponentAmplitude(s, begin, end, f, kRate);
            if (a > best) best = a, at = f;
        }
        return at;
    };
    // The vowel tables write e between pauses: F1 and F2 of its record's middle point.
    VowelLookupContext context;
    context.vowelIndex = FindVowelIndex('e');
    VowelFormantRecord e;
    ASSERT_TRUE(FindVowelRecord(ShippedVowelTables(), context, e));
    // (F1 lies near the sixth harmonic, where the source's fall still favours the lower ones.)
    const int f1 = ScaleParameter(kTrackF1, e.points[0][1]);
    EXPECT_NEAR(strongest(f1 - 200, 1150), f1, 100);
    EXPECT_NEAR(strongest(1250, 2100), ScaleParameter(kTrackF2, e.points[1][1]), 100);
}

// Sibilants before stops put the most energy near the top of the band (most, best, ask, sister).
std::vector<TimedSegment> LoudPhrase() {
    return {{' ', 10, 60, 0}, {'M', 6, 60, 0}, {'O', 18, 62, 0}, {'S', 10, 60, 0}, {'T', 6, 58, 0},
            {'B', 6, 58, 0},  {'e', 12, 64, 0}, {'S', 10, 60, 0}, {'T', 6, 58, 0}, {' ', 5, 58, 0},
            {'a', 15, 66, 0}, {'S', 12, 60, 0}, {'K', 6, 58, 0}, {' ', 5, 58, 0}, {'S', 10, 60, 0},
            {'i', 8, 62, 0},  {'S', 10, 60, 0}, {'T', 5, 58, 0}, {'3', 12, 56, 0}, {'s', 12, 56, 0},
            {'E', 14, 54, 0}, {' ', 40, 50, 2}};
}

TEST(OutputStage, NoVoiceClipsAtEitherRateAndSilenceHasNoOffset) {
    for (uint16_t rate : {uint16_t{8000}, uint16_t{11025}}) {
        for (int voice = 0; voice <= 9; ++voice) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, voice " << voice);
            SegmentRenderer job(rate);
            job.ctx->voice = static_cast<uint16_t>(voice);
            job.ctx->voiceSettings.voice = static_cast<uint8_t>(voice);
            for (StageRecord& rec : job.ctx->stageRecords) rec.voice = static_cast<uint8_t>(voice);
            job.Feed(LoudPhrase());
            job.Run();
            const std::vector<int16_t> s = job.Samples();
            ASSERT_GT(s.size(), size_t{rate});
            int peak = 0;
            for (int16_t v : s) peak = std::max(peak, std::abs(int{v}));
            EXPECT_LT(peak, 30000);
            // Where the output falls to digital silence (a mute or the end) it steps by at most a
            // few steps: no offset is left to jump.
            for (size_t i = 1; i + 8 < s.size(); ++i) {
                if (s[i] != 0 || s[i - 1] == 0 || !std::all_of(s.begin() + long(i), s.begin() + long(i) + 8, [](int16_t v) { return v == 0; }))
                    continue;
                // The mean of the last 40 ms (frames already silent, whose resonators ring out).
                const size_t span = rate / 25;
                if (i < span) continue;
                long mean = 0;
                for (size_t j = i - span; j < i; ++j) mean += s[j];
                EXPECT_LT(std::abs(mean / long(span)), 60) << "at sample " << i;
            }
        }
    }
}

TEST(OutputStage, VowelsDifferInFirstFormant) {
    // i has a low first formant, a a high one: their spectra must show it.
    const auto lowBandShare = [](char vowel) {
        SegmentRenderer job;
        job.Feed(SustainedVowel(vowel, 80, 50));
        job.Run();
        const auto s = job.Samples();
        const size_t b = 40 * kSamplesPerFrame, e = 80 * kSamplesPerFrame;
        return ComponentAmplitude(s, b, e, 300, kRate) / ComponentAmplitude(s, b, e, 700, kRate);
    };
    EXPECT_GT(lowBandShare('E'), 2 * lowBandShare('a'));
}

TEST(OutputStage, UnvoicedSegmentHasNoPeriodicity) {
    SegmentRenderer job;
    job.Feed({{' ', 10, 50, 0}, {'s', 60, 50, 0}, {' ', 30, 50, 2}});
    job.Run();
    const auto s = job.Samples();
    const size_t begin = 25 * kSamplesPerFrame, end = 60 * kSamplesPerFrame;
    double energy = 0;
    for (size_t i = begin; i < end; ++i) energy += double(s[i]) * s[i];
    EXPECT_GT(energy / double(end - begin), 100.0);  // frication is there
    EXPECT_LT(FindPeriod(s, begin, end, 40, 300).strength, 0.3);
}

TEST(OutputStage, MutedJobRendersZeros) {
    SegmentRenderer job;
    job.ctx->muted = 1;
    job.Feed(SustainedVowel('a', 50, 50));
    job.Run();
    const auto s = job.Samples();
    ASSERT_FALSE(s.empty());
    for (int16_t v : s) ASSERT_EQ(v, 0);
}

TEST(OutputStage, RendersExactlyTheFramesOfTheSegments) {
    for (uint16_t rate : {uint16_t{11025}, uint16_t{8000}}) {
        SegmentRenderer job(rate);
        const std::vector<TimedSegment> segs = {
            {' ', 10, 55, 0}, {'a', 23, 55, 0}, {'s', 17, 55, 0}, {'i', 31, 60, 0}, {' ', 25, 50, 2}};
        uint32_t sum = 0;
        for (const auto& t : segs) sum += t.frames;
        job.Feed(segs);
        job.Run();
        EXPECT_EQ(job.ctx->outLength, sum * (rate / 100u) * 2u) << rate;
        EXPECT_EQ(job.ctx->spillLength, 0);
        EXPECT_FALSE(job.ringOverrun);
    }
}

TEST(OutputStage, OverlongSegmentIsCutToWhatTheRingHolds) {
    SegmentRenderer job;
    job.Feed({{' ', 10, 50, 0}, {'a', 300, 50, 0}, {' ', 20, 50, 2}});
    job.Run();
    // Stage 5 cuts the segment to what the ring holds, and the vowel formant rules hold every
    // track's record to 60 frames.
    EXPECT_EQ(job.FramesRendered(), 10u + 60u + 20u);
    EXPECT_FALSE(job.ringOverrun);
}

TEST(OutputStage, EveryFormatWritesItsBytes) {
    const std::vector<TimedSegment> segs = SustainedVowel('a', 40, 50);
    SegmentRenderer wide(11025, 0);
    wide.Feed(segs);
    wide.Run();
    const auto s = wide.Samples();
    for (uint16_t format : {uint16_t{1}, uint16_t{2}, uint16_t{3}}) {
        SegmentRenderer job(11025, format);
        job.Feed(segs);
        job.Run();
        ASSERT_EQ(job.ctx->outLength, s.size()) << format;
        for (size_t i = 0; i < s.size(); ++i) {
            uint8_t expected = 0;
            if (format == 1) expected = static_cast<uint8_t>((s[i] >> 8) + 128);
            if (format == 2) expected = EncodeMuLaw(s[i]);
            if (format == 3) expected = EncodeALaw(s[i]);
            ASSERT_EQ(job.out[i], expected) << "format " << format << " sample " << i;
        }
    }
}

// Switches to short-phrase mode (N option 14, the short look-ahead) part-way through the utterance.
void ShortPhrasesAfterSomeFrames(SegmentRenderer& job) {
    if (job.ctx->renderPosition > 60) job.ctx->stageRecords[kOutputRecord].optionsN |= 1u << 13;
}

// Fast speeds keep the long look-ahead and its long transitions, as every speed does.
void SpeedUpAfterSomeFrames(SegmentRenderer& job) {
    if (job.ctx->renderPosition > 60) job.ctx->stageRecords[kOutputRecord].speedIndex = 25;
}

TEST(OutputStage, ASpeedChangeKeepsTheLongLookahead) {
    SegmentRenderer job;
    job.Feed(SustainedVowel('a', 120, 50));
    job.Run(100000, SpeedUpAfterSomeFrames);
    EXPECT_EQ(job.ctx->synth.frameLookahead, 12);
    EXPECT_EQ(job.ctx->synth.maxTransition, 30);
}

TEST(OutputStage, LookaheadChangeMidUtteranceLosesAndOverwritesNoFrame) {
    std::vector<TimedSegment> segs = {{' ', 10, 50, 0}};
    uint32_t sum = 10;
    for (int i = 0; i < 30; ++i) {
        const char v = "aiEuo"[i % 5];
        segs.push_back({v, 12u + uint32_t(i % 7), 50, 0});
        sum += 12u + uint32_t(i % 7);
    }
    segs.push_back({' ', 20, 50, 2});
    sum += 20;
    SegmentRenderer job;
    job.Feed(segs);
    job.Run(100000, ShortPhrasesAfterSomeFrames);
    EXPECT_EQ(job.ctx->synth.frameLookahead, 2);
    EXPECT_FALSE(job.ringOverrun);
    // With the short look-ahead the last 10 frames that the long one holds back are rendered too.
    EXPECT_EQ(job.FramesRendered(), sum + 10);
}

TEST(OutputStage, UnvoicedSegmentHandsItsF0ToTheNextBoundary) {
    SegmentRenderer job;
    job.Feed({{' ', 10, 60, 0}, {'a', 20, 60, 0}, {'S', 20, 70, 0}, {'a', 20, 70, 0}, {' ', 20, 70, 2}});
    job.Run();
    const SynthState& s = job.ctx->synth;
    // The S frames hold F0 0; the a after it starts from the S node's F0 target (140 Hz).
    const int32_t sStart = 12 + 10 + 20;
    EXPECT_EQ(s.rings[kTrackF0][(sStart + 10) & 255], 0);
    EXPECT_EQ(ScaleParameter(kTrackF0, s.rings[kTrackF0][(sStart + 20) & 255]), 140);
}

TEST(OutputStage, BlocksInsteadOfDrawingOnAnEmptyPool) {
    SegmentRenderer job;
    job.Feed(SustainedVowel('a', 20, 50));
    EngineContext& c = *job.ctx;
    // Take all but two free nodes.
    std::vector<PipelineNode*> taken;
    while (c.freeNodeCount > 2) taken.push_back(AllocNode(c, &c.activeEnd, 0, NodeKind::Command, 'z'));
    const int32_t before = c.freeNodeCount;
    EXPECT_EQ(RunOutputStage(c), 1);
    EXPECT_EQ(c.freeNodeCount, before);
    EXPECT_EQ(c.writeEnd, 12);
}

TEST(OutputStage, SoundNodeBetweenUtterancesPlaysTheLiveFrame) {
    SegmentRenderer job;
    job.Feed({{' ', 10, 60, 0}, {'s', 30, 60, 0}, {' ', 20, 60, 2}});
    job.FeedSound('g', 60, 0, 0);
    job.Feed({{' ', 20, 60, 0}, {'S', 10, 60, 0}, {' ', 20, 60, 2}});
    job.Run();
    EXPECT_EQ(job.FramesRendered(), 60u + 60u + 50u);
    // The live frame is voiced at 100 Hz (F0 byte 50), unlike everything around it.
    const auto s = job.Samples();
    const size_t begin = (12 + 60 + 10) * kSamplesPerFrame, end = (12 + 60 + 50) * kSamplesPerFrame;
    const Periodicity p = FindPeriod(s, begin, end, 40, 300);
    EXPECT_GT(p.strength, 0.8);
    EXPECT_NEAR(kRate / p.lag, 100.0, 2.0);
    EXPECT_LT(FindPeriod(s, 20 * kSamplesPerFrame, 50 * kSamplesPerFrame, 40, 300).strength, 0.3);
}

TEST(OutputStage, ToneWithItsOwnFrequencyNarrowsOrWidensTheBandwidths) {
    struct Case {
        uint8_t frequency;
        uint8_t bandwidthByte;
    };
    for (const Case k : {Case{200, 45}, Case{100, 15}}) {
        SegmentRenderer job;
        job.FeedSound('t', 20, k.frequency, 0);
        job.Run(4);
        const SynthState& s = job.ctx->synth;
        EXPECT_EQ(s.soundFrame[kTrackF1], k.frequency);
        EXPECT_EQ(s.soundFrame[kTrackF2], k.frequency);
        EXPECT_EQ(s.soundFrame[kTrackF3], k.frequency);
        EXPECT_EQ(s.soundFrame[kTrackB1], k.bandwidthByte);
        EXPECT_EQ(s.soundFrame[kTrackB3], k.bandwidthByte);
        EXPECT_EQ(s.toneFrequency, k.frequency);
    }
}

TEST(OutputStage, ToneAmplitudeStaysAboveZeroAtFullAttenuation) {
    SegmentRenderer job;
    job.ctx->stageRecords[kOutputRecord].attenuation = 16;
    job.FeedSound('t', 10, 250, 0);
    job.Run(4);
    EXPECT_EQ(job.ctx->synth.soundFrame[kTrackAV], 1);
    // Tone numbers beyond the table are clamped to its last row.
    SegmentRenderer high;
    high.FeedSound('t', 10, 100, 15);
    high.Run(4);
    EXPECT_EQ(high.ctx->synth.soundFrame[kTrackF1], ToneParameterTable[9][kTrackF1]);
}

TEST(OutputStage, RandomSegmentStreamsStayInBoundsForEveryVoiceAndRate) {
    // Every phoneme, F0 bytes from 0 to 255, all voices and attenuations, sounds in between: the
    // renderer keeps the frame count and never overruns the ring (and, under the sanitizers,
    // never reads outside a table).
    const char symbols[] = "345@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz|~ ";
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 6; ++round) {
        SegmentRenderer job(round % 2 ? 8000 : 11025, static_cast<uint16_t>(round % 4));
        const int voice = static_cast<int>(next(10));
        job.ctx->voice = static_cast<uint16_t>(voice);
        job.ctx->stageRecords[kOutputRecord].voice = voice;
        job.ctx->stageRecords[kOutputRecord].attenuation = static_cast<int32_t>(next(17));
        std::vector<TimedSegment> segs = {{' ', 10, 50, 0}};
        uint32_t sum = 10;
        for (int i = 0; i < 60; ++i) {
            const TimedSegment t{symbols[next(sizeof(symbols) - 1)], 1 + next(40), static_cast<uint8_t>(next(256)), 0};
            segs.push_back(t);
            sum += t.frames;
        }
        segs.push_back({' ', 20, 50, 2});
        sum += 20;
        job.Feed(segs);
        job.Run();
        EXPECT_FALSE(job.ringOverrun) << round;
        EXPECT_EQ(job.FramesRendered(), sum) << round;
    }
}

}  // namespace
