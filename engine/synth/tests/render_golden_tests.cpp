// Rendered output held against a golden list: a fixed small corpus spoken through tts_SaveFile at
// both rates, in every output format and every voice, each output reduced to its length and a
// 64-bit FNV-1a checksum. Any change to a single sample shows here, so work on the speed of the
// frame controls or the sample generator can prove that it changes nothing.
//
// When the voice or the pronunciations change on purpose, regenerate the list and commit it with
// the change that explains it:
//     build/test/engine/synth/tests/render_golden_tests --regenerate   (any build folder)
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/tts.h"

namespace {

bool regenerate = false;

// Sentences that reach voiced and unvoiced sounds, nasals, liquids, a question, numbers, letters
// spelled, a tone, silence and a pitch and speed change.
constexpr const char* kCorpus =
    "The quick brown fox jumps over the lazy dog. Is it seven o'clock yet? "
    "Measure twice, cut once; zinc, ship, thing, yellow, rumbling! "
    "\x1b[1;80;20t\x1b[20s\x1b[60p\x1b[250r Call 555 1234 at 9:45 A.M. NASA, the IBM PC.";

// The open vowels and the diphthongs that start open, stressed and unstressed, beside voiced and
// voiceless consonants: their voicing and formants, which the first corpus barely reaches.
constexpr const char* kOpenVowelCorpus =
    "Father saw a hot pot. Odd cars on the lawn; bad cats sat by my cow's hut. "
    "Ha! Palm, thought, bought, calm, nut, hat, ride, now, how, eye, awe, aha.";
// Rendered in linear samples at both rates, in every voice.
constexpr uint16_t kOpenVowelFormat = TTS_FORMAT_LINEAR16;

struct RenderCase {
    const char* rateName;
    uint16_t rate;
    const char* formatName;
    uint16_t format;
};

constexpr RenderCase kCases[] = {
    {"11025", TTS_RATE_11025, "linear16", TTS_FORMAT_LINEAR16},
    {"11025", TTS_RATE_11025, "linear8", TTS_FORMAT_LINEAR8},
    {"11025", TTS_RATE_11025, "mulaw", TTS_FORMAT_MULAW},
    {"11025", TTS_RATE_11025, "alaw", TTS_FORMAT_ALAW},
    {"8000", TTS_RATE_8000, "linear16", TTS_FORMAT_LINEAR16},
    {"8000", TTS_RATE_8000, "linear8", TTS_FORMAT_LINEAR8},
    {"8000", TTS_RATE_8000, "mulaw", TTS_FORMAT_MULAW},
    {"8000", TTS_RATE_8000, "alaw", TTS_FORMAT_ALAW},
};
constexpr int kVoices = 10;

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

// The raw samples of the corpus in one voice, rate and format.
std::vector<uint8_t> Render(const RenderCase& c, uint16_t voice, const char* corpus = kCorpus) {
    std::vector<uint8_t> out;
    TtsHandle h = 0;
    if (tts_Open(TTS_DEVICE_NONE, TTS_OPEN_FORMAT(c.rate, c.format), &h) != TTS_OK) return out;
    const int fd = memfd_create("render-golden", 0);
    if (fd >= 0 && tts_SetVoice(h, voice) == TTS_OK && tts_SaveFile(h, fd, corpus, TTS_FILE_RAW) == TTS_OK) {
        const off_t size = lseek(fd, 0, SEEK_END);
        out.resize(size > 0 ? static_cast<size_t>(size) : 0);
        if (pread(fd, out.data(), out.size(), 0) != static_cast<ssize_t>(out.size())) out.clear();
    }
    if (fd >= 0) close(fd);
    tts_Close(h);
    return out;
}

std::string Key(const RenderCase& c, int voice) {
    return std::string(c.rateName) + " " + c.formatName + " voice" + std::to_string(voice);
}

std::string Entry(size_t length, uint64_t checksum) {
    char text[64];
    std::snprintf(text, sizeof text, "%zu %016" PRIx64, length, checksum);
    return text;
}

// The committed list: key -> "length checksum".
std::map<std::string, std::string> ReadGolden() {
    std::map<std::string, std::string> golden;
    std::ifstream in(SV_RENDER_GOLDEN_PATH);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string rate, format, voice, length, checksum;
        if (fields >> rate >> format >> voice >> length >> checksum)
            golden[rate + " " + format + " " + voice] = length + " " + checksum;
    }
    return golden;
}

TEST(RenderGolden, EveryRateFormatAndVoiceMatchesTheCommittedChecksums) {
    std::vector<std::pair<std::string, std::string>> rendered;
    for (const RenderCase& c : kCases) {
        for (int voice = 0; voice < kVoices; ++voice) {
            const std::vector<uint8_t> samples = Render(c, static_cast<uint16_t>(voice));
            ASSERT_FALSE(samples.empty()) << Key(c, voice);
            rendered.emplace_back(Key(c, voice), Entry(samples.size(), Fnv1a(samples)));
        }
    }
    for (const RenderCase& c : kCases) {
        if (c.format != kOpenVowelFormat) continue;
        for (int voice = 0; voice < kVoices; ++voice) {
            const std::vector<uint8_t> samples = Render(c, static_cast<uint16_t>(voice), kOpenVowelCorpus);
            const std::string key = std::string(c.rateName) + " " + c.formatName + " open-vowels-voice" + std::to_string(voice);
            ASSERT_FALSE(samples.empty()) << key;
            rendered.emplace_back(key, Entry(samples.size(), Fnv1a(samples)));
        }
    }
    if (regenerate) {
        std::ofstream out(SV_RENDER_GOLDEN_PATH);
        out << "# Length and FNV-1a checksum of the corpus of render_golden_tests.cpp, rendered raw.\n"
               "# Regenerate: render_golden_tests --regenerate (see the test file).\n";
        for (const auto& [key, entry] : rendered) out << key << " " << entry << "\n";
        ASSERT_TRUE(out.good()) << "cannot write " << SV_RENDER_GOLDEN_PATH;
        return;
    }
    const std::map<std::string, std::string> golden = ReadGolden();
    ASSERT_EQ(golden.size(), rendered.size()) << "golden list " << SV_RENDER_GOLDEN_PATH
                                              << " is missing or incomplete; regenerate it with --regenerate";
    for (const auto& [key, entry] : rendered) {
        const auto it = golden.find(key);
        ASSERT_NE(it, golden.end()) << key;
        EXPECT_EQ(entry, it->second) << key << ": output differs from the golden list";
    }
}

TEST(RenderGolden, TwoRendersInOneProcessAgree) {
    const RenderCase& c = kCases[0];
    EXPECT_EQ(Render(c, 3), Render(c, 3));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--regenerate") == 0) regenerate = true;
    return RUN_ALL_TESTS();
}
