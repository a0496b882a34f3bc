// The settings a stage record holds, and the drain's history of their changes. The escape parser
// runs ahead of the sound, so after a jump every record would otherwise take the settings of
// commands that lie later in the text; a jump back restores those in force at its target.
#pragma once

#include <cstdint>

#include "engine/core/stage_record.h"

struct EngineContext;

inline RecordSettings SettingsOf(const StageRecord& rec) { return rec; }

// The latest changes the drain made, each with the CommandRing position of the z node before it
// (the reading position) and the settings it replaced.
struct SettingsHistory {
    static constexpr uint32_t kSize = 32;
    struct Change {
        uint32_t position = 0;
        RecordSettings before;
    };
    Change changes[kSize];
    uint32_t newest = 0;  // index of the newest change
    uint32_t count = 0;
};

// The drain's command just changed its record's settings from `before`.
void NoteSettingsChange(EngineContext& ctx, const RecordSettings& before);
// A command at the CommandRing position changed the settings from `before` without the drain
// (a jump forward passed it).
void NoteSettingsChangeAt(EngineContext& ctx, uint32_t position, const RecordSettings& before);
void ClearSettingsHistory(EngineContext& ctx);

// After a jump of the reading position from `from` to `target`: `current` (the drain's settings
// before the jump) with the changes made after the target undone, in every record and in the
// renderer's voice; the output is muted where the volume restored is 0. A setting locked by a live
// change keeps its value. The undone changes leave the history; the drain notes them again as it
// replays them.
void RestoreSettingsAt(EngineContext& ctx, RecordSettings current, uint32_t from, uint32_t target);
