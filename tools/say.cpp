// sv_say: the command-line speaker. Speaks the text of its arguments, of a file or of standard
// input on the default sound device through the engine's interface and waits until the speech
// has ended; or writes it to a RIFF/WAVE file, or prints its phoneme transcription. Voice, speed,
// pitch, volume, intelligent preprocessing and the 8000 Hz rate are options.
//
// A machine without a working sound device gets the software device in its place (as the demo
// window does), with one line saying so. Exit status: 0 done, 1 the engine, the device or a file
// failed, 2 a wrong option or value (including a setting the engine refuses).
#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/tts.h"
#include "engine/runtime/tts_status.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr unsigned long kMaxSettingValue = 0xFFFF;  // the engine's settings are 16-bit

constexpr const char* kUsage =
    "Usage: sv_say [OPTION]... [TEXT]...\n"
    "Speaks TEXT on the default sound device, or the text of -f FILE, or standard input when\n"
    "neither is given.\n"
    "\n"
    "  -f, --file=FILE     read the text from FILE (\"-\" for standard input)\n"
    "  -w, --wav=FILE      write a RIFF/WAVE file instead of playing (-o FILE is the same)\n"
    "  -v, --voice=N       voice 0 to 9 (default 0); it sets its own speed and pitch\n"
    "  -s, --speed=N       speed in words a minute, 50 to 250 (default the voice's)\n"
    "  -p, --pitch=N       pitch in Hz, 50 to 400 (default the voice's)\n"
    "  -a, --volume=N      volume 0 to 16 (default 16)\n"
    "  -i, --preprocess    intelligent preprocessing: dates, ordinals and telephone numbers\n"
    "                      read as a reader says them\n"
    "  -8, --8000          8000 Hz samples instead of 11025 Hz\n"
    "  -x, --phonemes      print the phoneme transcription instead of speaking\n"
    "  -h, --help          print this help and exit\n"
    "\n"
    "Without a sound device the speech plays into the software device (nothing is heard).\n"
    "SV_WAVE_DEVICE=soft chooses it, SV_WAVE_DEVICE=alsa:PCM an ALSA PCM.\n"
    "Exit status: 0 done, 1 the engine, the device or a file failed, 2 a wrong option or value.\n";

// A setting given on the command line, applied in this order after the voice (which resets speed
// and pitch).
struct Setting {
    const char* name;
    TtsStatus (*apply)(TtsHandle, uint16_t);
    std::optional<uint16_t> value;
};

struct Options {
    std::vector<std::string> words;
    std::string textFile;
    std::string wavFile;
    std::optional<uint16_t> voice;
    Setting speed{"speed", tts_SetSpeed, {}};
    Setting pitch{"pitch", tts_SetPitch, {}};
    Setting volume{"volume", tts_SetVolume, {}};
    bool preprocess = false;
    bool rate8000 = false;
    bool phonemes = false;
    bool help = false;
};

// A usage error: one line on standard error and exit status 2.
struct UsageError {
    std::string message;
};

uint16_t ParseNumber(const char* option, const char* text) {
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 || value > kMaxSettingValue)
        throw UsageError{std::string(option) + ": not a number from 0 to 65535: '" + text + "'"};
    return uint16_t(value);
}

