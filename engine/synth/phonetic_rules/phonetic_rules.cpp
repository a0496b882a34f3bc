// The phonetic rule engine: group lookup, the condition interpreter, procedure dispatch, the
// per-segment presets, and the procedures that combine the others (RunCombinedTargetRules), move
// the aspiration start (AdjustOnsetAfterStop, AdjustSegmentLength) and choose the consonant rule
// (ApplyConsonantRule).
#include "engine/synth/phonetic_rules/phonetic_rules.h"

#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/phonetic_rules/phonetic_procedure_ids.h"
#include "engine/synth/phonetic_rules/phonetic_procedures.h"
#include "engine/synth/phonetic_rules/rule_context.h"

namespace {

// A fricative's noise starts two frames before it after a sonorant; after a vowel of at most this
// many frames (the reduced vowel of "the", "a", "to") it starts with the fricative, so that the
// short vowel stays voiced and clean.
constexpr int32_t kShortVowelFrames = 6;

// The /d/ of -nd and -ld released into a pause ("sound.", "mild.") ends in its burst: a short
// release, some 10-20 ms, with little aspiration after it (Crystal and House 1988). The breath the
// pause otherwise draws over the end of the sound before it came some 30 ms after that burst, a
// second noise after a silent gap, and the word was heard with an /s/ or a syllable after it
// (sound as sounds, mild as miles, wind as wind up). After other voiced stops and after vowels
// the same cut cost as many words as it gained.
bool AfterReleasedAlveolarCoda(const RuleContext& k) {
    if (!IsBlank(k.c) || k.p != 'p' || k.BeforeP() != 'D') return false;
    const int8_t before = NodeSymbol(NeighbourBefore(k.BeforePNode()));
    return IsNasalSymbol(before) || SymbolIn(before, "Ljl");
}

// By PhoneticProcedureId code, in the order of that enum.
using Procedure = void (*)(EngineContext&);
constexpr Procedure kProcedures[kPhoneticProcedureCount + 1] = {
    nullptr,
    AdjustOnsetAfterStop,
    SetTransitionShapesByCategory,
    ApplyLiquidGlideCoarticulation,
    ApplyConsonantVowelTransitions,
    SetVoicingGainsAndShapes,
    SetVoicingAmplitudeTargets,
    SetFricationTargets,
    SetTransitionModesByContext,
    EditConsonantTrackRings,
    RunCombinedTargetRules,
    AdjustGainsAndFormantTargets,
    SetVelarFormantTargets,
    ApplyVowelFormantRules,
    SetBoundaryTargets,
    AdjustSegmentLength,
    ApplyConsonantRule,
};

bool ConditionOpHolds(EngineContext& ctx, const uint8_t*& b) {
    const uint8_t c = *b++;
    if (c < 8) {
        const uint8_t k = *b++;  // a flag beyond the eleven holds for no rule
        return k < 11 && ctx.synth.ruleFlags[k] == (c & 1u);
    }
    if (c < 16) {
        const uint8_t f = *b++ & 127u;  // plane f / 8 (0..15), bit f mod 8; planes past the table read 0
        const int8_t symbol = GetContextSymbol(ctx, c);
        const bool has = (PhonemeFeatureByte(f / 8, symbol) >> (f % 8)) & 1u;
        return has == ((c & 1u) != 0);
    }
    // c is 16..23: a list of symbol bytes above 24, ended by the next op byte.
    const int8_t symbol = GetContextSymbol(ctx, c);
    bool found = false;
    for (; *b > kConditionEnd; ++b)
        if (static_cast<int8_t>(*b) == symbol) found = true;
    return found == ((c & 1u) != 0);
}

}  // namespace

int8_t GetContextSymbol(EngineContext& ctx, int code) {
    const SegmentWindow w = OutputWindow(ctx);
    switch ((code >> 1) & 3) {
        case 0: return NodeSymbol(w.current);
        case 1: return NodeSymbol(w.next);
        case 2: return NodeSymbol(NeighbourAfter(w.next));
        default: return NodeSymbol(NeighbourBefore(w.previous));
    }
}

bool EvaluateRuleCondition(EngineContext& ctx, const uint8_t* condition) {
    if (condition == nullptr) return true;
    const uint8_t* b = condition;
    while (*b != kConditionEnd) {
        if (*b > kConditionEnd) return false;  // undefined op: the rule does not match
        if (!ConditionOpHolds(ctx, b)) return false;
    }
    return true;
}

int RuleGroupOf(int8_t current, int8_t previous) {
    return RuleGroupMatrix[PhonemeIndex(current)][PhonemeIndex(previous)];
}

void RunProcedureString(EngineContext& ctx, const uint8_t* procedures) {
    if (procedures == nullptr) return;
    for (const uint8_t* q = procedures; *q != 0; ++q)
        if (*q <= kPhoneticProcedureCount) kProcedures[*q](ctx);
}

int RunFirstMatchingRule(EngineContext& ctx, const RuleGroup& group) {
    for (int i = 0; i < group.count; ++i) {
        const PhoneticRule& rule = group.rules[i];
        if (!EvaluateRuleCondition(ctx, rule.condition)) continue;
        if (rule.actions) RunParameterActions(ctx, rule.actions, 1);
        RunProcedureString(ctx, rule.procedures);
        return i;
    }
    return -1;
}

void ApplyPhoneticRules(EngineContext& ctx) {
    const RuleContext k(ctx);
    RunFirstMatchingRule(ctx, RuleGroupTable[RuleGroupOf(k.c, k.p)]);
}

