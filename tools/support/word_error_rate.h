// Word error rate: the words of a recognised text against a reference, by edit distance over
// lower-cased words.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> NormalisedWords(const std::string& text);
// Substitutions + deletions + insertions needed to turn the reference into the hypothesis.
size_t WordEditDistance(const std::vector<std::string>& reference, const std::vector<std::string>& hypothesis);
