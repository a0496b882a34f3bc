// Function-word classes from the word lists.
#include <gtest/gtest.h>

#include "engine/frontend/words/function_words.h"

// Classifies keys wrapped in # and reads class and subclass back from the marker node; a key that
// belongs to no class expects 0 and 0.
TEST(FunctionWords, ListsGiveClassAndSubclass) {
    struct Case {
        const char* key;
        // AND, THAT and WHICH share class 4 and differ only in subclass. The @ is an apostrophe:
        // JOHN@S gets 14, yet LET@S stays 0.
        unsigned wordClass, subclass;
    } cases[] = {
        {"#THE#", 1, 0},      {"#SHE#", 2, 1},     {"#EACH#", 3, 0},   {"#BOTH#", 3, 1},
        {"#AND#", 4, 0},      {"#THAT#", 4, 1},    {"#WHICH#", 4, 2},  {"#TO#", 5, 1},
        {"#FROM#", 5, 0},     {"#ONE#", 6, 1},     {"#TWELVE#", 6, 0}, {"#THEIR#", 8, 0},
        {"#WERE#", 12, 0},    {"#HAVING#", 13, 0}, {"#THIS#", 15, 0},  {"#THOSE#", 15, 1},
        {"#WE@VE#", 13, 0},   {"#JOHN@S#", 14, 0}, {"#LET@S#", 0, 0},  {"#TABLE#", 0, 0},
        {"#THEM#", 0, 0},     {"#A@S#", 14, 0},    {"#@VE#", 0, 0},    {"#TH#", 0, 0},
    };
    for (const Case& c : cases) {
        PipelineNode marker;
        // No case expects 9 or 3, so a classifier that left the node untouched would fail, even
        // for #TABLE#.
        marker.SetFunctionWordClass(9);  // left over from the node's last use
        marker.SetFunctionWordSubclass(3);
        ClassifyFunctionWord(c.key, &marker);
        EXPECT_EQ(marker.FunctionWordClass(), c.wordClass) << c.key;
        EXPECT_EQ(marker.FunctionWordSubclass(), c.subclass) << c.key;
    }
}
