// Interpreter of the rule action lists.
#include "engine/synth/phonetic_rules/parameter_actions.h"

#include "engine/synth/fixed_point.h"

namespace {

// Kinds 0 to 5 each pick a field and the default takes what is left, so the caller must pass only
// 0 to 6. Kind 1 is a TrackMode, which selects the other ActionWord constructor.
ActionWord RecordWord(ParameterRecord& r, int kind) {
    switch (kind) {
        case 0: return ActionWord(&r.steadyTarget);
        case 1: return ActionWord(&r.mode);
        case 2: return ActionWord(&r.rightLength);
        case 3: return ActionWord(&r.leftLength);
        case 4: return ActionWord(&r.rightTarget);
        case 5: return ActionWord(&r.leftTarget);
        default: return ActionWord(&r.length);
    }
}

}  // namespace

// Bounds are checked before an element's address is formed, so a bad index gives an empty word.
// Kinds 13 to 25 ignore the index; a fill (op 8) on one of them writes the same word each time.
ActionWord ParameterActionTarget(EngineContext& ctx, int kind, int index) {
    SynthState& s = ctx.synth;
    RuleWords& w = s.rule;
    const bool track = index >= 0 && index < kTrackCount;
    switch (kind) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6:
            return track ? RecordWord(s.records[index], kind) : ActionWord();
        case 7: return track ? ActionWord(&s.trackWrite[index]) : ActionWord();
        case 8: return track ? ActionWord(&s.trackSegmentStart[index]) : ActionWord();
        case 9: return track ? ActionWord(&s.nextTargets[index]) : ActionWord();
        case 10: return track ? ActionWord(&s.trackValue[index]) : ActionWord();
        case 11: return track ? ActionWord(&s.trackWeight[index]) : ActionWord();
        case 12: return index >= 0 && index < 3 ? ActionWord(&s.releaseParams[index]) : ActionWord();
        case 13: return ActionWord(&w.previousClass);
        case 14: return ActionWord(&w.segmentClass);
        case 15: return ActionWord(&w.placeWords[0]);
        case 16: return ActionWord(&w.placeWords[1]);
        case 17: return ActionWord(&w.segmentShift);
        case 18: return ActionWord(&w.aspirationFrames);
        case 19: return ActionWord(&w.releaseMode);
        case 20: return ActionWord(&w.scratch[0]);
        case 21: return ActionWord(&w.scratch[1]);
        case 22: return ActionWord(&w.breathLevel);
        case 23: return ActionWord(&w.aspirationLevel);
        case 24: return ActionWord(&w.vowelTransitionFrames);
        case 25: return ActionWord(&w.vowelOffsetTime);
        default: return ActionWord();
    }
}

// Lists run in order and each action sees the writes of those before it. Op 8 fills neighbours:
// index 4 with value 2 writes indices 4, 5 and 6, skipping those outside the array.
void RunParameterActions(EngineContext& ctx, const ParameterAction* const* listSet, uint8_t mask) {
    if (listSet == nullptr) return;
    // Carried from list to list but not between calls; a store (op 7) before any load writes 0.
    int32_t reg = 0;
    for (; *listSet != nullptr; ++listSet) {
        // The first action is read unconditionally, so a list needs at least one entry.
        for (const ParameterAction* a = *listSet;; ++a) {
            if (a->mask & mask) {
                const int op = a->op & 0x7F;
                // Handled before the target lookup, since a constant load uses neither kind nor
                // index.
                if (op == 5) {
                    reg = a->value;
                } else if (op == 8) {
                    // The target and the value words after it, value + 1 words in all.
                    for (int32_t i = 0; i <= a->value; ++i)
                        if (const ActionWord t = ParameterActionTarget(ctx, a->kind, a->index + i)) t.Set(reg);
                } else if (const ActionWord t = ParameterActionTarget(ctx, a->kind, a->index)) {
                    switch (op) {
                        case 0: t.Set(a->value); break;
                        // The 64-bit sum avoids signed overflow before it is cut back to 32 bits.
                        case 1: t.Set(static_cast<int32_t>(static_cast<int64_t>(t.Get()) + a->value)); break;
                        case 2: t.Set(static_cast<int32_t>(static_cast<int64_t>(t.Get()) - a->value)); break;
                        case 3: t.Set(ScaleQ15(t.Get(), a->value)); break;
                        case 4:
                            // Adds a Q15 share of the word to itself: 200 with value 16384 becomes
                            // 300, where op 3 would leave 100.
                            t.Set(static_cast<int32_t>(static_cast<int64_t>(t.Get()) + ScaleQ15(t.Get(), a->value)));
                            break;
                        case 6: reg = t.Get(); break;
                        case 7: t.Set(reg); break;
                        default: break;
                    }
                }
            }
            // Tested outside the mask check, so a skipped action still leads to the next: op 0x81
            // adds and continues, 0x01 adds and ends the list.
            if ((a->op & 0x80) == 0) break;
        }
    }
}
