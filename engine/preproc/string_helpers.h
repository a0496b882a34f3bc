// The small string operations that every reader of the preprocessor and its rules builds and
// searches its strings with. Free functions, no state.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A result of ReplaceAll is never longer than this.
inline constexpr size_t kMaxReplaceResult = 998;

// The 1-based position of the first occurrence of pattern in text, 0 when there is none; an
// empty pattern is found at 1 (in a non-empty text). Word lists are searched as
// FindSubstring("#one#two#", "#" + word + "#").
size_t FindSubstring(std::string_view text, std::string_view pattern);
// Whether "#" + word + "#" occurs in the word list (case as given).
bool InWordList(std::string_view list, std::string_view word);

// destination := source; then, while destination contains find, the first occurrence is replaced
// and the search starts again from the beginning, as long as the result has at most 998
// characters (a longer result stops the replacing). source and destination may be one string.
// A replacement that contains find is replaced again until the limit stops it: pass through a
// marker, or use ReplaceEach.
void ReplaceAll(const std::string& source, std::string_view find, std::string_view replacement,
                std::string& destination);
// In place: ReplaceAll(text, find, replacement, text).
void ReplaceAll(std::string& text, std::string_view find, std::string_view replacement);

// Replaces every occurrence of find in one pass from left to right, without restart and without
// a length limit: for replacements that grow and contain their own pattern.
void ReplaceEach(std::string& text, std::string_view find, std::string_view replacement);

// A copy of text without its leading blanks (other white space stays).
std::string TrimLeadingSpaces(std::string_view text);
// A copy of text without its trailing blanks.
std::string TrimTrailingSpaces(std::string_view text);

// ASCII lower- and upper-casing of a copy; other bytes unchanged.
std::string LowerCased(std::string_view text);
// Whether LowerCased(text) is lower, without building it.
bool LowerCasedIs(std::string_view text, std::string_view lower);
std::string UpperCased(std::string_view text);

// The characters of text with a blank between each two (02139 reads 0 2 1 3 9).
std::string SpacedOut(std::string_view text);
// The characters of text with separator between each two.
std::string JoinedBy(std::string_view text, char separator);
