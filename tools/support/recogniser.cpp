// Recogniser preparation, peer rendering and the recogniser call of the measuring tools.
#include "tools/support/recogniser.h"

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "tools/support/child_process.h"
#include "tools/support/recogniser_batch.h"

namespace {

constexpr uint32_t kRecogniserRate = 16000;
constexpr double kPaddingSeconds = 0.25;
constexpr uint32_t kDitherSeed = 20011;
// The prepared files' RIFF/WAVE header, which the recogniser skips (see WriteMono16).
constexpr int kWavHeaderBytes = 44;
// Where the Debian package puts the US English model.
constexpr const char* kModelFolder = "/usr/share/pocketsphinx/model/en-us";

// The top byte is widened before the shift because a value of 128 or more shifted by 24 does not
// fit a signed int.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// The samples of a 16-bit mono RIFF/WAVE file.
bool ReadMono16(const std::string& path, std::vector<int16_t>& samples) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[12];
    // These 12 bytes are the RIFF tag, the size and the WAVE tag; the chunks start right after
    // them.
    if (!in.read(reinterpret_cast<char*>(header), 12)) return false;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        const std::string id(reinterpret_cast<char*>(chunk), 4);
        const uint32_t size = Le32(chunk + 4);
        if (id != "data") {
            // RIFF chunks are padded to an even length, so a chunk of 5 bytes is stepped over as
            // 6. Without that the next chunk header would be read one byte off.
            in.seekg(size + (size & 1), std::ios::cur);
            continue;
        }
        std::vector<unsigned char> bytes(size);
        in.read(reinterpret_cast<char*>(bytes.data()), size);
        // Keeps only what was really read, less an odd last byte, so a data chunk cut short at 7
        // bytes gives 3 samples.
        bytes.resize(static_cast<size_t>(in.gcount()) & ~size_t{1});
        samples.resize(bytes.size() / 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        return true;
    }
    return false;
}

// Lowest byte first, whatever the byte order of the machine: 16000 in two bytes is 80 3E in
// hexadecimal.
void PutLe(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The fields before the samples add up to exactly kWavHeaderBytes, the number DecodeBatch tells
// the recogniser to skip; adding a field here means changing that constant too.
bool WriteMono16(const std::string& path, const std::vector<int16_t>& samples, uint32_t rate) {
    std::string out = "RIFF";
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    // The RIFF size leaves out its own field and the tag before it: 44 - 8 = 36 bytes of header,
    // plus the samples.
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, 1, 2);
    PutLe(out, rate, 4);
    PutLe(out, rate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, dataBytes, 4);
    for (int16_t s : samples) PutLe(out, static_cast<uint16_t>(s), 2);
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

// -D turns off sox's dither and -R makes its random numbers repeatable, so the same input gives
// the same samples. The channel count and sample size are fixed because ReadMono16 takes the data
// as 16-bit mono without looking at the format chunk.
bool Resample(const std::string& in, const std::string& out, const std::string& rate) {
    return RunChild({"sox", "-R", "-D", in, "-r", rate, "-c", "1", "-b", "16", out}).exitCode == 0;
}

// The "--" ends the options, so a text that starts with a dash is spoken and not parsed. The rate
// is not used, as RenderPeer resamples the result.
std::vector<std::string> EspeakCommand(const std::string& text, const std::string& wav, unsigned) {
    return {"espeak-ng", "-v", "en-us+klatt", "-w", wav, "--", text};
}

std::vector<std::string> FliteCommand(const std::string& text, const std::string& wav, unsigned rate) {
    return {"flite", "-voice", rate == 8000 ? "kal" : "kal16", "-t", text, "-o", wav};
}

// flite's two recorded male voices, 16 kHz at every band: band-limited like the others.
std::vector<std::string> FliteRmsCommand(const std::string& text, const std::string& wav, unsigned) {
    return {"flite", "-voice", "rms", "-t", text, "-o", wav};
}

std::vector<std::string> FliteAwbCommand(const std::string& text, const std::string& wav, unsigned) {
    return {"flite", "-voice", "awb", "-t", text, "-o", wav};
}

// A file that cannot be opened gives "", which DecodeBatch takes as a part without answers.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Decodes every file of the batch as one utterance with its own cepstral mean (the whole file is
// read before its features are normalised), the parts in processes side by side; `listening` are
// the recogniser's arguments for what it listens for.
std::vector<std::string> DecodeBatch(const RecogniserBatch& batch, const std::vector<std::string>& listening) {
    // Sized before anything can fail, so callers get one entry for each file on every path, ""
    // where there is no answer.
    std::vector<std::string> hypotheses(batch.names.size());
    std::string control;
    if (!ControlFileText(batch.names, control)) {
        std::fprintf(stderr, "cannot list the files of batch %s for the recogniser\n", batch.batch.c_str());
        return hypotheses;
    }
    const std::string stem = batch.folder + "/" + batch.batch;
    {
        std::ofstream file(stem + ".ctl", std::ios::binary);
        // All parts share this one control file, and the inner block closes it before the first
        // recogniser process starts to read it.
        file << control;
        if (!file) {
            std::fprintf(stderr, "cannot write %s.ctl\n", stem.c_str());
            return hypotheses;
        }
    }
    const std::vector<BatchPart> parts = SplitBatch(batch.names.size(), batch.parts);
    std::vector<std::string> answers(parts.size());
    // There are as many threads as parts, so the processes really run side by side. Each thread
    // writes only its own element of `answers`, which needs no lock.
    RunParallel(parts.size(), static_cast<int>(parts.size()), [&](size_t p) {
        const std::string part = stem + "-" + std::to_string(p + 1);
        // Removes what an earlier run under the same batch name left, or a failed process would
        // seem to have given those old answers.
        std::remove((part + ".hyp").c_str());
        std::vector<std::string> argv = {"pocketsphinx_batch", "-adcin", "yes", "-adchdr",
                                         std::to_string(kWavHeaderBytes), "-cmn", "batch", "-cepdir", batch.folder,
                                         "-cepext", ".wav", "-ctl", stem + ".ctl", "-ctloffset",
                                         std::to_string(parts[p].offset), "-ctlcount", std::to_string(parts[p].count),
                                         "-hyp", part + ".hyp", "-logfn", part + ".log"};
        argv.insert(argv.end(), listening.begin(), listening.end());
        // A failure is reported but does not end the batch: the other parts keep their answers,
        // and whatever this one wrote before failing is still read.
        if (RunChild(argv).exitCode != 0)
            std::fprintf(stderr, "the recogniser failed on %s (see its .log)\n", part.c_str());
        answers[p] = ReadWhole(part + ".hyp");
    });
    std::string all;
    for (const std::string& a : answers) all += a;
    // Answers are matched by utterance name, so how the files were divided among the parts has no
    // effect on the result.
    ReadHypotheses(all, batch.names, hypotheses);
    return hypotheses;
}

}  // namespace

