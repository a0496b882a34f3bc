// The fake pipeline's stages and frame functions. Every piece of state lives in the
// FakePipelineState that the context points at, so several jobs can run it at once.
#include "engine/core/tests/fake_pipeline.h"

#include "engine/core/command_executor.h"
#include "engine/core/node_pool.h"
#include "engine/runtime/input/input_nodes.h"

namespace {

// Nodes are turned into numbered frames and frames into samples that carry their symbol, so a test
// can read back exactly what was heard. The text, word and prosody stages share RewriteWindow, and
// FakeOutputStage writes each node's frames into a ring. FakeComputeFrame takes one frame at a
// time from the ring and FakeRenderFrame turns it into bytes, which DecodeFakeFrames reads back. A
// context must be attached to a state before any of these functions run, because the state is
// reached by an unchecked cast.
FakePipelineState& State(EngineContext& ctx) { return *static_cast<FakePipelineState*>(ctx.stageTableData); }

// Frame numbers keep counting up while the slots wrap: frame 259 lies in slot 3. The mask works
// only while kRingSize is a power of two.
int32_t Slot(int32_t frame) { return frame & (FakePipelineState::kRingSize - 1); }

// Walks the window from `current`, rewriting each node with `rewrite`; commands are executed.
// Everything walked is handed on.
template <typename Rewrite>
bool RewriteWindow(EngineContext& ctx, StageRecord& rec, Rewrite rewrite) {
    // This also makes rec the current record, which is what keeps NextNode inside the window.
    BeginStageWindow(ctx, rec);
    PipelineNode* stop = nullptr;
    for (PipelineNode* node = rec.current; node; node = NextNode(ctx, node)) {
        rec.current = node;
        if (node->Kind() == NodeKind::Command) {
            // A result of 0 means the command cannot be finished now. The walk stops, and the
            // command stays in this record as the start of the next call.
            if (ExecuteCommandNode(ctx, node) == 0) {
                stop = node;
                break;
            }
        } else {
            rewrite(*node);
        }
    }
    // With no stop this is null, which hands on the whole window. Otherwise only the nodes before
    // the stopping command move on.
    rec.current = rec.handoff = rec.scan = stop;
    return EndStageWindow(ctx);
}

bool FakeTextRules(EngineContext& ctx) {
    return RewriteWindow(ctx, ctx.stageRecords[kTextRuleRecord], [](PipelineNode& node) {
        if (node.Kind() == NodeKind::Character) node.SetKind(NodeKind::Phoneme);
    });
}

bool FakeWordStage(EngineContext& ctx) {
    // Nothing is rewritten, but the walk still executes commands and hands the nodes to the next
    // record.
    return RewriteWindow(ctx, ctx.stageRecords[kWordRecord], [](PipelineNode&) {});
}

bool FakeProsodyStage(EngineContext& ctx) {
    const uint32_t frames = static_cast<uint32_t>(State(ctx).framesPerSegment);
    return RewriteWindow(ctx, ctx.stageRecords[kProsodyRecord], [frames](PipelineNode& node) {
        if (node.Kind() != NodeKind::Phoneme) return;
        node.SetKind(NodeKind::Segment);
        node.value = frames;
    });
}

bool FakeFrameRing(EngineContext& ctx, int operation, int32_t frames) {
    // Only operation 1, the question whether there is room, can fail.
    if (operation != 1) return true;
    // The difference is the number of frames written but not yet computed. With 64 ring frames and
    // 60 waiting, 3 more fit; with 62 waiting they do not.
    return ctx.writeEnd - ctx.renderPosition + frames <= State(ctx).ringFrames;
}

// One segment or sound per call into the frame ring.
int FakeOutputStage(EngineContext& ctx) {
    FakePipelineState& st = State(ctx);
    StageRecord& rec = ctx.stageRecords[kOutputRecord];
    BeginStageWindow(ctx, rec);
    PipelineNode* node = rec.current;
    // The window held no node for this stage. Commands that were passed over may still have been
    // handed on, and that counts as progress (2) rather than nothing to do (0).
    if (!node) return EndStageWindow(ctx) ? 2 : 0;
    // A node without a length, such as a plain sound, gets one frame. A segment from
    // FakeProsodyStage carries its frame count in value.
    const int32_t frames = node->value > 0 ? static_cast<int32_t>(node->value & 0xFF) : 1;
    // Room is checked for the whole node before anything is written, so a segment is never split
    // between calls. On refusal the node stays in the record and is tried again.
    if (!FakeFrameRing(ctx, 1, frames)) {
        ctx.framesWanted = frames;
        EndStageWindow(ctx);
        return 1;
    }
    for (int32_t k = 0; k < frames; ++k) {
        const int32_t slot = Slot(ctx.writeEnd++);
        st.frameSymbol[slot] = node->symbol;
        st.frameIndex[slot] = static_cast<uint8_t>(k);
        // Only the last frame of a segment is marked: with 3 frames that is k = 2. Sounds of other
        // kinds never count as segment ends.
        st.endsSegment[slot] = node->Kind() == NodeKind::Segment && k == frames - 1;
    }
    // The nodes up to the next segment or sound go on with this one, so a command right after a
    // segment reaches the drain together with it.
    rec.current = rec.handoff = rec.scan = NextNode(ctx, node);
    BeginStageWindow(ctx, rec);
    // The result can be ignored because the node just written has been handed on in any case.
    EndStageWindow(ctx);
    return 2;
}

void CountSegmentEnd(EngineContext& ctx, int32_t frame) {
    uint8_t& ends = State(ctx).endsSegment[Slot(frame)];
    if (ends) ++ctx.segmentEndsRendered;
    // Clearing the mark makes each segment end count once.
    ends = 0;
}

void FakeComputeFrame(EngineContext& ctx) {
    FakePipelineState& st = State(ctx);
    // At most one frame waits at a time. FakeRenderFrame leaves frameReady set, so the caller has
    // to clear it before another frame can be computed.
    if (ctx.frameReady || ctx.renderPosition >= ctx.writeEnd) return;
    st.readyFrame = ctx.renderPosition++;
    ctx.frameReady = 1;
    // Without rendering, a frame is as good as rendered once it is computed.
    if (ctx.renderSamples != 1) CountSegmentEnd(ctx, st.readyFrame);
}

void PutByte(EngineContext& ctx, uint8_t b) {
    if (ctx.outLength < ctx.outCapacity) {
        // Without a buffer the length still advances, so the output can be measured without being
        // stored.
        if (ctx.outData) ctx.outData[ctx.outLength] = b;
        ++ctx.outLength;
    } else if (ctx.spillLength < sizeof ctx.spill) {
        // Bytes beyond the buffer's capacity go to the spill area. Once that is full as well, they
        // are dropped.
        ctx.spill[ctx.spillLength++] = b;
    }
}

void FakeRenderFrame(EngineContext& ctx) {
    FakePipelineState& st = State(ctx);
    const int32_t slot = Slot(st.readyFrame);
    const uint8_t symbol = static_cast<uint8_t>(st.frameSymbol[slot]) & 0x7F;
    for (int32_t i = 0; i < st.samplesPerFrame; ++i) {
        if (ctx.outputFormat == 0) {
            // The low byte comes first: frame 2 of 'a' gives the bytes 0x02 0x61, the sample
            // 0x6102. The 7-bit symbol in the high byte keeps samples positive.
            PutByte(ctx, st.frameIndex[slot]);
            PutByte(ctx, symbol);
        } else {
            PutByte(ctx, symbol);
        }
    }
    ++st.renderedFrames;
    // The end is counted after the frame's bytes are out, so the counter never runs ahead of the
    // sound.
    CountSegmentEnd(ctx, st.readyFrame);
}

void FakeResetTracks(EngineContext& ctx) {
    FakePipelineState& st = State(ctx);
    ctx.framesDone = 0;
    // Together with writeEnd this empties the ring. Old symbols can stay, since a slot is written
    // again before it is read.
    ctx.renderPosition = 0;
    ctx.stopFrame = -1;
    ctx.writeEnd = 0;
    ctx.segmentEndsRendered = 0;
    ctx.framesWanted = 0;
    st.readyFrame = -1;
    st.renderedFrames = 0;
    for (uint8_t& e : st.endsSegment) e = 0;
}
void FakeClearFrameState(EngineContext& ctx) { ctx.holdOutput = ctx.frameReady = ctx.frameBusy = 0; }
void FakeNothing(EngineContext&) {}
// This and the next three resets restore the kind masks that the context tests expect after a
// reset. BeginStageWindow uses the mask to find the nodes a stage works on.
void FakeResetOutput(EngineContext& ctx) { ctx.stageRecords[kOutputRecord].kindMask = 0x28; }
void FakeResetProsody(EngineContext& ctx) { ctx.stageRecords[kProsodyRecord].kindMask = 0x1C; }
void FakeResetWord(EngineContext& ctx) { ctx.stageRecords[kWordRecord].kindMask = 0x06; }
void FakeResetTextRules(EngineContext& ctx) { ctx.stageRecords[kTextRuleRecord].kindMask = 0x17; }

// Input nodes are built by the engine's own function, so real command bytes are parsed. The table
// is constant and holds no state, so jobs can share it.
constexpr PipelineStages kFakeStages = {
    .buildInputNodes = BuildInputNodes,
    .runTextRules = FakeTextRules,
    .runWordStage = FakeWordStage,
    .runProsodyStage = FakeProsodyStage,
    .runOutputStage = FakeOutputStage,
    .operateFrameRing = FakeFrameRing,
    .computeFrameControls = FakeComputeFrame,
    .renderFrame = FakeRenderFrame,
    .resetParameterTracks = FakeResetTracks,
    .selectCoefficientSet = FakeClearFrameState,
    .resetSynthState = FakeNothing,
    .resetFrameJitterState = FakeNothing,
    .resetOutputStage = FakeResetOutput,
    .resetProsodyStage = FakeResetProsody,
    .resetWordStage = FakeResetWord,
    .resetTextRules = FakeResetTextRules,
};

}  // namespace

