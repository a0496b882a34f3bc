// The measured formant courses of R, L and Y: the trajectory rows and tables, the row choice by
// symbol pair, and the writers that lay a three-point course over the current segment of a
// formant track. Also the onset formants that a consonant before a liquid takes from them.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

// Three points (start, middle, end) of a formant course over a segment. A point's kind says how
// its value is read: 0 Hz; 1 the value plus the previous boundary value (start and middle) or plus
// the record's steady target (end); 2 the value plus the smaller of the two. A middle value of 0
// means no middle point; percent places the middle point in the segment.
struct TrajectoryRow {
    int32_t kind0, kind1, kind2;
    int32_t percent;
    int32_t value0, value1, value2;
};

// One pair of a row's condition: the row matches a lookup (a, b) when a is `first` and b is one
// of the symbols of `following`. A pair with first 0 ends the condition.
struct TrajectoryPair {
    int8_t first = 0;
    const char* following = nullptr;
};

inline constexpr int kTrajectoryPairs = 8;

struct TrajectoryEntry {
    TrajectoryPair pairs[kTrajectoryPairs] = {};
    TrajectoryRow row = {};
};

// The rows of one formant: `count` rows with a condition, then the default row.
struct TrajectoryRows {
    const TrajectoryEntry* entries = nullptr;
    int32_t count = 0;
};

struct TrajectoryTable {
    TrajectoryRows formant[4];  // F1..F4
};

// Rows chosen by rule, without conditions.
struct FixedTrajectoryRows {
    const TrajectoryRow* rows = nullptr;
    int32_t count = 0;
};

extern const TrajectoryTable RTrajectoryTable;  // R after a consonant, and consonants before R
extern const TrajectoryTable LTrajectoryTable;  // L after a stop, and stops before L
extern const TrajectoryTable YTrajectoryTable;  // Y between vowels
extern const FixedTrajectoryRows RColouredVowelRows[3];  // R after a vowel, F1..F3
extern const FixedTrajectoryRows InitialRRows[4];        // R at the start of a word, F1..F4

// The F1..F4 onset of a consonant at a word end before a word-initial R.
void FinalConsonantBeforeROnsets(int8_t consonant, int32_t out[4]);

// Whether a row's condition has a pair (a, b).
bool TrajectoryConditionMatches(const TrajectoryEntry& entry, int8_t a, int8_t b);

// Per formant, the first row whose condition matches (a, b), else the default row (the count).
void SelectTrajectoryRows(int32_t out[4], int8_t a, int8_t b, const TrajectoryTable& table);

// Writes one formant track (F1..F4) over the current segment from row `row` of `rows`.
void InterpolateTrajectory(EngineContext& ctx, int track, const TrajectoryRow* rows, int32_t row);

// The ring writer of a consonant's formant course: the aspiration part, the start frame, then one
// or two linear ramps through the middle point to the end. Bytes are in the track's coding.
void WriteConsonantFormantTrack(EngineContext& ctx, int32_t middle, int32_t middleFrames, int32_t start, int32_t end,
                                int track, bool noMiddle);

// With onsetOnly, gives a consonant before a liquid its F1..F4 steady targets; otherwise writes
// the formant courses of the current R, L or Y.
void ApplyRColouredVowel(EngineContext& ctx, bool onsetOnly);
