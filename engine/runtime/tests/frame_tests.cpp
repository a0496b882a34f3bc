// Tests of the interface frame: opening and closing instances, the handle check, the settings with
// their boundaries, the settings prefix, the text queue, the byte buffer and the three rings.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/frontend/words/user_lexicon.h"
#include "engine/runtime/interface/byte_buffer.h"
#include "engine/runtime/interface/engine_module.h"
#include "engine/runtime/interface/instance_table.h"
#include "engine/core/state/rings.h"
#include "engine/runtime/interface/settings.h"
#include "engine/runtime/interface/text_queue.h"
#include "engine/runtime/tts.h"
#include "engine/runtime/tts_status.h"
#include "platform/wave_out_soft.h"

// Declared with C linkage so that the linker looks for the plain C name; the TtsHeader test
// expects it to return 1.
extern "C" int TtsHeaderCheckFromC(void);

namespace {

// Rate code and sample format travel packed in the single 32-bit format argument of tts_Open.
constexpr uint32_t kDefaultFormat = TTS_OPEN_FORMAT(TTS_RATE_11025, TTS_FORMAT_LINEAR16);

// The instance table and the controls of the soft wave device are shared by the whole process, so
// the fixture resets the controls before a test and clears both after it. A test may therefore
// leave its instances open.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { platform::soft_wave::ResetControls(); }
    // Index 0 is valid as long as an instance is open, because closing one moves the later ones
    // down. The loop therefore ends with an empty table.
    void TearDown() override {
        while (OpenInstanceCount() > 0) tts_Close(InstanceHandleAt(0));
        platform::soft_wave::ResetControls();
    }

    // The expectations are not fatal: if the open fails, the test is marked as failed but goes on
    // with handle 0.
    TtsHandle Open(int32_t device = TTS_DEVICE_NONE, uint32_t format = kDefaultFormat) {
        TtsHandle h = 0;
        EXPECT_EQ(tts_Open(device, format, &h), TTS_OK);
        EXPECT_NE(h, 0u);
        return h;
    }

    // The handle must be open, since the instance is used without a null check. The buffer has to
    // hold prefix, text and terminating zero; kSettingsPrefixRoom covers everything but the text.
    static std::string Prefix(TtsHandle h, const char* text = "") {
        std::shared_ptr<EngineInstance> instance = AcquireInstance(h);
        std::vector<char> out(std::strlen(text) + kSettingsPrefixRoom);
        BuildSettingsPrefix(text, out.data(), *instance);
        return std::string(out.data());
    }
};

TEST(TtsHeader, CompilesAsCAndCallsWithCLinkage) { EXPECT_EQ(TtsHeaderCheckFromC(), 1); }

// A code without a text of its own, TTS_OK included, gets the same answer as a number that is no
// code at all. The text therefore cannot tell success from an unknown failure.
TEST(TtsStatusTexts, CoverTheShownCodesOnly) {
    EXPECT_STREQ(TtsStatusText(TTS_ERR_INVALID_HANDLE), "TTS Invalid Handle!");
    EXPECT_STREQ(TtsStatusText(TTS_ERR_MAX_ENGINES), "Max. No. of TTS Engines Opened!");
    EXPECT_STREQ(TtsStatusText(TTS_ERR_INVALID_SETTING), "Invalid setting!");
    EXPECT_STREQ(TtsStatusText(TTS_ERR_BUFFER_TOO_SMALL), "Not Enough Space in Buffer!");
    EXPECT_STREQ(TtsStatusText(TTS_ERR_NOT_PULL_DEVICE), "Unknown error!");
    EXPECT_STREQ(TtsStatusText(TTS_OK), "Unknown error!");
    EXPECT_STREQ(TtsStatusText(-999), "Unknown error!");
}

TEST(EngineDllMainEntry, ReturnsOneForEveryReason) {
    // Only the address matters: it plays the module handle, which attaching stores and
    // EngineModuleHandle returns.
    int marker = 0;
    EXPECT_EQ(EngineDllMain(&marker, TTS_PROCESS_ATTACH, nullptr), 1);
    EXPECT_EQ(EngineModuleHandle(), &marker);
    EXPECT_EQ(EngineDllMain(&marker, 2, nullptr), 1);
    EXPECT_EQ(EngineDllMain(&marker, TTS_PROCESS_DETACH, nullptr), 1);
}

// ---- opening and closing

TEST_F(FrameTest, OpenChecksItsArgumentsInOrderAndOpensNothingOnFailure) {
    struct Case {
        const char* what;
        bool nullHandle;
        uint32_t format;
        TtsStatus expected;
    };
    // The first two cases contain several mistakes at once, so the code returned shows the order
    // of the checks: handle pointer, then rate, then format. The other cases have one mistake
    // each.
    const Case cases[] = {
        {"null handle before the rate", true, TTS_OPEN_FORMAT(2, 4), TTS_ERR_INVALID_PARAMETER},
        {"rate before the format", false, TTS_OPEN_FORMAT(2, 4), TTS_ERR_INVALID_SAMPLE_RATE},
        {"rate code 2", false, TTS_OPEN_FORMAT(2, TTS_FORMAT_LINEAR16), TTS_ERR_INVALID_SAMPLE_RATE},
        {"rate code 0xFFFF", false, TTS_OPEN_FORMAT(0xFFFF, TTS_FORMAT_MULAW), TTS_ERR_INVALID_SAMPLE_RATE},
        {"output format 4", false, TTS_OPEN_FORMAT(TTS_RATE_8000, 4), TTS_ERR_INVALID_SAMPLE_FORMAT},
        {"output format 0xFFFF", false, TTS_OPEN_FORMAT(TTS_RATE_8000, 0xFFFF), TTS_ERR_INVALID_SAMPLE_FORMAT},
    };
    for (const Case& c : cases) {
        // A non-zero start value proves that the 0 seen after a failure was written by tts_Open.
        // In the null case h is not passed at all and keeps this value.
        TtsHandle h = 0xDEADBEEF;
        EXPECT_EQ(tts_Open(TTS_DEVICE_DEFAULT, c.format, c.nullHandle ? nullptr : &h), c.expected) << c.what;
        if (!c.nullHandle) {
            EXPECT_EQ(h, 0u) << c.what;
        }
        // The two counts are read separately and must agree; a refused open may not use up one of
        // the four places.
        EXPECT_EQ(OpenInstanceCount(), 0u) << c.what;
        EXPECT_EQ(InstanceCount().load(), 0u) << c.what;
    }
    EXPECT_EQ(platform::soft_wave::GetStats().opens, 0u);
}

