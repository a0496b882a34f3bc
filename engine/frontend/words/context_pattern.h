// The context-pattern matcher shared by the letter-to-sound rules and the affix rules, and the
// PhonemeClassTable of the feature classes a pattern names.
//
// A pattern is a list of items, each a control byte followed by a NUL-terminated list of symbols,
// the list ended by a zero control byte. A symbol byte with bit 7 set stands for feature class
// (byte & 127) of the PhonemeClassTable; any other byte stands for itself. Items by control byte:
//
//   0x00..0x1F  symbol test on the next node, or on a run of (bits 0-1) + 2 nodes when bit 4 is
//               set (run node i against listed symbol i). Bits 2-3: 0 all listed symbols match,
//               4 any matches, 8 none matches, 12 not all match. Bit 3 makes the item required.
//               On a single node "all" means the node has every listed symbol or class.
//   0x20        required: the walk has counted at least two consonants since its last vowel
//   0x40        crossing to the nearest vowel away from the node meets a boundary mark (% & [)
//   0x60        required: 0x40 does not hold
//   0x80        doubled consonant: the next node is a consonant and the one after it the same
//   0xA0        exactly one vowel from the node to the nearest boundary mark
//   0xC0        required: 0xA0 does not hold
//
// Items without the required bit are alternatives: the first that holds makes the pattern true,
// a failing one passes to the next, and a pattern whose last item is a failed alternative is
// false. A required item that fails makes the pattern false; one that holds passes on, and a
// pattern ending after it is true. An empty pattern is true. A symbol test that holds moves the
// pattern's cursor past the nodes it tested, so that later items look further out; the other
// items leave the cursor where it is. A missing node (the window's end) fails a symbol test.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

inline constexpr int kPhonemeClassCount = 48;

// Class k is bit (k mod 8) of plane (k div 8): (plane << 8) | mask.
extern const uint16_t PhonemeClassTable[kPhonemeClassCount];

// The feature class byte of a pattern (bit 7 set) for plane and bit mask.
constexpr uint8_t PatternClassByte(int plane, uint8_t mask) {
    int bit = 0;
    while (bit < 7 && (mask >> bit) != 1) ++bit;
    return static_cast<uint8_t>(0x80 | (plane * 8 + bit));
}

// What the walk that calls the matcher knows: the 0x20 item reads its consonant count. Callers
// without a count (the affix rules) pass the default, under which 0x20 fails.
struct ContextWalkState {
    int consonantCount = 0;
};

inline constexpr int kContextLeftwards = 0;
inline constexpr int kContextRightwards = 1;

// Tests the pattern from the node in the direction (0 leftwards, 1 rightwards); the node itself
// is not tested, the first symbol test reads its neighbour. A null pattern is empty (true).
bool MatchContextPattern(const EngineContext& ctx, const uint8_t* pattern, const PipelineNode* node,
                         int direction, const ContextWalkState& walk = ContextWalkState{});

// Whether a symbol equals a pattern symbol byte (a literal or a feature class).
bool PatternSymbolMatches(int8_t symbol, uint8_t patternByte);

// Checks a pattern's bytes (known controls, run lengths within the listed symbols, class numbers
// below 48, terminated within `size` bytes). Used by the rule compilers and tests.
bool IsWellFormedContextPattern(const uint8_t* pattern, int size);