const std::vector<PeerVoice>& PeerVoices() {
    // A static table lives until the program ends, which keeps the pointers InstalledPeers hands
    // out valid.
    static const std::vector<PeerVoice> peers = {{"espeak", "espeak-ng", EspeakCommand},
                                                 {"flite", "flite", FliteCommand},
                                                 {"rms", "flite", FliteRmsCommand},
                                                 {"awb", "flite", FliteAwbCommand}};
    return peers;
}

bool RecogniserInstalled() {
    for (const char* tool : {"sox", "pocketsphinx_batch"}) {
        if (!ProgramExists(tool)) {
            std::fprintf(stderr,
                         "%s is not installed (apt-get install sox pocketsphinx pocketsphinx-en-us "
                         "pocketsphinx-testdata)\n",
                         tool);
            return false;
        }
    }
    return true;
}

// `names` grows in step with the returned list, so entries already in it, such as other voices,
// shift the peers' positions by their number.
std::vector<const PeerVoice*> InstalledPeers(std::vector<std::string>& names) {
    std::vector<const PeerVoice*> peers;
    for (const PeerVoice& p : PeerVoices()) {
        if (!ProgramExists(p.program)) {
            std::fprintf(stderr, "%s is not installed; leaving out that peer\n", p.program.c_str());
            continue;
        }
        peers.push_back(&p);
        names.push_back(p.name);
    }
    return peers;
}

// The choice goes by program and not by name, so flite, rms and awb all take the same stretch.
std::vector<std::string> PeerPaceArguments(const PeerVoice& peer, unsigned espeakSpeed, const std::string& fliteStretch) {
    if (peer.program == "espeak-ng" && espeakSpeed != 0) return {"-s", std::to_string(espeakSpeed)};
    if (peer.program == "flite" && !fliteStretch.empty()) return {"--setf", "duration_stretch=" + fliteStretch};
    return {};
}

