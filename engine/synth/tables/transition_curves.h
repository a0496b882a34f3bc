// The 31 transition weight curves: curve n holds the weights 256 * (1 - k/n)^2 (255 from n = 21
// on), rounded, the first capped at 255, ending at the first weight that rounds to 0.
#pragma once

#include <cstdint>

inline constexpr int kCurveCount = 31;

struct TransitionCurve {
    uint8_t count = 0;
    uint8_t weights[30] = {};
};

namespace synth_detail {
constexpr TransitionCurve BuildCurve(int n) {
    TransitionCurve curve;
    if (n == 0) return curve;
    const int64_t scale = n <= 20 ? 256 : 255;
    const int64_t n2 = static_cast<int64_t>(n) * n;
    for (int k = 0; k < n; ++k) {
        const int64_t r = static_cast<int64_t>(n - k) * (n - k);
        int64_t w = (2 * scale * r + n2) / (2 * n2);  // rounded to nearest
        if (w == 0) break;
        if (w > 255) w = 255;
        curve.weights[curve.count++] = static_cast<uint8_t>(w);
    }
    return curve;
}

constexpr auto BuildCurves() {
    struct Curves {
        TransitionCurve curve[kCurveCount];
    } curves{};
    for (int n = 0; n < kCurveCount; ++n) curves.curve[n] = BuildCurve(n);
    return curves;
}
}  // namespace synth_detail

inline constexpr auto TransitionShapeTable = synth_detail::BuildCurves();

// The curve of a transition length, the length limited to the table.
constexpr const TransitionCurve& CurveFor(int32_t n) {
    return TransitionShapeTable.curve[n < 0 ? 0 : (n >= kCurveCount ? kCurveCount - 1 : n)];
}
