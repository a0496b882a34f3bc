// The number readers' output spoken: each text is preprocessed, then transcribed by tts_Phoneme,
// and the transcription holds the phonemes of the words a listener expects.
#include <gtest/gtest.h>

#include <string>

#include "engine/frontend/tests/phoneme_pipeline_fixture.h"
#include "normalised_text.h"

namespace {

class NumberSpeechTest : public PhonemePipelineTest {
protected:
    std::string Spoken(const char* text) {
        std::string out;
        EXPECT_EQ(PreprocessText(text, out), 0);
        return Phonemes(out.c_str());
    }
};

struct SpokenCase {
    const char* text;
    const char* phonemes;  // of the expected words, in the engine's alphabet
    const char* words;     // what they say, for the failure message
};

}  // namespace

TEST_F(NumberSpeechTest, EachKindOfNumberIsSpokenAsItsExpectedWords) {
    const SpokenCase cases[] = {
        {"It is 3/4 full.", "&XRE1&Fg1XS", "three fourths"},
        {"It costs $150 now.", "&Wv1N&dv1NJzR", "one hundred (fifty dollars)"},
        {"It costs $150 now.", "&Do1j3Z", "dollars"},
        {"We met on the 25th.", "&Fi1FX", "(twenty) fifth"},
        {"Monday 12/25/96.", "&D|Se1MB3", "December"},
        {"Monday 12/25/96.", "&NI2NTE1N", "nineteen (ninety six)"},
        {"Monday 12/25/96.", "&TWv1NE&Fi1FX", "twenty fifth"},
        {"In the 1970's it grew.", "&Se1V|NDEZ", "(nineteen) seventies"},
        {"Friday 1/5/05 is the day.", "&Jza1NUk2E&Fi1FX", "January fifth"},
        {"Call 617-555-1234 ext 12 now.", "&k1EY@&KO1D&Si1KS&Wv1N&Se1V", "area code six one seven"},
        {"Call 617-555-1234 ext 12 now.", "&iKSDe1Nsn&Wv1N&Tb1", "extension one two"},
        {"Henry VIII was king.", "&A1TX", "eighth"},
        {"It took 5-10 years.", "&FI1V%Tu&Te1N", "five to ten"},
        {"It is 10:30:05 pm.", "&Se1KnDZ", "seconds"},
        {"A $5.50 fee.", "&Do1j3%aN", "dollar and"},
        {"A $5.50 fee.", "&Se1NT&FE1", "cent fee"},
        {"He is 6' tall.", "&Si1KS&FE1T", "six feet"},
        {"It costs $2.25 billion.", "&Bi1jYn&Do1j3Z", "billion dollars"},
        {"Chapter iv begins.", "&Fg1", "four"},
    };
    for (const SpokenCase& c : cases) {
        const std::string t = Spoken(c.text);
        EXPECT_NE(t.find(c.phonemes), std::string::npos)
            << "«" << c.text << "» should say " << c.words << ": " << t;
    }
}
