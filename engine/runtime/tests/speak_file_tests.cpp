// tts_SpeakFile: where a full 8000-byte block is cut, the blocks it queues, the size limit and
// the failures; tts_SpeakPhoneme's brackets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/interface/instance_table.h"
#include "engine/runtime/interface/settings.h"
#include "engine/runtime/interface/speaking.h"
#include "engine/runtime/tests/output_test_support.h"
#include "engine/runtime/tts.h"

namespace {

// Checks how a text file becomes queued texts, first through the cut function alone and then
// through whole files. A cut is the index of the last byte that belongs to the block, so a cut at
// 5000 queues 5001 bytes and the next block starts at 5001. The file tests use a caller-pull
// instance that never hands over a buffer, which leaves the queue standing still for inspection
// until tts_Stop empties it. The last two tests look at the escape sequences put around the text.
size_t Cut(const std::string& block) { return FindSpeakFileCut(reinterpret_cast<const uint8_t*>(block.data()), block.size()); }

std::string Block(char fill = 'x') { return std::string(8000, fill); }

TEST(SpeakFileCut, FullBlocksAreCutAtTheBestPlaceInTheSearchRange) {
    std::string b = Block();
    b[5000] = '.';
    b[5001] = '\n';
    b[7000] = '.';
    b[7001] = ' ';
    EXPECT_EQ(Cut(b), 5000u) << "a sentence end before a line break wins";
    b[5001] = 'x';
    EXPECT_EQ(Cut(b), 7000u) << "else the last sentence end before a blank";
    // The blank at 7001 is still there from the first case; being the last one, it beats both the
    // tab at 6000 and the blank at 6500.
    b[7000] = 'x';
    b[6000] = '\t';
    b[6500] = ' ';
    EXPECT_EQ(Cut(b), 7001u) << "else the last blank or tab";

    std::string edges = Block();
    edges[4000] = ' ';  // below the range
    edges[7999] = ' ';  // above it
    EXPECT_EQ(Cut(edges), 7999u) << "nothing in range: the whole block";
    // With the blanks at 4000 and 7999 ignored and this one taken, the lowest place searched is
    // 4001.
    edges[4001] = ' ';
    EXPECT_EQ(Cut(edges), 4001u);
    std::string question = Block();
    // 7998 is the highest place searched, yet the byte after it is still looked at to recognise
    // the sentence end.
    question[7998] = '?';
    question[7999] = '\r';
    EXPECT_EQ(Cut(question), 7998u);
    EXPECT_EQ(Cut(std::string(7999, 'x')), 7998u) << "a short block is spoken whole";
}

// Returns the path of a new file that the caller has to unlink. The array must be writable, as
// mkstemp puts the chosen name over the X characters.
std::string WriteTempFile(const std::string& contents) {
    char path[] = "/tmp/speak_file_XXXXXX";
    const int fd = ::mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, contents.data(), contents.size()), ssize_t(contents.size()));
    ::close(fd);
    return path;
}

// The texts queued on a caller-pull instance, whose worker waits for the first buffer before it
// reads the queue.
std::vector<std::string> QueuedTexts(TtsHandle handle, size_t prefixLength) {
    auto instance = AcquireInstance(handle);
    // The texts are copied while the lock is held, so the result stays valid whatever happens to
    // the queue later.
    platform::CriticalSectionGuard lock(instance->queueLock);
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < instance->textQueue->Count(); ++i)
        texts.emplace_back(instance->textQueue->TextAt(i) + prefixLength);
    return texts;
}

// Length of the settings prefix in front of a queued text. It is computed from the present
// settings, so it fits only texts queued since the last change of them.
size_t PrefixLength(TtsHandle handle) {
    char prefix[64];
    return WriteSettingsPrefix(prefix, *AcquireInstance(handle));
}

