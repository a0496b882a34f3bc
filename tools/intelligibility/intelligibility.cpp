// Intelligibility check: renders a list of sentences through the engine to WAV files at
// 11025 Hz (or 8000 Hz with --rate 8000), in its voice 0 or the one chosen with --voice N, at that
// voice's own pitch and speed, has the pocketsphinx recogniser transcribe them, and reports the word error rate
// against the text, per sentence and overall. With --peer it does the same, in the same run, for
// the peer voices (espeak-ng en-us+klatt, flite kal16, rms and awb, all band-limited to 11025 Hz;
// at 8000 Hz flite's 8 kHz voice kal for kal16). Every
// file is prepared alike and decoded as one utterance with its own cepstral mean, all files of a
// run in one batch (see tools/support/recogniser.h). With --control the recogniser also hears the
// human recordings of its test data at full band and band-limited to 11025 and 8000 Hz, its floor
// at each band. With --phones the recogniser also hears every file as a loop of phones, and the
// report shows which sounds of the sentences each voice loses (see tools/support/phone_errors.h).
// Each run leaves its per-sentence scores in its folder; --compare DIR_A DIR_B prints the paired
// difference of two runs' word error rates on the same sentences, voice by voice, with a bootstrap
// 95% interval, and --compare DIR the engine against each other voice of one run. With --reference
// FILE the words of each sentence are scored against that file's line instead of the text, for
// lists whose text holds numbers, dates or abbreviations: one line per sentence, all in words, as a
// reader would say it. Run by hand;
// needs sox, pocketsphinx and pocketsphinx-en-us (pocketsphinx-testdata for --control, espeak-ng
// and flite for --peer).
//
//   sv_intelligibility [--peer] [--phones] [--control] [--rate 8000] [--voice N] [--speed WPM] [--out DIR] [--jobs N]
//                      [--reference SPOKEN] [SENTENCES]
//   sv_intelligibility --compare DIR_A [DIR_B]
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/runtime/tts.h"
#include "tools/support/engine_speech.h"
#include "tools/support/human_control.h"
#include "tools/support/phone_errors.h"
#include "tools/support/recogniser.h"
#include "tools/support/run_comparison.h"
#include "tools/support/word_error_rate.h"

