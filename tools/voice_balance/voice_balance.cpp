// sv_voice_balance: the long-term spectrum of the loud voiced stretches of 16-bit mono WAV
// files, to compare the spectral balance of the engine's voice with a peer's or with natural
// speech. For each file it prints the level of six bands relative to 300-800 Hz, the slope of
// the spectrum from 500 to 4000 Hz in dB per octave, and the formant contrast: how far the
// smoothed spectral envelope of a frame strays from its own straight line (200-3500 Hz, in dB).
//
//   sv_voice_balance FILE.wav...
//
// A frame (512 samples, Hann window, 10 ms apart) counts as loud and voiced when its RMS is at
// least a tenth of the file's loudest and fewer than 12 % of its sample steps cross zero.
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kFrame = 512;
constexpr double kPi = 3.14159265358979323846;

struct Audio {
    uint32_t rate = 0;
    std::vector<double> samples;
};

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t{b[at + i]} << (8 * i);
    return v;
}

// The first channel of a 16-bit PCM RIFF/WAVE file; rate 0 when the file is not one.
Audio ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Audio a;
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return a;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
        const size_t size = Le(b, at + 4, 4);
        const size_t body = at + 8;
        if (body + size > b.size() && id != "data") break;
        if (id == "fmt " && size >= 16) {
            if (Le(b, body, 2) != 1) return a;  // PCM only
            channels = static_cast<uint16_t>(Le(b, body + 2, 2));
            rate = Le(b, body + 4, 4);
            bits = static_cast<uint16_t>(Le(b, body + 14, 2));
        } else if (id == "data" && channels > 0 && bits == 16) {
            const size_t end = body + size < b.size() ? body + size : b.size();
            for (size_t i = body; i + 2 * channels <= end; i += 2 * channels)
                a.samples.push_back(static_cast<int16_t>(Le(b, i, 2)));
            a.rate = rate;
            return a;
        }
        at = body + size + (size & 1);
    }
    return a;
}

// In-place radix-2 FFT; the size is a power of two.
void Fft(std::vector<std::complex<double>>& x, bool inverse) {
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = 2 * kPi / double(len) * (inverse ? 1 : -1);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k, w *= step) {
                const std::complex<double> u = x[i + k], v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
            }
        }
    }
    if (inverse)
        for (auto& v : x) v /= double(n);
}

// Least-squares slope of y over log2 of f.
double SlopePerOctave(const std::vector<double>& f, const std::vector<double>& y) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        const double x = std::log2(f[i]);
        sx += x, sy += y[i], sxx += x * x, sxy += x * y[i];
    }
    const double n = double(f.size());
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// The spread (dB) of a frame's cepstrally smoothed envelope about its own straight line.
double FormantContrast(const std::vector<double>& power, double binHz, uint32_t rate) {
    std::vector<std::complex<double>> c(kFrame);
    for (size_t k = 0; k < kFrame; ++k) c[k] = std::log(power[k <= kFrame / 2 ? k : kFrame - k]);
    Fft(c, true);
    const size_t lifter = static_cast<size_t>(rate * 0.0012);  // quefrencies under 1.2 ms
    for (size_t q = lifter; q + lifter < kFrame; ++q) c[q] = 0;
    Fft(c, false);
    std::vector<double> f, e;
    for (size_t k = 0; k <= kFrame / 2; ++k) {
        const double hz = double(k) * binHz;
        if (hz <= 200 || hz >= 3500) continue;
        f.push_back(hz);
        e.push_back(10 * c[k].real() / std::log(10.0));
    }
    const double slope = SlopePerOctave(f, e);
    double mx = 0, my = 0;
    for (size_t i = 0; i < f.size(); ++i) mx += std::log2(f[i]), my += e[i];
    mx /= double(f.size()), my /= double(f.size());
    double spread = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        const double d = e[i] - (my + slope * (std::log2(f[i]) - mx));
        spread += d * d;
    }
    return std::sqrt(spread / double(f.size()));
}

bool Analyse(const std::string& path) {
    const Audio a = ReadWav(path);
    if (a.rate == 0 || a.samples.size() < kFrame) {
        std::fprintf(stderr, "%s: not a 16-bit PCM WAV file of at least %zu samples\n", path.c_str(), kFrame);
        return false;
    }
    const size_t hop = a.rate / 100;
    std::vector<double> rms;
    for (size_t s = 0; s + kFrame <= a.samples.size(); s += hop) {
        double e = 0;
        for (size_t i = s; i < s + kFrame; ++i) e += a.samples[i] * a.samples[i];
        rms.push_back(std::sqrt(e / kFrame));
    }
    double loudest = 0;
    for (double r : rms) loudest = r > loudest ? r : loudest;

    const double binHz = double(a.rate) / kFrame;
    std::vector<double> average(kFrame / 2 + 1, 0.0);
    double contrast = 0;
    int frames = 0;
    for (size_t n = 0; n < rms.size(); ++n) {
        const size_t s = n * hop;
        int crossings = 0;
        for (size_t i = s + 1; i < s + kFrame; ++i) crossings += (a.samples[i] >= 0) != (a.samples[i - 1] >= 0);
        if (loudest == 0 || rms[n] < loudest / 10 || crossings > 0.12 * (kFrame - 1)) continue;
        std::vector<std::complex<double>> x(kFrame);
        for (size_t i = 0; i < kFrame; ++i) x[i] = a.samples[s + i] * (0.5 - 0.5 * std::cos(2 * kPi * double(i) / kFrame));
        Fft(x, false);
        std::vector<double> power(kFrame / 2 + 1);
        for (size_t k = 0; k <= kFrame / 2; ++k) power[k] = std::norm(x[k]) + 1e-9;
        for (size_t k = 0; k <= kFrame / 2; ++k) average[k] += power[k];
        contrast += FormantContrast(power, binHz, a.rate);
        ++frames;
    }
    if (frames == 0) {
        std::printf("%s: no loud voiced frame\n", path.c_str());
        return true;
    }
    const auto band = [&](double lo, double hi) {
        double sum = 0;
        int count = 0;
        for (size_t k = 0; k <= kFrame / 2; ++k) {
            const double hz = double(k) * binHz;
            if (hz >= lo && hz < hi) sum += average[k], ++count;
        }
        return count ? 10 * std::log10(sum / count) : -999.0;
    };
    const double reference = band(300, 800);
    std::printf("%s: %d frames; dB against 300-800 Hz:", path.c_str(), frames);
    const double edges[][2] = {{0, 300}, {800, 1500}, {1500, 2500}, {2500, 3500}, {3500, 4500}, {4500, 5500}};
    for (const auto& e : edges)
        if (e[1] <= a.rate / 2.0 + 1) std::printf(" %.0f-%.0f %+.1f", e[0], e[1], band(e[0], e[1]) - reference);
    std::vector<double> f, level;
    for (size_t k = 0; k <= kFrame / 2; ++k) {
        const double hz = double(k) * binHz;
        if (hz < 500 || hz > 4000) continue;
        f.push_back(hz);
        level.push_back(10 * std::log10(average[k]));
    }
    std::printf("; slope 500-4000 Hz %+.1f dB/octave; formant contrast %.1f dB\n", SlopePerOctave(f, level),
                contrast / frames);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sv_voice_balance FILE.wav...\n");
        return 2;
    }
    bool ok = true;
    for (int i = 1; i < argc; ++i) ok = Analyse(argv[i]) && ok;
    return ok ? 0 : 1;
}
