// The word stage inside the engine's whole pipeline: tts_Phoneme of typed text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frontend/user_lexicon.h"
#include "engine/runtime/tts.h"
#include "phoneme_pipeline_fixture.h"

namespace {

class WordPipelineTest : public PhonemePipelineTest {};

}  // namespace

TEST_F(WordPipelineTest, ASentenceTakesTheLexiconsPronunciationsWithFunctionWordsReduced) {
    // cat K a T, sat S a T, mat M a T from the lexicon; the and on unstressed.
    const std::string t = Phonemes("The cat sat on the mat.");
    EXPECT_NE(t.find("Ka1T"), std::string::npos) << t;
    EXPECT_NE(t.find("Sa1t"), std::string::npos) << t;  // flapped before a vowel
    EXPECT_NE(t.find("Ma1T"), std::string::npos) << t;
    EXPECT_EQ(t.find("xE1"), std::string::npos) << t;
    EXPECT_EQ(t.find("o1N"), std::string::npos) << t;
}

TEST_F(WordPipelineTest, HomographsAndTheUserDictionaryReachTheTranscription) {
    const std::string noun = Phonemes("Play the record.");
    const std::string verb = Phonemes("I want to record it.");
    EXPECT_NE(noun.find("Re1K3D"), std::string::npos) << noun;
    EXPECT_NE(verb.find("R|Kg1D"), std::string::npos) << verb;
    AddUserWord("record", "Ro1K");
    const std::string user = Phonemes("Play the record.");
    EXPECT_NE(user.find("Ro1K"), std::string::npos) << user;
}
