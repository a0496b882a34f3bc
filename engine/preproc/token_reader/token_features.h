// The feature set of a token: 96 bits in three words, bit b in word 2 - b / 32 at position
// b mod 32, and the names of the bits that the token reader sets.
#pragma once

#include <cstdint>

struct TokenFeatureSet {
    uint32_t words[3] = {0, 0, 0};

    bool Empty() const { return (words[0] | words[1] | words[2]) == 0; }
    void Clear() { words[0] = words[1] = words[2] = 0; }
};

enum class TokenFeature : int {
    LongPunctuation = 2,      // all punctuation and longer than 3, or a short quote prefix
    DatePart = 10,
    TimePart = 11,
    FiveDigits = 12,
    FollowedByCommaToo = 14,
    FollowedByDot = 16,
    FollowedByComma = 17,
    Operator = 18,
    Number = 19,
    SpellCandidate = 23,
    AllCapitals = 24,
    PunctuationDelimiter = 25,
    Day = 36,
    Month = 37,
    Year = 38,
    Minute = 39,
    Hour = 41,
    FollowedByApostrophe = 43,
    Capitalised = 46,
    AllLowerCase = 47,
    NotAllCapitals = 49,
    NothingToRead = 67,
    EscapeSequence = 68,
    LineFeed = 69,
    LineFeedOrLongPunctuation = 70,
};

inline constexpr int kTokenFeatureBits = 96;

constexpr int Bit(TokenFeature f) { return static_cast<int>(f); }

inline int TestTokenFeature(int bit, const TokenFeatureSet* set) {
    if (set == nullptr || bit < 0 || bit >= kTokenFeatureBits) return 0;
    return (set->words[2 - bit / 32] >> (bit % 32)) & 1u;
}

inline void SetTokenFeature(int bit, TokenFeatureSet* set) {
    if (set == nullptr || bit < 0 || bit >= kTokenFeatureBits) return;
    set->words[2 - bit / 32] |= 1u << (bit % 32);
}

// The lowest set bit above `bit`, or 0 when there is none.
inline int NextTokenFeature(int bit, const TokenFeatureSet* set) {
    if (set == nullptr) return 0;
    for (int b = bit + 1; b < kTokenFeatureBits; ++b) {
        if (b >= 0 && TestTokenFeature(b, set)) return b;
    }
    return 0;
}
