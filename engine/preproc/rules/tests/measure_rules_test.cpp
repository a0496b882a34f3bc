// The range, measure, qualifier, coordinate, era and given-name rules: whole sentences through
// the preprocessor, and the governing numbers the measure rules record, at the paragraph seam.
#include <gtest/gtest.h>

#include <memory>

#include "engine/preproc/tests/paragraph_loader.h"
#include "engine/preproc/rules/abbreviation_dispatch.h"
#include "engine/preproc/rules/tests/first_line_cases.h"

namespace {

TEST(RangeRule, OperandsAfterAndNumbersBefore) {
    ExpectFirstLines({
        {"See chap. 3-5 and fig. 2.", "See chapters 3 to 5 and figure 2."},
        {"Read sec. 3 now.", "Read section 3 now."},
        {"Read vv. 3-5 now.", "Read verses 3 to 5 now."},            // already plural
        {"Read pt 3 now.", "Read pt 3 now."},                        // pt needs a list or range
        {"Read pt 3-4 now.", "Read parts 3 to 4 now."},
        {"Read fig. 3, 4, 5 and 6 now.", "Read figures 3, 4, 5 and 6 now."},
        {"Read fig. 3, 4, 5 6 now.", "Read figure 3, 4, 5 6 now."},  // no "and" before the fourth
        {"A 5-pg. memo.", "A 5 page memo."},                         // a compound stays singular
        {"Read 3-5 pp. now.", "Read 3 to 5 pages now."},
        {"The 3rd amend. says.", "The 3rd amendment says."},
        {"The 3rd and 4th amend. say.", "The 3rd and 4th amendments say."},
        {"Read the chap.", "Read the chap."},                        // nothing to number
    });
}

TEST(MeasureRules, UnitsBesideNumbers) {
    ExpectFirstLines({
        {"It is 5 mi. north.", "It is 5 miles north."},
        {"Add 5 or more lbs now.", "Add 5 or more pounds now."},
        {"It has 10 MB of space.", "It has 10 megabytes of space."},
        {"It has 10 MB", "It has 10 megabytes."},
        {"It is 5 GHz now.", "It is 5 giga Hertz now."},
        {"It took 20 msec now.", "It took 20 milliseconds now."},
        {"Use v. 3.1.2 now.", "Use version 3.1.2 now."},
        {"v. 3.1.2", "version 3.1.2"},
        {"Use v 3.1.2 now.", "Use v 3.1.2 now."},  // no period after v
        {"Use v. 3.1 now.", "Use v. 3.1 now."},    // no second dot
        {"See p. 5 now.", "See page 5 now."},
        {"A 5 ft pole.", "A 5 foot pole."},
        {"She is 5 ft 2 in", "She is 5 feet 2 inches."},
        {"He put 2 in", "He put 2 in."},           // a verb before the number: the preposition
        {"Wait a sec.", "Wait a sec."},            // not a unit after an article
        {"Use at least 3 in. of tape.", "Use at least 3 inches of tape."},
        {"Use at least 3 in of tape.", "Use at least 3 in of tape."},
        {"It is 5 extra ft now.", "It is 5 extra feet now."},
        {"It is 3 fluid oz now.", "It is 3 fluid ounces now."},
        // A comparative after the unit is no noun it modifies: the unit is counted.
        {"It is 5 ft longer now.", "It is 5 feet longer now."},
        {"The box is 10 lb heavier than that.", "The box is 10 pounds heavier than that."},
    });
}

TEST(QualifierRules, AreasVolumesAndTemperatureScales) {
    ExpectFirstLines({
        {"It is 5 sq ft now.", "It is 5 square feet now."},
        {"It is 5 ft sq now.", "It is 5 foot square now."},
        {"It is 5 cu ft now.", "It is 5 cubic feet now."},
        {"It is 5 ft cu now.", "It is 5 foot cubed now."},
        {"It was 5 deg. C today.", "It was 5 degrees Celsius today."},
        {"It was 5 deg. c today.", "It was 5 degree c today."},  // the scale is written in capitals
        {"It was 5 C today.", "It was 5 C today."},              // no degree word before it
    });
}

TEST(CoordinateEraAndNameRules, ReadInTheirContextOnly) {
    ExpectFirstLines({
        {"45 deg 30' N Lat. is it.", "45 degrees 30 minutes North Latitude is it."},
        {"Lat. 45 deg N", "Latitude 45 degrees North."},
        {"The lat. 45 deg N is it.", "The lat. 45 degrees North is it."},  // lower case; the point after degrees
        {"Lat. 45 deg is it.", "Lat. 45 degrees is it."},              // no hemisphere letter
        {"Wm. Smith came.", "William Smith came."},
        {"The wm came.", "The wm came."},
    });
}

struct NumberCase {
    const char* paragraph;
    int word;
    const char* key;
    const char* expansion;
    const char* tag;
    uint16_t accepted;
    const char* governingNumber;
};

TEST(MeasureRules, GoverningNumbersAtTheSeam) {
    const NumberCase cases[] = {
        {"it is one ft up", 4, "ft", "foot", "measure2", 1, "1"},
        {"it is two ft up", 4, "ft", "foot", "measure2", 1, "9"},
        {"it is 5 GHz now", 4, "ghz", "giga Hertz", "measure4", 1, ""},
        {"5 in 1955", 2, "in", "inch", "measure1", 0, ""},
        {"in 55 BC", 3, "bc", "B.C.", "bcad", 1, ""},
        {"a d", 2, "a d", "A.D.", "bcad", 0, ""},  // two letters are no era
    };
    for (const NumberCase& c : cases) {
        auto context = std::make_unique<NormaliserContext>();
        ASSERT_EQ(LoadParagraph(*context, c.paragraph), 0);
        BeginDictionaryWordReading(*context, c.word);
        context->candidateKey = c.key;
        context->candidateExpansion = c.expansion;
        context->candidateTag = c.tag;
        uint16_t accepted = 0;
        DispatchAbbreviationRule(*context, c.word, accepted);
        EXPECT_EQ(accepted, c.accepted) << c.paragraph;
        if (accepted) {
            EXPECT_EQ(context->governingNumber, c.governingNumber) << c.paragraph;
        }
    }
}

}  // namespace
