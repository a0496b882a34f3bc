// Control file, parts and hypothesis file of a batch run of the recogniser.
#include "tools/support/recogniser_batch.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

constexpr const char* kWavExtension = ".wav";

// Strips spaces only, and only at the ends; a string of nothing but spaces becomes "".
std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool ControlFileText(const std::vector<std::string>& names, std::string& text) {
    const size_t extension = std::string(kWavExtension).size();
    std::string out;
    for (const std::string& name : names) {
        // A bare ".wav" is refused too, since it would leave an empty entry. "a1.wav" becomes the
        // line "a1".
        if (name.size() <= extension || !name.ends_with(kWavExtension) ||
            name.find_first_of(" \t\r\n") != std::string::npos)
            return false;
        out += name.substr(0, name.size() - extension) + "\n";
    }
    text = out;
    return true;
}

std::vector<BatchPart> SplitBatch(size_t count, int parts) {
    // Never more parts than utterances, so none is empty; no utterances give no parts.
    const size_t n = count == 0 ? 0 : std::min(count, static_cast<size_t>(parts < 1 ? 1 : parts));
    std::vector<BatchPart> split;
    size_t offset = 0;
    for (size_t p = 0; p < n; ++p) {
        // The first count % n parts take one more: 10 utterances in 3 parts have sizes 4, 3 and 3
        // at offsets 0, 4 and 7.
        const size_t size = count / n + (p < count % n ? 1 : 0);
        split.push_back({offset, size});
        offset += size;
    }
    return split;
}

void ReadHypotheses(const std::string& text, const std::vector<std::string>& names,
                    std::vector<std::string>& hypotheses) {
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& n = names[i];
        // The recogniser answers with the control file's entries, so the names are indexed without
        // their extension.
        index[n.ends_with(kWavExtension) ? n.substr(0, n.size() - std::string(kWavExtension).size()) : n] = i;
    }
    hypotheses.assign(names.size(), "");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The utterance's name and score are the last parenthesis of the line.
        const size_t open = line.rfind('(');
        // A line that holds a parenthesis is not empty, so back() may be called.
        if (open == std::string::npos || line.back() != ')') continue;
        std::istringstream tail(line.substr(open + 1));
        std::string name;
        // From "go left (a1 -2300)" this takes a1 and leaves the score unread.
        tail >> name;
        const auto it = index.find(name);
        // Names outside the batch are ignored, and a later line for the same name replaces the
        // earlier one.
        if (it != index.end()) hypotheses[it->second] = Trimmed(line.substr(0, open));
    }
}
