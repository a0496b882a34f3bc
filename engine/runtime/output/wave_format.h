// The 18-byte wave format record of an instance: the format given to the wave-out device and the
// "fmt " chunk of RIFF/WAVE files. It is kept as fields and written byte by byte, little-endian.
#pragma once

#include <cstdint>

struct WaveFormatRecord {
    uint16_t formatTag = 1;  // 1 linear PCM, 7 mu-law, 6 A-law
    uint16_t channels = 1;
    uint32_t samplesPerSecond = 11025;
    uint32_t averageBytesPerSecond = 22050;
    uint16_t blockAlign = 2;
    uint16_t bitsPerSample = 16;
    uint16_t extraSize = 0;
};

inline constexpr uint32_t kWaveFormatRecordBytes = 18;

// The record for an output format 0..3 (16-bit linear, 8-bit linear, mu-law, A-law) at a rate.
constexpr WaveFormatRecord MakeWaveFormat(uint16_t outputFormat, uint32_t sampleRate) {
    WaveFormatRecord f;
    const bool wide = outputFormat == 0;
    f.formatTag = outputFormat == 2 ? 7 : outputFormat == 3 ? 6 : 1;
    f.channels = 1;
    f.samplesPerSecond = sampleRate;
    f.averageBytesPerSecond = wide ? 2 * sampleRate : sampleRate;
    f.blockAlign = wide ? 2 : 1;
    f.bitsPerSample = wide ? 16 : 8;
    f.extraSize = 0;
    return f;
}

// Writes the record's 18 bytes, little-endian, in field order.
inline void WriteWaveFormat(const WaveFormatRecord& f, uint8_t out[kWaveFormatRecordBytes]) {
    auto put16 = [&](int at, uint16_t v) {
        out[at] = uint8_t(v & 0xFF);
        out[at + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = uint8_t((v >> (8 * i)) & 0xFF);
    };
    put16(0, f.formatTag);
    put16(2, f.channels);
    put32(4, f.samplesPerSecond);
    put32(8, f.averageBytesPerSecond);
    put16(12, f.blockAlign);
    put16(14, f.bitsPerSample);
    put16(16, f.extraSize);
}
