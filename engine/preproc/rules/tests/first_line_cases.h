// The table form of the rule tests: a text and the first output line its preprocessing must give.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/preproc/tests/preprocess_cases.h"

struct FirstLineCase {
    const char* text;
    const char* expected;
};

inline void ExpectFirstLines(std::initializer_list<FirstLineCase> cases) {
    for (const FirstLineCase& c : cases) EXPECT_EQ(FirstLine(c.text), c.expected) << c.text;
}
