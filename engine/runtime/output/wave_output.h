// Wave output: the instance's wave-out device, shared by reference count between the playback
// worker and the pronunciation manager, its two alternating one-second buffers, the playback
// worker PlaybackThreadProc, and the trimming of trailing silence from an utterance's last block.
#pragma once

#include <cstdint>

#include "engine/runtime/tts.h"
#include "platform/wave_out.h"

struct EngineContext;
struct EngineInstance;

// The device's completion callback: sets the free event of the finished buffer.
void WaveOutDoneProc(uintptr_t instance, platform::WaveHeader* header);

// Takes one reference to the instance's wave device, opening it for the first user. -1015 for
// devices -2 and -3, -1001 when the device is allocated elsewhere, -1004 on any other failure.
TtsStatus OpenWaveDevice(EngineInstance& instance);
// Gives one reference back; the last closes the device and, with callEnd, calls the
// end-of-speech callback once waveLock has been released.
void ReleaseWaveDevice(EngineInstance& instance, bool callEnd);
// Closes the open device whatever its count (the caller holds waveLock): reset, unprepare, close,
// both buffers free, not paused. Returns whether a device was open.
bool CloseWaveDeviceLocked(EngineInstance& instance);

// The byte of silence of an output format.
uint8_t SilenceByte(uint16_t outputFormat);
// The bytes of length that trimming the trailing silence keeps; the first `kept` bytes are known
// to stay and are not looked at again.
uint32_t KeptLength(const uint8_t* data, uint32_t length, uint16_t outputFormat, uint32_t kept);
// Shortens outLength by the silence at the end of the output buffer.
void TrimTrailingSilence(EngineContext& ctx);

// Hands the filled buffer `current` (outLength bytes) to the device, switches to the other buffer
// and waits until it is free; the output then starts empty in it. Nothing is written once a stop
// has been asked or the device has been closed.
void PlayFilledBuffer(EngineInstance& instance, EngineContext& ctx, int& current);
// Waits until neither buffer is queued at the device.
void WaitForBothBuffers(EngineInstance& instance);

// The wave-out worker started by tts_Speak.
void PlaybackThreadProc(EngineInstance& instance);
