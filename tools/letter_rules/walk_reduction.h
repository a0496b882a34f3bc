// The letter-to-sound walk's own stress and vowel reduction as the derivation predicts them for a
// dictionary pronunciation: which vowels the walk stresses when every rule has weight 0, what an
// unstressed vowel that a rule leaves reducible ("r:" in the rule language) becomes, and the
// walk's stress bit each letter sees. The derivation uses this to offer reducible vowels wherever
// the walk turns them into the dictionary's vowel, and to give the rules the stress bit.
#pragma once

#include <string>
#include <vector>

namespace letter_rules {

// Whether the walk stresses the vowel that has `vowelsRight` syllabic phonemes to its right, when
// it puts the primary stress on the one with `primaryRight` to its right (with weight 0 in every
// rule the third from the end, or the first in a shorter word): that one, then every second one
// further left.
bool WalkStresses(int vowelsRight, int primaryRight);
// Where the walk puts the primary stress in a word of `vowels` syllabic phonemes when every rule
// has weight 0.
int UnweightedPrimary(int vowels);

// The vowel the walk leaves at position `at` of `phonemes` (the whole word, reading order) when a
// rule gives it full vowel `full` and leaves it reducible: `full` itself when it is stressed or no
// reduction candidate, else its reduced form. 0 when `full` is not a vowel a rule may leave
// reducible.
char WalkVowel(const std::string& phonemes, size_t at, char full, int vowelsRight, int vowels, int primaryRight);

// The walk's stress bit (flags1 bit 14) each letter sees before its rule is chosen, for a word whose
// letter i is converted to chunks[i] (phonemes, reading order) by a rule of weight weights[i]:
// the walk's count (first pass, no stress pattern) replayed right to left. A rule that gives a
// vowel sets the bit when the walk stressed that syllable (the primary, or a secondary by
// alternation) and clears it otherwise; it carries across consonants and silent letters, and '@'
// and '[' leave a word end. The first vowel of a short word, stressed only once the walk ends,
// leaves it clear. The heavy-penultimate rule is left out: the carried bits clear the consonant
// count after every rule once a syllable is counted, so with derived rules it never fires.
std::vector<bool> WalkStressBits(const std::string& letters, const std::vector<std::string>& chunks,
                                 const std::vector<int>& weights);

// The full vowels a rule may leave reducible.
inline constexpr const char* kReducibleVowels = "aeiovwAEIOgkr";

}  // namespace letter_rules
