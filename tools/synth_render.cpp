// synth_render: renders a list of timed segments through stage 5 and the frame and sample
// generators into a 16-bit mono WAV file, to listen to the voice and look at its spectrum.
//
//   synth_render out.wav [--rate 8000|11025] [--voice 0..9] SEGMENT...
//
// A SEGMENT is symbol:frames[:f0], the symbol a phoneme code or _ for a pause, frames in 10 ms
// units and f0 in Hz (default 100), e.g.  _:20 a:40 i:40:110 u:40:90 _:30
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/synth/tests/segment_renderer.h"

namespace {

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool WriteWav(const char* path, const std::vector<int16_t>& samples, uint32_t rate) {
    std::vector<uint8_t> file;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    PutLe(file, 36 + dataBytes, 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(file, 16, 4);
    PutLe(file, 1, 2);  // PCM
    PutLe(file, 1, 2);  // mono
    PutLe(file, rate, 4);
    PutLe(file, rate * 2, 4);
    PutLe(file, 2, 2);
    PutLe(file, 16, 2);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    PutLe(file, dataBytes, 4);
    for (int16_t s : samples) PutLe(file, static_cast<uint16_t>(s), 2);
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}

int Usage() {
    std::fprintf(stderr, "usage: synth_render out.wav [--rate 8000|11025] [--voice 0..9] symbol:frames[:f0]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const char* path = argv[1];
    uint16_t rate = 11025;
    int voice = 0;
    std::vector<TimedSegment> segments;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rate") && i + 1 < argc) {
            rate = static_cast<uint16_t>(std::atoi(argv[++i]) == 8000 ? 8000 : 11025);
            continue;
        }
        if (!std::strcmp(argv[i], "--voice") && i + 1 < argc) {
            voice = std::atoi(argv[++i]);
            if (voice < 0 || voice > 9) return Usage();
            continue;
        }
        const std::string arg = argv[i];
        const size_t colon = arg.find(':');
        if (colon != 1) return Usage();
        const char symbol = arg[0] == '_' ? ' ' : arg[0];
        const char* rest = arg.c_str() + 2;
        char* end = nullptr;
        const long frames = std::strtol(rest, &end, 10);
        long f0 = 100;
        if (*end == ':') f0 = std::strtol(end + 1, &end, 10);
        if (*end != '\0' || frames <= 0 || frames > 200 || f0 < 0 || f0 > 510) return Usage();
        segments.push_back({symbol, static_cast<uint32_t>(frames), static_cast<uint8_t>(f0 / 2),
                            symbol == ' ' && &argv[i] == &argv[argc - 1] ? 2u : 0u});
    }
    SegmentRenderer renderer(rate);
    renderer.ctx->voice = static_cast<uint16_t>(voice);
    renderer.ctx->voiceSettings.voice = voice;
    for (StageRecord& rec : renderer.ctx->stageRecords) rec.voice = voice;
    renderer.Feed(segments);
    renderer.Run();
    const std::vector<int16_t> samples = renderer.Samples();
    if (!WriteWav(path, samples, rate)) {
        std::fprintf(stderr, "synth_render: cannot write %s\n", path);
        return 1;
    }
    std::printf("%s: %zu samples at %u Hz (%u frames)\n", path, samples.size(), rate, renderer.FramesRendered());
    return 0;
}
