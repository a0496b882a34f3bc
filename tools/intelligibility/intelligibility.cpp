// Intelligibility check: renders a list of sentences through the engine to WAV files at
// 11025 Hz, has the pocketsphinx recogniser transcribe them, and reports the word error rate
// against the text, per sentence and overall. With --peer it does the same, in the same run, for
// the peer voices (espeak-ng en-us+klatt and flite kal16, both band-limited to 11025 Hz). Every
// file is prepared alike for the recogniser (see tools/support/recogniser.h). With --phones the
// recogniser also hears every file as a loop of phones, and the report shows which sounds of the
// sentences each voice loses (see tools/support/phone_errors.h). Run by hand; needs sox,
// pocketsphinx and pocketsphinx-en-us (and espeak-ng and flite for --peer).
//
//   sv_intelligibility [--peer] [--phones] [--out DIR] [--jobs N] [SENTENCES]
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/runtime/tts.h"
#include "tools/support/engine_speech.h"
#include "tools/support/phone_errors.h"
#include "tools/support/recogniser.h"
#include "tools/support/word_error_rate.h"

namespace {

struct Score {
    size_t errors = 0;
    size_t words = 0;
    double Rate() const { return words ? 100.0 * double(errors) / double(words) : 0.0; }
};

// One rendered sentence of one voice and what the recogniser made of it.
struct Trial {
    size_t sentence = 0;
    size_t voice = 0;  // 0 the engine, then the peers
    std::string wav;
    bool rendered = false;
    std::string hypothesis;
    std::vector<std::string> phones;  // with --phones
};

// The sounds each voice lost, against the recogniser's own dictionary pronunciation.
void ReportPhones(const std::vector<std::string>& sentences, const std::vector<std::string>& voices,
                  const std::vector<Trial>& trials) {
    PronouncingDictionary dictionary;
    if (!dictionary.Load(RecogniserDictionaryPath())) {
        std::fprintf(stderr, "cannot read %s\n", RecogniserDictionaryPath().c_str());
        return;
    }
    std::vector<PhoneTally> tallies(voices.size());
    for (const Trial& t : trials)
        if (t.rendered) tallies[t.voice].Add(dictionary.Phones(sentences[t.sentence]), t.phones);
    PrintPhoneReport(voices, tallies);
}

}  // namespace

int main(int argc, char** argv) {
    const MeasureOptions options = ParseMeasureOptions(argc, argv, SV_SENTENCES_PATH, "intelligibility-out");
    const std::string& work = options.work;
    if (!RecogniserInstalled()) return 2;
    std::vector<std::string> voices = {"engine"};
    const std::vector<const PeerVoice*> peers = options.peer ? InstalledPeers(voices) : std::vector<const PeerVoice*>{};
    mkdir(work.c_str(), 0755);
    std::ifstream in(options.input);
    std::vector<std::string> sentences;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) sentences.push_back(line);
    }
    if (sentences.empty()) {
        std::fprintf(stderr, "no sentences in %s\n", options.input.c_str());
        return 2;
    }

    std::vector<Trial> trials;
    {
        const EngineSession engine;
        if (!engine.handle) return 1;
        for (size_t i = 0; i < sentences.size(); ++i) {
            for (size_t v = 0; v < voices.size(); ++v) {
                Trial t;
                t.sentence = i;
                t.voice = v;
                t.wav = work + "/" + std::to_string(i + 1) + "-" + voices[v] + ".wav";
                if (v == 0) t.rendered = SaveEngineSpeech(engine.handle, sentences[i], t.wav);
                trials.push_back(t);
            }
        }
    }

    RunParallel(trials.size(), options.jobs, [&](size_t i) {
        Trial& t = trials[i];
        const std::string base = t.wav.substr(0, t.wav.size() - 4);
        if (t.voice > 0) t.rendered = RenderPeer(*peers[t.voice - 1], sentences[t.sentence], t.wav, base + "-raw.wav");
        if (!t.rendered || !PrepareForRecogniser(t.wav, base + "-16k.wav")) return;
        t.hypothesis = Recognise(base + "-16k.wav");
        if (options.phones) t.phones = RecognisePhones(base + "-16k.wav");
    });

    std::vector<Score> scores(voices.size());
    for (const Trial& t : trials) {
        const std::string& text = sentences[t.sentence];
        const std::vector<std::string> reference = NormalisedWords(text);
        const size_t e = WordEditDistance(reference, NormalisedWords(t.hypothesis));
        scores[t.voice].errors += e;
        scores[t.voice].words += reference.size();
        std::printf("%3zu %-7s %3zu/%zu | %s | %s\n", t.sentence + 1, voices[t.voice].c_str(), e, reference.size(),
                    t.voice == 0 ? text.c_str() : "", t.hypothesis.c_str());
    }
    for (size_t v = 0; v < voices.size(); ++v)
        std::printf("%-8s word error rate %.1f%% (%zu errors in %zu words)\n", voices[v].c_str(), scores[v].Rate(),
                    scores[v].errors, scores[v].words);
    if (options.phones) ReportPhones(sentences, voices, trials);
    return 0;
}
