// Support for the output tests: every job context of the test program runs the fake pipeline
// with a state of its own (several jobs may run at once), and stage 4's transcription is stood in
// for by the symbol of each segment's first frame. Helpers open instances and decode the fake
// samples back into the text they came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/tts.h"

// Installs the fake pipeline for every later job; frames of each symbol and samples per frame.
void RunJobsOnFakePipeline(int32_t framesPerSegment = 3, int32_t samplesPerFrame = 4);

// The symbols of fake samples, one per segment (frames of the same symbol in a row are merged
// segment by segment), in lower case: the token reader may change the case of words.
std::string DecodeSymbols(const uint8_t* data, uint32_t length, uint16_t outputFormat);
inline std::string DecodeSymbols(const std::vector<uint8_t>& bytes, uint16_t outputFormat) {
    return DecodeSymbols(bytes.data(), uint32_t(bytes.size()), outputFormat);
}

// Opens an instance or fails the test.
TtsHandle OpenInstance(int32_t device, uint16_t rate = TTS_RATE_8000, uint16_t format = TTS_FORMAT_LINEAR16);

// The bytes tts_SaveFile writes for text into a temporary file of the given type.
std::vector<uint8_t> SaveToBytes(TtsHandle handle, const char* text, uint16_t type, TtsStatus* status = nullptr);
