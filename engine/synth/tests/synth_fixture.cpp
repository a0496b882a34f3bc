// The synthesiser test job: stage table, segment seam, render loop and signal measurements.
#include "engine/synth/tests/synth_fixture.h"

#include <cmath>

#include "engine/runtime/node_pool.h"
#include "engine/runtime/scheduler.h"
#include "engine/synth/coefficient_sets.h"
#include "engine/synth/frame_controls.h"
#include "engine/synth/frame_ring.h"
#include "engine/synth/output_stage.h"
#include "engine/synth/sample_generator.h"

namespace {

bool NoStage(EngineContext&) { return false; }
void NoReset(EngineContext&) {}

const PipelineStages kSynthStages = {
    .runTextRules = NoStage,
    .runWordStage = NoStage,
    .runProsodyStage = NoStage,
    .runOutputStage = RunOutputStage,
    .operateFrameRing = OperateFrameRing,
    .computeFrameControls = ComputeFrameControls,
    .renderFrame = RenderFrame,
    .resetParameterTracks = ResetParameterTracks,
    .selectCoefficientSet = SelectCoefficientSet,
    .resetSynthState = ResetSynthState,
    .resetFrameJitterState = ResetFrameJitterState,
    .resetOutputStage = ResetOutputStage,
    .resetProsodyStage = NoReset,
    .resetWordStage = NoReset,
    .resetTextRules = NoReset,
};

constexpr uint32_t kBufferBytes = 8u << 20;

}  // namespace

SynthJob::SynthJob(uint16_t sampleRate, uint16_t format) : ctx(std::make_unique<EngineContext>()) {
    out.resize(kBufferBytes);
    ctx->stages = &kSynthStages;
    ctx->sampleRate = sampleRate;
    ctx->outputFormat = format;
    ctx->outData = out.data();
    ctx->outCapacity = kBufferBytes;
    ctx->outLength = 0;
    ResetVoiceDefaults(*ctx);
}

PipelineNode* SynthJob::Append(NodeKind kind, char symbol) {
    StageRecord* saved = ctx->currentRecord;
    ctx->currentRecord = nullptr;
    PipelineNode* node = AllocNode(*ctx, &ctx->activeEnd, 0, kind, static_cast<int8_t>(symbol));
    ctx->currentRecord = saved;
    return node;
}

void SynthJob::HandToStage5(PipelineNode* first, PipelineNode* last) {
    StageRecord& rec = ctx->stageRecords[kOutputRecord];
    rec.last = last;
    if (!rec.scan) rec.scan = first;
    if (!rec.current) rec.current = first;
    if (!rec.handoff) rec.handoff = first;
    if (!rec.first) rec.first = first;
    ctx->stageReady[3] = 1;
}

void SynthJob::Feed(const std::vector<TimedSegment>& segments, bool finalPause) {
    PipelineNode* first = nullptr;
    PipelineNode* last = nullptr;
    for (const TimedSegment& s : segments) {
        PipelineNode* n = Append(NodeKind::Segment, s.symbol);
        n->value = s.frames;
        n->arg = s.arg;
        n->SetStress(s.pauseLevel);
        if (!first) first = n;
        last = n;
    }
    if (finalPause) {
        PipelineNode* n = Append(NodeKind::Segment, ' ');
        n->value = 4;
        n->arg = segments.empty() ? 50 : segments.back().arg;
        n->SetStress(3);
        if (!first) first = n;
        last = n;
    }
    if (first) HandToStage5(first, last);
}

PipelineNode* SynthJob::FeedSound(char symbol, uint32_t frames, uint8_t arg, unsigned tone) {
    PipelineNode* n = Append(NodeKind::Sound, symbol);
    n->value = frames;
    n->arg = arg;
    n->SetStress(tone & 3u);
    n->SetStressedSyllable((tone >> 2) & 1u);
    n->SetMark((tone >> 3) & 1u);
    HandToStage5(n, n);
    return n;
}

void SynthJob::Run(int maxSteps, void (*afterStep)(SynthJob&)) {
    EngineContext& c = *ctx;
    const StageRecord& rec = c.stageRecords[kOutputRecord];
    for (int step = 0; step < maxSteps; ++step) {
        const int result = RunOutputStage(c);
        if (afterStep) afterStep(*this);
        if (c.synth.writeMax - c.renderPosition > kRingFrames) ringOverrun = true;
        while (!c.framesDone && !c.holdOutput) {
            PumpOutput(c);
            if (!c.frameReady) break;
            if (c.segmentEndsRendered) DrainCommands(c);
        }
        DrainCommands(c);
        const bool empty = !rec.first && !rec.current && !rec.handoff;
        if (empty && (c.framesDone || result == 0)) break;
    }
}

std::vector<int16_t> SynthJob::Samples() const {
    std::vector<int16_t> s(ctx->outLength / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(static_cast<uint16_t>(out[2 * i] | (out[2 * i + 1] << 8)));
    return s;
}

uint32_t SynthJob::FramesRendered() const {
    const uint32_t bytesPerSample = ctx->outputFormat == 0 ? 2 : 1;
    return ctx->outLength / bytesPerSample / ctx->synth.frameSamples;
}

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
    return std::sqrt(std::fabs(power)) / double(end - begin);
}
