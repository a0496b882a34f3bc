// Helpers of the preprocessor tests: a text through PreprocessText, and its output lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/preproc/preprocess_text.h"

// The output of PreprocessText for input.
inline std::string Normalised(std::string_view input) {
    std::string output;
    const std::string text(input);
    PreprocessText(text.c_str(), output);
    return output;
}

// The output lines without their CR LF ends.
inline std::vector<std::string> OutputLines(std::string_view output) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end = output.find("\r\n"); end != std::string_view::npos; end = output.find("\r\n", from)) {
        lines.emplace_back(output.substr(from, end - from));
        from = end + 2;
    }
    if (from < output.size()) lines.emplace_back(output.substr(from));
    return lines;
}

// The first output line of a one-paragraph input.
inline std::string FirstLine(std::string_view input) {
    const std::vector<std::string> lines = OutputLines(Normalised(input));
    return lines.empty() ? std::string() : lines.front();
}