void ResetPhonemeTargets(EngineContext& ctx) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    k.R(kTrackF0).mode = TrackMode::kGlide;
    s.trackWeight[kTrackF0] = 0;
    if (!IsVoicedSymbol(k.p)) {
        k.R(kTrackAV).mode = TrackMode::kGlide;
        s.trackSegmentStart[kTrackF0] = s.trackWrite[kTrackF0];
    }
    if (HasFeatureByte(k.p, 3, 0x02)) {
        s.trackWeight[kTrackF1] = s.trackWeight[kTrackF2] = s.trackWeight[kTrackF3] = 32766;
    }
    if (IsStopSymbol(k.p)) s.trackSegmentStart[kTrackAF] = s.trackWrite[kTrackAF];
}

void AdjustOnsetAfterStop(EngineContext& ctx) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    if (IsSonorantSymbol(k.p) && !IsStopOrNasal(k.c)) {
        s.rule.segmentShift = 1;
        const bool shortVowel = IsVowelPhoneme(k.p) && k.pDuration <= kShortVowelFrames;
        if (IsFricativeSymbol(k.c) && s.trackWrite[kTrackAF] >= 2 && !shortVowel) {
            k.R(kTrackAF).length += 2;
            s.trackWrite[kTrackAF] -= 2;
        }
        AdjustSegmentLength(ctx);
    }
    if (!(k.c == 'S' && IsBlank(k.n) && IsVowelPhoneme(k.p))) {
        // A voiceless onset holds its pitch (none is heard). The voiced /h/ after a nasal is
        // voiced from the frame after the nasal's: held, its pitch stepped to the accent's at once,
        // 30-40 Hz within one frame ("brown house"); it glides there as after a vowel.
        if (!IsVoicedSymbol(k.c)) k.R(kTrackF0).mode = TrackMode::kSteady;
        if (k.c != 'S') k.R(kTrackAV).mode = TrackMode::kLeftThenSteady;
    }
}

void AdjustSegmentLength(EngineContext& ctx) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    const int32_t shift = s.rule.segmentShift;
    if (shift > s.trackWrite[kTrackAH] || shift < 0) return;
    if (ctx.stageRecords[kOutputRecord].voice == 8 && ctx.sampleRate == 8000) return;
    int32_t& ah = s.trackWrite[kTrackAH];
    ah -= shift;
    const int32_t atPosition = s.rings[kTrackAH][static_cast<uint32_t>(ah) & 255u];
    // The voice of a vowel goes straight into the noise of /s/: breath there, through the vowel's
    // formants, is heard as the closure and release of /t/.
    const int32_t level = k.c == 'S' ? atPosition : AfterReleasedAlveolarCoda(k) ? 0 : s.rule.aspirationLevel;
    ShapeRingBackward(s.rings[kTrackAH], 2, ah, 3, ah - s.trackSegmentStart[kTrackAH], level - atPosition);
    k.R(kTrackAH).length += shift;
    k.R(kTrackAH).mode = TrackMode::kLeftAndRightTransition;
    s.trackValue[kTrackAH] = level;
    if (IsBlank(k.c)) {
        const int32_t av = s.trackWrite[kTrackAV];
        ShapeRingBackward(s.rings[kTrackAV], 0, av, 10 - shift, av - s.trackSegmentStart[kTrackAV], -4);
    }
    if (IsStopOrNasal(k.c)) k.R(kTrackAH).rightLength = 5;
}

void RunCombinedTargetRules(EngineContext& ctx) {
    AdjustGainsAndFormantTargets(ctx);
    SetVelarFormantTargets(ctx);
    ApplyVowelFormantRules(ctx);
    SetBoundaryTargets(ctx);
    ApplySegmentPairCases(ctx);
    FadeFricationIntoVowel(ctx);
    ShapeNoiseSegment(ctx);

    RuleContext k(ctx);
    if (!(k.c == 'T' && k.n == '3')) {
        for (int t = kTrackF2; t <= kTrackF4; ++t) {
            k.R(t).rightTarget = AtLeast(k.R(t).rightTarget, k.R(t - 1).rightTarget + 200);
            k.R(t).leftTarget = AtLeast(k.R(t).leftTarget, k.R(t - 1).leftTarget + 200);
        }
    }
    for (int t = 0; t < kTrackCount; ++t) {
        k.R(t).rightLength = AtMost(k.R(t).rightLength, 30);
        k.R(t).leftLength = AtMost(k.R(t).leftLength, 20);
    }
    if (k.R(kTrackAF).steadyTarget >= 1) k.R(kTrackAF).steadyTarget += 7;
}

void ApplyConsonantRule(EngineContext& ctx) {
    switch (NodeSymbol(OutputWindow(ctx).current)) {
        case 'B': ApplyConsonantRuleB(ctx); break;
        case 'D': ApplyConsonantRuleD(ctx); break;
        case 'G': ApplyConsonantRuleG(ctx); break;
        case 'J': ApplyConsonantRuleJ(ctx); break;
        case 'M': case 'm': ApplyConsonantRuleM(ctx); break;
        case 'R': ApplyConsonantRuleR(ctx); break;
        case 'W': ApplyConsonantRuleW(ctx); break;
        case 'X': ApplyConsonantRuleX(ctx); break;
        case 'Y': ApplyConsonantRuleY(ctx); break;
        case 'Z': ApplyConsonantRuleZ(ctx); break;
        case 'j': case 'l': ApplyConsonantRuleLowerJL(ctx); break;
        case 's': ApplyConsonantRuleLowerS(ctx); break;
        case 'x': ApplyConsonantRuleLowerX(ctx); break;
        case 'z': ApplyConsonantRuleLowerZ(ctx); break;
        default: break;
    }
}
