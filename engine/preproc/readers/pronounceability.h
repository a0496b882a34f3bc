// Whether a short letter string taken from a word in capitals can be pronounced: its vowels, the
// consonant cluster at its start and at its end. The parts that cannot be pronounced are spelled,
// letter by letter joined by "-", around the pronounceable core ("FBI" becomes "F-B-I", "NASA"
// stays).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

// The spelled form of a string: its characters in order, each in its own case, joined by "-".
std::string SpelledForm(std::string_view s);

// Rewrites s in place into its partly or wholly spelled form when parts of it cannot be
// pronounced; w is not consulted. Works on a string of any length.
void SpellIfUnpronounceable(NormaliserContext& context, int w, std::string& s);

// Whether the start of s can be pronounced; skipped receives the number of leading vowels
// passed over.
bool CheckInitialConsonants(std::string_view s, uint16_t& skipped);

// Whether the end of s can be pronounced; shortened receives the number of characters the
// working copy lost while it was judged (plural endings, a final e, doubled letters, final
// vowels), which tells the caller how much to split off when it fails.
bool CheckFinalConsonants(std::string_view s, uint16_t& shortened);

// When s has exactly two characters, appends them spelled ("X-Y-") to out and empties s.
void SpellTwoLetterCluster(std::string& s, std::string& out);
