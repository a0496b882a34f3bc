// In-band commands inside a paragraph: taken out before the rewriting and put back byte for byte
// in the output, so that no rewriting, scan or reader can change them.
#include <string>

#include "engine/preproc/paragraph_phases.h"

namespace {

constexpr char kEscape = 0x1B;
// Marks a placeholder word; the character is replaced by a blank where the text holds it.
constexpr char kPlaceholderMark = 0x1A;

bool IsDigitOrSeparator(char c) { return (c >= '0' && c <= '9') || c == ';'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The length of the in-band command at text[at] (an ESC): ESC "[" numbers and ";" and the
// command letter; as much of it as is there when it is cut short.
size_t EscapeSequenceLength(std::string_view text, size_t at) {
    size_t end = at + 1;
    if (end < text.size() && text[end] == '[') {
        ++end;
        while (end < text.size() && IsDigitOrSeparator(text[end])) ++end;
        if (end < text.size() && IsLetter(text[end])) ++end;
    }
    return end - at;
}

}  // namespace

bool IsEscapePlaceholder(std::string_view word) { return !word.empty() && word[0] == kPlaceholderMark; }

bool IsEscapeOnlyLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.empty()) return false;
    for (size_t at = 0; at < line.size();) {
        if (line[at] != kEscape) return false;
        at += EscapeSequenceLength(line, at);
    }
    return true;
}

void ProtectEscapeSequences(std::string& text, EscapeSequences& escapes) {
    if (text.find(kEscape) == std::string::npos && text.find(kPlaceholderMark) == std::string::npos) return;
    std::string result;
    result.reserve(text.size() + 16);
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == kPlaceholderMark) {
            result += ' ';
            ++at;
        } else if (c == kEscape) {
            const size_t length = EscapeSequenceLength(text, at);
            result += ' ';
            result += kPlaceholderMark;
            result += std::to_string(escapes.sequences.size());
            result += kPlaceholderMark;
            result += ' ';
            escapes.sequences.emplace_back(text, at, length);
            escapes.restored.push_back(false);
            at += length;
        } else {
            result += c;
            ++at;
        }
    }
    text = std::move(result);
}

void RestoreEscapeSequences(std::string& text, EscapeSequences& escapes) {
    size_t at = text.find(kPlaceholderMark);
    while (at != std::string::npos) {
        const size_t close = text.find(kPlaceholderMark, at + 1);
        if (close == std::string::npos) break;
        size_t index = 0;
        bool valid = close > at + 1;
        for (size_t k = at + 1; k < close && valid; ++k) {
            valid = text[k] >= '0' && text[k] <= '9';
            index = index * 10 + size_t(text[k] - '0');
        }
        if (!valid) {
            at = close;
            continue;
        }
        if (index >= escapes.sequences.size() || escapes.restored[index]) {
            at = text.find(kPlaceholderMark, close + 1);
            continue;
        }
        text.replace(at, close + 1 - at, escapes.sequences[index]);
        escapes.restored[index] = true;
        at = text.find(kPlaceholderMark, at + escapes.sequences[index].size());
    }
}

void AppendUnrestoredSequences(std::string& text, EscapeSequences& escapes) {
    for (size_t k = 0; k < escapes.sequences.size(); ++k) {
        if (escapes.restored[k]) continue;
        if (!text.empty() && text.back() != ' ') text += ' ';
        text += escapes.sequences[k];
        escapes.restored[k] = true;
    }
}
