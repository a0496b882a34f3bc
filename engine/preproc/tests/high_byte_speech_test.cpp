// Speaking with intelligent preprocessing keeps what speaking without it keeps: the Windows-1252
// letters reach the text rules, a text of accented letters alone is spoken, and the degree, cent
// and section signs are read as their words. Each text is written to a file by tts_SaveFile.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/runtime/tts.h"

namespace {

constexpr uint16_t kIntelligentPreprocessing = 1;
// Less than this is no speech at all: a few samples of silence at the most.
constexpr size_t kSomeSpeechBytes = 2000;

class HighByteSpeechTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(tts_Open(TTS_DEVICE_NONE, TTS_OPEN_FORMAT(TTS_RATE_11025, TTS_FORMAT_LINEAR16), &handle_), TTS_OK);
    }
    void TearDown() override { EXPECT_EQ(tts_Close(handle_), TTS_OK); }

    // The raw samples of text spoken with intelligent preprocessing on or off.
    std::vector<char> Saved(const std::string& text, bool preprocessing = true) {
        EXPECT_EQ(tts_SetCtx(handle_, preprocessing ? kIntelligentPreprocessing : 0), TTS_OK);
        std::vector<char> samples;
        const int fd = memfd_create("high-byte-speech", 0);
        if (fd < 0) return samples;
        if (tts_SaveFile(handle_, fd, text.c_str(), TTS_FILE_RAW) == TTS_OK) {
            const off_t size = lseek(fd, 0, SEEK_END);
            samples.resize(size > 0 ? size_t(size) : 0);
            if (pread(fd, samples.data(), samples.size(), 0) != ssize_t(samples.size())) samples.clear();
        }
        close(fd);
        return samples;
    }

    TtsHandle handle_ = 0;
};

TEST_F(HighByteSpeechTest, AccentedLettersAreKeptAndSpoken) {
    EXPECT_GT(Saved("\xE9 \xE9.").size(), kSomeSpeechBytes);
    EXPECT_GT(Saved("\xE9 \xE9.", false).size(), kSomeSpeechBytes);
    // The letter is read, not blanked: the word differs from the word without it.
    for (const char* word : {"caf\xE9", "na\xEFve", "r\xE9sum\xE9", "Zo\xEB"}) {
        std::string blanked = word;
        for (char& c : blanked)
            if (static_cast<unsigned char>(c) >= 0x80) c = ' ';
        EXPECT_NE(Saved(std::string("I said ") + word + " today."), Saved("I said " + blanked + " today.")) << word;
    }
}

TEST_F(HighByteSpeechTest, DegreeCentAndSectionSignsReadAsWords) {
    EXPECT_EQ(Saved("Bake at 350\xB0" "F now."), Saved("Bake at 350 degrees Fahrenheit now."));
    EXPECT_EQ(Saved("It costs 75\xA2 now."), Saved("It costs 75 cents now."));
    EXPECT_EQ(Saved("See \xA7 1983 now."), Saved("See section 1983 now."));
    // Signs the preprocessor had kept already are still there.
    EXPECT_NE(Saved("It costs \xA3" "5 now."), Saved("It costs 5 now."));
}

}  // namespace