TEST_F(FrameTest, FifthOpenIsRefusedBeforeAnyOtherCheckAndLeavesTheVariable) {
    // Instances without a device and pull instances count towards the same limit of four.
    for (int i = 0; i < 4; ++i) Open(i % 2 == 0 ? TTS_DEVICE_NONE : TTS_DEVICE_PULL);
    // The other failures set the handle to 0, but at the limit the variable is left as it was. The
    // null pointer and the bad format below get the same answer, which shows that the limit is
    // checked first.
    TtsHandle h = 0x1234;
    EXPECT_EQ(tts_Open(TTS_DEVICE_NONE, kDefaultFormat, &h), TTS_ERR_MAX_ENGINES);
    EXPECT_EQ(h, 0x1234u);
    EXPECT_EQ(tts_Open(TTS_DEVICE_NONE, kDefaultFormat, nullptr), TTS_ERR_MAX_ENGINES);
    EXPECT_EQ(tts_Open(TTS_DEVICE_NONE, TTS_OPEN_FORMAT(2, 4), &h), TTS_ERR_MAX_ENGINES);
    EXPECT_EQ(OpenInstanceCount(), 4u);
    EXPECT_EQ(InstanceCount().load(), 4u);

    // Giving back one place is enough for the next open to succeed.
    tts_Close(InstanceHandleAt(3));
    EXPECT_EQ(tts_Open(TTS_DEVICE_NONE, kDefaultFormat, &h), TTS_OK);
}

TEST_F(FrameTest, DevicesWithoutSoundNeverAskTheWaveDevice) {
    // With refusal switched on, a question to the wave device would make the open fail, so each
    // success below shows that it was not asked.
    platform::soft_wave::SetRefuseFormats(true);
    for (int32_t device : {TTS_DEVICE_NONE, TTS_DEVICE_PULL}) {
        for (uint32_t rate : {TTS_RATE_11025, TTS_RATE_8000}) {
            for (uint32_t format = 0; format <= TTS_FORMAT_ALAW; ++format) {
                TtsHandle h = 0;
                EXPECT_EQ(tts_Open(device, TTS_OPEN_FORMAT(rate, format), &h), TTS_OK);
                // Closing inside the loop keeps the test under the limit of four instances.
                EXPECT_EQ(tts_Close(h), TTS_OK);
            }
        }
    }
    EXPECT_EQ(platform::soft_wave::GetStats().opens, 0u);
}

TEST_F(FrameTest, WaveDeviceIsQueriedWithoutBeingOpened) {
    TtsHandle h = Open(TTS_DEVICE_DEFAULT, TTS_OPEN_FORMAT(TTS_RATE_8000, TTS_FORMAT_MULAW));
    EXPECT_EQ(platform::soft_wave::GetStats().opens, 0u);
    std::shared_ptr<EngineInstance> instance = AcquireInstance(h);
    EXPECT_EQ(instance->device, TTS_DEVICE_DEFAULT);
    EXPECT_EQ(instance->waveOut, nullptr);

    // The refusal now makes the open fail, so the device is asked about the format at open time
    // even though it is not opened. The failed open clears its own handle and leaves the first
    // instance counted.
    platform::soft_wave::SetRefuseFormats(true);
    TtsHandle refused = 0x77;
    EXPECT_EQ(tts_Open(TTS_DEVICE_DEFAULT, kDefaultFormat, &refused), TTS_ERR_WAVE_OPEN_FAILED);
    EXPECT_EQ(refused, 0u);
    EXPECT_EQ(OpenInstanceCount(), 1u);
    EXPECT_EQ(InstanceCount().load(), 1u);
}

