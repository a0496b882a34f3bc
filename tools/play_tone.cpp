// Hardware check of the wave-out layer: plays one second of a 440 Hz tone on a device (the
// default device, -1, unless a device number is given) and waits until it has been heard.
// Usage: sv_play_tone [device]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/event.h"
#include "platform/wave_out.h"

namespace {

constexpr uint32_t kSampleRate = 11025;
constexpr double kFrequency = 440.0;
// Peak value, well below the 32767 limit of a signed 16-bit sample, so the narrowing in
// ToneSamples can't overflow.
constexpr double kAmplitude = 12000.0;
// Short fades keep the tone's ends from clicking.
constexpr uint32_t kFadeSamples = kSampleRate / 100;

// Builds one second of mono sound as bytes, two per sample: 11025 samples give 22050 bytes.
std::vector<uint8_t> ToneSamples()
{
    std::vector<uint8_t> bytes(size_t{kSampleRate} * 2);
    const double pi = std::acos(-1.0);
    for (uint32_t i = 0; i < kSampleRate; ++i) {
        double gain = 1.0;
        // The fade is 110 samples long. Going in, sample 0 has gain 0 and sample 55 has 0.5; going
        // out, the last sample, 11024, has 1/110.
        if (i < kFadeSamples)
            gain = static_cast<double>(i) / kFadeSamples;
        else if (kSampleRate - i < kFadeSamples)
            gain = static_cast<double>(kSampleRate - i) / kFadeSamples;
        const double value = kAmplitude * gain * std::sin(2.0 * pi * kFrequency * i / kSampleRate);
        const auto sample = static_cast<int16_t>(std::lround(value));
        const auto bits = static_cast<uint16_t>(sample);
        // Low byte first. Splitting the unsigned copy keeps the sign out of the shift: -2 is
        // 0xFFFE and is stored as FE, FF.
        bytes[2 * size_t{i}] = static_cast<uint8_t>(bits & 0xFF);
        bytes[2 * size_t{i} + 1] = static_cast<uint8_t>(bits >> 8);
    }
    return bytes;
}

// Completion callback: the integer it receives is the address of the Event that main waits on,
// passed through WaveOutOpen.
void Played(uintptr_t event, platform::WaveHeader*) { reinterpret_cast<platform::Event*>(event)->Set(); }

const char* ResultName(platform::WaveResult result)
{
    switch (result) {
    case platform::WaveResult::Ok: return "ok";
    case platform::WaveResult::Busy: return "device busy";
    case platform::WaveResult::Failed: return "failed";
    }
    return "failed";
}

}  // namespace

int main(int argc, char** argv)
{
    const int32_t device = argc > 1 ? static_cast<int32_t>(std::strtol(argv[1], nullptr, 10)) : -1;
    const platform::WaveFormat format{kSampleRate, platform::WaveEncoding::Linear16};
    std::printf("device %d (%s), %d sound card(s)\n", device, platform::WaveOutDeviceName(device).c_str(),
                platform::WaveOutDeviceCount());
    if (!platform::WaveOutQueryFormat(device, format)) {
        std::fprintf(stderr, "the device does not exist or does not take 16-bit mono at %u Hz\n", kSampleRate);
        return 1;
    }

    // Declared before the device so that it is destroyed after it; the callback holds its address.
    platform::Event played(false);
    std::unique_ptr<platform::WaveOut> out;
    const platform::WaveResult opened =
        platform::WaveOutOpen(device, format, &Played, reinterpret_cast<uintptr_t>(&played), out);
    if (opened != platform::WaveResult::Ok) {
        std::fprintf(stderr, "open: %s\n", ResultName(opened));
        return 1;
    }

    std::vector<uint8_t> samples = ToneSamples();
    platform::WaveHeader header;
    // The header only points into the vector, so samples must stay alive and unresized until the
    // header is unprepared.
    header.data = samples.data();
    header.length = static_cast<uint32_t>(samples.size());
    if (out->Prepare(header) != platform::WaveResult::Ok || out->Write(header) != platform::WaveResult::Ok) {
        std::fprintf(stderr, "write failed\n");
        return 1;
    }
    // The ten-second limit keeps a stalled device from hanging the program.
    const bool heard = played.Wait(10000) == platform::WaitResult::Signalled;
    // This also runs after a timeout, when the buffer may still be queued, so Reset comes before
    // Unprepare, and Close last.
    out->Reset();
    out->Unprepare(header);
    out->Close();
    std::printf(heard ? "played one second of %.0f Hz\n" : "the device did not finish within 10 s (%.0f Hz)\n",
                kFrequency);
    return heard ? 0 : 1;
}
