// Closed-set rhyme test: every word of every six-word set (rhyme_sets.txt) is spoken in the
// carrier sentence "Please say the word ... again." by the engine at 11025 Hz or, with --rate
// 8000, 8000 Hz, in its voice 0 or the one chosen with --voice N (and, with --peer, by the peer
// voices), and pocketsphinx decodes it with a grammar
// that allows only that set's six words in the carrier, every file as one utterance with its own
// cepstral mean (one batch of the recogniser for each set's grammar, see
// tools/support/recogniser.h). Reports per voice the share
// of words recognised right, for the sets that differ in the initial and in the final consonant,
// and the confusions (spoken -> heard, by the differing consonant in the recogniser's phone
// names). Run by hand; needs sox, pocketsphinx and pocketsphinx-en-us (and espeak-ng and flite for
// --peer).
//
//   sv_rhyme_test [--peer] [--rate 8000] [--voice N] [--speed WPM] [--out DIR] [--jobs N] [--confusions] [SETS]
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/tts.h"
#include "tools/support/engine_speech.h"
#include "tools/support/recogniser.h"

namespace {

constexpr const char* kDictionary = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";

struct RhymeSet {
    bool initial = true;
    std::vector<std::string> words;
    std::string grammar;  // path of its JSGF file
};

struct Trial {
    size_t set = 0;
    size_t word = 0;
    size_t voice = 0;
    std::string name;  // of its file in the run's folder, without ".wav"
    std::string wav;
    bool rendered = false;
    std::string heard;
};

std::string Carrier(const std::string& word) { return "Please say the word " + word + " again."; }

bool IsVowelPhone(const std::string& phone) { return std::string("AEIOU").find(phone[0]) != std::string::npos; }

// The consonant phones before the first vowel (initial) or after the last (final) of a word.
std::string DifferingConsonant(const std::vector<std::string>& phones, bool initial) {
    std::vector<std::string> part;
    if (initial) {
        for (const auto& p : phones) {
            if (IsVowelPhone(p)) break;
            part.push_back(p);
        }
    } else {
        for (auto it = phones.rbegin(); it != phones.rend() && !IsVowelPhone(*it); ++it) part.insert(part.begin(), *it);
    }
    std::string out;
    for (const auto& p : part) out += (out.empty() ? "" : "+") + p;
    return out.empty() ? "-" : out;
}

std::map<std::string, std::vector<std::string>> ReadDictionary(const std::vector<RhymeSet>& sets) {
    std::map<std::string, std::vector<std::string>> wanted;
    for (const auto& s : sets)
        for (const auto& w : s.words) wanted[w];
    std::ifstream in(kDictionary);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        auto it = wanted.find(word);
        if (it == wanted.end() || !it->second.empty()) continue;
        for (std::string p; fields >> p;) it->second.push_back(p);
    }
    return wanted;
}

