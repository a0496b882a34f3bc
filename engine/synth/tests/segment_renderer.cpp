// The direct segment renderer: stage table, segment seam and render loop.
#include "engine/synth/tests/segment_renderer.h"

#include "engine/core/node_pool.h"
#include "engine/core/scheduler.h"
#include "engine/runtime/stage_table.h"
#include "engine/synth/generator/frame_controls.h"
#include "engine/synth/generator/sample_generator.h"
#include "engine/synth/tracks/frame_ring.h"
#include "engine/synth/tracks/output_stage.h"

namespace {

// Feeds stage 5 by hand and collects what it renders, with the earlier stages replaced by stubs
// that do nothing. Feed and FeedSound append nodes to the context's list and widen the output
// record to cover them. Run then alternates the output stage, the frame pump and the command drain
// until that record is empty, and Samples and FramesRendered read the result from the byte buffer.
bool NoStage(EngineContext&) { return false; }
void NoReset(EngineContext&) {}

// The engine's stage table with stages 1 to 4 left out: segments come straight from Append.
const PipelineStages& SynthStages() {
    // Built on the first call and kept for the life of the program, so all renderers share one
    // table.
    static const PipelineStages stages = [] {
        PipelineStages table = EngineStages();
        table.buildInputNodes = table.runTextRules = table.runWordStage = table.runProsodyStage = NoStage;
        table.resetProsodyStage = table.resetWordStage = table.resetTextRules = NoReset;
        return table;
    }();
    return stages;
}

// 8 MiB hold 4194304 16-bit samples, about 380 seconds at 11025 Hz.
constexpr uint32_t kBufferBytes = 8u << 20;

}  // namespace

SegmentRenderer::SegmentRenderer(uint16_t sampleRate, uint16_t format) : ctx(std::make_unique<EngineContext>(SynthStages())) {
    // Sized before outData takes its address; resizing `out` later could leave that pointer
    // dangling.
    out.resize(kBufferBytes);
    ctx->sampleRate = sampleRate;
    ctx->outputFormat = format;
    ctx->outData = out.data();
    ctx->outCapacity = kBufferBytes;
    ctx->outLength = 0;
    ResetVoiceDefaults(*ctx);
}

// Nodes join the tail of the list, so calls must follow playing order. currentRecord is null only
// during the allocation and is then restored.
PipelineNode* SegmentRenderer::Append(NodeKind kind, char symbol) {
    StageRecord* saved = ctx->currentRecord;
    ctx->currentRecord = nullptr;
    PipelineNode* node = AllocNode(*ctx, &ctx->activeEnd, 0, kind, static_cast<int8_t>(symbol));
    ctx->currentRecord = saved;
    return node;
}

void SegmentRenderer::HandToStage5(PipelineNode* first, PipelineNode* last) {
    StageRecord& rec = ctx->stageRecords[kOutputRecord];
    rec.last = last;
    // Only empty positions are set. When earlier nodes are still being read, a new hand-over just
    // moves `last` and does not rewind the reader.
    if (!rec.scan) rec.scan = first;
    if (!rec.current) rec.current = first;
    if (!rec.handoff) rec.handoff = first;
    if (!rec.first) rec.first = first;
    ctx->stageReady[3] = 1;
}

void SegmentRenderer::Feed(const std::vector<TimedSegment>& segments, bool finalPause) {
    PipelineNode* first = nullptr;
    PipelineNode* last = nullptr;
    for (const TimedSegment& s : segments) {
        PipelineNode* n = Append(NodeKind::Segment, s.symbol);
        n->value = s.frames;
        n->arg = s.arg;
        // A segment's pause level travels in the node's stress field.
        n->SetStress(s.pauseLevel);
        if (!first) first = n;
        last = n;
    }
    if (finalPause) {
        PipelineNode* n = Append(NodeKind::Segment, ' ');
        n->value = 4;
        // The pause keeps the last segment's pitch value; with no segments it takes 50, which is
        // 100 Hz.
        n->arg = segments.empty() ? 50 : segments.back().arg;
        n->SetStress(3);
        if (!first) first = n;
        last = n;
    }
    if (first) HandToStage5(first, last);
}

PipelineNode* SegmentRenderer::FeedSound(char symbol, uint32_t frames, uint8_t arg, unsigned tone) {
    PipelineNode* n = Append(NodeKind::Sound, symbol);
    n->value = frames;
    n->arg = arg;
    // `tone` packs three fields: bits 0-1 stress, bit 2 stressed syllable, bit 3 mark. So 13 gives
    // stress 1 with both flags set.
    n->SetStress(tone & 3u);
    n->SetStressedSyllable((tone >> 2) & 1u);
    n->SetMark((tone >> 3) & 1u);
    HandToStage5(n, n);
    return n;
}

void SegmentRenderer::Run(int maxSteps, void (*afterStep)(SegmentRenderer&)) {
    EngineContext& c = *ctx;
    const StageRecord& rec = c.stageRecords[kOutputRecord];
    for (int step = 0; step < maxSteps; ++step) {
        const int result = RunOutputStage(c);
        if (afterStep) afterStep(*this);
        // Measured after stage 5 has written and before the pump runs. Once set, the flag stays
        // set.
        if (c.synth.writeMax - c.renderPosition > kRingFrames) ringOverrun = true;
        while (!c.framesDone && !c.holdOutput) {
            PumpOutput(c);
            if (!c.frameReady) break;
            if (c.segmentEndsRendered) DrainCommands(c);
        }
        DrainCommands(c);
        const bool empty = !rec.first && !rec.current && !rec.handoff;
        // An empty record alone does not end the run, since frames may still wait to be rendered:
        // either framesDone or a step that returned 0 must confirm it.
        if (empty && (c.framesDone || result == 0)) break;
    }
}

std::vector<int16_t> SegmentRenderer::Samples() const {
    // Samples are stored low byte first; an odd last byte is dropped.
    std::vector<int16_t> s(ctx->outLength / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(static_cast<uint16_t>(out[2 * i] | (out[2 * i + 1] << 8)));
    return s;
}

uint32_t SegmentRenderer::FramesRendered() const {
    const uint32_t bytesPerSample = ctx->outputFormat == 0 ? 2 : 1;
    // Rounds down, so a partly written frame is not counted: 440 bytes in format 0 at 110 samples
    // a frame give 2.
    return ctx->outLength / bytesPerSample / ctx->synth.frameSamples;
}

