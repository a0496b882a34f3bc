// The walk's stress and reduction as the derivation predicts them (see walk_reduction.h). It
// follows the engine walk's rules for a whole word of derived rules: weight 0, no stress pattern,
// no morph boundaries, and the consonant count cleared by the carried bits (no heavy penultimate);
// the stress bit for any weights.
#include "walk_reduction.h"

#include <cstdint>
#include <cstring>

#include "engine/core/phoneme_features.h"

namespace letter_rules {
namespace {

bool Feature(char c, int plane, uint8_t mask) { return c && (PhonemeFeatureByte(plane, static_cast<int8_t>(c)) & mask); }
bool IsConsonant(char c) { return c && PhonemeHasFeature(static_cast<int8_t>(c), PhonemeFeature::consonant); }
bool IsVelar(char c) { return Feature(c, 2, 0x80); }
bool IsPalatal(char c) { return Feature(c, 3, 0x04); }
bool IsStop(char c) { return Feature(c, 0, 0x20); }
bool IsReduced(char c) { return Feature(c, 4, 0x40); }

// The reduced form of candidate `v` between `p` (0: the word start) and `n1`, `n2` (0: none);
// `n1Last`: n1 ends the word. `v` itself where the walk keeps it.
char Reduce(char v, char p, char n1, char n2, bool n1Last, bool firstSyllable) {
    const bool n1Consonant = IsConsonant(n1);
    if (v == 'O' && !firstSyllable && n1Consonant && n1Last) return v;
    if (firstSyllable && n1Consonant) {
        const bool onsetCluster = (IsStop(n1) && n2 == 'R') || (n1 == 'K' && n2 == 'W');
        const bool oBetweenKN = v == 'o' && p == 'K' && n1 == 'N';  // K at the word start
        if (IsConsonant(n2) && n2 != n1 && !onsetCluster && !oBetweenKN) return v;
        if (v == 'b' || (v == 'O' && n2)) return v;
    }
    if (IsReduced(v)) return v;
    switch (v) {
        case 'E': case 'I': case 'i': return '|';
        case 'e': return (n1 == 'L' || n1 == 'R') ? '@' : '|';
        case 'g': case 'k': case 'r': return '3';
        default:
            if (!IsPalatal(n1) && !IsVelar(n1)) return (IsPalatal(p) && n1 == 'S') ? '|' : '@';
            return p ? '|' : '@';
    }
}

}  // namespace

bool WalkStresses(int vowelsRight, int primaryRight) {
    return vowelsRight >= primaryRight && (vowelsRight - primaryRight) % 2 == 0;
}

int UnweightedPrimary(int vowels) { return vowels >= 3 ? 2 : vowels - 1; }

char WalkVowel(const std::string& phonemes, size_t at, char full, int vowelsRight, int vowels, int primaryRight) {
    if (!std::strchr(kReducibleVowels, full) || at >= phonemes.size()) return 0;
    if (WalkStresses(vowelsRight, primaryRight)) return full;
    const char right = at + 1 < phonemes.size() ? phonemes[at + 1] : 0;
    if (vowelsRight == 0 && IsVelar(right)) return full;
    if (!IsConsonant(right) && full != 'o' && full != 'a') return full;
    const char p = at > 0 ? phonemes[at - 1] : 0;
    const char n2 = at + 2 < phonemes.size() ? phonemes[at + 2] : 0;
    const bool firstSyllable = vowels - vowelsRight - 1 == 0;
    return Reduce(full, p, right, n2, at + 2 == phonemes.size(), firstSyllable);
}

std::vector<bool> WalkStressBits(const std::string& letters, const std::vector<std::string>& chunks,
                                 const std::vector<int>& weights) {
    std::vector<bool> seen(letters.size());
    bool primary = false, syllableStressed = false, bit = false;
    int count = 0;
    for (size_t i = letters.size(); i-- > 0;) {
        seen[i] = bit;
        bool first = true, vowel = false;
        for (auto c = chunks[i].rbegin(); c != chunks[i].rend(); ++c) {
            if (!PhonemeHasFeature(static_cast<int8_t>(*c), PhonemeFeature::syllabic)) continue;
            if (primary) {
                syllableStressed = !syllableStressed;
            } else {
                count += (first ? weights[i] : 0) + 1;
                syllableStressed = primary = count > 2;
            }
            first = false;
            vowel = true;
        }
        if (vowel) bit = syllableStressed;
        if (letters[i] == '@' || letters[i] == '[') bit = false;
    }
    return seen;
}

}  // namespace letter_rules
