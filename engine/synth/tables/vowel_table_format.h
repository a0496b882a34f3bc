// The packed form of the per-vowel context tables: the context bitmap, the records in rank order
// (or each distinct record once, with the record of every rank), the codebook header and the four
// formant codebooks, and the exception rows. The generator in tools/vowel_tables writes the
// shipped set in this form; the tests build small sets by hand.
#pragma once

#include <cstdint>
#include <span>

inline constexpr int kTableVowelCount = 24;
inline constexpr int kVowelContextClassCount = 34;
inline constexpr int kVowelContextBitmapBytes = 145;  // 34 x 34 bits, rounded up
inline constexpr int kVowelCodebookHeaderBytes = 10;
inline constexpr int kVowelCodebookRowBytes = 6;
inline constexpr int kVowelRecordTailBytes = 15;  // onsets, offsets, bandwidths, exception byte
inline constexpr int kSchwaRecordBytes = 18;

// The vowel order of the tables; indexes 0 and 1 are the two schwas, which have no codebooks.
inline constexpr char VowelIndexTable[kTableVowelCount + 1] = "@|ObfUAEIyaeivowu3rg5k4c";

// Context class 0..33 of a neighbour symbol (class 5 is both `H` and `d`; 33 is a blank), or -1.
inline constexpr char VowelContextClassSymbols[kVowelContextClassCount + 1] = "BCDFGHJKLMNPQRSTVWXYZhjlmnpqstxz~ ";
constexpr int VowelContextClassOf(char symbol) {
    if (symbol == 'd') return 5;
    for (int i = 0; i < kVowelContextClassCount; ++i)
        if (VowelContextClassSymbols[i] == symbol) return i;
    return -1;
}

// One vowel's tables. An empty bitmap means the vowel has no records.
struct VowelFormantTables {
    std::span<const uint8_t> contextBitmap;
    std::span<const uint8_t> records;        // context records in rank order, then exception records
    std::span<const uint8_t> header;         // kVowelCodebookHeaderBytes; empty for the schwas
    std::span<const uint8_t> codebooks[4];   // F1..F4, rows of kVowelCodebookRowBytes
    std::span<const uint8_t> exceptionList;  // rows of 1 + row length bytes
    // When not empty, the record that each rank reads: contexts with the same record share one
    // copy in `records`. Empty: rank r reads record r.
    std::span<const uint16_t> recordOfRank;
};

struct VowelTableSet {
    VowelFormantTables vowel[kTableVowelCount];
};

// The tables built from the vowel formant source (generated at build time).
const VowelTableSet& ShippedVowelTables();
