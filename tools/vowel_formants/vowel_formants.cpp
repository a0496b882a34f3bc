// sv_vowel_formants: how the vowels of running speech come out. Speaks each line of a text file
// through the engine's pipeline in process, notes every segment stage 5 writes (symbol, stress,
// first and last frame) and the formant and bandwidth tracks of every rendered frame, and
// measures the rendered samples by LPC. For each vowel it prints F1..F3 at 20, 50 and 80 % of
// the vowel, from the tracks and from the samples, beside the men's means of Hillenbrand et al.
// (1995) at the middle, for stressed and unstressed vowels apart.
//
//   sv_vowel_formants [--tokens] [--frames] SENTENCES.txt
//   sv_vowel_formants --raw FILE.raw...
//
// --tokens also prints one line per vowel: sentence, its neighbours, duration, both measures;
// --frames prints every frame's segment, AV, AF, AH, F0, F1..F4, B1..B3 and the nasal zero from the
// tracks, and the frame's rendered level.
// --raw measures any speech (raw 16-bit mono at 11025 Hz, e.g. from `sox f.wav -r 11025 -t raw
// -e signed -b 16 -c 1 f.raw`): the median LPC bandwidth of the formants of its loud voiced
// frames, by frequency band, to compare the engine's formant sharpness with a peer's.
// Run by hand; lines starting with # are skipped.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/runtime/input/input_feeder.h"
#include "engine/runtime/input/normaliser_feed.h"
#include "engine/runtime/job_context.h"
#include "engine/core/scheduler.h"
#include "engine/synth/tables/phoneme_targets.h"
#include "engine/synth/tracks/parameter_tracks.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kFrameSamples = 110;  // 10 ms at 11025 Hz
constexpr char kVowels[] = "@|ObfUAEIyaeivowu3rg5k4c";

// Men's means at the vowel middle, Hillenbrand, Getty, Clark and Wheeler (1995), /hVd/.
struct Reference {
    char symbol;
    const char* name;
    int f1, f2, f3;
};
constexpr Reference kMen[] = {
    {'E', "iy", 342, 2322, 3000}, {'i', "ih", 427, 2034, 2684}, {'A', "ey", 476, 2089, 2691},
    {'e', "eh", 580, 1799, 2605}, {'a', "ae", 588, 1952, 2601}, {'o', "aa", 768, 1333, 2522},
    {'w', "ao", 652, 997, 2538},  {'O', "ow", 497, 910, 2459},  {'u', "uh", 469, 1122, 2434},
    {'b', "uw", 378, 997, 2343},  {'v', "ah", 623, 1200, 2550}, {'3', "er", 474, 1379, 1710},
};

struct Segment {
    char symbol;
    bool stressed;
    int64_t first, end;  // absolute frames
    char previous = ' ', next = ' ';
};

struct FrameTracks {
    int f[4];
    int b[3];
    int fnz;
    int av, af, ah;
    int f0;
};

// What the wrapped stage table records while one text is spoken.
struct Recording {
    std::vector<Segment> segments;
    std::vector<FrameTracks> frames;
    std::vector<int16_t> samples;
    int64_t rendered = 0;  // frames whose controls were computed
    int64_t cursor = -1;   // where the next segment starts
};

Recording* recording = nullptr;
const PipelineStages* engineStages = nullptr;
PipelineStages wrapped;

int64_t AbsoluteFrame(const EngineContext& ctx, int32_t ringFrame) {
    return recording->rendered + (ringFrame - ctx.renderPosition);
}

// Segments are written end to end: each one that stage 5 finishes (it becomes the window's
// handoff node) starts where the one before it ended.
int RecordOutputStage(EngineContext& ctx) {
    const StageRecord& rec = ctx.stageRecords[kOutputRecord];
    const PipelineNode* before = rec.handoff;
    if (recording->cursor < 0) recording->cursor = AbsoluteFrame(ctx, ctx.writeEnd);
    const int result = engineStages->runOutputStage(ctx);
    const PipelineNode* done = rec.handoff;
    if (done && done != before && done->Kind() == NodeKind::Segment) {
        const int32_t frames = SegmentFrames(*done);
        recording->segments.push_back({static_cast<char>(done->symbol), done->StressedSyllable(),
                                       recording->cursor, recording->cursor + frames});
        recording->cursor += frames;
    }
    return result;
}

