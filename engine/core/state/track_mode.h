// TrackMode: how WriteParameterTrack writes one track of a segment. Bit 0 adds the left
// transition (the previous segment's last frames shaped towards the left target) to whatever the
// other bits write, so the rules set, clear and test it on its own.
#pragma once

#include <cstdint>

enum class TrackMode : int32_t {
    kNothing = 0,                 // writes no frame
    kLeftTransition = 1,          // the previous segment's end shaped towards the left target
    kRightTransition = 2,         // the segment's own frames shaped towards the right target
    kLeftAndRightTransition = 3,  // both of the above
    kSteady = 4,                  // `length` frames of the steady value
    kLeftThenSteady = 5,          // the left transition, then the steady value
    kGlide = 6,                   // a curve from the right target to the steady value
    kLeftThenGlide = 7,           // the left transition, then the glide (what every track starts with)
    kLinearRamp = 8,              // a straight line from the right target to the steady value
    kLinearBridge = 16,           // a straight line across the boundary, leftLength before, rightLength after
    kGlideThenBridge = 20,        // the glide, then the linear bridge
};

constexpr TrackMode operator|(TrackMode a, TrackMode b) {
    return static_cast<TrackMode>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr TrackMode operator&(TrackMode a, TrackMode b) {
    return static_cast<TrackMode>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr TrackMode operator~(TrackMode a) { return static_cast<TrackMode>(~static_cast<int32_t>(a)); }
constexpr TrackMode& operator|=(TrackMode& a, TrackMode b) { return a = a | b; }
constexpr TrackMode& operator&=(TrackMode& a, TrackMode b) { return a = a & b; }

constexpr bool HasLeftTransition(TrackMode m) {
    return (m & TrackMode::kLeftTransition) != TrackMode::kNothing;
}
