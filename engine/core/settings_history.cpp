// The history of the drain's settings changes and their undoing at a jump.
#include "engine/core/settings_history.h"

#include "engine/core/engine_context.h"

namespace {

// The age of a CommandRing position: 0 for the oldest byte still held.
uint32_t AgeInRing(const CommandRing& ring, uint32_t position) {
    const uint32_t oldest = ring.wrapped ? (ring.write + 1) % CommandRing::kSize : 0;
    return (position + CommandRing::kSize - oldest) % CommandRing::kSize;
}

void ApplySettings(EngineContext& ctx, StageRecord& rec, const RecordSettings& s) {
    rec.inputMode = s.inputMode;
    rec.phraseBoundary = s.phraseBoundary;
    if (!ctx.speedLocked) {
        rec.speedIndex = s.speedIndex;
        rec.skimLevel = s.skimLevel;
        rec.savedSpeedIndex = s.savedSpeedIndex;
    }
    if (!ctx.pitchLocked) rec.pitch = s.pitch;
    if (!ctx.volumeLocked) rec.attenuation = s.attenuation;
    rec.optionsN = s.optionsN;
    rec.optionsA = s.optionsA;
    rec.voice = s.voice;
}

}  // namespace

void NoteSettingsChange(EngineContext& ctx, const RecordSettings& before) {
    NoteSettingsChangeAt(ctx, ctx.consumedPosition, before);
}

void NoteSettingsChangeAt(EngineContext& ctx, uint32_t position, const RecordSettings& before) {
    SettingsHistory& h = ctx.settingsHistory;
    h.newest = (h.newest + 1) % SettingsHistory::kSize;
    h.changes[h.newest] = SettingsHistory::Change{position, before};
    if (h.count < SettingsHistory::kSize) ++h.count;
}

void ClearSettingsHistory(EngineContext& ctx) { ctx.settingsHistory.count = 0; }

void RestoreSettingsAt(EngineContext& ctx, RecordSettings current, uint32_t from, uint32_t target) {
    SettingsHistory& h = ctx.settingsHistory;
    const uint32_t fromAge = AgeInRing(ctx.commandRing, from);
    const uint32_t targetAge = AgeInRing(ctx.commandRing, target);
    while (h.count > 0) {
        const SettingsHistory::Change& change = h.changes[h.newest];
        const uint32_t age = AgeInRing(ctx.commandRing, change.position);
        // A change at the target or before it stays; one older than the ring's bytes (its
        // position seems later than where the reading was) ends the history.
        if (age <= targetAge) break;
        if (age > fromAge) {
            h.count = 0;
            break;
        }
        current = change.before;
        h.newest = (h.newest + SettingsHistory::kSize - 1) % SettingsHistory::kSize;
        --h.count;
    }
    for (StageRecord& rec : ctx.stageRecords) ApplySettings(ctx, rec, current);
    if (!ctx.volumeLocked) ctx.muted = current.attenuation == kSilentAttenuation ? 1 : 0;
    ctx.voice = static_cast<uint16_t>(current.voice < 0 ? 0 : current.voice);
    ctx.stage1OptionsN = current.optionsN;
    ctx.stage1OptionsA = current.optionsA;
}
