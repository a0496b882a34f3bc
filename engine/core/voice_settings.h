// The voice settings that the escape parser keeps current and that every stage record copies:
// speed, pitch, attenuation, option bits, voice and the l command's parameter frame.
#pragma once

#include <cstdint>

inline constexpr uint8_t VoiceParameterDefaults[22] = {
    60, 0, 0, 0, 0, 0, 0, 0, 0, 100, 113, 144, 206, 50, 50, 70, 14, 50, 16, 8, 0, 0};

// The defaults of a fresh voice: 150 words per minute (speed index 13) at 85 Hz, with the N and A
// option bits set that a reset leaves on.
inline constexpr int32_t kDefaultSpeedIndex = 13;
inline constexpr int32_t kDefaultWordsPerMinute = 150;
inline constexpr int32_t kDefaultPitch = 85;
inline constexpr uint32_t kDefaultOptionsN = 0x17C0;
inline constexpr uint32_t kDefaultOptionsA = 0x41;

// N option p is bit p - 1 of optionsN (and A option p of optionsA).
constexpr uint32_t OptionBit(int option) { return 1u << (option - 1); }
// N option 9: the phonological rules run on phoneme input too.
inline constexpr uint32_t kOptionRulesOnPhonemeInput = OptionBit(9);
// N option 14: short phrases, with a short look-ahead before the render position.
inline constexpr uint32_t kOptionShortPhrases = OptionBit(14);

// Default pitch (Hz) and speed index of voices 0..9.
inline constexpr int32_t VoicePitchTable[10] = {kDefaultPitch, 50, 125, 73, 129, 89, 117, 203, 208, 152};
inline constexpr int32_t VoiceSpeedIndexTable[10] = {13, 13, 13, 13, 13, 9, 13, 13, 13, 13};

// The settings that the voice holds and every stage record copies, with their defaults.
struct SpeechSettings {
    int32_t inputMode = 0;        // I command: 0 text, 1 phoneme codes, 2 two-letter names
    int32_t phraseBoundary = 1;   // P command
    int32_t speedIndex = kDefaultSpeedIndex;  // 0..25
    int32_t pitch = kDefaultPitch;            // Hz
    int32_t attenuation = 0;      // 0..16, 16 silent
    int32_t skimLevel = 0;        // f command, 0..9
    uint32_t optionsN = kDefaultOptionsN;     // option p is bit p - 1
    uint32_t optionsA = kDefaultOptionsA;
    int32_t voice = 0;            // 0..9
    bool operator==(const SpeechSettings&) const = default;
};

struct VoiceSettings : SpeechSettings {
    int32_t wordsPerMinute = kDefaultWordsPerMinute;
    uint8_t parameterBytes[22] = {60, 0, 0, 0, 0, 0, 0, 0, 0, 100, 113, 144, 206, 50, 50, 70, 14, 50, 16, 8, 0, 0};
};
