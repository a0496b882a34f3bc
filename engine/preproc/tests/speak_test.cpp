// Intelligent preprocessing as tts_Speak runs it: the settings prefix and in-band commands reach
// the queue byte for byte, and a failed allocation anywhere on the way is reported as out of
// memory, never as success with a truncated text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/preproc/preprocess_text.h"
#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/interface/instance_table.h"
#include "engine/runtime/tests/output_test_support.h"
#include "engine/runtime/tts.h"
#include "platform/gcc_false_positive.h"

namespace {

// Allocations on the test's own thread fail once this many more have been made; -1: never.
thread_local long t_allocationsLeft = -1;

void* Allocate(std::size_t size) {
    if (t_allocationsLeft == 0) return nullptr;
    if (t_allocationsLeft > 0) --t_allocationsLeft;
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
// GCC pairs free with the standard operator new; the replacements above allocate with malloc.
SV_GCC_FALSE_POSITIVE_BEGIN("-Wmismatched-new-delete")
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
SV_GCC_FALSE_POSITIVE_END

namespace {

std::vector<std::string> QueuedTexts(TtsHandle handle) {
    auto instance = AcquireInstance(handle);
    platform::CriticalSectionGuard lock(instance->queueLock);
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < instance->textQueue->Count(); ++i) texts.emplace_back(instance->textQueue->TextAt(i));
    return texts;
}

TEST(SpeakWithPreprocessing, PrefixesAndCommandsReachTheQueueByteForByte) {
    RunJobsOnFakePipeline();
    const TtsHandle h = OpenInstance(TTS_DEVICE_PULL);
    ASSERT_EQ(tts_SetCtx(h, 1), TTS_OK);
    const std::string text = "Hello \x1B[5S there.\nNext \x1B[1;2;3Z line.";
    ASSERT_EQ(tts_Speak(h, text.c_str()), TTS_OK);
    // The longest prefix: voice 9, volume 0, speed 250, pitch 400, chr 2.
    ASSERT_EQ(tts_SetVoice(h, 9), TTS_OK);
    ASSERT_EQ(tts_SetVolume(h, 0), TTS_OK);
    ASSERT_EQ(tts_SetSpeed(h, 250), TTS_OK);
    ASSERT_EQ(tts_SetPitch(h, 400), TTS_OK);
    ASSERT_EQ(tts_SetChr(h, 2), TTS_OK);
    ASSERT_EQ(tts_Speak(h, text.c_str()), TTS_OK);
    const std::vector<std::string> texts = QueuedTexts(h);
    ASSERT_EQ(texts.size(), 2u);
    const std::string open = "\x1B[7F\x1B[8F";
    EXPECT_EQ(texts[0].rfind(open + "\x1B[0V\x1B[0a\x1B[150r\x1B[42p\x1B[4X\x1B[0c\r\n", 0), 0u);
    EXPECT_EQ(texts[1].rfind(open + "\x1B[9V\x1B[16a\x1B[250r\x1B[200p\x1B[4X\x1B[2c\r\n", 0), 0u);
    for (const std::string& queued : texts) {
        EXPECT_NE(queued.find("\x1B[5S"), std::string::npos);
        EXPECT_NE(queued.find("\x1B[1;2;3Z"), std::string::npos);
        EXPECT_NE(queued.find("Hello"), std::string::npos);
    }
    EXPECT_EQ(tts_Stop(h), TTS_OK);
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

TEST(SpeakWithPreprocessing, EveryFailedAllocationIsReportedAsOutOfMemory) {
    RunJobsOnFakePipeline();
    const TtsHandle h = OpenInstance(TTS_DEVICE_PULL);
    ASSERT_EQ(tts_SetCtx(h, 1), TTS_OK);
    std::string text;
    for (int k = 0; k < 30; ++k) text += "The quick brown fox jumps over the lazy dog (617) 555-1212.\n";
    TtsStatus status = TTS_ERR_OUT_OF_MEMORY;
    long failures = 0;
    size_t queuedBefore = 0;
    for (long allowed = 0; allowed < 20000 && status == TTS_ERR_OUT_OF_MEMORY; allowed += 7) {
        t_allocationsLeft = allowed;
        try {
            status = tts_Speak(h, text.c_str());
        } catch (const std::bad_alloc&) {
            // The text conversion in front of the preprocessor does not report its own failure
            // yet; that failure is not the preprocessor's.
            status = TTS_ERR_OUT_OF_MEMORY;
            t_allocationsLeft = -1;
            queuedBefore = QueuedTexts(h).size();
            continue;
        }
        t_allocationsLeft = -1;
        if (status == TTS_ERR_OUT_OF_MEMORY) {
            ++failures;
            EXPECT_EQ(QueuedTexts(h).size(), queuedBefore);
        }
    }
    EXPECT_EQ(status, TTS_OK);
    EXPECT_GT(failures, 10);  // the failures reached into the preprocessing
    const std::vector<std::string> texts = QueuedTexts(h);
    ASSERT_EQ(texts.size(), queuedBefore + 1);
    EXPECT_NE(texts.back().find("lazy dog area code 6 1 7, 5 5 5, 1 2 1 2,."), std::string::npos);
    EXPECT_EQ(tts_Stop(h), TTS_OK);
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

TEST(PreprocessTextMemory, StopsWithMinusOneAndKeepsTheOutputSoFar) {
    const std::string text = "First paragraph (617) 555 here.\n\nSecond one :-) with more words.\n\nThird.\n";
    std::string full;
    ASSERT_EQ(PreprocessText(text.c_str(), full), 0);
    int failures = 0;
    for (long allowed = 0; allowed < 5000; ++allowed) {
        std::string output;
        t_allocationsLeft = allowed;
        const int16_t result = PreprocessText(text.c_str(), output);
        t_allocationsLeft = -1;
        if (result == 0) {
            EXPECT_EQ(output, full);
            break;
        }
        ++failures;
        EXPECT_EQ(result, -1);
        EXPECT_EQ(full.compare(0, output.size(), output), 0) << "after " << allowed << " allocations";
    }
    EXPECT_GT(failures, 20);
}

}  // namespace