TEST_F(FrameTest, OpenBuildsRateFormatAndWaveFormatRecord) {
    struct Case {
        uint32_t rate, format;
        uint16_t sampleRate;
        uint8_t bytes[18];
    };
    // Each record is little-endian: tag, channels, rate, bytes per second, block size, bits and
    // extra size. 0x11, 0x2B is 0x2B11 = 11025, 0x22, 0x56 is 22050 and 0x40, 0x1F is 8000.
    const Case cases[] = {
        {TTS_RATE_11025, TTS_FORMAT_LINEAR16, 11025, {1, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x22, 0x56, 0, 0, 2, 0, 16, 0, 0, 0}},
        {TTS_RATE_8000, TTS_FORMAT_LINEAR8, 8000, {1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0, 0, 0}},
        {TTS_RATE_8000, TTS_FORMAT_MULAW, 8000, {7, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0, 0, 0}},
        {TTS_RATE_11025, TTS_FORMAT_ALAW, 11025, {6, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0, 1, 0, 8, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TtsHandle h = Open(TTS_DEVICE_NONE, TTS_OPEN_FORMAT(c.rate, c.format));
        std::shared_ptr<EngineInstance> instance = AcquireInstance(h);
        EXPECT_EQ(instance->sampleRate, c.sampleRate);
        EXPECT_EQ(instance->outputFormat, c.format);
        uint8_t bytes[kWaveFormatRecordBytes];
        // Compares the written bytes and not the struct, whose padding and byte order would depend
        // on the platform.
        WriteWaveFormat(instance->waveFormat, bytes);
        EXPECT_EQ(std::memcmp(bytes, c.bytes, sizeof bytes), 0) << "format " << c.format;
        tts_Close(h);
    }
}

TEST_F(FrameTest, NewInstanceHasTheDefaultsAndItsEvents) {
    std::shared_ptr<EngineInstance> i = AcquireInstance(Open());
    EXPECT_EQ(i->voice.load(), 0);
    EXPECT_EQ(i->volume.load(), 16);
    // 85 and the speed of 150 below are also what selecting voice 0 brings, as the SetVoice test
    // shows.
    EXPECT_EQ(i->pitch.load(), 85);
    EXPECT_EQ(i->speed.load(), 150);
    EXPECT_EQ(i->chr.load(), 0);
    EXPECT_EQ(i->contextMode.load(), 0);
    EXPECT_EQ(i->speaking.load(), 0);
    EXPECT_EQ(i->lineConditioning, 1);
    EXPECT_EQ(i->workerNormaliser, 1);
    ASSERT_NE(i->textQueue, nullptr);
    EXPECT_EQ(i->textQueue->Count(), 0u);
    // An event that starts set lets the first wait on it pass at once. The last two start clear,
    // so a wait on them blocks until something is signalled.
    EXPECT_TRUE(i->runEvent->IsSet());
    EXPECT_TRUE(i->bufferFreeEvent[0]->IsSet());
    EXPECT_TRUE(i->bufferFreeEvent[1]->IsSet());
    EXPECT_TRUE(i->dialogReadyEvent->IsSet());
    EXPECT_FALSE(i->dataReadyEvent->IsSet());
    EXPECT_FALSE(i->bufferSuppliedEvent->IsSet());
}

TEST_F(FrameTest, WithoutDictionarySettingTheDefaultDictionaryPathIsUsed) {
    // Opened only for its effect on the process-wide dictionary and help paths, so the handle is
    // not kept; TearDown closes the instance through the table.
    Open();
    char expected[kEnginePathBytes];
    ASSERT_TRUE(MakeEnginePath("english.dic", expected));
    // The paths are globals shared by all instances, so they are read under their lock, held to
    // the end of the test.
    platform::CriticalSectionGuard guard(UserLexiconLock());
    EXPECT_STREQ(UserLexiconPath, expected);
    EXPECT_EQ(UserLexiconPathIsDefault, 1);
    ASSERT_TRUE(MakeEnginePath("mrvs_en.hlp", expected));
    EXPECT_STREQ(HelpFilePath, expected);
}

// The loader stands in for the dictionary reader: it records the paths it was given and loads
// only the file named "good.dic".
std::vector<std::string> g_loadedPaths;
// A plain function, since SelectUserLexicon is given no context to pass on; the calls are
// therefore recorded in a global. The length is tested first because p.size() - 8 would wrap round
// for a shorter path.
uint32_t RecordingLoader(const char* path) {
    g_loadedPaths.emplace_back(path);
    const std::string p(path);
    return p.size() >= 8 && p.compare(p.size() - 8, 8, "good.dic") == 0 ? 1 : 0;
}

TEST(UserLexiconChoice, SettingNamesTheFileElseTheDefaultIsLoaded) {
    char fallback[kEnginePathBytes];
    ASSERT_TRUE(MakeEnginePath("english.dic", fallback));
    // 310 characters ending in a name the loader would accept. That the loader sees only the
    // fallback in this case shows that the path is dropped before any attempt to load it.
    const std::string tooLong = "/" + std::string(300, 'a') + "/good.dic";
    struct Case {
        const char* what;
        const char* setting;  // null: no value
        // The paths handed to the loader, in order; two entries mean that the first one failed and
        // the default was tried next.
        std::vector<std::string> loads;
        std::string path;
        uint8_t isDefault;
    };
    const Case cases[] = {
        {"no value", nullptr, {fallback}, fallback, 1},
        {"a file that loads", "/home/u/good.dic", {"/home/u/good.dic"}, "/home/u/good.dic", 0},
        {"a file that does not", "/home/u/gone.dic", {"/home/u/gone.dic", fallback}, fallback, 1},
        {"a path longer than the buffer", tooLong.c_str(), {fallback}, fallback, 1},
    };
    const std::string dir = ::testing::TempDir();
    int n = 0;
    for (const Case& c : cases) {
        // A settings file of its own for each case, so that no value written by an earlier case is
        // found.
        platform::SettingsStore store(dir + "frame_settings_" + std::to_string(n++) + ".ini");
        if (c.setting != nullptr) {
            ASSERT_TRUE(store.WriteString(kUserDictionaryKey, kUserDictionaryValue, c.setting));
        }
        // The list only grows while loading, so it is emptied before each choice.
        g_loadedPaths.clear();
        platform::CriticalSectionGuard guard(UserLexiconLock());
        SelectUserLexicon(store, RecordingLoader);
        EXPECT_EQ(g_loadedPaths, c.loads) << c.what;
        EXPECT_EQ(std::string(UserLexiconPath), c.path) << c.what;
        EXPECT_EQ(UserLexiconPathIsDefault, c.isDefault) << c.what;
        // The case without a value may have created no file, so the result is ignored.
        std::remove(store.FilePath().c_str());
    }
}

TEST_F(FrameTest, ClosingTheMiddleOfThreeMovesTheLastDown) {
    const TtsHandle a = Open(), b = Open(), c = Open();
    // Different speeds mark the instances, so the reads below show that the settings moved along
    // with the handle.
    ASSERT_EQ(tts_SetSpeed(a, 60), TTS_OK);
    ASSERT_EQ(tts_SetSpeed(c, 70), TTS_OK);
    EXPECT_EQ(tts_Close(b), TTS_OK);
    EXPECT_EQ(OpenInstanceCount(), 2u);
    EXPECT_EQ(InstanceHandleAt(0), a);
    // Handle c keeps its value although its index drops from 2 to 1. Indexes are therefore valid
    // only until the next close, while handles stay good.
    EXPECT_EQ(InstanceHandleAt(1), c);
    EXPECT_EQ(InstanceHandleAt(2), 0u);
    EXPECT_EQ(FindInstance(a), 0);
    EXPECT_EQ(FindInstance(c), 1);
    EXPECT_EQ(FindInstance(b), -1);
    uint16_t speed = 0;
    EXPECT_EQ(tts_GetSpeed(a, &speed), TTS_OK);
    EXPECT_EQ(speed, 60);
    EXPECT_EQ(tts_GetSpeed(c, &speed), TTS_OK);
    EXPECT_EQ(speed, 70);
    EXPECT_EQ(tts_GetSpeed(b, &speed), TTS_ERR_INVALID_HANDLE);
    // A second close of b must fail and not hit c, which now occupies b's former place.
    EXPECT_EQ(tts_Close(b), TTS_ERR_INVALID_HANDLE);
    EXPECT_EQ(InstanceCount().load(), 2u);
}

TEST_F(FrameTest, HandlesAreNeverReused) {
    std::vector<TtsHandle> seen;
    for (int i = 0; i < 20; ++i) {
        // Each open finds an empty table and so gets index 0 again, yet the handle has to be a new
        // one. An old handle can then not reach a later instance.
        const TtsHandle h = Open();
        for (TtsHandle old : seen) EXPECT_NE(h, old);
        seen.push_back(h);
        tts_Close(h);
    }
}

// The handle check of every interface function is exercised through the shared library in the
// export tests; these are the frame's own functions on stale and invented handles.
TEST_F(FrameTest, UnknownHandlesAnswerInvalidHandle) {
    const TtsHandle closed = Open();
    const TtsHandle live = Open();
    tts_Close(closed);
    uint16_t value = 0;
    // A handle that was valid once, zero, a number not handed out so far and the largest possible
    // value.
    for (TtsHandle h : {closed, TtsHandle(0), TtsHandle(live + 1000), TtsHandle(0xFFFFFFFFu)}) {
        EXPECT_EQ(tts_Close(h), TTS_ERR_INVALID_HANDLE);
        EXPECT_EQ(tts_GetVoice(h, &value), TTS_ERR_INVALID_HANDLE);
        EXPECT_EQ(tts_SetVoice(h, 1), TTS_ERR_INVALID_HANDLE);
        EXPECT_EQ(tts_Reset(h), TTS_ERR_INVALID_HANDLE);
        EXPECT_EQ(tts_ChangePitch(h, 100), TTS_ERR_INVALID_HANDLE);
    }
    EXPECT_EQ(OpenInstanceCount(), 1u);
}

// ---- settings

using Getter = TtsStatus (*)(TtsHandle, uint16_t*);
using Setter = TtsStatus (*)(TtsHandle, uint16_t);

TEST_F(FrameTest, GettersCheckThePointerBeforeTheHandle) {
    const Getter getters[] = {tts_GetVoice, tts_GetSpeed, tts_GetVolume, tts_GetPitch, tts_GetCtx, tts_GetChr};
    const TtsHandle h = Open();
    for (Getter get : getters) {
        // Both arguments are wrong here, and the pointer's error is the one returned.
        EXPECT_EQ(get(0, nullptr), TTS_ERR_INVALID_PARAMETER);
        EXPECT_EQ(get(h, nullptr), TTS_ERR_INVALID_PARAMETER);
    }
}

TEST_F(FrameTest, SettersCheckTheHandleBeforeTheValue) {
    const Setter setters[] = {tts_SetVoice,    tts_SetSpeed,     tts_SetVolume,  tts_SetPitch, tts_SetCtx,
                              tts_SetChr,      tts_ChangeSpeed,  tts_ChangeVolume, tts_ChangePitch};
    // 12345 is not open and 9999 is outside the range of each setting, so the answer shows that
    // the handle is checked first.
    for (Setter set : setters) EXPECT_EQ(set(12345, 9999), TTS_ERR_INVALID_HANDLE);
}

TEST_F(FrameTest, SetterBoundariesLeaveTheValueUnchangedOnFailure) {
    struct Case {
        const char* what;
        Setter set;
        Getter get;
        uint16_t value;
        TtsStatus status;
        uint16_t after;  // what the getter reads next
    };
    // The rows run in this order on one instance, and a refused row expects the value left by the
    // row before it: 251 is refused and 250 is read back. The voice rows stand after speed and
    // pitch because tts_SetVoice overwrites both. A new row must respect this order.
    const Case cases[] = {
        {"speed 49", tts_SetSpeed, tts_GetSpeed, 49, TTS_ERR_INVALID_SETTING, 150},
        {"speed 50", tts_SetSpeed, tts_GetSpeed, 50, TTS_OK, 50},
        {"speed 250", tts_SetSpeed, tts_GetSpeed, 250, TTS_OK, 250},
        {"speed 251", tts_SetSpeed, tts_GetSpeed, 251, TTS_ERR_INVALID_SETTING, 250},
        {"change speed 49", tts_ChangeSpeed, tts_GetSpeed, 49, TTS_ERR_INVALID_SETTING, 250},
        {"change speed 100", tts_ChangeSpeed, tts_GetSpeed, 100, TTS_OK, 100},
        {"volume 16", tts_SetVolume, tts_GetVolume, 16, TTS_OK, 16},
        {"volume 17", tts_SetVolume, tts_GetVolume, 17, TTS_ERR_INVALID_SETTING, 16},
        {"volume 0", tts_SetVolume, tts_GetVolume, 0, TTS_OK, 0},
        {"change volume 17", tts_ChangeVolume, tts_GetVolume, 17, TTS_ERR_INVALID_SETTING, 0},
        {"change volume 9", tts_ChangeVolume, tts_GetVolume, 9, TTS_OK, 9},
        {"pitch 49", tts_SetPitch, tts_GetPitch, 49, TTS_ERR_INVALID_SETTING, 85},
        {"pitch 50", tts_SetPitch, tts_GetPitch, 50, TTS_OK, 50},
        {"pitch 400", tts_SetPitch, tts_GetPitch, 400, TTS_OK, 400},
        {"pitch 401", tts_SetPitch, tts_GetPitch, 401, TTS_ERR_INVALID_SETTING, 400},
        {"change pitch 401", tts_ChangePitch, tts_GetPitch, 401, TTS_ERR_INVALID_SETTING, 400},
        {"change pitch 120", tts_ChangePitch, tts_GetPitch, 120, TTS_OK, 120},
        {"voice 10", tts_SetVoice, tts_GetVoice, 10, TTS_ERR_INVALID_SETTING, 0},
        {"voice 9", tts_SetVoice, tts_GetVoice, 9, TTS_OK, 9},
        {"voice 65535", tts_SetVoice, tts_GetVoice, 65535, TTS_ERR_INVALID_SETTING, 9},
        {"ctx 2", tts_SetCtx, tts_GetCtx, 2, TTS_ERR_INVALID_SETTING, 0},
        {"ctx 1", tts_SetCtx, tts_GetCtx, 1, TTS_OK, 1},
        {"ctx 4", tts_SetCtx, tts_GetCtx, 4, TTS_ERR_INVALID_SETTING, 1},
        {"ctx 0", tts_SetCtx, tts_GetCtx, 0, TTS_OK, 0},
        {"chr 3", tts_SetChr, tts_GetChr, 3, TTS_ERR_INVALID_SETTING, 0},
        {"chr 2", tts_SetChr, tts_GetChr, 2, TTS_OK, 2},
    };
    const TtsHandle h = Open();
    for (const Case& c : cases) {
        EXPECT_EQ(c.set(h, c.value), c.status) << c.what;
        // No row expects 0xFFFF, so a getter that reports success without writing would be
        // noticed.
        uint16_t read = 0xFFFF;
        EXPECT_EQ(c.get(h, &read), TTS_OK) << c.what;
        EXPECT_EQ(read, c.after) << c.what;
    }
}

TEST_F(FrameTest, SetVoiceBringsTheVoicesSpeedAndPitch) {
    const TtsHandle h = Open();
    struct Case {
        uint16_t voice, speed, pitch;
    };
    // Voice 5 changes the speed to 120, so the 150 read for voice 7 must come from that voice and
    // not be left over. Voice 0 comes last and brings back the values of a new instance.
    for (const Case& c : {Case{5, 120, 89}, Case{7, 150, 203}, Case{1, 150, 50}, Case{0, 150, 85}}) {
        ASSERT_EQ(tts_SetVoice(h, c.voice), TTS_OK);
        uint16_t speed = 0, pitch = 0;
        EXPECT_EQ(tts_GetSpeed(h, &speed), TTS_OK);
        EXPECT_EQ(tts_GetPitch(h, &pitch), TTS_OK);
        EXPECT_EQ(speed, c.speed) << "voice " << c.voice;
        EXPECT_EQ(pitch, c.pitch) << "voice " << c.voice;
    }
}

TEST_F(FrameTest, ChangesArePostedOnlyWhileSpeaking) {
    const TtsHandle h = Open();
    std::shared_ptr<EngineInstance> i = AcquireInstance(h);
    // While idle a change is stored like a plain setting and no flag is raised.
    ASSERT_EQ(tts_ChangeVolume(h, 0), TTS_OK);
    ASSERT_EQ(tts_ChangeSpeed(h, 200), TTS_OK);
    ASSERT_EQ(tts_ChangePitch(h, 300), TTS_OK);
    EXPECT_EQ(i->volumeChangePending.load(), 0);
    EXPECT_EQ(i->speedChangePending.load(), 0);
    EXPECT_EQ(i->pitchChangePending.load(), 0);

    // Set by hand in place of a running worker. With no text being spoken nobody picks up the
    // flags, so they stay until the test or a reset clears them.
    i->speaking.store(1);
    // The volume is 0 already, yet the change has to be posted. Since 0 is a valid pending value,
    // the separate flag is what says that a change is waiting.
    ASSERT_EQ(tts_ChangeVolume(h, 0), TTS_OK);
    ASSERT_EQ(tts_ChangeSpeed(h, 210), TTS_OK);
    ASSERT_EQ(tts_ChangePitch(h, 310), TTS_OK);
    EXPECT_EQ(i->volumeChangePending.load(), 1);
    EXPECT_EQ(i->pendingVolume.load(), 0);
    EXPECT_EQ(i->speedChangePending.load(), 1);
    EXPECT_EQ(i->pendingSpeed.load(), 210);
    EXPECT_EQ(i->pitchChangePending.load(), 1);
    EXPECT_EQ(i->pendingPitch.load(), 310);
    EXPECT_EQ(i->volume.load(), 0);

    // A refused change posts nothing.
    i->speedChangePending.store(0);
    // 251 is out of range, so the 210 of the last accepted change must stay in place.
    EXPECT_EQ(tts_ChangeSpeed(h, 251), TTS_ERR_INVALID_SETTING);
    EXPECT_EQ(i->speedChangePending.load(), 0);
    EXPECT_EQ(i->pendingSpeed.load(), 210);

    // Reset while speaking posts the three defaults.
    i->speedChangePending.store(0);
    ASSERT_EQ(tts_Reset(h), TTS_OK);
    EXPECT_EQ(i->pendingSpeed.load(), 150);
    EXPECT_EQ(i->pendingVolume.load(), 16);
    EXPECT_EQ(i->pendingPitch.load(), 85);
    EXPECT_EQ(i->speedChangePending.load(), 1);

    // Reset while idle clears the flags.
    i->speaking.store(0);
    ASSERT_EQ(tts_Reset(h), TTS_OK);
    // The reset while speaking had raised these flags; left standing, they would apply an old
    // change to the next text.
    EXPECT_EQ(i->speedChangePending.load(), 0);
    EXPECT_EQ(i->volumeChangePending.load(), 0);
    EXPECT_EQ(i->pitchChangePending.load(), 0);
}

TEST_F(FrameTest, SettingsPrefixBytes) {
    const TtsHandle h = Open();
    // Three values are converted on the way: volume is written as 16 - volume, so 16 gives 0a;
    // pitch is halved and rounded down, so 85 gives 42p; the context mode gives 0X here and 4X
    // when set. The '[' is no hex digit and so ends the \x1b escape.
    const std::string defaults = "\x1b[0V\x1b[0a\x1b[150r\x1b[42p\x1b[0X\x1b[0c\n";
    EXPECT_EQ(Prefix(h, "Hello."), defaults + "Hello.");

    // The voice must be set first, since it would replace the speed and pitch chosen below.
    ASSERT_EQ(tts_SetVoice(h, 9), TTS_OK);
    ASSERT_EQ(tts_SetVolume(h, 0), TTS_OK);
    ASSERT_EQ(tts_SetSpeed(h, 250), TTS_OK);
    ASSERT_EQ(tts_SetPitch(h, 399), TTS_OK);
    ASSERT_EQ(tts_SetCtx(h, 1), TTS_OK);
    ASSERT_EQ(tts_SetChr(h, 2), TTS_OK);
    // Volume 0 gives 16a, pitch 399 gives 199p and context mode 1 gives 4X. Each number has as
    // many digits as its range allows, so 30 characters is the maximum, and the prefix room must
    // hold them plus the terminating zero.
    const std::string longest = "\x1b[9V\x1b[16a\x1b[250r\x1b[199p\x1b[4X\x1b[2c\n";
    EXPECT_EQ(longest.size(), 30u);
    EXPECT_EQ(Prefix(h, "x"), longest + "x");
    EXPECT_EQ(Prefix(h), longest);

    ASSERT_EQ(tts_SetVolume(h, 7), TTS_OK);
    ASSERT_EQ(tts_SetPitch(h, 50), TTS_OK);
    // 16 - 7 = 9 for the volume and 50 / 2 = 25 for the pitch.
    EXPECT_EQ(Prefix(h), "\x1b[9V\x1b[9a\x1b[250r\x1b[25p\x1b[4X\x1b[2c\n");

    // Voice, context mode and chr return to their defaults as well, not just the three values that
    // can be posted.
    ASSERT_EQ(tts_Reset(h), TTS_OK);
    EXPECT_EQ(Prefix(h, "Hello."), defaults + "Hello.");
}

// ---- concurrency

TEST(FrameThreads, ConcurrentOpensNeverExceedFourInstances) {
    std::atomic<int> opened{0};
    std::atomic<int> peak{0};
    std::vector<std::thread> threads;
    // Eight threads compete for four places, so a refusal is a normal outcome; the else branch
    // accepts only the limit's own code.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 25; ++round) {
                TtsHandle h = 0;
                const TtsStatus status = tts_Open(TTS_DEVICE_NONE, kDefaultFormat, &h);
                if (status == TTS_OK) {
                    const int now = ++opened;
                    int seen = peak.load();
                    // Raises peak to now unless it is that high already. A failed exchange reloads
                    // seen, so the loop ends once the exchange succeeds or another thread has
                    // stored a value at least as large.
                    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
                    }
                    uint16_t speed = 0;
                    EXPECT_EQ(tts_SetSpeed(h, 100), TTS_OK);
                    EXPECT_EQ(tts_GetSpeed(h, &speed), TTS_OK);
                    // Counted down before the close. The other way round, another thread could
                    // open the freed place first and the count would reach 5 with only four
                    // instances open.
                    --opened;
                    EXPECT_EQ(tts_Close(h), TTS_OK);
                } else {
                    EXPECT_EQ(status, TTS_ERR_MAX_ENGINES);
                }
            }
        });
    }
    // The threads use the counters by reference, so they must have ended before the results are
    // read. The peak is only bounded from above, because nothing forces four instances to overlap.
    for (std::thread& t : threads) t.join();
    EXPECT_LE(peak.load(), 4);
    EXPECT_EQ(OpenInstanceCount(), 0u);
    EXPECT_EQ(InstanceCount().load(), 0u);
}

