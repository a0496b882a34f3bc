// Device numbers to backends: -1 follows SV_WAVE_DEVICE (the software device, a named ALSA
// PCM, or ALSA's "default"); 0 and up are the sound cards.
#include "platform/wave_out.h"

#include <cstdlib>
#include <string_view>

#include "platform/wave_out_alsa.h"
#include "platform/wave_out_soft.h"

namespace platform {
namespace {

// Turns a device number into a backend and passes the query or open on to it. RouteOf makes the
// choice and reads the environment on each call for -1, so the default device can change between
// calls. A route with neither the soft flag nor a PCM name makes query and open fail before any
// backend is called. The software device can be reached only through -1, as the device count
// covers ALSA cards alone.
constexpr std::string_view kAlsaPrefix = "alsa:";

struct Route {
    bool soft = false;
    std::string pcmName;  // empty: no such device
};

Route RouteOf(int32_t device)
{
    Route route;
    if (device == -1) {
        const char* chosen = std::getenv("SV_WAVE_DEVICE");
        const std::string_view choice = chosen != nullptr ? chosen : "";
        // "alsa:null" loses its five-character prefix and gives "null". An unset variable, a bare
        // "alsa:" and unknown text all end at "default".
        if (choice == "soft")
            route.soft = true;
        else if (choice.substr(0, kAlsaPrefix.size()) == kAlsaPrefix && choice.size() > kAlsaPrefix.size())
            route.pcmName = std::string(choice.substr(kAlsaPrefix.size()));
        else
            route.pcmName = "default";
    } else if (device >= 0) {
        // Comes back empty for a number without a card; numbers below -1 do not get here and keep
        // the empty name.
        route.pcmName = AlsaCardPcmName(device);
    }
    return route;
}

}  // namespace

bool WaveOutQueryFormat(int32_t device, const WaveFormat& format)
{
    const Route route = RouteOf(device);
    if (route.soft)
        return SoftWaveOutQueryFormat(format);
    return !route.pcmName.empty() && AlsaWaveOutQueryFormat(route.pcmName, format);
}

WaveResult WaveOutOpen(int32_t device, const WaveFormat& format, WaveDoneCallback callback, uintptr_t userData,
                       std::unique_ptr<WaveOut>& out)
{
    // Releases a device the caller still holds before the new one is opened, and leaves out empty
    // on the early failure below.
    out.reset();
    const Route route = RouteOf(device);
    if (route.soft)
        return SoftWaveOutOpen(format, callback, userData, out);
    if (route.pcmName.empty())
        return WaveResult::Failed;
    return AlsaWaveOutOpen(route.pcmName, format, callback, userData, out);
}

int32_t WaveOutDeviceCount() { return AlsaCardCount(); }

std::string WaveOutDeviceName(int32_t device)
{
    if (device == -1) {
        const Route route = RouteOf(-1);
        return route.soft ? "software device" : route.pcmName;
    }
    return AlsaCardDisplayName(device);
}

}  // namespace platform
