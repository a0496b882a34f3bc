// What the measuring tools share around the speech recogniser: preparing a WAV file the same way
// for every engine (16 kHz, 0.25 s of padding each end, a 1-LSB dither from a fixed seed, so that
// the recogniser never meets runs of exact digital zero and figures repeat), rendering the peer
// engines band-limited to 11025 Hz, and decoding a batch of prepared files with pocketsphinx: each
// file one utterance normalised by its own cepstral mean, one model load per process and the
// batch split over processes side by side; with the language model, a grammar, or a loop of phones.
#pragma once

#include <functional>
#include <string>
#include <vector>

// A peer engine that speaks text into a WAV file, at its own rate for the band it is measured at.
struct PeerVoice {
    std::string name;      // short name in reports
    std::string program;   // the program that must be installed
    std::vector<std::string> (*command)(const std::string& text, const std::string& wav, unsigned rate);
};

// espeak-ng en-us+klatt, flite (kal16 for 11025 Hz, its 8 kHz voice kal for 8000 Hz) and flite's
// voices rms and awb (16 kHz, band-limited to the rate measured at).
const std::vector<PeerVoice>& PeerVoices();

// The arguments that bring a peer to another speaking rate: espeak-ng's words per minute (-s) when
// `espeakSpeed` is not 0, flite's duration stretch (1 its own rate, 0.5 twice as fast) when
// `fliteStretch` is not empty; none for a peer that neither concerns.
std::vector<std::string> PeerPaceArguments(const PeerVoice& peer, unsigned espeakSpeed, const std::string& fliteStretch);

// Renders `text` through `peer` into `wav` (`rate` Hz, 16-bit mono); `scratch` is a work file;
// `pace` are given to the peer's program before its own arguments.
bool RenderPeer(const PeerVoice& peer, const std::string& text, const std::string& wav, const std::string& scratch,
                unsigned rate = 11025, const std::vector<std::string>& pace = {});

// A human recording for the recogniser: band-limited to `band` (resampled down, then up to
// 16 kHz again; as it is when `band` is 16000), without padding or dither, as a recording carries
// its own room noise and silence at each end (digital silence beside it would only mislead the
// recogniser's noise estimate); writes `out`.
bool PrepareRecording(const std::string& wav, unsigned band, const std::string& out);

// Resamples `wav` to 16 kHz 16-bit mono without sox's own dither, pads it with 0.25 s of silence
// each end and adds a 1-LSB dither from a fixed seed; writes `out`.
bool PrepareForRecogniser(const std::string& wav, const std::string& out);

// A batch of prepared files for the recogniser: `names` are file names in `folder`; the control,
// hypothesis and log files of the batch are written there under the name `batch`, and the files
// are decoded in `parts` processes side by side. The answers come in the order of `names`, and do
// not depend on `parts`.
struct RecogniserBatch {
    std::string folder;
    std::vector<std::string> names;
    std::string batch = "words";
    int parts = 1;
};

// The recogniser's words for every file of the batch: with the full language model, or with a
// JSGF grammar file when `grammar` is not empty; "" for a file it gave no answer for.
std::vector<std::string> Recognise(const RecogniserBatch& batch, const std::string& grammar = "");

// The recogniser's phones for every file of the batch, heard with a phone loop (no words, no
// dictionary); silences and noises are left out.
std::vector<std::vector<std::string>> RecognisePhones(const RecogniserBatch& batch);

// The recogniser's own pronouncing dictionary (the words' phones in its phone set).
std::string RecogniserDictionaryPath();

// Whether sox and the recogniser are installed; says what to install when not.
bool RecogniserInstalled();

// The peer voices whose programs are installed (a note for each one that is not); their names are
// appended to `names`.
std::vector<const PeerVoice*> InstalledPeers(std::vector<std::string>& names);

// Runs `job(i)` for i in 0..count-1 on `threads` threads.
void RunParallel(size_t count, int threads, const std::function<void(size_t)>& job);
