// Signal measurements for the synthesiser tests: periodicity and the amplitude of one component.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/synth/tests/segment_renderer.h"

// Normalised autocorrelation peak: the shortest lag in [minLag, maxLag] whose peak comes within 5%
// of the largest.
struct Periodicity {
    int lag;
    double strength;
};
Periodicity FindPeriod(const std::vector<int16_t>& s, size_t begin, size_t end, int minLag, int maxLag);
// Amplitude of the component at `hz` (Goertzel) over the range.
double ComponentAmplitude(const std::vector<int16_t>& s, size_t begin, size_t end, double hz, double rate);