// ---- text queue

TEST(TextQueueTest, PushCopiesAndRefusesEmptyInput) {
    TextQueue q;
    char text[] = "abc";
    // A null pointer or a length of 0 is refused and leaves no entry behind.
    EXPECT_FALSE(q.Push(nullptr, 4));
    EXPECT_FALSE(q.Push(text, 0));
    EXPECT_EQ(q.Count(), 0u);
    // The length includes the terminating zero, which is why three letters are pushed as 4 bytes.
    ASSERT_TRUE(q.Push(text, 4));
    // Changes the caller's buffer after the push; the queue must still return the old text.
    text[0] = 'X';
    EXPECT_STREQ(q.TextAt(0), "abc");
    EXPECT_EQ(q.LengthAt(0), 4u);
    EXPECT_EQ(q.TextAt(1), nullptr);
    EXPECT_EQ(q.LengthAt(1), 0u);
}

TEST(TextQueueTest, RemoveAtMovesLaterEntriesDown) {
    TextQueue q;
    for (const char* t : {"one", "two", "three"}) ASSERT_TRUE(q.Push(t, uint32_t(std::strlen(t) + 1)));
    // With three entries the last valid index is 2, so an index equal to the count is refused.
    EXPECT_FALSE(q.RemoveAt(3));
    ASSERT_TRUE(q.RemoveAt(0));
    ASSERT_EQ(q.Count(), 2u);
    EXPECT_STREQ(q.TextAt(0), "two");
    EXPECT_STREQ(q.TextAt(1), "three");
    EXPECT_EQ(q.LengthAt(1), 6u);
    ASSERT_TRUE(q.RemoveAt(1));
    ASSERT_TRUE(q.RemoveAt(0));
    EXPECT_EQ(q.Count(), 0u);
    EXPECT_FALSE(q.RemoveAt(0));
}

