// The software wave-out device: plays nothing, needs no sound card. It consumes written buffers
// at once ("fast") or at the pace real sound would take ("realtime"), keeps every byte written
// to it (in memory, and appended to a file when one is named), and can be made to refuse
// formats, to be busy, or to hold completions, for tests.
//
// Environment (read when the controls are first used and by ResetControls):
//   SV_WAVE_DEVICE=soft   makes it the default device (-1) (see wave_out.h)
//   SV_WAVE_FILE=<path>   raw bytes of every write are appended to this regular file
//   SV_WAVE_PACE=realtime consume at real-time pace; anything else, or unset: fast (the default,
//                         so that tests and batch runs do not wait for the sound)
//
// The controls below are process-wide and apply to every soft device, open or opened later.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/wave_out.h"

namespace platform {

bool SoftWaveOutQueryFormat(const WaveFormat& format);
WaveResult SoftWaveOutOpen(const WaveFormat& format, WaveDoneCallback callback, uintptr_t userData,
                           std::unique_ptr<WaveOut>& out);

namespace soft_wave {

enum class Pace : uint8_t { Fast, Realtime };

// Counts since the last ResetControls.
struct Stats {
    uint32_t opens = 0;
    uint32_t closes = 0;
    uint32_t writes = 0;
    uint32_t completions = 0;  // headers reported done, played or returned
    uint32_t pauses = 0;
    uint32_t restarts = 0;
    uint32_t resets = 0;
    int32_t openDevices = 0;   // open now
    WaveFormat lastFormat;     // of the last successful open
};

// Queries answer no and opens fail (Failed) while set.
void SetRefuseFormats(bool refuse);
// Opens report Busy while set.
void SetBusy(bool busy);
// While set, consumed buffers are not reported done; clearing it reports them, in order. Reset
// and Close report held buffers whatever this says.
void SetHoldCompletions(bool hold);
void SetPace(Pace pace);
// The file that writes are appended to; empty for none. Takes effect for devices opened later.
void SetCaptureFile(const std::string& path);

// Buffers consumed and waiting for SetHoldCompletions(false), over all open devices.
uint32_t HeldCount();
// Every byte written to soft devices since the last ClearCaptured, in write order (the first
// 32 MiB; later bytes still go to the capture file).
std::vector<uint8_t> Captured();
void ClearCaptured();
Stats GetStats();

// Back to the environment's settings: formats accepted, not busy, completions not held,
// captured bytes and counts cleared.
void ResetControls();

}  // namespace soft_wave
}  // namespace platform
