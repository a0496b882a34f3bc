// The per-vowel context tables: the lookup of a vowel's record by the classes of its neighbours
// (with alternates and exception rows), the unpacking of the bit-packed records, the writer of a
// vowel's F1..F4 and B1..B3 frames from its record, and the onset formants they give a consonant
// before a vowel.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"
#include "engine/synth/tables/vowel_table_format.h"

// Table index of a vowel symbol (order of VowelIndexTable), or -1.
int FindVowelIndex(int8_t symbol);
// Table index of the current segment's vowel, or -1.
int FindVowelIndex(EngineContext& ctx);
// Context class 0..33 of a neighbour symbol (blank is 33), or -1 for a symbol without a class.
int VowelContextClass(int8_t symbol);

// Number of set bits in the first `bytes` bytes (at most 145) of the vowel's context bitmap.
int CountContextEntries(const VowelTableSet& tables, int vowelIndex, int bytes);
// Rank of the record for (next class, previous class), or -1 when the vowel has none.
int FindContextEntryRank(const VowelTableSet& tables, int nextClass, int previousClass, int vowelIndex);
// Rank of the exception record that exception row `exceptionByte` (1-based) chooses for the far
// neighbours, or -1 when the row does not mark the neighbour it compares (or does not exist).
int FindExceptionEntry(const VowelTableSet& tables, int exceptionByte, int vowelIndex, int8_t farPrevious,
                       int8_t farNext, int rowLength);

// One record with its codebook rows resolved. Points, onsets and offsets are in the track byte
// coding; bandwidths are in Hz.
struct VowelFormantRecord {
    bool schwa = false;
    uint16_t codebookIndex[4] = {};
    uint8_t points[4][4] = {};  // per formant; a schwa uses point 0 only
    uint8_t times[4][4] = {};   // nibbles a, b, c, d per formant; a schwa uses time 0 only
    uint8_t onset[4] = {};
    uint8_t offset[4] = {};
    int32_t bandwidthStart[3] = {};
    int32_t bandwidthMiddle[3] = {};
    int32_t bandwidthEnd[3] = {};
    uint8_t exceptionByte = 0;
};

// Unpacks the record at `rank`; false when the rank or a codebook index lies outside the tables.
bool UnpackVowelRecord(const VowelTableSet& tables, int vowelIndex, int rank, VowelFormantRecord& out);

// The context a vowel is looked up under, after the rewrites of its neighbours.
struct VowelLookupContext {
    int vowelIndex = -1;
    int8_t previous = ' ';
    int8_t next = ' ';
    int8_t farPrevious = ' ';  // the node before the previous segment
    int8_t farNext = ' ';      // the node after the next segment
    bool previousIsVowel = false;
};
VowelLookupContext BuildVowelLookupContext(const PipelineNode* previous, const PipelineNode* vowel,
                                           const PipelineNode* next, int vowelIndex);
// Finds and unpacks the record of a context (alternates and exception rows included); false when
// no record applies.
bool FindVowelRecord(const VowelTableSet& tables, const VowelLookupContext& context, VowelFormantRecord& out);

// Writes the current vowel's F1..F4 and B1..B3 frames from the record of its context; false when
// no record applies and the per-phoneme targets stand.
bool BuildVowelFormantTracks(EngineContext& ctx, int vowelIndex);
bool BuildVowelFormantTracks(EngineContext& ctx, const VowelTableSet& tables, int vowelIndex);

// Gives the current consonant the onset formants of the following vowel (index `vowelIndex`,
// see FindVowelIndex(symbol)); false when the context has no class or no record.
bool SetVowelOnsetTargets(EngineContext& ctx, int vowelIndex);
bool SetVowelOnsetTargets(EngineContext& ctx, const VowelTableSet& tables, int vowelIndex);