constexpr option kLongOptions[] = {
    {"file", required_argument, nullptr, 'f'},   {"wav", required_argument, nullptr, 'w'},
    {"voice", required_argument, nullptr, 'v'},  {"speed", required_argument, nullptr, 's'},
    {"pitch", required_argument, nullptr, 'p'},  {"volume", required_argument, nullptr, 'a'},
    {"preprocess", no_argument, nullptr, 'i'},   {"8000", no_argument, nullptr, '8'},
    {"phonemes", no_argument, nullptr, 'x'},     {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};
constexpr const char* kShortOptions = ":f:w:o:v:s:p:a:i8xh";

// The option as the user wrote it, for messages.
std::string OptionName(char** argv, int index) {
    return index > 0 && argv[index - 1] != nullptr ? argv[index - 1] : "?";
}

Options ParseArguments(int argc, char** argv) {
    Options options;
    opterr = 0;
    int code = 0;
    while ((code = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr)) != -1) {
        switch (code) {
            case 'f': options.textFile = optarg; break;
            case 'w':
            case 'o': options.wavFile = optarg; break;
            case 'v': options.voice = ParseNumber("-v", optarg); break;
            case 's': options.speed.value = ParseNumber("-s", optarg); break;
            case 'p': options.pitch.value = ParseNumber("-p", optarg); break;
            case 'a': options.volume.value = ParseNumber("-a", optarg); break;
            case 'i': options.preprocess = true; break;
            case '8': options.rate8000 = true; break;
            case 'x': options.phonemes = true; break;
            case 'h': options.help = true; break;
            case ':': throw UsageError{"option " + OptionName(argv, optind) + " needs a value"};
            default:
                throw UsageError{optopt != 0 ? std::string("unknown option -") + char(optopt)
                                             : "unknown option " + OptionName(argv, optind)};
        }
    }
    for (int i = optind; i < argc; ++i) options.words.emplace_back(argv[i]);
    if (!options.words.empty() && !options.textFile.empty())
        throw UsageError{"give the text either as arguments or with -f, not both"};
    if (options.phonemes && !options.wavFile.empty()) throw UsageError{"-x and -w exclude each other"};
    return options;
}

// All of a stream's bytes; false when reading fails.
bool ReadAll(std::FILE* in, std::string& text) {
    char block[4096];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) text.append(block, got);
    return std::ferror(in) == 0;
}

// The text to speak; nullopt (with a message) when its file cannot be read.
std::optional<std::string> ReadText(const Options& options) {
    std::string text;
    if (!options.words.empty()) {
        for (const std::string& word : options.words) text += (text.empty() ? "" : " ") + word;
        return text;
    }
    const bool fromStdin = options.textFile.empty() || options.textFile == "-";
    std::FILE* in = fromStdin ? stdin : std::fopen(options.textFile.c_str(), "rb");
    const bool read = in != nullptr && ReadAll(in, text);
    const int error = errno;
    if (in != nullptr && !fromStdin) std::fclose(in);
    if (!read) {
        std::fprintf(stderr, "sv_say: cannot read %s: %s\n", fromStdin ? "standard input" : options.textFile.c_str(),
                     std::strerror(error));
        return std::nullopt;
    }
    return text;
}

void PrintStatus(const char* what, TtsStatus status) {
    std::fprintf(stderr, "sv_say: %s: %s (status %d)\n", what, TtsStatusText(status), status);
}

// Applies the options' settings; the exit status of a refused one, or 0.
int ApplySettings(TtsHandle handle, const Options& options) {
    if (options.voice) {
        const TtsStatus status = tts_SetVoice(handle, *options.voice);
        if (status != TTS_OK) {
            PrintStatus(("voice " + std::to_string(*options.voice)).c_str(), status);
            return kExitUsage;
        }
    }
    for (const Setting* setting : {&options.speed, &options.pitch, &options.volume}) {
        if (!setting->value) continue;
        const TtsStatus status = setting->apply(handle, *setting->value);
        if (status != TTS_OK) {
            PrintStatus((std::string(setting->name) + " " + std::to_string(*setting->value)).c_str(), status);
            return kExitUsage;
        }
    }
    if (options.preprocess) {
        const TtsStatus status = tts_SetCtx(handle, 1);
        if (status != TTS_OK) {
            PrintStatus("intelligent preprocessing", status);
            return kExitFailure;
        }
    }
    return 0;
}

uint32_t OpenFormat(const Options& options) {
    return TTS_OPEN_FORMAT(options.rate8000 ? TTS_RATE_8000 : TTS_RATE_11025, TTS_FORMAT_LINEAR16);
}

bool SoftwareDeviceChosen() {
    const char* device = std::getenv("SV_WAVE_DEVICE");
    return device != nullptr && std::strcmp(device, "soft") == 0;
}

