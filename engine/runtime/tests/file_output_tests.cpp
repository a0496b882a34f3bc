// tts_SaveFile: the RIFF/WAVE and .snd headers field by field for every format, the raw samples
// behind them, and the failures (unknown type, a full device, missing text).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/runtime/output/file_output.h"
#include "engine/runtime/tests/output_test_support.h"
#include "engine/runtime/tts.h"
#include "engine/runtime/output/wave_format.h"

namespace {

// Builds the value from single bytes, lowest address first, so the check does not depend on the
// byte order of the host. Each byte is widened before its shift, because a byte of 0x80 or more
// shifted by 24 as an int would reach the sign bit. The caller must make sure that at + 3 lies
// inside b.
uint32_t Little32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t Little16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
// Same method with the high byte first: 00 00 2B 11 reads as 11025.
uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}
std::string Tag(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// The first two fields are what the instance is opened with; the others are what the headers
// written for it must hold.
struct FormatCase {
    uint16_t rateCode;
    uint16_t format;
    uint32_t rate;
    uint16_t formatTag;
    uint32_t bytesPerSecond;
    uint16_t blockAlign;
    uint16_t bits;
    uint32_t sndEncoding;
};

// One channel throughout, so blockAlign is bits / 8 and bytesPerSecond is rate * blockAlign, as in
// 11025 * 2 = 22050. Both linear formats share WAVE tag 1 and differ there only in bits, while
// .snd gives them separate encodings, 3 and 2.
constexpr FormatCase kFormats[] = {
    {TTS_RATE_11025, TTS_FORMAT_LINEAR16, 11025, 1, 22050, 2, 16, 3},
    {TTS_RATE_8000, TTS_FORMAT_LINEAR16, 8000, 1, 16000, 2, 16, 3},
    {TTS_RATE_11025, TTS_FORMAT_LINEAR8, 11025, 1, 11025, 1, 8, 2},
    {TTS_RATE_8000, TTS_FORMAT_MULAW, 8000, 7, 8000, 1, 8, 1},
    {TTS_RATE_11025, TTS_FORMAT_ALAW, 11025, 6, 11025, 1, 8, 27},
};

class FileOutputTest : public ::testing::Test {
protected:
    // Runs before each TEST_F body and so before any instance is opened. The FileHeaders tests
    // call the header writers directly and do without it.
    void SetUp() override { RunJobsOnFakePipeline(); }
};

TEST(FileHeaders, RiffHeaderFieldByField) {
    uint8_t raw[kRiffHeaderBytes];
    WriteRiffHeader(MakeWaveFormat(TTS_FORMAT_MULAW, 8000), 1000, raw);
    const std::vector<uint8_t> h(raw, raw + sizeof raw);
    EXPECT_EQ(Tag(h, 0), "RIFF");
    // The size at offset 4 leaves out the tag and itself: 46 header bytes + 1000 sample bytes - 8
    // = 1038.
    EXPECT_EQ(Little32(h, 4), 1038u);
    EXPECT_EQ(Tag(h, 8), "WAVE");
    EXPECT_EQ(Tag(h, 12), "fmt ");
    // The format block has 18 bytes because it ends with the two-byte extra size at offset 36,
    // zero here. That puts the data tag at 20 + 18 = 38 and the samples at 46.
    EXPECT_EQ(Little32(h, 16), 18u);
    EXPECT_EQ(Little16(h, 20), 7);
    EXPECT_EQ(Little16(h, 22), 1);
    EXPECT_EQ(Little32(h, 24), 8000u);
    EXPECT_EQ(Little32(h, 28), 8000u);
    EXPECT_EQ(Little16(h, 32), 1);
    EXPECT_EQ(Little16(h, 34), 8);
    EXPECT_EQ(Little16(h, 36), 0);
    EXPECT_EQ(Tag(h, 38), "data");
    EXPECT_EQ(Little32(h, 42), 1000u);
}

TEST(FileHeaders, SndHeaderIsBigEndian) {
    uint8_t raw[kSndHeaderBytes];
    // The four bytes of the length all differ, so any wrong byte order shows up in the comparison
    // below.
    WriteSndHeader(TTS_FORMAT_LINEAR16, 11025, 0x01020304, raw);
    const std::vector<uint8_t> h(raw, raw + sizeof raw);
    EXPECT_EQ(Tag(h, 0), ".snd");
    // Offset of the samples, which is also the size of this header.
    EXPECT_EQ(Big32(h, 4), 24u);
    EXPECT_EQ(std::vector<uint8_t>(h.begin() + 8, h.begin() + 12), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(Big32(h, 12), 3u);
    EXPECT_EQ(Big32(h, 16), 11025u);
    EXPECT_EQ(Big32(h, 20), 1u);
}

TEST(FileHeaders, SndSampleConventions) {
    // Two little-endian samples, 0x1234 and 0x00FF; each pair is swapped in place.
    uint8_t wide[] = {0x34, 0x12, 0xFF, 0x00};
    ConvertToSndOrder(wide, sizeof wide, TTS_FORMAT_LINEAR16);
    EXPECT_EQ(std::vector<uint8_t>(wide, wide + 4), (std::vector<uint8_t>{0x12, 0x34, 0x00, 0xFF}));
    // Unsigned samples centred on 128 become signed ones centred on 0: 0 turns into -128 (0x80),
    // 128 into 0 and 255 into 127 (0x7F).
    uint8_t narrow[] = {0, 128, 255};
    ConvertToSndOrder(narrow, sizeof narrow, TTS_FORMAT_LINEAR8);
    EXPECT_EQ(std::vector<uint8_t>(narrow, narrow + 3), (std::vector<uint8_t>{0x80, 0x00, 0x7F}));
    // A-law bytes have no byte order or offset to convert and must come through unchanged.
    uint8_t law[] = {0x12, 0xD5};
    ConvertToSndOrder(law, sizeof law, TTS_FORMAT_ALAW);
    EXPECT_EQ(std::vector<uint8_t>(law, law + 2), (std::vector<uint8_t>{0x12, 0xD5}));
}

// Every format and type on an instance without an audio device: the headers describe the file
// and carry the raw samples, converted for .snd.
TEST_F(FileOutputTest, EveryFormatAndTypeOnDeviceWithoutAudio) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " rate " << c.rate);
        const TtsHandle h = OpenInstance(TTS_DEVICE_NONE, c.rateCode, c.format);
        TtsStatus status = -1;
        // The raw save is the reference for the two saves below, which works only because the same
        // text gives the same samples on each save.
        const std::vector<uint8_t> raw = SaveToBytes(h, "Hello there.", TTS_FILE_RAW, &status);
        EXPECT_EQ(status, TTS_OK);
        ASSERT_FALSE(raw.empty());
        EXPECT_NE(DecodeSymbols(raw, c.format).find("hello there"), std::string::npos);

        const std::vector<uint8_t> riff = SaveToBytes(h, "Hello there.", TTS_FILE_RIFF_WAVE, &status);
        EXPECT_EQ(status, TTS_OK);
        // Has to hold before the comparison at the end of this block, since std::equal reads
        // raw.size() bytes from offset 46 without checking where riff ends.
        ASSERT_EQ(riff.size(), raw.size() + 46);
        EXPECT_EQ(Little32(riff, 4), riff.size() - 8);
        EXPECT_EQ(Little32(riff, 42), riff.size() - 46);
        EXPECT_EQ(Little16(riff, 20), c.formatTag);
        EXPECT_EQ(Little16(riff, 22), 1);
        EXPECT_EQ(Little32(riff, 24), c.rate);
        EXPECT_EQ(Little32(riff, 28), c.bytesPerSecond);
        EXPECT_EQ(Little16(riff, 32), c.blockAlign);
        EXPECT_EQ(Little16(riff, 34), c.bits);
        EXPECT_EQ(Little16(riff, 36), 0);
        EXPECT_TRUE(std::equal(raw.begin(), raw.end(), riff.begin() + 46));

        const std::vector<uint8_t> snd = SaveToBytes(h, "Hello there.", TTS_FILE_SND, &status);
        EXPECT_EQ(status, TTS_OK);
        ASSERT_EQ(snd.size(), raw.size() + 24);
        EXPECT_EQ(Tag(snd, 0), ".snd");
        EXPECT_EQ(Big32(snd, 4), 24u);
        EXPECT_EQ(Big32(snd, 8), raw.size());
        EXPECT_EQ(Big32(snd, 12), c.sndEncoding);
        EXPECT_EQ(Big32(snd, 16), c.rate);
        EXPECT_EQ(Big32(snd, 20), 1u);
        // Converts a copy, as raw is still needed for the high-byte check. The byte values of the
        // conversion itself are pinned in SndSampleConventions.
        std::vector<uint8_t> converted = raw;
        ConvertToSndOrder(converted.data(), uint32_t(converted.size()), c.format);
        EXPECT_TRUE(std::equal(converted.begin(), converted.end(), snd.begin() + 24));
        if (c.format == TTS_FORMAT_LINEAR16) {
            EXPECT_EQ(snd[24], raw[1]);  // high byte first
        }
        EXPECT_EQ(tts_Close(h), TTS_OK);
    }
}

