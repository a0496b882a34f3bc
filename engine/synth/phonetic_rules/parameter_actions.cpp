// Interpreter of the rule action lists.
#include "engine/synth/phonetic_rules/parameter_actions.h"

#include "engine/synth/fixed_point.h"

namespace {

int32_t* RecordWord(ParameterRecord& r, int kind) {
    switch (kind) {
        case 0: return &r.steadyTarget;
        case 1: return &r.mode;
        case 2: return &r.rightLength;
        case 3: return &r.leftLength;
        case 4: return &r.rightTarget;
        case 5: return &r.leftTarget;
        default: return &r.length;
    }
}

}  // namespace

int32_t* ParameterActionTarget(EngineContext& ctx, int kind, int index) {
    SynthState& s = ctx.synth;
    RuleWords& w = s.rule;
    const bool track = index >= 0 && index < kTrackCount;
    switch (kind) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6:
            return track ? RecordWord(s.records[index], kind) : nullptr;
        case 7: return track ? &s.trackWrite[index] : nullptr;
        case 8: return track ? &s.trackSegmentStart[index] : nullptr;
        case 9: return track ? &s.nextTargets[index] : nullptr;
        case 10: return track ? &s.trackValue[index] : nullptr;
        case 11: return track ? &s.trackWeight[index] : nullptr;
        case 12: return index >= 0 && index < 3 ? &s.releaseParams[index] : nullptr;
        case 13: return &w.previousClass;
        case 14: return &w.segmentClass;
        case 15: return &w.placeWords[0];
        case 16: return &w.placeWords[1];
        case 17: return &w.segmentShift;
        case 18: return &w.aspirationFrames;
        case 19: return &w.releaseMode;
        case 20: return &w.scratch[0];
        case 21: return &w.scratch[1];
        case 22: return &w.breathLevel;
        case 23: return &w.aspirationLevel;
        case 24: return &w.vowelTransitionFrames;
        case 25: return &w.vowelOffsetTime;
        default: return nullptr;
    }
}

void RunParameterActions(EngineContext& ctx, const ParameterAction* const* listSet, uint8_t mask) {
    if (listSet == nullptr) return;
    int32_t reg = 0;
    for (; *listSet != nullptr; ++listSet) {
        for (const ParameterAction* a = *listSet;; ++a) {
            if (a->mask & mask) {
                const int op = a->op & 0x7F;
                if (op == 5) {
                    reg = a->value;
                } else if (op == 8) {
                    // The target and the value words after it, value + 1 words in all.
                    for (int32_t i = 0; i <= a->value; ++i)
                        if (int32_t* t = ParameterActionTarget(ctx, a->kind, a->index + i)) *t = reg;
                } else if (int32_t* t = ParameterActionTarget(ctx, a->kind, a->index)) {
                    switch (op) {
                        case 0: *t = a->value; break;
                        case 1: *t = static_cast<int32_t>(static_cast<int64_t>(*t) + a->value); break;
                        case 2: *t = static_cast<int32_t>(static_cast<int64_t>(*t) - a->value); break;
                        case 3: *t = ScaleQ15(*t, a->value); break;
                        case 4: *t = static_cast<int32_t>(static_cast<int64_t>(*t) + ScaleQ15(*t, a->value)); break;
                        case 6: reg = *t; break;
                        case 7: *t = reg; break;
                        default: break;
                    }
                }
            }
            if ((a->op & 0x80) == 0) break;
        }
    }
}