void RecordFrameControls(EngineContext& ctx) {
    const SynthState& s = ctx.synth;
    const uint32_t f = static_cast<uint32_t>(ctx.renderPosition) & 255u;
    FrameTracks t{};
    for (int k = 0; k < 4; ++k) t.f[k] = ScaleParameter(kTrackF1 + k, s.rings[kTrackF1 + k][f]);
    for (int k = 0; k < 3; ++k) t.b[k] = ScaleParameter(kTrackB1 + k, s.rings[kTrackB1 + k][f]);
    t.fnz = ScaleParameter(kTrackFNZ, s.rings[kTrackFNZ][f]);
    t.av = s.rings[kTrackAV][f];
    t.af = s.rings[kTrackAF][f];
    t.ah = s.rings[kTrackAH][f];
    t.f0 = ScaleParameter(kTrackF0, s.rings[kTrackF0][f]);
    // The frame about to be rendered starts after the samples already out.
    const size_t at = (recording->samples.size() + ctx.outLength / 2) / kFrameSamples;
    if (recording->frames.size() <= at) recording->frames.resize(at + 1);
    recording->frames[at] = t;
    ++recording->rendered;
    engineStages->computeFrameControls(ctx);
}

// The RMS level of one rendered frame in dB (re one LSB).
double FrameLevel(const std::vector<int16_t>& samples, int64_t frame) {
    const size_t from = static_cast<size_t>(frame) * kFrameSamples;
    double sum = 0;
    for (size_t i = from; i < from + kFrameSamples && i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
    return 10 * std::log10(sum / kFrameSamples + 1);
}

bool Speak(const std::string& text, Recording& out) {
    std::unique_ptr<EngineContext> job = NewJobContext();
    if (!job) return false;
    EngineContext& ctx = *job;
    engineStages = ctx.stages;
    wrapped = *ctx.stages;
    wrapped.runOutputStage = RecordOutputStage;
    wrapped.computeFrameControls = RecordFrameControls;
    ctx.stages = &wrapped;
    std::vector<uint8_t> buffer(1 << 16);
    ctx.sampleRate = 11025;
    ctx.outputFormat = 0;
    ctx.outCapacity = static_cast<uint32_t>(buffer.size());
    ctx.outData = buffer.data();
    ctx.lineMode = 1;
    ctx.readerEnabled = 1;
    ctx.renderSamples = 1;
    ResetVoiceDefaults(ctx);
    CreateNormaliserReader(ctx);
    const std::string& spoken = text;
    recording = &out;
    const uint32_t length = static_cast<uint32_t>(spoken.size());
    uint32_t position = 0;
    BeginInputText(ctx, spoken.c_str(), length, &position);
    for (int guard = 0; guard < 2000000; ++guard) {
        ContinueInputText(ctx, spoken.c_str(), length, &position);
        const int step = RunPipelineStep(ctx);
        const bool ended = (step & 1) != 0;
        for (uint32_t i = 0; i + 1 < ctx.outLength; i += 2)
            out.samples.push_back(static_cast<int16_t>(buffer[i] | (buffer[i + 1] << 8)));
        ctx.outLength = 0;
        if (ended && ctx.textRingDrained && ctx.inputComplete) break;
    }
    DeleteNormaliserReader(ctx);
    recording = nullptr;
    return true;
}

struct Formant {
    double hz, bandwidth;
};

// Formants (ascending) of a 25 ms Hamming frame centred at `centre`: roots of an order-12 LPC
// polynomial of the pre-emphasised frame, bandwidth under 600 Hz.
std::vector<Formant> LpcFormants(const std::vector<int16_t>& s, int64_t centre, double rate) {
    const int n = static_cast<int>(0.025 * rate);
    const int64_t begin = centre - n / 2;
    if (begin < 1 || begin + n >= static_cast<int64_t>(s.size())) return {};
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        const double pre = s[begin + i] - 0.97 * s[begin + i - 1];
        x[i] = pre * (0.54 - 0.46 * std::cos(2 * kPi * i / (n - 1)));
    }
    constexpr int kOrder = 12;
    double r[kOrder + 1];
    for (int k = 0; k <= kOrder; ++k) {
        r[k] = 0;
        for (int i = k; i < n; ++i) r[k] += x[i] * x[i - k];
    }
    if (r[0] <= 0) return {};
    r[0] *= 1.0001;
    double a[kOrder + 1] = {1}, e = r[0];
    for (int i = 1; i <= kOrder; ++i) {
        double k = -r[i];
        for (int j = 1; j < i; ++j) k -= a[j] * r[i - j];
        k /= e;
        double next[kOrder + 1];
        std::copy(a, a + kOrder + 1, next);
        for (int j = 1; j < i; ++j) next[j] = a[j] + k * a[i - j];
        next[i] = k;
        std::copy(next, next + kOrder + 1, a);
        e *= 1 - k * k;
    }
    // Durand-Kerner on z^12 + a1 z^11 + ... + a12.
    std::vector<std::complex<double>> z(kOrder);
    for (int i = 0; i < kOrder; ++i) z[i] = std::polar(0.9, 2 * kPi * (i + 0.25) / kOrder);
    for (int iter = 0; iter < 500; ++iter) {
        double moved = 0;
        for (int i = 0; i < kOrder; ++i) {
            std::complex<double> p = 1;
            for (int j = 1; j <= kOrder; ++j) p = p * z[i] + a[j];
            std::complex<double> q = 1;
            for (int j = 0; j < kOrder; ++j)
                if (j != i) q *= z[i] - z[j];
            const std::complex<double> step = p / q;
            z[i] -= step;
            moved = std::max(moved, std::abs(step));
        }
        if (moved < 1e-10) break;
    }
    std::vector<Formant> formants;
    for (const auto& root : z) {
        if (root.imag() <= 0) continue;
        const double hz = std::arg(root) * rate / (2 * kPi);
        const double bw = -std::log(std::abs(root)) * rate / kPi;
        if (hz > 150 && hz < rate / 2 - 100 && bw < 600) formants.push_back({hz, bw});
    }
    std::sort(formants.begin(), formants.end(), [](const Formant& a, const Formant& b) { return a.hz < b.hz; });
    return formants;
}