TEST(TextQueueTest, GrowsAcrossManyPushesKeepingOrder) {
    TextQueue q;
    for (uint32_t i = 0; i < 1000; ++i) {
        const std::string s = std::to_string(i);
        ASSERT_TRUE(q.Push(s.c_str(), uint32_t(s.size() + 1)));
    }
    ASSERT_EQ(q.Count(), 1000u);
    // Samples 0, 111 and so on up to 999, so both ends are covered.
    for (uint32_t i = 0; i < 1000; i += 111) EXPECT_EQ(std::string(q.TextAt(i)), std::to_string(i));
    // Asking for less room than the queue already uses counts as success.
    EXPECT_TRUE(q.Reserve(10));
}

// A worker takes texts off the front one at a time and a stop empties a long queue: neither may
// move the remaining entries each time (a long queue would hold queueLock for a quadratic time).
TEST(TextQueueTest, TakingFromTheFrontAndEmptyingMoveEachEntryAFewTimesAtMost) {
    constexpr uint32_t kTexts = 20000;
    TextQueue q;
    // Each text is its own running number, so a text read back tells which push it came from.
    auto push = [&q](uint32_t i) {
        const std::string s = std::to_string(i);
        return q.Push(s.c_str(), uint32_t(s.size() + 1));
    };
    for (uint32_t i = 0; i < kTexts; ++i) ASSERT_TRUE(push(i));
    const uint64_t afterGrowth = q.EntriesMoved();
    // Storage that doubles moves fewer than two entries for each push on average, within the
    // allowance of three. Growing by a fixed step would exceed it by far with 20000 texts.
    EXPECT_LE(afterGrowth, 3u * kTexts);

    // Half taken off the front, then a steady flow: one in at the back for each taken at the front.
    for (uint32_t i = 0; i < kTexts / 2; ++i) ASSERT_TRUE(q.RemoveAt(0));
    EXPECT_EQ(std::string(q.TextAt(0)), std::to_string(kTexts / 2));
    // 60000 rounds with the count back at 10000 after each, so space freed at the front has to be
    // reused or closed up now and then.
    for (uint32_t i = kTexts; i < 4 * kTexts; ++i) {
        ASSERT_TRUE(push(i));
        ASSERT_TRUE(q.RemoveAt(0));
    }
    ASSERT_EQ(q.Count(), kTexts / 2);
    // The last text pushed is 79999 and 10000 remain, so the front is 80000 - 10000 = 70000.
    EXPECT_EQ(std::string(q.TextAt(0)), std::to_string(4 * kTexts - kTexts / 2));
    EXPECT_EQ(std::string(q.TextAt(kTexts / 2 - 1)), std::to_string(4 * kTexts - 1));
    // Allows 80000 moves for 60000 pushes and 70000 removals. Shifting the roughly 10000 remaining
    // entries at each removal would take some 600 million in the steady flow alone.
    EXPECT_LE(q.EntriesMoved() - afterGrowth, 4u * kTexts);

    const uint64_t beforeClear = q.EntriesMoved();
    q.Clear();
    EXPECT_EQ(q.Count(), 0u);
    EXPECT_EQ(q.TextAt(0), nullptr);
    // Emptying must not shift anything, and the queue has to accept texts again afterwards.
    EXPECT_EQ(q.EntriesMoved(), beforeClear);
    ASSERT_TRUE(push(7));
    EXPECT_STREQ(q.TextAt(0), "7");
}