// The set's word in the recogniser's answer, or "" when it heard none.
std::string HeardWord(const std::string& hypothesis, const RhymeSet& set) {
    std::istringstream words(hypothesis);
    for (std::string w; words >> w;)
        if (std::find(set.words.begin(), set.words.end(), w) != set.words.end()) return w;
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    const MeasureOptions options = ParseMeasureOptions(argc, argv, SV_RHYME_SETS_PATH, "rhyme-test-out");
    const std::string& work = options.work;
    if (options.rate == 0) {
        std::fprintf(stderr, "--rate takes 11025 or 8000\n");
        return 2;
    }
    if (options.voice < 0) {
        std::fprintf(stderr, "--voice takes 0 to 9\n");
        return 2;
    }
    if (!RecogniserInstalled()) return 2;
    std::vector<std::string> voices = {"engine"};
    const std::vector<const PeerVoice*> peers = options.peer ? InstalledPeers(voices) : std::vector<const PeerVoice*>{};
    mkdir(work.c_str(), 0755);

    std::vector<RhymeSet> sets;
    std::ifstream in(options.input);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string kind;
        RhymeSet s;
        fields >> kind;
        s.initial = kind == "initial";
        for (std::string w; fields >> w;) s.words.push_back(w);
        if ((kind != "initial" && kind != "final") || s.words.size() != 6) {
            std::fprintf(stderr, "bad rhyme set: %s\n", line.c_str());
            return 2;
        }
        sets.push_back(s);
    }
    const auto dictionary = ReadDictionary(sets);
    for (const auto& [word, phones] : dictionary) {
        if (phones.empty()) {
            std::fprintf(stderr, "%s is not in the recogniser's dictionary\n", word.c_str());
            return 2;
        }
    }
    for (size_t i = 0; i < sets.size(); ++i) {
        sets[i].grammar = work + "/set" + std::to_string(i + 1) + ".gram";
        std::ofstream g(sets[i].grammar);
        g << "#JSGF V1.0;\ngrammar rhyme;\npublic <carrier> = please say the word (";
        for (size_t w = 0; w < 6; ++w) g << (w ? " | " : " ") << sets[i].words[w];
        g << " ) again;\n";
    }

    std::vector<Trial> trials;
    {
        const EngineSession engine(options.rate, options.voice, options.speed);
        if (!engine.handle) return 1;
        for (size_t s = 0; s < sets.size(); ++s) {
            for (size_t w = 0; w < 6; ++w) {
                for (size_t v = 0; v < voices.size(); ++v) {
                    Trial t;
                    t.set = s;
                    t.word = w;
                    t.voice = v;
                    t.name = sets[s].words[w] + "-" + std::to_string(s + 1) + "-" + voices[v];
                    t.wav = work + "/" + t.name + ".wav";
                    if (v == 0) t.rendered = SaveEngineSpeech(engine.handle, Carrier(sets[s].words[w]), t.wav);
                    trials.push_back(t);
                }
            }
        }
    }

    RunParallel(trials.size(), options.jobs, [&](size_t i) {
        Trial& t = trials[i];
        const RhymeSet& set = sets[t.set];
        const std::string base = t.wav.substr(0, t.wav.size() - 4);
        if (t.voice > 0) {
            const PeerVoice& peer = *peers[t.voice - 1];
            t.rendered = RenderPeer(peer, Carrier(set.words[t.word]), t.wav, base + "-raw.wav", options.rate,
                                    PeerPaceArguments(peer, options.espeakSpeed, options.fliteStretch));
        }
        if (t.rendered) t.rendered = PrepareForRecogniser(t.wav, base + "-16k.wav");
    });
    // One batch for each set's grammar, the sets side by side.
    RunParallel(sets.size(), options.jobs, [&](size_t s) {
        RecogniserBatch batch;
        batch.folder = work;
        batch.batch = "set" + std::to_string(s + 1);
        std::vector<Trial*> heard;
        for (Trial& t : trials) {
            if (t.set != s || !t.rendered) continue;
            heard.push_back(&t);
            batch.names.push_back(t.name + "-16k.wav");
        }
        const std::vector<std::string> hypotheses = Recognise(batch, sets[s].grammar);
        for (size_t i = 0; i < heard.size(); ++i) heard[i]->heard = HeardWord(hypotheses[i], sets[s]);
    });

    struct Tally {
        size_t right[2] = {};
        size_t total[2] = {};
        std::map<std::pair<std::string, std::string>, int> confusions;
    };
    std::vector<Tally> tallies(voices.size());
    for (const Trial& t : trials) {
        const RhymeSet& set = sets[t.set];
        const std::string& spoken = set.words[t.word];
        Tally& tally = tallies[t.voice];
        const int kind = set.initial ? 0 : 1;
        ++tally.total[kind];
        if (t.heard == spoken) {
            ++tally.right[kind];
            continue;
        }
        const std::string from = DifferingConsonant(dictionary.at(spoken), set.initial);
        const std::string to = t.heard.empty() ? "(none)" : DifferingConsonant(dictionary.at(t.heard), set.initial);
        ++tally.confusions[{(set.initial ? "initial " : "final ") + from, to}];
        if (options.confusions) std::printf("%-7s %s -> %s\n", voices[t.voice].c_str(), spoken.c_str(), t.heard.c_str());
    }
    for (size_t v = 0; v < voices.size(); ++v) {
        const Tally& t = tallies[v];
        const size_t right = t.right[0] + t.right[1], total = t.total[0] + t.total[1];
        std::printf("%-7s rhyme test %.1f%% right (initial %.1f%% of %zu, final %.1f%% of %zu)\n", voices[v].c_str(),
                    total ? 100.0 * double(right) / double(total) : 0.0,
                    t.total[0] ? 100.0 * double(t.right[0]) / double(t.total[0]) : 0.0, t.total[0],
                    t.total[1] ? 100.0 * double(t.right[1]) / double(t.total[1]) : 0.0, t.total[1]);
        std::vector<std::pair<int, std::string>> ranked;
        for (const auto& [pair, n] : t.confusions) ranked.push_back({n, pair.first + " -> " + pair.second});
        std::sort(ranked.rbegin(), ranked.rend());
        std::printf("        confusions:");
        for (size_t i = 0; i < ranked.size() && i < 12; ++i) std::printf(" %s x%d;", ranked[i].second.c_str(), ranked[i].first);
        std::printf("\n");
    }
    return 0;
}