TEST(SpeakFile, BlocksAreQueuedCutAtSentenceEnds) {
    RunJobsOnFakePipeline();
    const TtsHandle h = OpenInstance(TTS_DEVICE_PULL);
    std::string contents(9000, 'w');
    // The first 8000 bytes are cut at this period. The 2999 bytes read beyond it are not lost:
    // they open the second text together with the last 1000, which makes 3999, beginning with the
    // line break.
    contents[5000] = '.';
    contents[5001] = '\n';
    const std::string path = WriteTempFile(contents);
    ASSERT_EQ(tts_SpeakFile(h, path.c_str()), TTS_OK);
    const std::vector<std::string> texts = QueuedTexts(h, PrefixLength(h));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], contents.substr(0, 5001));
    EXPECT_EQ(texts[1], contents.substr(5001));
    EXPECT_EQ(texts[1].size(), 3999u);
    EXPECT_EQ(tts_Stop(h), TTS_OK);
    ::unlink(path.c_str());
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

TEST(SpeakFile, SizeLimitAndFailures) {
    RunJobsOnFakePipeline();
    const TtsHandle h = OpenInstance(TTS_DEVICE_PULL);
    EXPECT_EQ(tts_SpeakFile(h, nullptr), TTS_ERR_INVALID_PARAMETER);
    EXPECT_EQ(tts_SpeakFile(h, "/nonexistent/file.txt"), TTS_ERR_FILE_OPEN);
    // A directory is refused like a file that cannot be opened.
    EXPECT_EQ(tts_SpeakFile(h, "/tmp"), TTS_ERR_FILE_OPEN);
    // This path alone would give the open error, so the result shows that the handle is judged
    // first.
    EXPECT_EQ(tts_SpeakFile(0, "/tmp"), TTS_ERR_INVALID_HANDLE);

    // One byte over the limit; the file of exactly 100000 bytes below is accepted.
    const std::string tooLarge = WriteTempFile(std::string(100001, 'a'));
    EXPECT_EQ(tts_SpeakFile(h, tooLarge.c_str()), TTS_ERR_FILE_TOO_LARGE);
    EXPECT_TRUE(QueuedTexts(h, 0).empty());
    const std::string largest = WriteTempFile(std::string(100000, 'a'));
    EXPECT_EQ(tts_SpeakFile(h, largest.c_str()), TTS_OK);
    EXPECT_EQ(QueuedTexts(h, 0).size(), 13u);  // twelve full blocks and 4000 bytes
    // Empties the queue, so that the check after the empty file counts only what that call queued.
    EXPECT_EQ(tts_Stop(h), TTS_OK);
    const std::string empty = WriteTempFile("");
    EXPECT_EQ(tts_SpeakFile(h, empty.c_str()), TTS_OK);
    EXPECT_TRUE(QueuedTexts(h, 0).empty());
    for (const std::string& p : {tooLarge, largest, empty}) ::unlink(p.c_str());
    EXPECT_EQ(tts_Close(h), TTS_OK);

    const TtsHandle none = OpenInstance(TTS_DEVICE_NONE);
    const std::string small = WriteTempFile("Hello.");
    EXPECT_EQ(tts_SpeakFile(none, small.c_str()), TTS_ERR_NOT_WAVE_DEVICE);
    ::unlink(small.c_str());
    EXPECT_EQ(tts_Close(none), TTS_OK);
}

