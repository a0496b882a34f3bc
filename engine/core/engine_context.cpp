// The EngineContext's own operations: construction, the voice defaults, the pipeline reset in its
// fixed order, the ring reset, and the live pitch, speed and volume changes that bypass the
// in-band commands.
#include "engine/core/engine_context.h"

#include "engine/core/node_pool.h"

namespace {

constexpr int32_t kMaxSpeedIndex = 25;

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The synthesiser as a new job has it: nothing of the sound before the reset (filter memories,
// targets, rule words, the last segment's symbols) reaches the sound after it, so that a restart
// replays the first rendering exactly.
void ResetSynthesiserToNew(EngineContext& ctx) { ctx.synth = SynthState{}; }

}  // namespace

// Every field has its initial value from its declaration and the node lists are linked, so the
// record is consistent from the start; the job fills in its own fields and then calls
// ResetVoiceDefaults.
EngineContext::EngineContext(const PipelineStages& pipeline) : stages(&pipeline) { InitNodePool(*this); }

void ResetVoiceDefaults(EngineContext& ctx) {
    ctx.voiceSettings = VoiceSettings{};
    ctx.flushPending = 0;
    ResetPipeline(ctx, 1);
}

void ResetRings(EngineContext& ctx) {
    ctx.textRing.Clear();
    ctx.escapeRing.Clear();
    ctx.commandRing.Clear();
    ctx.stage1OptionsN = kDefaultOptionsN;
    ctx.stage1OptionsA = kDefaultOptionsA;
}

void ResetPipeline(EngineContext& ctx, int full) {
    const PipelineStages& stages = *ctx.stages;
    if (full) {
        ctx.textRingDrained = 1;
        ctx.stage1Starved = 1;
    }
    ctx.drainState = 2;
    ctx.pumpInterrupted = 0;
    for (uint8_t& ready : ctx.stageReady) ready = 0;
    ctx.resetRequested = 0;
    ctx.flushPending = 0;
    ctx.parser.BackToText();
    InitNodePool(ctx);
    ResetSynthesiserToNew(ctx);
    stages.resetParameterTracks(ctx);
    stages.selectCoefficientSet(ctx);
    if (full) {
        ResetRings(ctx);
        ClearSettingsHistory(ctx);
    } else {
        ctx.commandRing.lookAhead = -1;
    }
    stages.resetSynthState(ctx);
    ResetDrainStage(ctx);
    stages.resetFrameJitterState(ctx);
    stages.resetOutputStage(ctx);
    stages.resetProsodyStage(ctx);
    stages.resetWordStage(ctx);
    stages.resetTextRules(ctx);
}

void SetPitch(EngineContext& ctx, int32_t hz) {
    ctx.voiceSettings.pitch = hz;
    for (StageRecord& rec : ctx.stageRecords) rec.pitch = hz;
}

void SetSpeed(EngineContext& ctx, int32_t wordsPerMinute) {
    // 50 gives index 0, 150 gives 13, 250 gives 25; values outside the interface's range are kept
    // to the index range.
    const int32_t index = Clamp((wordsPerMinute - 46) / 8, 0, kMaxSpeedIndex);
    ctx.voiceSettings.wordsPerMinute = wordsPerMinute;
    ctx.voiceSettings.speedIndex = index;
    for (StageRecord& rec : ctx.stageRecords) rec.speedIndex = index;
}

void SetVolume(EngineContext& ctx, int32_t volume) {
    const int32_t attenuation = kSilentAttenuation - Clamp(volume, 0, kSilentAttenuation);
    if (attenuation == kSilentAttenuation) {
        ctx.muted = 1;
        return;
    }
    ctx.voiceSettings.attenuation = attenuation;
    for (StageRecord& rec : ctx.stageRecords) rec.attenuation = attenuation;
    ctx.muted = 0;
}
