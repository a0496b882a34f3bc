// The measuring tools' command line, their engine session and the file output of one text.
#include "tools/support/engine_speech.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {
// The voices a run can choose with --voice.
constexpr int kVoiceChoices = 10;
}  // namespace

// Reads left to right, so a repeated option or a second bare argument replaces the earlier one,
// while --compare adds to its list.
MeasureOptions ParseMeasureOptions(int argc, char** argv, std::string input, std::string work) {
    MeasureOptions o;
    o.input = std::move(input);
    o.work = std::move(work);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--peer") o.peer = true;
        else if (a == "--confusions") o.confusions = true;
        else if (a == "--phones") o.phones = true;
        else if (a == "--control") o.control = true;
        else if (a == "--compare" && i + 1 < argc) {
            o.compare.push_back(argv[++i]);
            // A second folder is taken unless the next argument begins with "--": "--compare a b
            // c" compares a and b and leaves c as the input, "--compare a --peer" has one folder.
            if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) o.compare.push_back(argv[++i]);
        }
        else if (a == "--out" && i + 1 < argc) o.work = argv[++i];
        else if (a == "--reference" && i + 1 < argc) o.reference = argv[++i];
        else if (a == "--jobs" && i + 1 < argc) o.jobs = std::atoi(argv[++i]);
        else if (a == "--voice" && i + 1 < argc) {
            const int voice = std::atoi(argv[++i]);
            o.voice = voice >= 0 && voice < kVoiceChoices ? voice : -1;
        }
        else if (a == "--speed" && i + 1 < argc) o.speed = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (a == "--espeak-speed" && i + 1 < argc) o.espeakSpeed = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (a == "--flite-stretch" && i + 1 < argc) o.fliteStretch = argv[++i];
        else if (a == "--rate" && i + 1 < argc) {
            const std::string rate = argv[++i];
            // Compared as text, so "8000Hz" gives 0 where atoi would have accepted 8000.
            o.rate = rate == "11025" ? 11025 : (rate == "8000" ? 8000 : 0);
        }
        else o.input = a;
    }
    return o;
}

// Attaches the engine first, then opens and sets up the instance. Each failure is reported on
// standard error and leaves handle 0 without throwing, so the destructor still runs and callers
// must test handle before use. Any rate but 8000 opens at 11025, including the 0 that
// ParseMeasureOptions stores for an unknown rate.
EngineSession::EngineSession(unsigned rate, int voice, unsigned speed) {
    EngineDllMain(nullptr, TTS_PROCESS_ATTACH, nullptr);
    if (tts_Open(TTS_DEVICE_NONE, TTS_OPEN_FORMAT(rate == 8000 ? TTS_RATE_8000 : TTS_RATE_11025, TTS_FORMAT_LINEAR16), &handle) != TTS_OK) {
        std::fprintf(stderr, "cannot open the engine\n");
        handle = 0;
        return;
    }
    // A voice brings its own speed, so the speed is set after it.
    if (voice != 0 && tts_SetVoice(handle, static_cast<uint16_t>(voice)) != TTS_OK) {
        std::fprintf(stderr, "cannot choose voice %d\n", voice);
        tts_Close(handle);
        handle = 0;
        return;
    }
    if (speed != 0 && tts_SetSpeed(handle, static_cast<uint16_t>(speed)) != TTS_OK) {
        std::fprintf(stderr, "the engine refuses the speed %u\n", speed);
        tts_Close(handle);
        handle = 0;
    }
}

// The instance is closed before the engine is detached. The detach runs even with handle 0, since
// the constructor attached before its first possible failure.
EngineSession::~EngineSession() {
    if (handle) tts_Close(handle);
    EngineDllMain(nullptr, TTS_PROCESS_DETACH, nullptr);
}

// An existing file is emptied before the engine starts, and a failed call leaves whatever was
// written in place. The descriptor is closed here on either outcome.
bool SaveEngineSpeech(TtsHandle handle, const std::string& text, const std::string& wav) {
    const int fd = open(wav.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const TtsStatus status = tts_SaveFile(handle, fd, text.c_str(), TTS_FILE_RIFF_WAVE);
    close(fd);
    return status == TTS_OK;
}
