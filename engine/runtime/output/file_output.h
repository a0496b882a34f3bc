// File output: tts_SaveFile writes the samples of a text into a file as RIFF/WAVE, raw samples or
// .snd, running the pipeline synchronously on the caller's thread (SynthesizeToFile). The two
// headers are written field by field in their byte orders.
#pragma once

#include <cstdint>

#include "engine/runtime/output/wave_format.h"

struct EngineInstance;

inline constexpr uint32_t kRiffHeaderBytes = 46;
inline constexpr uint32_t kSndHeaderBytes = 24;
// The sample buffer tts_SaveFile hands to SynthesizeToFile.
inline constexpr uint32_t kFileSampleBufferBytes = 40000;

// SynthesizeToFile's results besides the number of data bytes.
inline constexpr int64_t kSynthesisWriteFailed = -1;
inline constexpr int64_t kSynthesisNoMemory = -2;

// "RIFF", 38 + data bytes, "WAVE", "fmt ", 18, the 18-byte format record, "data", data bytes.
void WriteRiffHeader(const WaveFormatRecord& format, uint32_t dataBytes, uint8_t out[kRiffHeaderBytes]);
// ".snd", 24, data bytes, encoding, sample rate, 1 channel: big-endian 32-bit numbers.
void WriteSndHeader(uint16_t outputFormat, uint32_t sampleRate, uint32_t dataBytes, uint8_t out[kSndHeaderBytes]);
// The .snd encoding number of an output format: 3, 2, 1 or 27.
uint32_t SndEncoding(uint16_t outputFormat);
// Turns rendered samples into the .snd conventions in place: 16-bit samples big-endian, 8-bit
// linear samples signed; mu-law and A-law bytes stay as they are.
void ConvertToSndOrder(uint8_t* data, uint32_t length, uint16_t outputFormat);

// Renders the prefixed text into fd in blocks of one second through buffer (40000 bytes), in the
// byte order of the file type. Returns the data bytes written, kSynthesisWriteFailed or
// kSynthesisNoMemory.
int64_t SynthesizeToFile(int fd, const char* text, uint8_t* buffer, const EngineInstance& instance, uint16_t type);
