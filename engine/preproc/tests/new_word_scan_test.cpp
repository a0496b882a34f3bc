// The new-word scan through PreprocessText: initials, dotted names and addresses, glued words,
// units and prefixes glued to numbers, dollar and pound signs, x words, emphasis marks.
#include <gtest/gtest.h>

#include <vector>

#include "engine/preproc/tests/preprocess_cases.h"

namespace {

struct Case {
    const char* input;
    const char* firstLine;
};

TEST(NewWordScan, CutsAndRewritesWordsAsTheyAreCut) {
    const std::vector<Case> cases = {
        // initials and dotted words
        {"J.R.R. Tolkien", "J. R. R. Tolkien."},
        {"e.g. at 5 a.m. or 3.14 in D.C. now", "for example at 5 a.m. or 3.14 in D.C. now."},
        {"Mr.Smith came", "Mister Smith came."},
        {"see www.example.com or john@example.com and 1.2.3",
         "see W-W-W dot EXAMPLE dot COM or JOHN @ EXAMPLE dot COM and 1.2.3"},
        {"file *.txt", "file star dot T-X-T"},
        // commas, glued words
        {"a,b and 2,000", "a, b and 2,000."},
        {"the dataBase of McDonald at 5kHz with iPOD", "the data Base of McDonald at 5 kilo Hertz with i-POD"},
        // units and prefixes glued to numbers
        {"so 5mph 10km 1990s 1st 4th", "so 5 miles per hour 10 kilometers 1990s 1st 4th."},
        {"meet mar15 at apt5", "meet mar 15 at Apartment 5."},
        // dollars and pounds
        {"pay $5K or $ 20 or US$5", "pay 5,000 dollars or 20 dollars or 5 U.S. dollars"},
        {"for 12# and #s", "for 12 pounds and numbers."},
        {"it weighs 5 # now", "it weighs 5 pounds now."},
        // x words
        {"a 3x5 card not 80x86 xfer xiv xmas", "a 3 by 5 card not 80x86 x fer 14 Christmas."},
        {"qt zh zwei", "q t z h zwei."},
        // emphasis and marks
        {"a *very* big _Deal_ here", "a ~very big ~deal here."},
        {"*two words* here", "~two words here."},
        {"3 * 4 and 3 *4", "3 * 4 and 3 *4."},
        {"ok ?! yes", "ok?!  yes."},
        {">quoted >5", ". \x1B[1e . quoted >5."},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstLine(c.input), c.firstLine) << "input: " << c.input;
}

}  // namespace
