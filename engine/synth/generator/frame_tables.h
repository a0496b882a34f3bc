// Constant tables of the frame generator: voice quality rows, decibel amplitudes, jitter and
// shimmer depths, the glottal shape and parameter factors, the phase steps, voicing gains and
// the formant level and spacing tables of the parallel branch.
#pragma once

#include <cstdint>

#include "engine/synth/generator/table_math.h"

// Columns: F1, B1, F2, B2, F3, B3, F4 changes (percent), F4 bandwidth, F5 frequency, F5
// bandwidth (Hz), jitter index, shimmer index, AH addition, glottal shape, glottal parameter.
// Voice 0 takes glottal shape 14: its pulse closes more gently than the abrupt shapes from 15 up,
// so its vowels keep weaker harmonics above 2.5 kHz and a stronger first harmonic, as a modal
// male voice has; its consonants' noise is untouched.
// Voices 3, 4, 7, 8 and 9 move their formants and bandwidths by about a quarter of the
// percentages they were first given. The full shifts made other vowels of them: voice 4's F1
// 30 % and F3 29 % down put every vowel's F3 near 1.8 kHz, where the recogniser hears an r ("the
// brown house" became "the bar owners"), and it lost 93 % of the words; voices 3 and 8 lost
// 83-84 %. A quarter keeps each voice's direction (larger or smaller than voice 0) beside its
// own pitch, breath, jitter and shimmer, which are untouched. Voices 7-9 also take glottal
// shapes 10-12 in place of 1-5, whose slow closing left their vowels 8-15 dB weaker than voice
// 0's from 1.5 kHz up, and voices 8 and 9 put F5 at 4400 Hz: at 4900 and 6000 Hz it lay above
// the top of the band at 11025 Hz and was left out, so nothing lifted their 3.5-5 kHz as voice
// 0's F5 at 3970 Hz does (their vowels were 6-8 dB weaker there for it).
// Voices 1, 2 and 6 take the same quarter of their formant and bandwidth shifts: with the full
// ones voice 1 lost 57 % of the words of the even Harvard lists 22-72 (49 % at a quarter), and
// voices 2 and 6 (with the changes below) 58-59 % of lists 21-72 (36-39 %).
// Voice 6 also takes glottal shape 12 in place of 4, and voices 1 and 6 put F5 at 4400 Hz in
// place of 5970 Hz, above the band, for the same reasons as voices 7-9 (voice 1 lost 8 points
// fewer words of lists 21-72 for it, 41 % in place of 49 %).
// Voices 7 and 9 add 6 to AH in place of 12 and 13. The addition only reaches the aspiration the
// rules ask for (/h/, the release of voiceless stops), since AH under 14 makes no noise; 12-13 dB
// over voice 0's, that breath covered the onset of the vowel after it, and the recogniser lost
// the words' first consonants ("the new maid" heard as "the omega"). At 6 both still sound
// breathier than voice 0, and each lost fewer words on both halves of lists 21-72 and on the
// everyday list: voice 7 2.3, 4.1 and 1.0 points (44.7 % of lists 21-72 in place of 47.9 %),
// voice 9 2.3, 1.9 and 1.2 points (42.6 % in place of 44.8 %).
// Voice 7 then takes glottal shape 13 in place of 12: its pulse closes a little faster, which
// lifts its vowels by about 1.5 dB from 800 to 3500 Hz against 300-800 Hz (it is the steepest
// voice); its low-pass and breath still keep it softer and breathier than voice 0. It lost 1.7,
// 1.0 and 0.9 points fewer words on the odd and even halves of lists 21-72 and the everyday list
// (44.5 % and 41.8 % in place of 46.2 % and 42.8 %).
// Voice 8 opens its pulse over 13 sixteenths of the period in place of 15. The longer pulse
// left its first harmonic about 3 dB stronger against 300-800 Hz and its formants less distinct;
// at 13 it lost fewer words on both halves of lists 21-72 (1.9 and 1.8 points, 42.4 % in place
// of 44.2 %), and the everyday list stayed level (+0.5 points, -2.6 to +3.5). At 11 both halves
// gained more, but the everyday list lost 1.8 points. Its breath and low-pass are unchanged.
inline constexpr int32_t VoiceQualityTable[10][15] = {
    {0, 0, 0, 0, 0, 0, 0, 300, 3970, 200, 0, 0, 0, 14, 8},
    {5, 2, 1, 2, -1, -1, 0, 400, 4400, 200, 1, 2, 15, 17, 10},
    {6, 3, 6, 3, 3, 3, 1, 290, 4100, 280, 1, 1, 7, 10, 9},
    {-4, -4, -6, -6, -5, -5, -4, 280, 3500, 230, 1, 1, 5, 11, 10},
    {-7, -7, -6, -6, -7, -7, -6, 300, 3770, 200, 1, 1, 5, 16, 10},
    {-8, -8, -8, -7, -7, -8, -5, 300, 3800, 200, 5, 3, 6, 10, 9},
    {6, -3, 3, 0, 2, 0, 0, 437, 4400, 200, 2, 2, 0, 12, 8},
    {-2, 2, -2, 2, -2, 3, 0, 300, 3970, 200, 2, 2, 6, 13, 11},
    {8, 9, 9, 9, 6, 9, 2, 600, 4400, 400, 1, 1, 15, 12, 13},
    {5, 5, 7, 3, 5, 4, 2, 586, 4400, 500, 1, 2, 6, 10, 14},
};

