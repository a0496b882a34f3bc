// Reading the sample rate, channel count, sample size and data length of a RIFF/WAVE file, so
// that the measuring tools can tell how many seconds of audio a file holds.
#pragma once

#include <cstdint>
#include <string>

struct WavInfo {
    bool valid = false;
    uint32_t sampleRate = 0;
    uint16_t channels = 0;
    uint16_t bitsPerSample = 0;
    uint32_t dataBytes = 0;

    double Seconds() const {
        uint32_t frameBytes = channels * ((bitsPerSample + 7) / 8);
        return valid && sampleRate && frameBytes ? double(dataBytes) / frameBytes / sampleRate : 0.0;
    }
};

WavInfo ReadWavInfo(const std::string& path);
