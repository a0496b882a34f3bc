// Intelligibility check: renders a list of sentences through the engine to WAV files at
// 11025 Hz, has the pocketsphinx recogniser transcribe them, and reports the word error rate
// against the text, per sentence and overall. With --peer it does the same for espeak-ng's
// en-us+klatt voice band-limited to 11025 Hz. Run by hand; needs sox, pocketsphinx and
// pocketsphinx-en-us (and espeak-ng for --peer).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/runtime/tts.h"
#include "tools/support/child_process.h"
#include "tools/support/word_error_rate.h"

namespace {

struct Score {
    size_t errors = 0;
    size_t words = 0;
    double Rate() const { return words ? 100.0 * double(errors) / double(words) : 0.0; }
};

std::string Recognise(const std::string& wav16k) {
    ChildResult r = RunChild({"pocketsphinx_continuous", "-infile", wav16k, "-logfn", "/dev/null"});
    std::string text = r.output;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

bool Resample(const std::string& in, const std::string& out, const char* rate) {
    // Without dither and with a fixed seed, so that the same speech always gives the same words.
    return RunChild({"sox", "-R", "-D", in, "-r", rate, "-c", "1", "-b", "16", out}).exitCode == 0;
}

bool RenderEngine(TtsHandle handle, const std::string& text, const std::string& wav) {
    int fd = open(wav.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    TtsStatus status = tts_SaveFile(handle, fd, text.c_str(), TTS_FILE_RIFF_WAVE);
    close(fd);
    return status == TTS_OK;
}

bool RenderPeer(const std::string& text, const std::string& wav, const std::string& work) {
    std::string raw = work + "/peer-raw.wav";
    if (RunChild({"espeak-ng", "-v", "en-us+klatt", "-w", raw, "--", text}).exitCode != 0) return false;
    return Resample(raw, wav, "11025");
}

void Report(const char* name, const Score& s) {
    std::printf("%-8s word error rate %.1f%% (%zu errors in %zu words)\n", name, s.Rate(), s.errors, s.words);
}

}  // namespace

int main(int argc, char** argv) {
    bool peer = false;
    std::string sentencesPath = SV_SENTENCES_PATH;
    std::string work = "intelligibility-out";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--peer") peer = true;
        else if (a == "--out" && i + 1 < argc) work = argv[++i];
        else sentencesPath = a;
    }
    for (const char* tool : {"sox", "pocketsphinx_continuous"}) {
        if (!ProgramExists(tool)) {
            std::fprintf(stderr, "%s is not installed (apt-get install sox pocketsphinx pocketsphinx-en-us)\n", tool);
            return 2;
        }
    }
    if (peer && !ProgramExists("espeak-ng")) {
        std::fprintf(stderr, "espeak-ng is not installed; measuring the engine alone\n");
        peer = false;
    }
    mkdir(work.c_str(), 0755);
    std::ifstream in(sentencesPath);
    std::vector<std::string> sentences;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) sentences.push_back(line);
    }
    if (sentences.empty()) {
        std::fprintf(stderr, "no sentences in %s\n", sentencesPath.c_str());
        return 2;
    }

    EngineDllMain(nullptr, TTS_PROCESS_ATTACH, nullptr);
    TtsHandle handle = 0;
    if (tts_Open(TTS_DEVICE_NONE, TTS_OPEN_FORMAT(TTS_RATE_11025, TTS_FORMAT_LINEAR16), &handle) != TTS_OK) {
        std::fprintf(stderr, "cannot open the engine\n");
        return 1;
    }
    Score engine, other;
    for (size_t i = 0; i < sentences.size(); ++i) {
        const std::string& text = sentences[i];
        std::vector<std::string> reference = NormalisedWords(text);
        std::string base = work + "/" + std::to_string(i + 1);
        std::string hyp;
        if (RenderEngine(handle, text, base + "-engine.wav") && Resample(base + "-engine.wav", base + "-engine-16k.wav", "16000")) {
            hyp = Recognise(base + "-engine-16k.wav");
        }
        size_t e = WordEditDistance(reference, NormalisedWords(hyp));
        engine.errors += e;
        engine.words += reference.size();
        std::printf("%3zu engine %3zu/%zu | %s | %s\n", i + 1, e, reference.size(), text.c_str(), hyp.c_str());
        if (peer) {
            std::string peerHyp;
            if (RenderPeer(text, base + "-peer.wav", work) && Resample(base + "-peer.wav", base + "-peer-16k.wav", "16000")) {
                peerHyp = Recognise(base + "-peer-16k.wav");
            }
            size_t pe = WordEditDistance(reference, NormalisedWords(peerHyp));
            other.errors += pe;
            other.words += reference.size();
            std::printf("%3zu peer   %3zu/%zu | %s\n", i + 1, pe, reference.size(), peerHyp.c_str());
        }
    }
    tts_Close(handle);
    EngineDllMain(nullptr, TTS_PROCESS_DETACH, nullptr);
    Report("engine", engine);
    if (peer) Report("peer", other);
    return 0;
}
