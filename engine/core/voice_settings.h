// The voice settings that the escape parser keeps current and that every stage record copies:
// speed, pitch, attenuation, option bits, voice and the l command's parameter frame.
#pragma once

#include <cstdint>

inline constexpr uint8_t VoiceParameterDefaults[22] = {
    60, 0, 0, 0, 0, 0, 0, 0, 0, 100, 113, 144, 206, 50, 50, 70, 14, 50, 16, 8, 0, 0};

struct VoiceSettings {
    int32_t inputMode = 0;        // I command: 0 text, 1 phoneme codes, 2 two-letter names
    int32_t phraseBoundary = 1;   // P command
    int32_t speedIndex = 13;      // 0..25
    int32_t wordsPerMinute = 150;
    int32_t pitch = 85;           // Hz
    int32_t attenuation = 0;      // 0..16, 16 silent
    int32_t skimLevel = 0;        // f command, 0..9
    uint32_t optionsN = 0x17C0;   // option p is bit p - 1
    uint32_t optionsA = 0x41;
    int32_t voice = 0;            // 0..9
    uint8_t parameterBytes[22] = {60, 0, 0, 0, 0, 0, 0, 0, 0, 100, 113, 144, 206, 50, 50, 70, 14, 50, 16, 8, 0, 0};
};