const PipelineStages& FakePipelineStages() { return kFakeStages; }

void AttachFakePipeline(EngineContext& ctx, FakePipelineState& state) {
    // Only pointers are stored and neither side is reset. A reset after attaching runs the fake
    // reset functions and so sets up the state.
    ctx.stages = &kFakeStages;
    ctx.stageTableData = &state;
}

int8_t FakeSampleSymbol(int16_t sample) {
    // The unsigned cast keeps the shift free of sign bits: 0x6102 gives 0x61, 'a'.
    return static_cast<int8_t>((static_cast<uint16_t>(sample) >> 8) & 0x7F);
}

std::string DecodeFakeFrames(const uint8_t* data, uint32_t length, uint16_t outputFormat, int32_t samplesPerFrame) {
    const uint32_t bytesPerSample = outputFormat == 0 ? 2 : 1;
    const uint32_t frameBytes = bytesPerSample * static_cast<uint32_t>(samplesPerFrame);
    std::string frames;
    // A frame size of 0 would never advance, so it ends the loop at once. An incomplete last frame
    // is ignored: 20 bytes in frames of 8 give two characters.
    for (uint32_t at = 0; frameBytes && at + frameBytes <= length; at += frameBytes) {
        if (outputFormat == 0) {
            // The first sample stands for the whole frame, as all samples of a frame carry the
            // same symbol.
            const auto sample = static_cast<int16_t>(data[at] | data[at + 1] << 8);
            frames.push_back(static_cast<char>(FakeSampleSymbol(sample)));
        } else {
            frames.push_back(static_cast<char>(data[at] & 0x7F));
        }
    }
    return frames;
}
