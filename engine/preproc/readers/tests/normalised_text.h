// For the tests of the word readers: what intelligent preprocessing makes of a short text, as
// one line without its line ends.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/preproc/preprocess_text.h"

inline std::string Normalised(std::string_view text) {
    std::string out;
    EXPECT_EQ(PreprocessText(std::string(text).c_str(), out), 0) << text;
    std::string line;
    for (char ch : out) {
        if (ch == '\r') continue;
        line += ch == '\n' ? ' ' : ch;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// One case of a reader's table: the text, and a reading that the output holds.
struct ReadingCase {
    const char* text;
    const char* reading;
};

// Every case's output holds its reading.
inline void ExpectReadings(std::initializer_list<ReadingCase> cases) {
    for (const ReadingCase& c : cases) {
        const std::string out = Normalised(c.text);
        EXPECT_NE(out.find(c.reading), std::string::npos) << "«" << c.text << "» gave «" << out << "»";
    }
}

// Every case's output does not hold the reading.
inline void ExpectNoReadings(std::initializer_list<ReadingCase> cases) {
    for (const ReadingCase& c : cases) {
        const std::string out = Normalised(c.text);
        EXPECT_EQ(out.find(c.reading), std::string::npos) << "«" << c.text << "» gave «" << out << "»";
    }
}
