// sv_vowel_table_derive: derives one vowel formant record per vowel and context (previous and
// next consonant class) from the vowel measurements (the formants at 20, 50 and 80 % of each
// vowel in a neutral context) and the consonants' landing equations, and writes the readable
// per-context source that sv_vowel_table_pack packs.
//
//   sv_vowel_table_derive vowel_measurements.tsv vowel_formants.tsv
//
// The model (README.md beside the measurements):
// - onset and offset of each formant: where the track lands next to the consonant,
//   k * (the vowel's value at 20 % or 80 %) + c, with the velar pinch of F3 (never under 2150 Hz);
//   open vowels take a consonant's own F1 offset where it has an `open` row;
// - the points at 20 and 80 % move toward the onset and the offset by 0.25 + w (the point at
//   20 % by the consonant's own `edge` pull where it has one), the middle by w
//   toward their mean (w the vowel's coarticulation weight); the point at 65 % lies half-way;
//   the middles are measured in /hVd/, so each context's middle moves by its shift less that
//   of H_D (the points at 20 and 80 % are the vowel's own movement);
// - an r-coloured vowel's F3 moves only half-way to the landing value of the consonant after it;
// - values are rounded to the track coding, more coarsely where a vowel's codebooks would not fit
//   their four index bytes.
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/synth/tables/vowel_table_format.h"

