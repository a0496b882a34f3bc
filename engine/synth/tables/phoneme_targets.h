// The phoneme target tables of stage 5: the symbol-to-index map, the steady targets of every
// phoneme, the vowel offset targets, stop release settings, coarticulation weights, default
// curves and the per-voice glottal defaults; and SetPhonemeTargets, which loads them into the
// parameter records for the current segment.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

inline constexpr int kPhonemeCount = 59;
inline constexpr int kBlankPhoneme = 58;

struct PhonemeTargets {
    char symbol;
    int32_t category;
    int32_t f1, f2, f3, f4, b1, b2, b3;
    int32_t av, af, ah, a2, a3, a4, a5, a6, ab;
    int32_t fnz;
};

extern const PhonemeTargets PhonemeTargetTables[kPhonemeCount];
extern const int32_t VowelOffsetTable[19][8];  // F1..F4, B1..B3, time
extern const int32_t TrackCurveDefaults[kTrackCount];
extern const int32_t TrackWeightTable[4][4];

// Longest segment stage 5 writes: anything longer could never fit into the ring.
inline constexpr int32_t kMaxSegmentFrames = 200;
int32_t SegmentFrames(const PipelineNode& node);

// Phoneme index 0..58 of a symbol; any symbol outside the alphabet counts as blank.
int PhonemeIndex(int8_t symbol);
int PhonemeCategory(int8_t symbol);

// The segment window that stage 5 works on: record 3's handoff, current and scan nodes.
struct SegmentWindow {
    PipelineNode* previous = nullptr;
    PipelineNode* current = nullptr;
    PipelineNode* next = nullptr;
};
SegmentWindow OutputWindow(EngineContext& ctx);

void SetPhonemeTargets(EngineContext& ctx);
