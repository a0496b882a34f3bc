// The engine side of the measuring tools: their shared command line, an engine instance open for
// the length of a run, and saving the engine's speech of a text as a RIFF/WAVE file.
#pragma once

#include <string>
#include <vector>

#include "engine/runtime/tts.h"

// What a measuring run was asked for: [--peer] [--confusions] [--phones] [--control] [--rate 8000]
// [--voice N] [--speed WPM] [--espeak-speed WPM] [--flite-stretch X] [--out DIR] [--jobs N] [--reference FILE]
// [--compare DIR_A [DIR_B]] [INPUT].
struct MeasureOptions {
    bool peer = false;
    bool confusions = false;
    bool phones = false;   // also hear each file as phones and report them
    bool control = false;  // also decode the human recordings at each band
    std::vector<std::string> compare;  // the folders of earlier runs to compare, instead of a run
    int jobs = 3;
    unsigned rate = 11025;  // the engine's rate, and the band the peers are limited to (11025 or 8000)
    int voice = 0;          // the engine's voice, at its own default pitch and speed; -1 when out of range
    unsigned speed = 0;     // the engine's speaking rate in words per minute; 0 keeps the voice's own
    unsigned espeakSpeed = 0;  // espeak-ng's words per minute; 0 keeps its own
    std::string fliteStretch;  // flite's duration stretch; empty keeps its own
    std::string input;  // the sentence or rhyme-set list
    std::string work;   // the folder for the rendered files
    std::string reference;  // line-aligned words a reader would say, scored in place of the input's text
};

// Reads the command line over the given defaults; a rate other than 11025 or 8000 leaves `rate` 0,
// a voice other than 0..9 leaves `voice` -1.
MeasureOptions ParseMeasureOptions(int argc, char** argv, std::string input, std::string work);

// The engine attached and one instance open at `rate` (11025 or 8000 Hz) 16-bit, speaking `voice`
// at that voice's own pitch, and at `speed` words per minute when that is not 0 (else the voice's
// own speed), closed and detached again at the end of its scope; `handle` is 0 when the instance
// could not be opened, or the voice or the speed was refused.
class EngineSession {
public:
    explicit EngineSession(unsigned rate = 11025, int voice = 0, unsigned speed = 0);
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;
    TtsHandle handle = 0;
};

// Speaks `text` through the open instance into `wav`; false when the file or the engine fails.
bool SaveEngineSpeech(TtsHandle handle, const std::string& text, const std::string& wav);