TEST_F(FileOutputTest, FailuresWriteNothingOrReportWriteError) {
    const TtsHandle h = OpenInstance(TTS_DEVICE_NONE);
    TtsStatus status = 0;
    // 3 is none of the three file types; the handle and the text are good, so the type alone
    // decides the answer.
    EXPECT_TRUE(SaveToBytes(h, "Hello.", 3, &status).empty());
    EXPECT_EQ(status, TTS_ERR_INVALID_HEADER_FORMAT);
    SaveToBytes(h, nullptr, TTS_FILE_RAW, &status);
    EXPECT_EQ(status, TTS_ERR_INVALID_PARAMETER);
    EXPECT_EQ(tts_SaveFile(0, 1, "Hello.", TTS_FILE_RAW), TTS_ERR_INVALID_HANDLE);

    // On Linux this device opens normally and fails each write for lack of space, so the error
    // arises while writing. It also accepts seeks and reports position 0, which lets the two
    // header types get past the descriptor check.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    for (uint16_t type : {TTS_FILE_RIFF_WAVE, TTS_FILE_RAW, TTS_FILE_SND})
        EXPECT_EQ(tts_SaveFile(h, full, "Hello.", type), TTS_ERR_WRITE) << "type " << type;
    ::close(full);
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

// The header is rewritten at offset 0: a descriptor that appends or does not stand at its start
// would give a corrupt file or overwrite the caller's bytes, so it is refused before any write.
// Raw samples go wherever the descriptor stands.
TEST_F(FileOutputTest, DescriptorsThatCannotHoldAHeaderAreRefusedUntouched) {
    const TtsHandle h = OpenInstance(TTS_DEVICE_NONE);
    const std::string callerBytes = "caller's bytes";
    // Entry i of paths belongs to entry i of descriptors; both grow together in
    // fileWithCallerBytes, and contents() relies on it.
    std::vector<std::string> paths;
    std::vector<int> descriptors;
    // A file holding the caller's bytes, opened again with the flags; it is found by its descriptor.
    auto fileWithCallerBytes = [&](int flags) {
        // A writable array, because mkstemp replaces the X characters in place.
        char path[] = "/tmp/save_file_XXXXXX";
        const int created = ::mkstemp(path);
        EXPECT_EQ(::write(created, callerBytes.data(), callerBytes.size()), ssize_t(callerBytes.size()));
        ::close(created);
        // Opened a second time because mkstemp picks its own mode; access mode and O_APPEND must
        // be the ones under test. The new descriptor stands at offset 0.
        const int fd = ::open(path, flags);
        paths.emplace_back(path);
        descriptors.push_back(fd);
        return fd;
    };
    auto contents = [&](int fd) {
        std::vector<uint8_t> bytes(200000);
        for (size_t i = 0; i < descriptors.size(); ++i) {
            if (descriptors[i] != fd) continue;
            // A separate descriptor can read files whose tested descriptor is write-only, and it
            // leaves that descriptor's position alone.
            const int reader = ::open(paths[i].c_str(), O_RDONLY);
            const ssize_t n = ::read(reader, bytes.data(), bytes.size());
            ::close(reader);
            bytes.resize(n > 0 ? size_t(n) : 0);
            return bytes;
        }
        return std::vector<uint8_t>{};
    };
    const std::vector<uint8_t> untouched(callerBytes.begin(), callerBytes.end());
    for (uint16_t type : {TTS_FILE_RIFF_WAVE, TTS_FILE_SND}) {
        // With O_APPEND each write lands at the end, so a header rewritten later would end up
        // behind the samples.
        const int appending = fileWithCallerBytes(O_WRONLY | O_APPEND);
        EXPECT_EQ(tts_SaveFile(h, appending, "Hello.", type), TTS_ERR_INVALID_FILE_HANDLE);
        EXPECT_EQ(contents(appending), untouched);

        const int moved = fileWithCallerBytes(O_RDWR);
        // Position 4 lies inside the 14 caller's bytes, so a header written at offset 0 would
        // destroy them.
        ASSERT_EQ(::lseek(moved, 4, SEEK_SET), 4);
        EXPECT_EQ(tts_SaveFile(h, moved, "Hello.", type), TTS_ERR_INVALID_FILE_HANDLE);
        EXPECT_EQ(contents(moved), untouched);

        // A pipe cannot seek back to its start, so the header could not be completed.
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        EXPECT_EQ(tts_SaveFile(h, pipeEnds[1], "Hello.", type), TTS_ERR_INVALID_FILE_HANDLE);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
    }
    // Raw joins the list here: a descriptor that cannot be written to is refused whatever the
    // type.
    for (uint16_t type : {TTS_FILE_RIFF_WAVE, TTS_FILE_RAW, TTS_FILE_SND}) {
        const int readOnly = fileWithCallerBytes(O_RDONLY);
        EXPECT_EQ(tts_SaveFile(h, readOnly, "Hello.", type), TTS_ERR_INVALID_FILE_HANDLE);
        EXPECT_EQ(tts_SaveFile(h, -1, "Hello.", type), TTS_ERR_INVALID_FILE_HANDLE);
    }

    // Raw samples after the caller's bytes, appended or from the current position alike.
    const std::vector<uint8_t> raw = SaveToBytes(h, "Hello.", TTS_FILE_RAW);
    ASSERT_FALSE(raw.empty());
    std::vector<uint8_t> expected = untouched;
    expected.insert(expected.end(), raw.begin(), raw.end());
    // The same O_APPEND that is refused with a header is accepted for raw samples. The seek below
    // matters for O_RDWR, which would otherwise start at offset 0 and overwrite the caller's
    // bytes.
    for (int flags : {O_WRONLY | O_APPEND, O_RDWR}) {
        const int fd = fileWithCallerBytes(flags);
        ::lseek(fd, 0, SEEK_END);
        EXPECT_EQ(tts_SaveFile(h, fd, "Hello.", TTS_FILE_RAW), TTS_OK);
        EXPECT_EQ(contents(fd), expected);
    }
    // The descriptors stay open until here. A closed number could be handed out again, and
    // contents(), which takes the first match, would then read the older file.
    for (size_t i = 0; i < paths.size(); ++i) {
        ::close(descriptors[i]);
        ::unlink(paths[i].c_str());
    }
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

}  // namespace