inline constexpr int kDbAmplitudeEntries = 213;

namespace synth_detail {
template <int N>
struct Table {
    int32_t v[N] = {};
    constexpr int32_t operator[](int i) const { return v[i]; }
};

consteval Table<kDbAmplitudeEntries> BuildDbAmplitude() {
    Table<kDbAmplitudeEntries> t;
    for (int i = 0; i < kDbAmplitudeEntries; ++i) t.v[i] = table_math::Truncate(8192 * table_math::Pow10((i - 200) / 20.0));
    t.v[119] = t.v[120] = t.v[121] = 1;
    t.v[127] = 2;
    return t;
}

consteval Table<140> BuildPhaseSteps() {
    Table<140> t;
    for (int l = 4; l < 140; ++l) t.v[l] = table_math::Truncate(32768 * table_math::kPi / l);
    t.v[139] = 741;
    return t;
}

consteval Table<64> BuildJitterRandom() {
    Table<64> t;
    const int32_t values[9] = {5280, 3960, 2640, 1320, 0, -1320, -2640, -3960, -5280};
    const int counts[9] = {1, 3, 6, 10, 24, 10, 6, 3, 1};
    int k = 0;
    for (int i = 0; i < 9; ++i)
        for (int n = 0; n < counts[i]; ++n) t.v[k++] = values[i];
    return t;
}

consteval Table<121> BuildFormantLevels() {
    Table<121> t;
    const int32_t head[31] = {24, 33, 38, 40, 43, 44, 46, 47, 48, 49, 50, 51, 52, 52, 53, 53,
                              54, 54, 55, 55, 56, 56, 57, 57, 57, 58, 58, 58, 59, 59, 59};
    int k = 0;
    for (int32_t v : head) t.v[k++] = v;
    const int counts[12] = {4, 4, 5, 6, 6, 6, 8, 8, 10, 11, 12, 10};
    for (int i = 0; i < 12; ++i)
        for (int n = 0; n < counts[i]; ++n) t.v[k++] = 60 + i;
    return t;
}

consteval Table<118> BuildSpacingBoost() {
    Table<118> t;
    const int32_t head[17] = {11, 11, 10, 10, 9, 8, 8, 7, 6, 6, 5, 4, 4, 3, 2, 2, 1};
    for (int i = 0; i < 17; ++i) t.v[i] = head[i];
    return t;
}
}  // namespace synth_detail

inline constexpr auto DbAmplitudeTable = synth_detail::BuildDbAmplitude();
inline constexpr auto PhaseStepTable = synth_detail::BuildPhaseSteps();
inline constexpr auto JitterRandomTable = synth_detail::BuildJitterRandom();
inline constexpr auto FormantLevelTable = synth_detail::BuildFormantLevels();
inline constexpr auto FormantSpacingBoost = synth_detail::BuildSpacingBoost();

inline constexpr int32_t JitterDepthTable[16] = {0,    1089, 2211,  3300,  4389,  5511,  6600,  7689,
                                                 8811, 9900, 10989, 12111, 13200, 14289, 15411, 16500};
inline constexpr int32_t ShimmerDepthTable[16] = {0,     1617,  3267,  4884,  6501,  8118,  9735,  11352,
                                                  12936, 14520, 16137, 17688, 19272, 20823, 22374, 23892};
inline constexpr int32_t ShapeLengthFactor[32] = {
    16521, 16558, 16609, 16674, 16759, 16868, 17009, 17193, 17433, 17745, 18149, 18671, 19336, 20164, 21159, 22301,
    23543, 24815, 26049, 27188, 28199, 29068, 29799, 30401, 30891, 31286, 31601, 31851, 32049, 32206, 32328, 32424};
inline constexpr int32_t ShapeGainTable[32] = {
    16500, 16500, 16500, 16500, 16500, 16599, 16599, 16731, 16731, 16731, 16731, 16830, 16731, 16599, 15444, 15972,
    15675, 15213, 14784, 14289, 13728, 12705, 11088, 8514,  7260,  6336,  5643,  5280,  4719,  4191,  4191,  4191};
inline constexpr int32_t GlottalParameterGain[16] = {0,     4158,  11187, 13002, 14850, 16071, 16896, 18018,
                                                     19536, 21351, 23331, 25509, 27918, 29700, 31086, 32010};
inline constexpr int32_t VoiceVoicingGain[10] = {17368, 17368, 17368, 30000, 17368, 24000, 24000, 17368, 17368, 20000};
