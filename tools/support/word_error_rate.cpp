// Word splitting and the edit distance behind the word error rate.
#include "tools/support/word_error_rate.h"

#include <algorithm>
#include <cctype>

// Splits text into lower-cased words, ended by anything but letters, digits and apostrophes, and
// counts the edits between two such lists, whose words must match exactly.
std::vector<std::string> NormalisedWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '\'') {
            word.push_back(static_cast<char>(std::tolower(c)));
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

size_t WordEditDistance(const std::vector<std::string>& reference, const std::vector<std::string>& hypothesis) {
    std::vector<size_t> row(hypothesis.size() + 1);
    for (size_t j = 0; j < row.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= reference.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= hypothesis.size(); ++j) {
            size_t above = row[j];
            size_t cost = reference[i - 1] == hypothesis[j - 1] ? 0 : 1;
            // Before this line row[j] belongs to the previous reference word (deletion), row[j -
            // 1] to the current one (insertion), and diagonal is the previous row's j - 1, saved
            // before being overwritten. "a b" against "b" gives 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    return row.back();
}