// A FIFO without a writer would hold the open for ever; a device is no text file; a NUL inside a
// block is read as a blank, so the words after it are spoken too.
TEST(SpeakFile, OnlyRegularFilesAreReadAndANulIsABlank) {
    RunJobsOnFakePipeline();
    const TtsHandle h = OpenInstance(TTS_DEVICE_PULL);
    const std::string fifo = ::testing::TempDir() + "speak_file_test.fifo";
    ::unlink(fifo.c_str());
    // mkfifo fails on an existing name, hence the unlink before it in case an earlier run left
    // one.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(tts_SpeakFile(h, fifo.c_str()), TTS_ERR_FILE_OPEN);
    EXPECT_EQ(tts_SpeakFile(h, "/dev/zero"), TTS_ERR_FILE_OPEN);
    ::unlink(fifo.c_str());
    EXPECT_TRUE(QueuedTexts(h, 0).empty());

    // The length is given because a string built from the bare literal would end at the first NUL.
    const std::string path = WriteTempFile(std::string("one\0two\0\0three.", 15));
    ASSERT_EQ(tts_SpeakFile(h, path.c_str()), TTS_OK);
    const std::vector<std::string> texts = QueuedTexts(h, PrefixLength(h));
    ASSERT_EQ(texts.size(), 1u);
    // Each NUL gives one blank, so the two in a row stay two and the length is unchanged.
    EXPECT_EQ(texts[0], "one two  three.");
    EXPECT_EQ(tts_Stop(h), TTS_OK);
    ::unlink(path.c_str());
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

TEST(SpeakPhoneme, BracketsThePhonemesWithPhonemeInputAndLeavesPreprocessingOn) {
    RunJobsOnFakePipeline();
    const TtsHandle h = OpenInstance(TTS_DEVICE_PULL);
    // Switched on beforehand, so that the mode read back after the call shows whether the setting
    // was left alone.
    ASSERT_EQ(tts_SetCtx(h, 1), TTS_OK);
    ASSERT_EQ(tts_SpeakPhoneme(h, "hEl'o"), TTS_OK);
    uint16_t ctx = 0;
    EXPECT_EQ(tts_GetCtx(h, &ctx), TTS_OK);
    EXPECT_EQ(ctx, 1);
    const std::vector<std::string> texts = QueuedTexts(h, 0);
    ASSERT_EQ(texts.size(), 1u);
    // Queued without preprocessing: the prefix carries context mode 0 and no brackets follow.
    EXPECT_NE(texts[0].find("\x1B[0X"), std::string::npos);
    EXPECT_NE(texts[0].find("\x1B[1IhEl'o\x1B[0I"), std::string::npos);
    EXPECT_EQ(texts[0].find("\x1B[7F"), std::string::npos);
    EXPECT_EQ(tts_SpeakPhoneme(h, nullptr), TTS_ERR_INVALID_PARAMETER);
    EXPECT_EQ(tts_Stop(h), TTS_OK);
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

TEST(SpeakText, IntelligentPreprocessingBracketsTheText) {
    RunJobsOnFakePipeline();
    const TtsHandle h = OpenInstance(TTS_DEVICE_PULL);
    ASSERT_EQ(tts_SetCtx(h, 1), TTS_OK);
    // The literal is split before the 5 because a hex escape takes in every hex digit that follows
    // it.
    ASSERT_EQ(tts_Speak(h, "Caf\xC3\xA9 \xC2\xA3" "5"), TTS_OK);  // "Café £5" in UTF-8
    const std::vector<std::string> texts = QueuedTexts(h, 0);
    ASSERT_EQ(texts.size(), 1u);
    // A search backwards from position 0 can match only there, so this tests how the text begins.
    EXPECT_EQ(texts[0].rfind("\x1B[7F\x1B[8F", 0), 0u);
    EXPECT_NE(texts[0].find("\x1B[4X"), std::string::npos);
    // Two closing sequences of four bytes each make up the last eight.
    EXPECT_EQ(texts[0].substr(texts[0].size() - 8), "\x1B[7N\x1B[8N");
    // Converted to Windows-1252; the letter and the pound sign are kept for the readers.
    EXPECT_NE(texts[0].find("Caf\xE9 "), std::string::npos);
    // Would match if the accented letter had been dropped before the blank.
    EXPECT_EQ(texts[0].find("Caf "), std::string::npos);
    EXPECT_EQ(tts_Stop(h), TTS_OK);
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

}  // namespace