// ---- byte buffer

TEST(ByteBufferTest, GrowsByTwoHundredFiftySixBeyondTheNeed) {
    ByteBuffer b;
    EXPECT_EQ(b.data, nullptr);
    b.AppendByte('A');
    ASSERT_NE(b.data, nullptr);
    // The first byte needs room for 1 and gets 1 + 256.
    EXPECT_EQ(b.capacity, 257u);
    for (int i = 1; i < 300; ++i) b.AppendByte(uint8_t('A' + i % 26));
    EXPECT_EQ(b.length, 300u);
    // 514 bytes also hold the rest, so 300 appended bytes cause only two allocations.
    EXPECT_EQ(b.capacity, 258u + 256u);  // grown when the 258th byte came
    EXPECT_EQ(b.data[299], uint8_t('A' + 299 % 26));
    EXPECT_TRUE(b.Reserve(10));
    EXPECT_EQ(b.failed, 0);
    // The struct does not release its memory itself; whoever uses it must do so, with free.
    std::free(b.data);
}

TEST(ByteBufferTest, AReserveThatCannotBeMetKeepsTheData) {
    ByteBuffer b;
    b.AppendByte('x');
    uint8_t* before = b.data;
    // Adding the usual 256 to this size in 32 bits would wrap round to 255, so the request must
    // fail and not end in a tiny block. The old block has to stay valid, as the checks below read
    // it.
    EXPECT_FALSE(b.Reserve(UINT32_MAX));
    EXPECT_EQ(b.data, before);
    EXPECT_EQ(b.length, 1u);
    EXPECT_EQ(b.data[0], 'x');
    std::free(b.data);
}

