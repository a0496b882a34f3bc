// The letter-to-sound walk's own stress and vowel reduction as the derivation predicts them for a
// dictionary pronunciation: which vowels the walk stresses when every rule has weight 0, and what
// an unstressed vowel that a rule leaves reducible ("r:" in the rule language) becomes. The
// derivation uses this to offer reducible vowels wherever the walk turns them into the
// dictionary's vowel.
#pragma once

#include <string>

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

// The full vowels a rule may leave reducible.
inline constexpr const char* kReducibleVowels = "aeiovwAEIOgkr";

}  // namespace letter_rules
