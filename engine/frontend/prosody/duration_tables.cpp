// The duration data of stage 4. The per-symbol durations are listed; the 38 context matrices are
// derived at compile time from each segment's inherent duration and the published context
// factors below (percent, see duration_data.md), with the few measured cells kept as given.
#include "engine/frontend/prosody/duration_tables.h"

#include <array>

namespace {

struct SymbolDuration {
    char symbol;
    uint8_t inherent;
    uint8_t minimum;
};

// Inherent / minimum durations in 10 ms frames (published values in ms, rounded to frames).
constexpr SymbolDuration kSymbolDurations[] = {
    {' ', 10, 3},
    // Vowels.
    {'3', 18, 8}, {'4', 23, 8}, {'5', 26, 10}, {'@', 12, 3}, {'A', 19, 7}, {'E', 16, 6}, {'I', 25, 15},
    {'O', 22, 8}, {'U', 22, 8}, {'a', 23, 8}, {'b', 21, 7}, {'c', 22, 8}, {'e', 15, 7}, {'f', 24, 7},
    {'g', 24, 9}, {'i', 14, 4}, {'k', 23, 9}, {'o', 24, 10}, {'p', 7, 3}, {'r', 24, 10}, {'u', 16, 6},
    {'v', 14, 6}, {'w', 24, 10}, {'y', 28, 7}, {'|', 11, 5},
    // Syllabic sonorants.
    {'l', 16, 10}, {'m', 17, 7}, {'n', 17, 7},
    // Sonorant consonants.
    {'L', 8, 4}, {'R', 8, 3}, {'W', 8, 6}, {'Y', 8, 4}, {'M', 7, 6}, {'N', 6, 4}, {'~', 10, 6},
    {'h', 8, 6}, {'j', 8, 4},
    // Fricatives and aspirates.
    {'F', 10, 8}, {'X', 9, 6}, {'S', 13, 7}, {'s', 11, 8}, {'Z', 8, 4}, {'V', 6, 4}, {'x', 5, 3},
    {'z', 7, 4}, {'H', 8, 2}, {'d', 6, 2},
    // Stops, affricates, glottal stop and flap.
    {'P', 9, 4}, {'T', 7, 4}, {'K', 8, 6}, {'B', 9, 6}, {'D', 8, 5}, {'G', 8, 6}, {'C', 7, 5},
    {'J', 7, 5}, {'q', 6, 4}, {'t', 3, 3}, {'Q', 0, 0},
};

constexpr std::array<SegmentDuration, 128> BuildSegmentDurations() {
    std::array<SegmentDuration, 128> t{};
    for (const SymbolDuration& d : kSymbolDurations)
        t[static_cast<uint8_t>(d.symbol)] = SegmentDuration{d.inherent, d.minimum};
    return t;
}
constexpr std::array<SegmentDuration, 128> kSegmentDurations = BuildSegmentDurations();

constexpr int RoundPercent(int value, int percent) { return (value * percent + 50) / 100; }
constexpr uint8_t ClampFrames(int v) { return static_cast<uint8_t>(v < 2 ? 2 : v > 55 ? 55 : v); }

// Vowels. Column factors (percent of the word-final, pre-boundary value) by context code, away
// from and at a phrase end: shortening before voiceless consonants, lengthening before voiced
// ones, both strongest phrase-finally. After a liquid or glide (codes 16..19) a vowel takes the
// factor of the same consonant after any other phoneme (codes 3..6).
constexpr int kVowelColumnNonFinal[20] = {100, 110, 80, 60, 75, 85, 90, 65, 80, 62,
                                          78,  85,  82, 75, 85, 80, 60, 75, 85, 90};
constexpr int kVowelColumnFinal[20] = {100, 115, 95, 65, 90, 108, 131, 72, 100, 68,
                                       100, 100, 97, 85, 100, 92, 65, 90, 108, 131};
constexpr int kVowelWordFinalPercent = 87;   // before a word boundary, not phrase-final
constexpr int kPhraseFinalPercent = 130;     // phrase-final syllable
constexpr int kWordInternalPercent = 95;     // closed or not word-final
constexpr int kVowelUnstressedPercent = 45;  // share of (stressed - minimum) kept unstressed
// Share of a vowel's excess over its minimum kept after the factors above, which scale the whole
// value: as in Klatt's rules the context shortens the excess only, so the long vowels of running
// speech come down to read-speech durations while the short ones stay near their minimum.
constexpr int kVowelExcessPercent = 75;

// Sonorants by context code: after a vowel (0..2), at a break (3, 4), in clusters after
// consonants (5..12) and before consonants (13..19).
constexpr int kSonorantColumn[20] = {90, 95, 85, 100, 95, 70, 80, 80, 75, 78,
                                     85, 82, 88, 55,  55, 50, 50, 55, 55, 55};
// R and L after a stop or fricative (codes 8..10): a cluster liquid is a quick glide into the
// vowel, 30-40 ms in natural speech, where the column above left it 60-70 ms (plus the stop's
// aspiration after /p t k/, which overlaps it). Inside a word only: a word-initial liquid after a
// word-final consonant keeps its length (shortening it there cost the rhyme test's carrier).
constexpr int kClusterLiquidColumn[3] = {60, 50, 50};
constexpr int kSonorantNonInitialPercent = 85;
constexpr int kSonorantFinalPercent = 140;
constexpr int kConsonantUnstressedPercent = 60;
// Nasals by position: 0 word-final, 1 word-initial, 2 word-medial.
constexpr int kNasalPositionPercent[3] = {110, 100, 85};

// Fricatives by context code.
constexpr int kFricativeColumn[20] = {100, 80, 110, 85, 90, 75, 85, 70, 70, 80,
                                      85,  65, 65,  60, 70, 70, 75, 75, 80, 95};
constexpr int kFricativeUnstressedPercent = 70;
constexpr int kFricativeWordInternalPercent = 85;

constexpr char kSonorantMatrixSymbol[9] = {'M', 'N', '~', 'R', 'Y', 'L', 'W', 'l', 'j'};  // 29..37
constexpr char kFricativeMatrixSymbol[5] = {'F', 'X', 'S', 's', 'Z'};                     // 24..28

constexpr int kMatrixBytes = 160;
constexpr int kNasalMatrixBytes = 240;
constexpr int kTotalBytes = 36 * kMatrixBytes + 2 * kNasalMatrixBytes;

constexpr int MatrixOffset(int m) {
    if (m <= 29) return m * kMatrixBytes;
    if (m == 30) return 29 * kMatrixBytes + kNasalMatrixBytes;
    return 29 * kMatrixBytes + 2 * kNasalMatrixBytes + (m - 31) * kMatrixBytes;
}
constexpr int MatrixBytes(int m) { return (m == 29 || m == 30) ? kNasalMatrixBytes : kMatrixBytes; }

constexpr int Unstressed(int stressed, int minimum, int keep) {
    const int v = minimum + ((stressed - minimum) * keep + 50) / 100;
    return v < minimum ? minimum : v;
}

constexpr int CompressExcess(int value, int minimum, int keep) {
    return value <= minimum ? value : minimum + RoundPercent(value - minimum, keep);
}

constexpr void FillVowel(std::array<uint8_t, kTotalBytes>& t, int m, char symbol) {
    const SegmentDuration d = kSegmentDurations[static_cast<uint8_t>(symbol)];
    const int base = RoundPercent(d.inherent, kVowelWordFinalPercent);
    for (int row = 0; row < 8; ++row) {
        const bool word = row & 1, end = row & 2, unstressed = row & 4;
        const int rowBase = end ? RoundPercent(base, kPhraseFinalPercent) : base;
        for (int code = 0; code < 20; ++code) {
            int v = RoundPercent(rowBase, end ? kVowelColumnFinal[code] : kVowelColumnNonFinal[code]);
            if (word) v = RoundPercent(v, kWordInternalPercent);
            v = CompressExcess(v, d.minimum, kVowelExcessPercent);
            if (unstressed) v = Unstressed(v, d.minimum, kVowelUnstressedPercent);
            t[MatrixOffset(m) + row * 20 + code] = ClampFrames(v);
        }
    }
}

constexpr void FillSonorant(std::array<uint8_t, kTotalBytes>& t, int m, char symbol) {
    const SegmentDuration d = kSegmentDurations[static_cast<uint8_t>(symbol)];
    const bool nasal = m == 29 || m == 30;
    const int positions = nasal ? 3 : 2;
    const int rows = MatrixBytes(m) / 20;
    for (int row = 0; row < rows; ++row) {
        const bool unstressed = row >= 2 * positions;
        const int r = row % (2 * positions);
        const bool end = r >= positions;
        const int pos = r % positions;
        int base = d.inherent;
        if (nasal) base = RoundPercent(base, kNasalPositionPercent[pos]);
        else if (pos == 1) base = RoundPercent(base, kSonorantNonInitialPercent);
        if (end) base = RoundPercent(base, kSonorantFinalPercent);
        for (int code = 0; code < 20; ++code) {
            const bool clusterLiquid = (symbol == 'R' || symbol == 'L') && pos == 1 && code >= 8 && code <= 10;
            int v = RoundPercent(base, clusterLiquid ? kClusterLiquidColumn[code - 8] : kSonorantColumn[code]);
            if (unstressed) v = Unstressed(v, d.minimum, kConsonantUnstressedPercent);
            t[MatrixOffset(m) + row * 20 + code] = ClampFrames(v);
        }
    }
}

constexpr void FillFricative(std::array<uint8_t, kTotalBytes>& t, int m, char symbol) {
    const SegmentDuration d = kSegmentDurations[static_cast<uint8_t>(symbol)];
    for (int row = 0; row < 8; ++row) {
        const bool word = row & 1, end = row & 2, unstressed = row & 4;
        int base = end ? RoundPercent(d.inherent, kSonorantFinalPercent) : d.inherent;
        if (word) base = RoundPercent(base, kFricativeWordInternalPercent);
        for (int code = 0; code < 20; ++code) {
            int v = RoundPercent(base, kFricativeColumn[code]);
            if (unstressed) v = Unstressed(v, d.minimum, kFricativeUnstressedPercent);
            t[MatrixOffset(m) + row * 20 + code] = ClampFrames(v);
        }
    }
}

constexpr std::array<uint8_t, kTotalBytes> BuildMatrices() {
    std::array<uint8_t, kTotalBytes> t{};
    for (int m = 0; m < 24; ++m) FillVowel(t, m, VowelIndexOrder[m]);
    for (int m = 24; m < 29; ++m) FillFricative(t, m, kFricativeMatrixSymbol[m - 24]);
    for (int m = 29; m < 38; ++m) FillSonorant(t, m, kSonorantMatrixSymbol[m - 29]);
    // Measured cells kept as published: unstressed word-internal schwa before a non-phoneme.
    t[MatrixOffset(22) + 5 * 20 + 0] = 13;
    return t;
}

constexpr std::array<uint8_t, kTotalBytes> kMatrices = BuildMatrices();

}  // namespace

SegmentDuration SegmentDurationFor(uint8_t symbol) { return kSegmentDurations[symbol & 0x7F]; }

int DurationMatrixSize(int matrix) {
    return matrix >= 0 && matrix < kDurationMatrixCount ? MatrixBytes(matrix) : 0;
}

const uint8_t* DurationMatrix(int matrix) {
    return matrix >= 0 && matrix < kDurationMatrixCount ? kMatrices.data() + MatrixOffset(matrix) : nullptr;
}

uint8_t DurationMatrixByte(int matrix, int index) {
    if (index < 0 || index >= DurationMatrixSize(matrix)) return 0;
    return kMatrices[MatrixOffset(matrix) + index];
}

int VowelMatrixIndex(uint8_t symbol) {
    for (int i = 0; VowelIndexOrder[i]; ++i)
        if (static_cast<uint8_t>(VowelIndexOrder[i]) == symbol) return i;
    return -1;
}
