// What the measuring tools share around the speech recogniser: preparing a WAV file the same way
// for every engine (16 kHz, 0.25 s of padding each end, a 1-LSB dither from a fixed seed, so that
// the recogniser never meets runs of exact digital zero and figures repeat), rendering the peer
// engines band-limited to 11025 Hz, and running pocketsphinx on a prepared file, optionally with a
// grammar, or with a loop of phones.
#pragma once

#include <functional>
#include <string>
#include <vector>

// A peer engine that speaks text into a WAV file at 11025 Hz.
struct PeerVoice {
    std::string name;      // short name in reports
    std::string program;   // the program that must be installed
    std::vector<std::string> (*command)(const std::string& text, const std::string& wav);
};

// espeak-ng en-us+klatt and flite kal16, both band-limited to 11025 Hz.
const std::vector<PeerVoice>& PeerVoices();

// Renders `text` through `peer` into `wav` (11025 Hz, 16-bit mono); `scratch` is a work file.
bool RenderPeer(const PeerVoice& peer, const std::string& text, const std::string& wav, const std::string& scratch);

// Resamples `wav` to 16 kHz 16-bit mono without sox's own dither, pads it with 0.25 s of silence
// each end and adds a 1-LSB dither from a fixed seed; writes `out`.
bool PrepareForRecogniser(const std::string& wav, const std::string& out);

// The recogniser's words for a prepared file: with the full language model, or with a JSGF
// grammar file when `grammar` is not empty.
std::string Recognise(const std::string& prepared, const std::string& grammar = "");

// The recogniser's phones for a prepared file, heard with a phone loop (no words, no dictionary);
// silences and noises are left out.
std::vector<std::string> RecognisePhones(const std::string& prepared);

// The recogniser's own pronouncing dictionary (the words' phones in its phone set).
std::string RecogniserDictionaryPath();

// Whether sox and the recogniser are installed; says what to install when not.
bool RecogniserInstalled();

// The peer voices whose programs are installed (a note for each one that is not); their names are
// appended to `names`.
std::vector<const PeerVoice*> InstalledPeers(std::vector<std::string>& names);

// Runs `job(i)` for i in 0..count-1 on `threads` threads.
void RunParallel(size_t count, int threads, const std::function<void(size_t)>& job);
