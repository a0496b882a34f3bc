// Phoneme transcription: tts_Phoneme and the two transcription jobs of the pronunciation manager.
// TranscribeSilently collects the transcription of a text without rendering sound;
// SpeakAndTranscribe plays a text on the instance's open wave device and collects it meanwhile.
// Both run the pipeline synchronously on the caller's thread with a context of their own.
#pragma once

#include <cstdint>

#include "engine/runtime/tts.h"

struct ByteBuffer;
struct EngineContext;
struct EngineInstance;

// Points the job's transcription sink at collector: stage 4's transcription is appended to it.
void CollectTranscriptionInto(EngineContext& ctx, ByteBuffer& collector);

// Collects the transcription of text (default voice, no preprocessing). On 0 the string is in
// *result and the caller frees it with std::free; -1014 when the collector ran out of memory.
TtsStatus TranscribeSilently(const char* text, char** result);

// Plays text through the instance's wave device, which the caller has opened with
// OpenWaveDevice, and collects its transcription into *result (freed with std::free, null when
// nothing could be collected). The job gives the device reference back at its end, without the
// end-of-speech callback. -1001 when a worker speaks or another transcription plays (the device
// reference is given back too); -1014 when the collector cannot be allocated.
TtsStatus SpeakAndTranscribe(const char* text, char** result, EngineInstance& instance);
