// Searching, replacing, trimming and case mapping of preprocessor strings.
#include "engine/preproc/string_helpers.h"

// Provides the text searches, replacements and case changes on which the rules build. Positions
// count from 1 so that 0 can mean "not found", and InWordList relies on that. The two replacers
// differ in where they go on: ReplaceAll searches again from the start, ReplaceEach behind the
// last match. Case mapping touches ASCII letters only.
size_t FindSubstring(std::string_view text, std::string_view pattern) {
    if (text.empty()) return 0;
    const size_t at = text.find(pattern);
    return at == std::string_view::npos ? 0 : at + 1;
}

// The marks on both sides allow whole words only: "one" is not found in "#stone#". An empty word
// becomes "##" and is found in an empty list "##".
bool InWordList(std::string_view list, std::string_view word) {
    std::string key;
    key.reserve(word.size() + 2);
    key += '#';
    key += word;
    key += '#';
    return FindSubstring(list, key) != 0;
}

void ReplaceAll(const std::string& source, std::string_view find, std::string_view replacement,
                std::string& destination) {
    if (&destination != &source) destination = source;
    // An empty pattern would match at 0 on every turn.
    if (find.empty()) return;
    // Searching from the start catches matches that a replacement creates: with two blanks
    // replaced by one, four blanks shrink to three, two, one.
    for (size_t at = destination.find(find); at != std::string::npos; at = destination.find(find)) {
        // find was just found, so the subtraction cannot wrap below zero.
        if (destination.size() - find.size() + replacement.size() > kMaxReplaceResult) return;
        destination.replace(at, find.size(), replacement);
    }
}

void ReplaceAll(std::string& text, std::string_view find, std::string_view replacement) {
    ReplaceAll(text, find, replacement, text);
}

void ReplaceEach(std::string& text, std::string_view find, std::string_view replacement) {
    if (find.empty()) return;
    std::string result;
    size_t from = 0;
    for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, from)) {
        result.append(text, from, at - from);
        result.append(replacement);
        from = at + find.size();
    }
    // Each match moves from past a non-empty pattern, so 0 means there was none and text stays
    // untouched.
    if (from == 0) return;
    result.append(text, from, std::string::npos);
    text = std::move(result);
}

std::string TrimLeadingSpaces(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimTrailingSpaces(std::string_view text) {
    const size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string LowerCased(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return result;
}

// lower must already be in lower case; a capital in it never matches.
bool LowerCasedIs(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i]) return false;
    }
    return true;
}

std::string UpperCased(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return result;
}

std::string JoinedBy(std::string_view text, char separator) {
    std::string out;
    for (char c : text) {
        if (!out.empty()) out += separator;
        out += c;
    }
    return out;
}

std::string SpacedOut(std::string_view text) { return JoinedBy(text, ' '); }