// ---- rings

TEST(TextRingTest, KeepsRoomForTheEndMarker) {
    // The rings hold their bytes in the object itself, so they are created on the heap to spare
    // the stack.
    auto ring = std::make_unique<TextRing>();
    // An empty ring offers one byte less than 4096: one slot stays unused so that full and empty
    // can be told apart.
    EXPECT_EQ(ring->FreeSpace(), 4095u);
    // Ordinary bytes stop at 4086, leaving 4095 - 4086 = 9, exactly the length of the end marker.
    // The marker therefore still fits after a text that filled the ring.
    for (int i = 0; i < 4086; ++i) ASSERT_TRUE(ring->Put('a')) << i;
    EXPECT_FALSE(ring->Put('b'));
    EXPECT_EQ(ring->FreeSpace(), 9u);
    ASSERT_TRUE(ring->PutEndMarker());
    EXPECT_EQ(ring->FreeSpace(), 0u);
    EXPECT_FALSE(ring->PutEndMarker());
    EXPECT_FALSE(ring->Unget());  // a full ring has no slot to step back into
    for (int i = 0; i < 4086; ++i) ASSERT_EQ(ring->Get(), 'a');
    const int marker[9] = {0x1B, '[', '0', 'i', 0x1B, '[', 'C', ' ', ' '};
    for (int b : marker) EXPECT_EQ(ring->Get(), b);
    // An empty ring answers -1, which no byte can equal, since bytes are returned as 0 to 255.
    EXPECT_EQ(ring->Get(), -1);
}

