// Compile-time evaluation of the tables that are given by formula (decibel steps, resonator
// radii, cosines, the glottal pulse): consteval series, so no floating point survives into the
// running engine.
#pragma once

#include <cstdint>

namespace table_math {

inline constexpr double kPi = 3.14159265358979323846;

consteval double Exp(double x) {
    // exp(x) = exp(x / 2^k)^(2^k) with a Taylor series for the small argument.
    int halvings = 0;
    while (x > 0.5 || x < -0.5) {
        x /= 2;
        ++halvings;
    }
    double term = 1, sum = 1;
    for (int n = 1; n < 30; ++n) {
        term *= x / n;
        sum += term;
    }
    for (int i = 0; i < halvings; ++i) sum *= sum;
    return sum;
}

consteval double Cos(double x) {
    // Reduce to [-pi, pi], then a Taylor series.
    const double twoPi = 2 * kPi;
    while (x > kPi) x -= twoPi;
    while (x < -kPi) x += twoPi;
    double term = 1, sum = 1;
    for (int n = 1; n < 40; ++n) {
        term *= -x * x / ((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

consteval double Pow10(double x) { return Exp(x * 2.30258509299404568402); }

// Nearest integer, halves away from zero.
consteval int32_t Round(double x) { return static_cast<int32_t>(x < 0 ? x - 0.5 : x + 0.5); }
consteval int32_t Truncate(double x) { return static_cast<int32_t>(x); }

}  // namespace table_math
