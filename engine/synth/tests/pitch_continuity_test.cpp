// Pitch continuity across segment boundaries, rendered through stage 5: where the voice runs on
// from one segment into the next, the F0 of consecutive frames moves by a few hertz, never in one
// step to the next segment's target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/synth/generator/frame_controls.h"
#include "engine/synth/tests/synth_fixture.h"
#include "engine/synth/tracks/parameter_tracks.h"

namespace {

// The most F0 may move between two voiced frames (10 ms apart): a rise of 36 Hz over the six
// frames of /h/ moves some 10 Hz a frame.
constexpr int32_t kMaxStepHz = 12;
// Frames at the end of the voicing left out of the check: the fade into the final pause.
constexpr size_t kFadeFrames = 10;

struct VoicedFrame {
    int32_t av;
    int32_t f0;
};
std::vector<VoicedFrame>* recorded = nullptr;
const PipelineStages* engineStages = nullptr;

void RecordFrame(EngineContext& ctx) {
    const uint32_t f = static_cast<uint32_t>(ctx.renderPosition) & 255u;
    recorded->push_back({ctx.synth.rings[kTrackAV][f], ScaleParameter(kTrackF0, ctx.synth.rings[kTrackF0][f])});
    engineStages->computeFrameControls(ctx);
}

// The AV and F0 of every rendered frame of the segments.
std::vector<VoicedFrame> RenderFrames(const std::vector<TimedSegment>& segments) {
    std::vector<VoicedFrame> frames;
    SegmentRenderer job;
    engineStages = job.ctx->stages;
    PipelineStages wrapped = *job.ctx->stages;
    wrapped.computeFrameControls = RecordFrame;
    job.ctx->stages = &wrapped;
    recorded = &frames;
    job.Feed(segments);
    job.Run();
    job.ctx->stages = engineStages;
    recorded = nullptr;
    return frames;
}

// The largest F0 step per frame between voiced frames at most two frames apart (a frame of
// voicing left out between them, as before the breath of /h/), up to the final fade.
int32_t LargestVoicedStep(const std::vector<VoicedFrame>& frames) {
    std::vector<size_t> voiced;
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].av > 0 && frames[i].f0 > 0) voiced.push_back(i);
    int32_t largest = 0;
    for (size_t k = 1; k + kFadeFrames < voiced.size(); ++k) {
        const size_t gap = voiced[k] - voiced[k - 1];
        if (gap > 2) continue;
        const int32_t step = std::abs(frames[voiced[k]].f0 - frames[voiced[k - 1]].f0) / static_cast<int32_t>(gap);
        if (step > largest) largest = step;
    }
    return largest;
}

TEST(PitchContinuity, VoicedOnsetGlidesToTheAccentAfterANasal) {
    // "brown house": the voiced /h/ after a nasal carries the rise to the accented vowel, some
    // 36 Hz over the nasal's pitch. After the nasal it was held at its target from its first
    // frame, a step of the whole rise within one frame; after a vowel it glides.
    for (char before : {'N', 'M', 'a'}) {
        const auto frames = RenderFrames({{' ', 10, 50}, {'a', 12, 54}, {before, 6, 54}, {'d', 6, 72}, {'f', 20, 50}});
        EXPECT_LE(LargestVoicedStep(frames), kMaxStepHz) << std::string(1, before);
    }
}

}  // namespace