bool RenderPeer(const PeerVoice& peer, const std::string& text, const std::string& wav, const std::string& scratch,
                unsigned rate, const std::vector<std::string>& pace) {
    std::vector<std::string> command = peer.command(text, scratch, rate);
    // The pace goes right behind the program name. At the end of the espeak-ng command it would
    // come after "--" and no longer count as options.
    command.insert(command.begin() + 1, pace.begin(), pace.end());
    if (RunChild(command).exitCode != 0) return false;
    return Resample(scratch, wav, std::to_string(rate));
}

bool PrepareRecording(const std::string& wav, unsigned band, const std::string& out) {
    const std::string full = std::to_string(kRecogniserRate);
    // Going down to `band` and up again removes what lies above half of it: a band of 8000 leaves
    // nothing above 4000 Hz, though the file has 16000 samples a second.
    if (band == kRecogniserRate) {
        if (!Resample(wav, out, full)) return false;
    } else if (!Resample(wav, out + ".band.wav", std::to_string(band)) || !Resample(out + ".band.wav", out, full)) {
        return false;
    }
    // Written anew, so that the header is the one the recogniser is told to skip.
    std::vector<int16_t> speech;
    // ReadMono16 finds the samples behind a header of any length and has closed the file when it
    // returns, so the same path can be written over.
    return ReadMono16(out, speech) && WriteMono16(out, speech, kRecogniserRate);
}

bool PrepareForRecogniser(const std::string& wav, const std::string& out) {
    if (!Resample(wav, out, std::to_string(kRecogniserRate))) return false;
    std::vector<int16_t> speech;
    if (!ReadMono16(out, speech)) return false;
    // 0.25 * 16000 = 4000 zero samples at each end.
    const size_t pad = static_cast<size_t>(kPaddingSeconds * kRecogniserRate);
    std::vector<int16_t> padded(pad, 0);
    padded.insert(padded.end(), speech.begin(), speech.end());
    padded.insert(padded.end(), pad, 0);
    // Triangular dither of one step each side, the same sequence for every file.
    std::mt19937 random(kDitherSeed);
    // Each draw is 0 or 1, so the difference of two is -1, 0 or 1 with chances of 1/4, 1/2 and
    // 1/4. The loop runs after the padding is added, so that the silence is dithered as well.
    std::uniform_int_distribution<int> step(0, 1);
    for (int16_t& s : padded) {
        const int v = s + step(random) - step(random);
        // The sum is held in an int and limited before it is narrowed; 32767 + 1 would otherwise
        // wrap to -32768, a loud click.
        s = static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
    }
    return WriteMono16(out, padded, kRecogniserRate);
}

std::vector<std::string> Recognise(const RecogniserBatch& batch, const std::string& grammar) {
    // Without a grammar no listening arguments are given, which leaves the recogniser on its
    // default language model.
    if (grammar.empty()) return DecodeBatch(batch, {});
    return DecodeBatch(batch, {"-jsgf", grammar});
}

std::vector<std::vector<std::string>> RecognisePhones(const RecogniserBatch& batch) {
    const std::string model = kModelFolder;
    // Wide beams and a language weight of 2 for the phone loop, as its model is meant to be run.
    const std::vector<std::string> texts = DecodeBatch(
        batch, {"-allphone", model + "/en-us-phone.lm.bin", "-beam", "1e-20", "-pbeam", "1e-20", "-lw", "2.0"});
    // One list for each file, in the order of the batch; a file without an answer keeps an empty
    // list.
    std::vector<std::vector<std::string>> phones(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        std::istringstream words(texts[i]);
        for (std::string p; words >> p;)
            if (p != "SIL" && p.front() != '+') phones[i].push_back(p);
    }
    return phones;
}

// Taken from the same model folder as the phone loop, so that reference and heard phones are spelt
// alike and can be compared as strings.
std::string RecogniserDictionaryPath() { return std::string(kModelFolder) + "/cmudict-en-us.dict"; }

// Returns only when all jobs are done, so `job` may refer to the caller's locals. It is called
// from several threads at once and in no fixed order, and an exception leaving it would end the
// program. A thread count below 1 is taken as 1.
void RunParallel(size_t count, int threads, const std::function<void(size_t)>& job) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < (threads < 1 ? 1 : threads); ++t)
        workers.emplace_back([&] {
            // The atomic increment hands each index to exactly one worker, and a worker stops at
            // the first index that is not below `count`. Slow jobs therefore do not hold up the
            // rest.
            for (size_t i; (i = next++) < count;) job(i);
        });
    for (auto& w : workers) w.join();
}