struct Point {
    double track[3];
    double lpc[3];
    bool lpcValid;
};

struct Sums {
    int count = 0;
    double track[3][3] = {};  // [point][formant]
    double lpc[3][3] = {};
    int lpcCount[3] = {};
    double bandwidth[3] = {};
    double frames = 0;
};

const char* NameOf(char v) {
    for (const Reference& r : kMen)
        if (r.symbol == v) return r.name;
    return "";
}

void PrintSummary(const std::map<char, Sums>& sums, const char* title) {
    std::printf("\n%s\n%-3s %-3s %4s %4s | track F1 20/50/80        F2 20/50/80          F3 50 | LPC F1/F2/F3 at 50 | B1/B2/B3 | men F1/F2/F3\n",
                title, "v", "", "n", "ms");
    for (const char* v = kVowels; *v; ++v) {
        const auto it = sums.find(*v);
        if (it == sums.end() || it->second.count == 0) continue;
        const Sums& s = it->second;
        const double n = s.count;
        std::printf("%-3c %-3s %4d %4.0f | %4.0f %4.0f %4.0f  %5.0f %5.0f %5.0f  %5.0f |", *v, NameOf(*v), s.count,
                    10 * s.frames / n, s.track[0][0] / n, s.track[1][0] / n, s.track[2][0] / n, s.track[0][1] / n,
                    s.track[1][1] / n, s.track[2][1] / n, s.track[1][2] / n);
        const int m = s.lpcCount[1];
        if (m) std::printf(" %4.0f %5.0f %5.0f     |", s.lpc[1][0] / m, s.lpc[1][1] / m, s.lpc[1][2] / m);
        else std::printf("                    |");
        std::printf(" %3.0f %3.0f %3.0f |", s.bandwidth[0] / n, s.bandwidth[1] / n, s.bandwidth[2] / n);
        for (const Reference& r : kMen)
            if (r.symbol == *v) std::printf(" %4d %5d %5d", r.f1, r.f2, r.f3);
        std::printf("\n");
    }
}

