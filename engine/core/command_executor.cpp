// The command executor. A command node carries its letter in `symbol`, its number in `value` (all
// 32 bits for an index marker) and a second byte in `arg`; each stage applies it to its own
// StageRecord, so a change takes effect in every stage at its place in the text. The drain is
// where index markers are reported, the reading position recorded and flushes requested.
#include "engine/core/command_executor.h"

#include "engine/core/node_pool.h"

namespace {

constexpr int32_t kMaxVoice = 9;
constexpr int32_t kSilenceAttenuation = 100;
constexpr uint32_t kLiveFrameSize = sizeof(SynthState{}.liveFrame);

enum class Stage { TextRules, Word, Prosody, Output, Drain, None };

Stage StageOf(const EngineContext& ctx) {
    if (!ctx.currentRecord) return Stage::None;
    const auto index = ctx.currentRecord - ctx.stageRecords;
    return (index >= 0 && index < kStageRecordCount) ? static_cast<Stage>(index) : Stage::None;
}

void ApplyVoice(EngineContext& ctx, StageRecord& rec, Stage stage, uint32_t value) {
    const int32_t voice = value > static_cast<uint32_t>(kMaxVoice) ? kMaxVoice : static_cast<int32_t>(value);
    rec.voice = voice;
    if (!ctx.pitchLocked) rec.pitch = VoicePitchTable[voice];
    if (!ctx.speedLocked) rec.speedIndex = VoiceSpeedIndexTable[voice];
    if (stage == Stage::Output) ctx.voice = static_cast<uint16_t>(voice);
}

// Attenuation 16 is silence. Stage 5 takes the amplitudes down to nothing, but the sound does not
// wholly go with them, so the output is also muted from where the drain meets the command, that
// is, where its sound is rendered.
void ApplyAttenuation(EngineContext& ctx, StageRecord& rec, Stage stage, uint32_t value) {
    if (ctx.volumeLocked) return;
    rec.attenuation = static_cast<int32_t>(value);
    const bool silent = value == static_cast<uint32_t>(kSilentAttenuation);
    if (stage == Stage::Output) {
        if (silent) rec.attenuation = kSilenceAttenuation;
        else ctx.muted = 0;
    } else if (stage == Stage::Drain) {
        ctx.muted = silent ? 1 : 0;
    }
}

// Skim episodes: each record keeps the speed it had before its own episode began.
void ApplySkim(StageRecord& rec, uint32_t level, uint8_t cappedSpeed) {
    if (rec.skimLevel == 0) rec.savedSpeedIndex = rec.speedIndex;
    rec.skimLevel = static_cast<int32_t>(level);
    rec.speedIndex = cappedSpeed;
    if (level == 0 && rec.savedSpeedIndex >= 0) rec.speedIndex = rec.savedSpeedIndex;
}

// Stage 2 closes a clause at a C command; an x command is followed by a C. False when the pool has
// no node: the stage stops at the command and tries again later.
bool InsertForStage2(EngineContext& ctx, PipelineNode* node, uint8_t letter) {
    if (letter == 'C') return AllocNode(ctx, node, 0, NodeKind::Phoneme, ']') != nullptr;
    if (letter == 'x') return AllocNode(ctx, node, 1, NodeKind::Command, 'C') != nullptr;
    return true;
}

int ApplyCommand(EngineContext& ctx, StageRecord& rec, Stage stage, PipelineNode* node) {
    const uint8_t letter = static_cast<uint8_t>(node->symbol);
    // Index markers carry 32 bits and z nodes a CommandRing position; every other number is a byte.
    const uint32_t value = (letter == 'i' || letter == 'z') ? node->value : (node->value & 0xFFu);
    const uint32_t arg = node->arg;
    switch (letter) {
        // D and F carry the whole new bit set, as A and N do.
        case 'A':
        case 'D': rec.optionsA = arg * 256 + value; break;
        case 'N':
        case 'F': rec.optionsN = arg * 256 + value; break;
        case 'I': rec.inputMode = static_cast<int32_t>(value); break;
        case 'P': rec.phraseBoundary = static_cast<int32_t>(arg * 256 + value); break;
        case 'V': ApplyVoice(ctx, rec, stage, value); break;
        case 'a': ApplyAttenuation(ctx, rec, stage, value); break;
        case 'f': ApplySkim(rec, value, node->arg); break;
        case 'l':
            if (value < kLiveFrameSize) ctx.synth.liveFrame[value] = static_cast<uint8_t>(arg);
            break;
        case 'p':
            if (!ctx.pitchLocked) rec.pitch = static_cast<int32_t>(2 * value);
            break;
        case 'r':
        case 'v':
            if (!ctx.speedLocked) rec.speedIndex = static_cast<int32_t>(value);
            break;
        case 'c':
            if (stage == Stage::Prosody) ctx.voiceQuality = static_cast<int32_t>(value);
            break;
        case 'g':
        case 's':
        case 't':
            if (stage == Stage::Prosody) node->SetKind(NodeKind::Sound);
            break;
        case 'C':
            if (stage == Stage::TextRules && !InsertForStage2(ctx, node, letter)) return 0;
            break;
        case 'x':
            if (stage == Stage::TextRules && !InsertForStage2(ctx, node, letter)) return 0;
            if (stage == Stage::Drain) {
                ctx.flushPosition = 0;
                ctx.resetRequested = 1;
            }
            break;
        case 'i':
            if (stage == Stage::Drain) ReportIndexMarker(ctx, value);
            break;
        case 'z':
            if (stage == Stage::Drain) ctx.consumedPosition = value;
            break;
        default: break;
    }
    return 1;
}

}  // namespace

void ReportIndexMarker(EngineContext& ctx, uint32_t value) {
    if (value != 0 && ctx.indexMarkerSink) ctx.indexMarkerSink(ctx, value);
}

void ApplySettingsCommand(EngineContext& ctx, StageRecord& rec, PipelineNode& node) {
    constexpr const char kSettingsLetters[] = "ADNFIPVafprv";
    const char letter = static_cast<char>(node.symbol);
    for (const char* c = kSettingsLetters; *c; ++c) {
        if (*c == letter) {
            ApplyCommand(ctx, rec, Stage::None, &node);
            return;
        }
    }
}

int ExecuteCommandNode(EngineContext& ctx, PipelineNode* node) {
    const Stage stage = StageOf(ctx);
    if (!node || stage == Stage::None) return 1;
    if (stage == Stage::Prosody && node->Kind() == NodeKind::Sound) return 0;
    if (node->Kind() != NodeKind::Command) return 1;
    return ApplyCommand(ctx, *ctx.currentRecord, stage, node);
}
