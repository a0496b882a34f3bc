// The ALSA wave-out backend, by PCM name: "default" for the default device, "plughw:N,0" for
// card N, or any PCM the ALSA configuration knows ("null" needs no sound card). Samples go
// through the plug layer where the name asks for it, so that formats the hardware lacks are
// converted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/wave_out.h"

namespace platform {

// True when the PCM exists and takes the format. Opens the PCM for a moment to ask, without
// playing; a PCM that is busy just now counts as taking it (the open will report Busy).
bool AlsaWaveOutQueryFormat(const std::string& pcmName, const WaveFormat& format);

// Opens the PCM for playing: Busy when another user holds it, Failed otherwise.
WaveResult AlsaWaveOutOpen(const std::string& pcmName, const WaveFormat& format, WaveDoneCallback callback,
                           uintptr_t userData, std::unique_ptr<WaveOut>& out);

// The system's sound cards in card order: how many, and the PCM name and display name of one.
int32_t AlsaCardCount();
std::string AlsaCardPcmName(int32_t index);
std::string AlsaCardDisplayName(int32_t index);

}  // namespace platform