namespace {

struct Vowel {
    char symbol = 0;
    double f[3][3] = {};  // F1..F3 at 20, 50, 80 %
    double f4 = 0;
    int bandwidth[3] = {};
    double weight[3] = {};
};

struct Line {
    double k = 1, c = 0;
    double At(double v) const { return k * v + c; }
};

struct Consonant {
    Line f1Onset, f1Offset, f2Front, f2Back, f3, f4;
    bool pinch = false;
    bool openOffset = false;  // an `open` row gives the F1 offset of the open vowels
    Line f1OffsetOpen;
    double onsetEdge = -1;  // an `edge` row: how far the point at 20 % moves toward this onset
};

// Point times: 20 % (a 10), 50 % (b 15), 64 % (c 7), 79 % (d 7).
constexpr int kTimes[4] = {10, 15, 7, 7};
constexpr int kSchwaTime = 7;  // (7 + 3) * 5 = 50 %
constexpr double kFrontF2 = 1500;
constexpr int kPinchFront = 250;  // F3 above F2 at most, velars before front vowels
constexpr int kPinchBack = 700;   // and before back vowels
// Lowest F3 the pinch leaves: under about 2000 Hz a third formant is heard as /r/ (the r-coloured
// vowels' F3 is 1700). With F2 low, before back vowels and the schwa, the pinch would pull F3 there.
constexpr int kPinchFloor = 2150;
// Open vowels (F1 at 80 % at least this) take a consonant's `open` F1 offset where it has one.
constexpr double kOpenF1 = 700;
// An r-coloured vowel (F3 at 80 % under this) keeps its low F3 up to the consonant after it: the
// tongue holds the r-colouring into the closure, and F3 moves only kRColouredOffsetShare of the
// way to the consonant's landing value (F3 of American /ɝ/ stays at 1500-1800 Hz through the
// vowel, the following alveolar's transition short: Lehiste 1964; Espy-Wilson 1992; Hagiwara
// 1995). With the alveolars' full landing (0.4 F3 + 1600, near 2270 Hz) F3 rose from the middle
// of the vowel and the r-colouring was heard only briefly ("ordered" heard as "or if"). F2 keeps
// the full landing: its rise is the cue of the alveolar's place.
constexpr double kRColouredF3 = 2000;
constexpr double kRColouredOffsetShare = 0.5;

[[noreturn]] void Fail(int line, const std::string& what) {
    std::fprintf(stderr, "vowel measurements line %d: %s\n", line, what.c_str());
    std::exit(1);
}

// The track coding of F1..F4: step in Hz and offset.
constexpr int kStep[4] = {4, 8, 16, 16};
constexpr int kOffset[4] = {0, 500, 0, 0};
constexpr int kMin[4] = {200, 504, 1008, 2000};
constexpr int kMax[4] = {1020, 2540, 4080, 4080};

int Quantised(int formant, double hz, int coarseness) {
    const int step = kStep[formant] * coarseness;
    long v = std::lround((hz - kOffset[formant]) / step) * step + kOffset[formant];
    if (v < kMin[formant]) v = kMin[formant];
    if (v > kMax[formant]) v = kMax[formant];
    return static_cast<int>(v);
}

struct Context {
    double onset[4], offset[4], points[4][4];
};

Context Derive(const Vowel& v, const Consonant& before, const Consonant& after) {
    Context x{};
    const double v20[4] = {v.f[0][0], v.f[1][0], v.f[2][0], v.f4};
    const double v80[4] = {v.f[0][2], v.f[1][2], v.f[2][2], v.f4};
    auto land = [&](const Consonant& c, const double* at, bool onset, double* out) {
        const bool open = !onset && c.openOffset && at[0] >= kOpenF1;
        out[0] = (onset ? c.f1Onset : open ? c.f1OffsetOpen : c.f1Offset).At(at[0]);
        out[1] = (at[1] >= kFrontF2 ? c.f2Front : c.f2Back).At(at[1]);
        out[2] = c.f3.At(at[2]);
        if (c.pinch)
            out[2] = std::min(out[2], std::max<double>(out[1] + (at[1] >= kFrontF2 ? kPinchFront : kPinchBack),
                                                       kPinchFloor));
        out[3] = c.f4.At(at[3]);
    };
    land(before, v20, true, x.onset);
    land(after, v80, false, x.offset);
    if (v80[2] < kRColouredF3) x.offset[2] = v80[2] + kRColouredOffsetShare * (x.offset[2] - v80[2]);
    for (int f = 0; f < 4; ++f) {
        const double w = f < 3 ? v.weight[f] : 0;
        const double mid = f < 3 ? v.f[f][1] : v.f4;
        const double p20 = f < 3 ? v.f[f][0] : v.f4, p80 = f < 3 ? v.f[f][2] : v.f4;
        const double edge = f < 3 ? 0.25 + w : 0;
        const double onsetEdge = f < 3 && before.onsetEdge >= 0 ? before.onsetEdge : edge;
        x.points[f][0] = p20 + onsetEdge * (x.onset[f] - p20);
        x.points[f][1] = mid + w * ((x.onset[f] - mid) + (x.offset[f] - mid)) / 2;
        x.points[f][3] = p80 + edge * (x.offset[f] - p80);
        x.points[f][2] = (x.points[f][1] + x.points[f][3]) / 2;
    }
    return x;
}

int IndexWidth(size_t size) {
    int w = 0;
    while ((size_t{1} << w) < size) ++w;
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sv_vowel_table_derive MEASUREMENTS.tsv OUTPUT.tsv\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<Vowel> vowels;
    std::map<char, Consonant> consonants;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        std::string kind, symbol;
        fields >> kind >> symbol;
        if (symbol.size() != 1) Fail(line, "expected one symbol");
        if (kind == "vowel") {
            Vowel v;
            v.symbol = symbol[0];
            if (std::string(VowelIndexTable).find(v.symbol) == std::string::npos) Fail(line, "not a table vowel");
            for (auto& f : v.f)
                for (double& p : f) fields >> p;
            fields >> v.f4;
            for (int& b : v.bandwidth) fields >> b;
            for (double& w : v.weight) fields >> w;
            if (!fields) Fail(line, "expected 9 formants, F4, 3 bandwidths and 3 weights");
            vowels.push_back(v);
        } else if (kind == "consonant") {
            const char s = symbol == "_" ? ' ' : symbol[0];
            if (VowelContextClassOf(s) < 0) Fail(line, "no context class for " + symbol);
            Consonant c;
            int pinch = 0;
            for (Line* l : {&c.f1Onset, &c.f1Offset, &c.f2Front, &c.f2Back, &c.f3, &c.f4}) fields >> l->k >> l->c;
            fields >> pinch;
            if (!fields) Fail(line, "expected six k c pairs and the pinch flag");
            c.pinch = pinch != 0;
            consonants[s] = c;
        } else if (kind == "open") {
            const auto c = consonants.find(symbol[0]);
            if (c == consonants.end()) Fail(line, "open row before its consonant row");
            fields >> c->second.f1OffsetOpen.k >> c->second.f1OffsetOpen.c;
            if (!fields) Fail(line, "expected the F1 offset k c");
            c->second.openOffset = true;
        } else if (kind == "edge") {
            const auto c = consonants.find(symbol[0]);
            if (c == consonants.end()) Fail(line, "edge row before its consonant row");
            fields >> c->second.onsetEdge;
            if (!fields || c->second.onsetEdge < 0 || c->second.onsetEdge > 1) Fail(line, "expected a pull of 0..1");
        } else {
            Fail(line, "unknown kind " + kind);
        }
    }
    for (const char* s = VowelContextClassSymbols; *s; ++s)
        if (!consonants.count(*s)) {
            std::fprintf(stderr, "no consonant row for class symbol '%c'\n", *s);
            return 1;
        }
    if (vowels.size() != kTableVowelCount) {
        std::fprintf(stderr, "expected rows for all %d table vowels\n", kTableVowelCount);
        return 1;
    }

