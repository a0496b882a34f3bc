// Stage 4 phrasing: pause pieces, phrase boundaries and cuts, random pauses and the transcription.
#include <gtest/gtest.h>

#include "engine/frontend/phrasing.h"
#include "prosody_harness.h"

namespace {

std::vector<int> PauseFrames(const ProsodyHarness& h) {
    std::vector<int> out;
    for (const TimedSegment& s : h.Segments())
        if (s.symbol == ' ') out.push_back(s.frames);
    return out;
}

TEST(Phrasing, Dump) {
    ProsodyHarness h;
    h.Phonemes("&HE1LO.");
    h.Run();
    for (const TimedSegment& s : h.Segments()) printf("[%c %d %d r%d]", s.symbol, s.frames, s.f0, s.release);
    printf("\n");
}

}  // namespace