// The loud voiced frames of raw 16-bit 11025 Hz files (RMS at least a third of the file's loudest
// frame, few zero crossings), pooled: the median LPC bandwidth of the formants in each band.
int MeasureRawFiles(const std::vector<std::string>& paths) {
    constexpr int kBands[] = {200, 500, 800, 1200, 1800, 2400, 3000, 3600, 4200};
    constexpr int kBandCount = sizeof kBands / sizeof kBands[0] - 1;
    std::vector<double> widths[kBandCount];
    int frames = 0;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        std::vector<int16_t> s;
        for (char b[2]; in.read(b, 2);) s.push_back(static_cast<int16_t>(uint8_t(b[0]) | (uint8_t(b[1]) << 8)));
        std::vector<double> rms;
        for (size_t at = 0; at + kFrameSamples <= s.size(); at += kFrameSamples) {
            double e = 0;
            for (size_t i = at; i < at + kFrameSamples; ++i) e += double(s[i]) * s[i];
            rms.push_back(std::sqrt(e / kFrameSamples));
        }
        const double loudest = rms.empty() ? 0 : *std::max_element(rms.begin(), rms.end());
        for (size_t k = 0; k < rms.size(); ++k) {
            if (rms[k] < loudest / 3) continue;
            int crossings = 0;
            for (size_t i = k * kFrameSamples + 1; i < (k + 1) * kFrameSamples; ++i) crossings += (s[i] < 0) != (s[i - 1] < 0);
            if (crossings > 20) continue;
            ++frames;
            for (const Formant& f : LpcFormants(s, static_cast<int64_t>(k * kFrameSamples + kFrameSamples / 2), 11025.0))
                for (int b = 0; b < kBandCount; ++b)
                    if (f.hz >= kBands[b] && f.hz < kBands[b + 1]) widths[b].push_back(f.bandwidth);
        }
    }
    std::printf("%zu files, %d loud voiced frames; median LPC bandwidth (Hz, count) by band\n", paths.size(), frames);
    for (int b = 0; b < kBandCount; ++b) {
        std::vector<double>& w = widths[b];
        if (w.empty()) continue;
        std::nth_element(w.begin(), w.begin() + long(w.size() / 2), w.end());
        std::printf("  %4d-%4d Hz  %4.0f  (%zu)\n", kBands[b], kBands[b + 1], w[w.size() / 2], w.size());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool tokens = false;
    bool frameDump = false;
    const char* path = nullptr;
    if (argc > 2 && !std::strcmp(argv[1], "--raw")) return MeasureRawFiles({argv + 2, argv + argc});
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--tokens")) tokens = true;
        else if (!std::strcmp(argv[i], "--frames")) frameDump = true;
        else path = argv[i];
    }
    if (!path) {
        std::fprintf(stderr, "usage: sv_vowel_formants [--tokens] [--frames] SENTENCES.txt\n");
        return 2;
    }
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    std::map<char, Sums> stressed, unstressed;
    std::string line;
    int sentence = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        ++sentence;
        Recording rec;
        if (!Speak(line, rec)) return 1;
        const double frameSamples = kFrameSamples;
        if (frameDump)
            for (const Segment& seg : rec.segments)
                for (int64_t f = seg.first; f < seg.end && f < static_cast<int64_t>(rec.frames.size()); ++f) {
                    const FrameTracks& t = rec.frames[f];
                    std::printf("%4lld %c av %2d af %2d ah %2d  F0 %3d  F %4d %4d %4d %4d  B %3d %3d %3d  NZ %4d  %5.1f dB\n",
                                static_cast<long long>(f), seg.symbol, t.av, t.af, t.ah, t.f0, t.f[0], t.f[1], t.f[2], t.f[3],
                                t.b[0], t.b[1], t.b[2], t.fnz, FrameLevel(rec.samples, f));
                }
        if (tokens) std::printf("frames %zu (segments to %lld) samples %zu (%.1f frames)\n", rec.frames.size(), static_cast<long long>(rec.cursor), rec.samples.size(), rec.samples.size() / frameSamples);
        for (size_t k = 0; k < rec.segments.size(); ++k) {
            const Segment& seg = rec.segments[k];
            if (!std::strchr(kVowels, seg.symbol) || seg.symbol == 0) continue;
            const char prev = k > 0 ? rec.segments[k - 1].symbol : ' ';
            const char next = k + 1 < rec.segments.size() ? rec.segments[k + 1].symbol : ' ';
            const double frames = static_cast<double>(seg.end - seg.first);
            Point points[3];
            const double shares[3] = {0.2, 0.5, 0.8};
            bool inside = true;
            for (int p = 0; p < 3; ++p) {
                const double at = seg.first + shares[p] * frames;
                const int64_t frame = static_cast<int64_t>(at);
                if (frame < 0 || frame >= static_cast<int64_t>(rec.frames.size())) {
                    inside = false;
                    break;
                }
                for (int f = 0; f < 3; ++f) points[p].track[f] = rec.frames[frame].f[f];
                const std::vector<Formant> lpc =
                    LpcFormants(rec.samples, static_cast<int64_t>(at * frameSamples), 11025.0);
                points[p].lpcValid = lpc.size() >= 3;
                for (int f = 0; f < 3; ++f) points[p].lpc[f] = points[p].lpcValid ? lpc[f].hz : 0;
            }
            if (!inside) continue;
            Sums& s = (seg.stressed ? stressed : unstressed)[seg.symbol];
            ++s.count;
            s.frames += frames;
            const int64_t middle = seg.first + static_cast<int64_t>(0.5 * frames);
            for (int f = 0; f < 3; ++f) s.bandwidth[f] += rec.frames[middle].b[f];
            for (int p = 0; p < 3; ++p) {
                for (int f = 0; f < 3; ++f) s.track[p][f] += points[p].track[f];
                if (points[p].lpcValid) {
                    ++s.lpcCount[p];
                    for (int f = 0; f < 3; ++f) s.lpc[p][f] += points[p].lpc[f];
                }
            }
            if (tokens)
                std::printf("%3d %c%c%c %s %3.0f ms | track %4.0f %4.0f %4.0f / %4.0f %4.0f %4.0f / %4.0f %4.0f %4.0f"
                            " | lpc %4.0f %4.0f %4.0f / %4.0f %4.0f %4.0f / %4.0f %4.0f %4.0f\n",
                            sentence, prev, seg.symbol, next, seg.stressed ? "S" : "u", 10 * frames,
                            points[0].track[0], points[0].track[1], points[0].track[2], points[1].track[0],
                            points[1].track[1], points[1].track[2], points[2].track[0], points[2].track[1],
                            points[2].track[2], points[0].lpc[0], points[0].lpc[1], points[0].lpc[2],
                            points[1].lpc[0], points[1].lpc[1], points[1].lpc[2], points[2].lpc[0],
                            points[2].lpc[1], points[2].lpc[2]);
        }
    }
    PrintSummary(stressed, "Stressed vowels");
    PrintSummary(unstressed, "Unstressed vowels");
    return 0;
}