TEST(TextRingTest, RightQuoteBecomesApostropheAndUngetRereads) {
    auto ring = std::make_unique<TextRing>();
    // 0x92 is the right single quote in Windows-1252; it is read back as the plain apostrophe
    // 0x27. Other bytes above 127, such as 0xE9, pass unchanged.
    ASSERT_TRUE(ring->Put(0x92));
    ASSERT_TRUE(ring->Put(0xE9));
    EXPECT_EQ(ring->Get(), 0x27);
    EXPECT_EQ(ring->Get(), 0xE9);  // bytes above 127 come back unsigned
    EXPECT_TRUE(ring->Unget());
    EXPECT_EQ(ring->Get(), 0xE9);
    EXPECT_EQ(ring->Get(), -1);
}

TEST(TextRingTest, IndexesWrapAround) {
    auto ring = std::make_unique<TextRing>();
    // Each round leaves the ring empty, with both indexes at 3000, then 1904, then 808. The second
    // and third rounds therefore cross the end of the 4096 slots.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3000; ++i) ASSERT_TRUE(ring->Put(uint8_t(i % 100)));
        for (int i = 0; i < 3000; ++i) ASSERT_EQ(ring->Get(), i % 100);
    }
    // The read index sits past the wrap: Unget steps back over it.
    ASSERT_TRUE(ring->Unget());
    // The byte read last was i = 2999, that is 99, and it comes back once more.
    EXPECT_EQ(ring->Get(), 2999 % 100);
}

TEST(CommandRingTest, WrapIsFlaggedAndClearedByTheReset) {
    auto ring = std::make_unique<CommandRing>();
    // The values are cut to eight bits, but slots 0, 1 and 2 hold 0, 1 and 2, which the reads
    // below depend on. Of 10000 slots, 9999 can be filled.
    for (int i = 0; i < 9999; ++i) ASSERT_TRUE(ring->Put(uint8_t(i)));
    EXPECT_FALSE(ring->Put(0));  // full at 9999 bytes
    EXPECT_EQ(ring->wrapped, 0);
    // Frees one slot, which makes room for the byte that completes the circle.
    EXPECT_EQ(ring->Get(), 0);
    ASSERT_TRUE(ring->Put(0x55));  // the 10000th byte brings the write index back to 0
    EXPECT_EQ(ring->write, 0u);
    EXPECT_EQ(ring->wrapped, 1);
    // Read bytes stay in place: moving the read index back reads them again.
    EXPECT_EQ(ring->Get(), 1);
    EXPECT_EQ(ring->Get(), 2);
    // This works only while slots 1 and 2 have not been written again; 0x55 went into the last
    // slot, 9999.
    ring->read = 1;
    EXPECT_EQ(ring->Get(), 1);
    // Thousands of unread bytes are dropped as well: the Get below finds nothing.
    ring->Clear();
    EXPECT_EQ(ring->wrapped, 0);
    EXPECT_EQ(ring->lookAhead, -1);
    EXPECT_EQ(ring->Get(), -1);
}

TEST(EscapeRingTest, HoldsTwoHundredFiftyFiveBytes) {
    auto ring = std::make_unique<EscapeRing>();
    // 256 slots with one kept free. The values 0 to 254 all differ, so a lost or swapped byte
    // would show on reading.
    for (int i = 0; i < 255; ++i) ASSERT_TRUE(ring->Put(uint8_t(i)));
    EXPECT_FALSE(ring->Put(0));
    for (int i = 0; i < 255; ++i) ASSERT_EQ(ring->Get(), i);
    EXPECT_EQ(ring->Get(), -1);
}

}  // namespace
