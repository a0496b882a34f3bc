// Signal measurements for the synthesiser tests.
#include "engine/synth/tests/synth_fixture.h"

#include <cmath>

// Measures rendered samples in two independent ways: periodicity by correlating a range with
// itself at each lag, and the strength of one frequency by a two-state recursion over the range.
Periodicity FindPeriod(const std::vector<int16_t>& s, size_t begin, size_t end, int minLag, int maxLag) {
    std::vector<double> r(maxLag + 1, 0.0);
    double top = -1;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double num = 0, e0 = 0, e1 = 0;
        for (size_t i = begin; i + lag < end; ++i) {
            num += double(s[i]) * s[i + lag];
            e0 += double(s[i]) * s[i];
            e1 += double(s[i + lag]) * s[i + lag];
        }
        // Dividing by both stretches' energies keeps the shrinking overlap from favouring short
        // lags; a silent stretch scores 0.
        r[lag] = (e0 > 0 && e1 > 0) ? num / std::sqrt(e0 * e1) : 0;
        if (r[lag] > top) top = r[lag];
    }
    // The shortest lag that comes close to the best, so that multiples of the period lose.
    for (int lag = minLag; lag <= maxLag; ++lag)
        if (r[lag] >= 0.95 * top && (lag == maxLag || r[lag] >= r[lag + 1])) return {lag, r[lag]};
    return {0, top};
}

double ComponentAmplitude(const std::vector<int16_t>& s, size_t begin, size_t end, double hz, double rate) {
    const double w = 2 * M_PI * hz / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = begin; i < end; ++i) {
        const double s0 = s[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // Dividing by the length makes a steady sine of amplitude A read about A / 2. fabs guards the
    // root against a tiny negative from rounding.
    return std::sqrt(std::fabs(power)) / double(end - begin);
}