namespace {

// The bands the human control is heard at, and the names of its rows.
struct ControlBand {
    unsigned rate;  // 16000: the recordings' full band
    const char* voice;
};
constexpr ControlBand kControlBands[] = {{16000, "human16k"}, {11025, "human11k"}, {8000, "human8k"}};

struct Score {
    size_t errors = 0;
    size_t words = 0;
    double Rate() const { return words ? 100.0 * double(errors) / double(words) : 0.0; }
};

// One rendered sentence of one voice and what the recogniser made of it.
struct Trial {
    size_t sentence = 0;
    size_t voice = 0;  // 0 the engine, then the peers, then the human control's bands
    std::string text;
    std::string spoken;  // the words scored: the text, or its line of the reference file
    std::string name;   // of the rendered file in the run's folder, without ".wav"
    std::string human;  // the human recording, for the control
    bool rendered = false;
    std::string hypothesis;
    std::vector<std::string> phones;  // with --phones
};

// The sounds each voice lost, against the recogniser's own dictionary pronunciation.
void ReportPhones(const std::vector<std::string>& voices, const std::vector<Trial>& trials) {
    PronouncingDictionary dictionary;
    if (!dictionary.Load(RecogniserDictionaryPath())) {
        std::fprintf(stderr, "cannot read %s\n", RecogniserDictionaryPath().c_str());
        return;
    }
    std::vector<PhoneTally> tallies(voices.size());
    for (const Trial& t : trials)
        if (t.rendered) tallies[t.voice].Add(dictionary.Phones(t.spoken), t.phones);
    PrintPhoneReport(voices, tallies);
}

// Renders (peers), band-limits (control) and prepares one trial's file for the recogniser; the
// engine's file is rendered already.
bool PrepareTrial(const Trial& t, const std::string& work, const std::vector<const PeerVoice*>& peers,
                  const MeasureOptions& options) {
    const std::string base = work + "/" + t.name;
    if (!t.human.empty()) {
        return PrepareRecording(t.human, kControlBands[t.voice - 1 - peers.size()].rate, base + "-16k.wav");
    }
    if (t.voice > 0) {
        const PeerVoice& peer = *peers[t.voice - 1];
        const std::vector<std::string> pace = PeerPaceArguments(peer, options.espeakSpeed, options.fliteStretch);
        if (!RenderPeer(peer, t.text, base + ".wav", base + "-raw.wav", options.rate, pace)) return false;
    }
    return PrepareForRecogniser(base + ".wav", base + "-16k.wav");
}

// The trials of the human control, one per recording and band.
void AddControlTrials(size_t firstVoice, std::vector<std::string>& voices, std::vector<Trial>& trials) {
    const std::vector<HumanRecording> recordings = HumanRecordings(HumanControlFolder());
    if (recordings.empty()) {
        std::fprintf(stderr, "no recordings in %s (apt-get install pocketsphinx-testdata); leaving out the control\n",
                     HumanControlFolder().c_str());
        return;
    }
    for (size_t b = 0; b < std::size(kControlBands); ++b) {
        voices.push_back(kControlBands[b].voice);
        for (size_t i = 0; i < recordings.size(); ++i) {
            Trial t;
            t.sentence = i;
            t.voice = firstVoice + b;
            t.text = recordings[i].text;
            t.spoken = t.text;
            t.human = recordings[i].wav;
            t.name = std::to_string(i + 1) + "-" + kControlBands[b].voice;
            trials.push_back(t);
        }
    }
}

// The non-empty lines of a file.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// One voice's sentences in a run, by sentence number.
std::map<size_t, const SentenceScore*> VoiceSentences(const std::vector<SentenceScore>& run, const std::string& voice) {
    std::map<size_t, const SentenceScore*> out;
    for (const SentenceScore& s : run)
        if (s.voice == voice) out[s.sentence] = &s;
    return out;
}

// Prints the paired difference of voice `va` of run `a` and voice `vb` of run `b`; false when they
// are not the same sentences.
bool PrintDifference(const std::vector<SentenceScore>& a, const std::string& va, const std::vector<SentenceScore>& b,
                     const std::string& vb) {
    const auto sa = VoiceSentences(a, va), sb = VoiceSentences(b, vb);
    std::vector<ErrorCount> ca, cb;
    for (const auto& [sentence, score] : sa) {
        const auto other = sb.find(sentence);
        if (other == sb.end() || other->second->text != score->text) break;
        ca.push_back({score->errors, score->words});
        cb.push_back({other->second->errors, other->second->words});
    }
    const std::string label = va == vb ? va : va + " - " + vb;
    if (ca.empty() || ca.size() != sa.size() || cb.size() != sb.size()) {
        std::printf("%-16s not the same sentences\n", label.c_str());
        return false;
    }
    Score ta, tb;
    for (size_t i = 0; i < ca.size(); ++i) {
        ta.errors += ca[i].errors;
        ta.words += ca[i].words;
        tb.errors += cb[i].errors;
        tb.words += cb[i].words;
    }
    const PairedDifference d = PairedWerDifference(ca, cb);
    std::printf("%-16s %5.1f%% - %5.1f%% = %+5.1f points, 95%% interval %+5.1f .. %+5.1f (%zu sentences)\n",
                label.c_str(), ta.Rate(), tb.Rate(), d.difference, d.low, d.high, ca.size());
    return true;
}

// --compare: two runs voice by voice, or the engine against the other voices of one run.
int CompareRuns(const std::vector<std::string>& folders) {
    std::vector<std::vector<SentenceScore>> runs(folders.size());
    for (size_t i = 0; i < folders.size(); ++i) {
        const std::string path = folders[i] + "/" + kSentenceScoresFile;
        if (!ReadSentenceScores(path, runs[i])) {
            std::fprintf(stderr, "cannot read the scores of a run in %s\n", path.c_str());
            return 2;
        }
    }
    std::vector<std::string> voices;
    for (const SentenceScore& s : runs[0])
        if (std::find(voices.begin(), voices.end(), s.voice) == voices.end()) voices.push_back(s.voice);
    if (folders.size() == 1) {
        std::printf("word error rate of the engine minus each voice's, in %s\n", folders[0].c_str());
        for (const std::string& v : voices)
            if (v != "engine") PrintDifference(runs[0], "engine", runs[0], v);
        return 0;
    }
    std::printf("word error rate of %s minus %s\n", folders[0].c_str(), folders[1].c_str());
    bool all = true;
    for (const std::string& v : voices)
        if (!VoiceSentences(runs[1], v).empty()) all = PrintDifference(runs[0], v, runs[1], v) && all;
    return all ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const MeasureOptions options = ParseMeasureOptions(argc, argv, SV_SENTENCES_PATH, "intelligibility-out");
    if (!options.compare.empty()) return CompareRuns(options.compare);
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
    const std::vector<std::string> sentences = ReadLines(options.input);
    if (sentences.empty()) {
        std::fprintf(stderr, "no sentences in %s\n", options.input.c_str());
        return 2;
    }
    const std::vector<std::string> spoken = options.reference.empty() ? sentences : ReadLines(options.reference);
    if (spoken.size() != sentences.size()) {
        std::fprintf(stderr, "%s has %zu lines for %zu sentences\n", options.reference.c_str(), spoken.size(),
                     sentences.size());
        return 2;
    }

    std::vector<Trial> trials;
    {
        const EngineSession engine(options.rate, options.voice, options.speed);
        if (!engine.handle) return 1;
        for (size_t i = 0; i < sentences.size(); ++i) {
            for (size_t v = 0; v < voices.size(); ++v) {
                Trial t;
                t.sentence = i;
                t.voice = v;
                t.text = sentences[i];
                t.spoken = spoken[i];
                t.name = std::to_string(i + 1) + "-" + voices[v];
                if (v == 0) t.rendered = SaveEngineSpeech(engine.handle, sentences[i], work + "/" + t.name + ".wav");
                trials.push_back(t);
            }
        }
    }
    const size_t spokenVoices = voices.size();
    if (options.control) AddControlTrials(spokenVoices, voices, trials);

    RunParallel(trials.size(), options.jobs, [&](size_t i) {
        Trial& t = trials[i];
        if (t.voice == 0 && !t.rendered) return;
        t.rendered = PrepareTrial(t, work, peers, options);
    });

    // All prepared files in one batch, and the trials that were not rendered left out.
    RecogniserBatch batch;
    batch.folder = work;
    batch.parts = options.jobs;
    std::vector<Trial*> heard;
    for (Trial& t : trials) {
        if (!t.rendered) continue;
        heard.push_back(&t);
        batch.names.push_back(t.name + "-16k.wav");
    }
    const std::vector<std::string> hypotheses = Recognise(batch);
    for (size_t i = 0; i < heard.size(); ++i) heard[i]->hypothesis = hypotheses[i];
    if (options.phones) {
        batch.batch = "phones";
        const std::vector<std::vector<std::string>> phones = RecognisePhones(batch);
        for (size_t i = 0; i < heard.size(); ++i) heard[i]->phones = phones[i];
    }

    std::vector<Score> scores(voices.size());
    std::vector<SentenceScore> perSentence;
    for (const Trial& t : trials) {
        const std::vector<std::string> reference = NormalisedWords(t.spoken);
        const size_t e = WordEditDistance(reference, NormalisedWords(t.hypothesis));
        scores[t.voice].errors += e;
        scores[t.voice].words += reference.size();
        perSentence.push_back({t.sentence + 1, voices[t.voice], e, reference.size(), t.text, t.hypothesis});
        const bool first = t.voice == 0 || t.voice >= spokenVoices;
        std::printf("%3zu %-8s %3zu/%zu | %s | %s\n", t.sentence + 1, voices[t.voice].c_str(), e, reference.size(),
                    first ? t.text.c_str() : "", t.hypothesis.c_str());
    }
    for (size_t v = 0; v < voices.size(); ++v)
        std::printf("%-8s word error rate %.1f%% (%zu errors in %zu words)\n", voices[v].c_str(), scores[v].Rate(),
                    scores[v].errors, scores[v].words);
    if (!WriteSentenceScores(work + "/" + kSentenceScoresFile, perSentence))
        std::fprintf(stderr, "cannot write %s/%s\n", work.c_str(), kSentenceScoresFile);
    if (options.phones) ReportPhones(voices, trials);
    return 0;
}
