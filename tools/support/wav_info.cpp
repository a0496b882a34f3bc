// Walks the chunks of a RIFF/WAVE file for its "fmt " and "data" chunks.
#include "tools/support/wav_info.h"

#include <fstream>
#include <sys/stat.h>

namespace {

// Fills a WavInfo from the chunk headers without reading the samples. The walk stops at the first
// data chunk, so valid becomes true only if a format chunk came before it. Other exits leave valid
// false, which makes Seconds() give 0.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

WavInfo ReadWavInfo(const std::string& path) {
    WavInfo info;
    std::ifstream in(path, std::ios::binary);
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12)) return info;
    if (std::string(reinterpret_cast<char*>(header), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(header) + 8, 4) != "WAVE") {
        return info;
    }
    bool haveFormat = false;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        std::string id(reinterpret_cast<char*>(chunk), 4);
        uint32_t size = Le32(chunk + 4);
        if (id == "fmt ") {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return info;
            info.channels = Le16(fmt + 2);
            info.sampleRate = Le32(fmt + 4);
            info.bitsPerSample = Le16(fmt + 14);
            haveFormat = true;
            // Skips what is left of the chunk plus the pad byte that follows an odd size: 18 skips
            // 2 more bytes, 19 skips 4.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (id == "data") {
            // Some writers leave the size open while streaming: take the rest of the file.
            struct stat st {};
            // The stream now stands just past the chunk header, so this counts the bytes to the
            // end of the file.
            uint64_t rest = stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) - uint64_t(in.tellg()) : size;
            // A size beyond the end is cut too: 1000 declared with 600 left gives 600.
            info.dataBytes = static_cast<uint32_t>(size == 0 || size == 0xFFFFFFFFu || size > rest ? rest : size);
            info.valid = haveFormat;
            return info;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return info;
}
