// The built-in rule program through stage 2's output.
#include <gtest/gtest.h>

#include "engine/frontend/tests/text_rule_harness.h"

TEST(TextRuleProgram, Probe) {
    for (const char* t : {"cat", "Dr. Smith", "Elm Dr.", "USA", "NASA", "1,234,567", "1997", "2005", "350",
                          "$1.05", "10:00", "10:05", "Why?", "a cat", "I", "don't", "3rd", "1990s", "1.5", "-5"}) {
        TextRuleHarness h;
        std::string out = h.Read(t);
        printf("%-12s => %s   | waiting: %s\n", t, out.c_str(), h.Waiting().c_str());
    }
}
