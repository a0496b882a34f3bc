// The human control of the measuring tools: the read speech of the recogniser's own test data
// (Debian's pocketsphinx-testdata), every recording that has a transcription, so that a run shows
// the recogniser's floor beside the voices at each band.
#pragma once

#include <string>
#include <vector>

struct HumanRecording {
    std::string wav;   // 16 kHz 16-bit mono
    std::string text;  // what is said
};

// The folder the test data is installed in.
std::string HumanControlFolder();

// The recordings under `folder` named in its transcription files ("<s> words </s> (name)" a line,
// the recording being name.wav beside the file), in the order of their paths.
std::vector<HumanRecording> HumanRecordings(const std::string& folder);

// The recordings of one transcription file's text; those whose WAV file is missing are left out.
std::vector<HumanRecording> ReadTranscription(const std::string& text, const std::string& folder);
