// A test fixture with one engine instance that reads texts through the whole pipeline and
// returns their phoneme transcription, for tests of the word stage's output in running text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frontend/words/user_lexicon.h"
#include "engine/runtime/tts.h"

class PhonemePipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(tts_Open(TTS_DEVICE_NONE, TTS_OPEN_FORMAT(TTS_RATE_11025, TTS_FORMAT_LINEAR16), &handle_), TTS_OK);
    }
    void TearDown() override {
        EXPECT_EQ(tts_Close(handle_), TTS_OK);
        FreeUserLexicon();
    }

    std::string Phonemes(const char* text) {
        uint32_t needed = 0;
        EXPECT_EQ(tts_Phoneme(handle_, text, nullptr, 0, &needed), TTS_OK);
        std::vector<char> out(needed + 1, '\0');
        EXPECT_EQ(tts_Phoneme(handle_, text, out.data(), static_cast<int32_t>(out.size()), &needed), TTS_OK);
        return std::string(out.data());
    }

    TtsHandle handle_ = 0;
};