// Opens an instance on the default sound device, or on the software device when that cannot be
// opened (softInstead then set). 0 on failure (reported).
TtsHandle OpenSoundDevice(const Options& options, bool& softInstead) {
    TtsHandle handle = 0;
    TtsStatus status = tts_Open(TTS_DEVICE_DEFAULT, OpenFormat(options), &handle);
    softInstead = status == TTS_ERR_WAVE_OPEN_FAILED && !SoftwareDeviceChosen();
    if (softInstead) {
        ::setenv("SV_WAVE_DEVICE", "soft", 1);
        status = tts_Open(TTS_DEVICE_DEFAULT, OpenFormat(options), &handle);
    }
    if (status != TTS_OK) {
        PrintStatus("cannot open the sound device", status);
        return 0;
    }
    return handle;
}

std::mutex doneLock;
std::condition_variable doneSignal;
bool done = false;

void OnEndOfSpeech(uintptr_t) {
    std::lock_guard<std::mutex> guard(doneLock);
    done = true;
    doneSignal.notify_all();
}

int Speak(TtsHandle handle, const std::string& text) {
    tts_CallBack(handle, TTS_CALLBACK_END_OF_SPEECH, OnEndOfSpeech, 0);
    const TtsStatus status = tts_Speak(handle, text.c_str());
    if (status != TTS_OK) {
        PrintStatus("cannot speak", status);
        return kExitFailure;
    }
    std::unique_lock<std::mutex> guard(doneLock);
    doneSignal.wait(guard, [] { return done; });
    return 0;
}

int SaveWave(TtsHandle handle, const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "sv_say: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return kExitFailure;
    }
    const TtsStatus status = tts_SaveFile(handle, fd, text.c_str(), TTS_FILE_RIFF_WAVE);
    ::close(fd);
    if (status != TTS_OK) {
        PrintStatus(("cannot write " + path).c_str(), status);
        return kExitFailure;
    }
    return 0;
}

int PrintPhonemes(TtsHandle handle, const std::string& text) {
    uint32_t needed = 0;
    TtsStatus status = tts_Phoneme(handle, text.c_str(), nullptr, 0, &needed);
    std::vector<char> out(needed + 1, '\0');
    if (status == TTS_OK)
        status = tts_Phoneme(handle, text.c_str(), out.data(), int32_t(out.size()), &needed);
    if (status != TTS_OK) {
        PrintStatus("cannot transcribe", status);
        return kExitFailure;
    }
    std::printf("%s\n", out.data());
    return 0;
}

// Opens the instance the options ask for, applies the settings and does the work.
int Run(const Options& options, const std::string& text) {
    const bool toSound = options.wavFile.empty() && !options.phonemes;
    TtsHandle handle = 0;
    bool softInstead = false;
    if (toSound) {
        handle = OpenSoundDevice(options, softInstead);
    } else {
        const TtsStatus status = tts_Open(TTS_DEVICE_NONE, OpenFormat(options), &handle);
        if (status != TTS_OK) PrintStatus("cannot open the engine", status);
    }
    if (handle == 0) return kExitFailure;
    int result = ApplySettings(handle, options);
    if (result == 0) {
        if (options.phonemes) result = PrintPhonemes(handle, text);
        else if (!toSound) result = SaveWave(handle, options.wavFile, text);
        else {
            // Said once the settings are taken, so that a refused one stays the only message.
            if (softInstead)
                std::fprintf(stderr, "sv_say: no sound device: speech plays into the software device, nothing is heard\n");
            result = Speak(handle, text);
        }
    }
    tts_Close(handle);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = ParseArguments(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "sv_say: %s (see sv_say --help)\n", error.message.c_str());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::optional<std::string> text = ReadText(options);
    if (!text) return kExitFailure;
    EngineDllMain(nullptr, TTS_PROCESS_ATTACH, nullptr);
    const int result = Run(options, *text);
    EngineDllMain(nullptr, TTS_PROCESS_DETACH, nullptr);
    return result;
}