    std::ofstream out(argv[2]);
    out << "# Generated by sv_vowel_table_derive from vowel_measurements.tsv: do not edit.\n";
    for (const Vowel& v : vowels) {
        const bool schwa = v.symbol == '@' || v.symbol == '|';
        std::vector<std::pair<char, char>> contexts;
        for (const char* p = VowelContextClassSymbols; *p; ++p)
            for (const char* n = VowelContextClassSymbols; *n; ++n) contexts.push_back({*p, *n});
        // The middles are measured in /hVd/: each context moves the middle by its shift less that
        // of H_D, and the point at 64 % follows. The points at 20 and 80 % are the vowel's own
        // (onset and offset movement without a consonant): removing the whole pull of D there
        // would drag the offsets of back vowels far under any natural value before every other
        // consonant (F2 of /u/ and /oʊ/ near 500 Hz).
        const Context hvd = Derive(v, consonants['H'], consonants['D']);
        std::vector<Context> derived;
        for (const auto& [p, n] : contexts) {
            Context x = Derive(v, consonants[p], consonants[n]);
            for (int f = 0; f < 3; ++f) {
                x.points[f][1] -= hvd.points[f][1] - v.f[f][1];
                x.points[f][2] = (x.points[f][1] + x.points[f][3]) / 2;
            }
            derived.push_back(x);
        }
        // Coarser points for the formant with the widest codebook until the indexes fit 32 bits.
        int coarseness[4] = {1, 1, 1, 1};
        auto rows = [&](int f) {
            std::set<std::array<int, 4>> distinct;
            for (const Context& x : derived) {
                std::array<int, 4> r{};
                for (int i = 0; i < 4; ++i) r[i] = Quantised(f, x.points[f][i], coarseness[f]);
                distinct.insert(r);
            }
            return distinct.size();
        };
        for (;;) {
            int bits = 0, widest = 0, widestBits = -1;
            for (int f = 0; f < 4; ++f) {
                const int b = IndexWidth(rows(f));
                bits += b;
                if (b > widestBits) widest = f, widestBits = b;
            }
            if (schwa || (bits <= 32 && rows(3) <= 255)) break;
            ++coarseness[widest];
        }
        out << "# " << v.symbol << ": coarseness of the points F1..F4 " << coarseness[0] << " " << coarseness[1] << " "
            << coarseness[2] << " " << coarseness[3] << "\n";
        for (size_t i = 0; i < contexts.size(); ++i) {
            const Context& x = derived[i];
            const auto name = [](char c) { return c == ' ' ? std::string("_") : std::string(1, c); };
            for (int f = 0; f < 4; ++f) {
                out << v.symbol << '\t' << name(contexts[i].first) << '\t' << name(contexts[i].second) << "\tF" << f + 1;
                if (schwa) {
                    const int value = Quantised(f, x.points[f][1], 1);
                    for (int k = 0; k < 4; ++k) out << '\t' << value;
                    out << '\t' << kSchwaTime << "\t0\t0\t0";
                } else {
                    for (int k = 0; k < 4; ++k) out << '\t' << Quantised(f, x.points[f][k], coarseness[f]);
                    for (int t : kTimes) out << '\t' << t;
                }
                out << '\t' << Quantised(f, x.onset[f], 1) << '\t' << Quantised(f, x.offset[f], 1);
                if (f == 3) {
                    out << "\t-\t-\t-\n";
                } else {
                    const int b = std::min(v.bandwidth[f], 200);
                    out << '\t' << b << '\t' << b << '\t' << b << '\n';
                }
            }
        }
    }
    return out ? 0 : 1;
}
