// ApplyVowelFormantRules, a procedure of the phonetic rules: the formant, bandwidth, nasal-zero
// and pitch records of a segment from its context. Onsets of consonants before vowels and
// liquids, boundary targets by coarticulation weight, the cases by phoneme pair, the liquid and
// glide courses, and the pitch gestures of glottal onsets and of stressed vowels at the end of a
// phrase. Each later step may override an earlier one.
#include "engine/synth/fixed_point.h"
#include "engine/synth/tables/liquid_trajectories.h"
#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/phonetic_rules/phonetic_procedures.h"
#include "engine/synth/phonetic_rules/phonetic_rules.h"
#include "engine/synth/phonetic_rules/rule_context.h"
#include "engine/synth/tables/vowel_tables.h"

namespace {

// Highest F4 of a voiced segment, per voice.
constexpr int32_t VoiceF4Limit[10] = {4090, 4090, 4090, 4090, 4090, 4090, 4090, 4090, 4090, 4090};
constexpr int32_t kMaxRecordLength = 60;
constexpr int32_t kAlveolarMurmurF2 = 1500;  // F2 of an /n/ murmur between vowels
// F3 range of a word-final /n/ murmur, which holds where the vowel's closing left it.
constexpr int32_t kFinalAlveolarMurmurF3Min = 2288;
constexpr int32_t kFinalAlveolarMurmurF3Max = 2650;
// F1 of /b/ before a vowel, over its closure and at its release. Closed at the lips the tract's F1
// lies near 200 Hz, so the voice bar's energy stays under 250 Hz and F1 rises at the release. On
// the vowel's onset F1 (300-400 Hz) the voice bar lay at 250-600 Hz, a murmur heard as V or M.
constexpr int32_t kLabialVoicedClosureF1 = 240;
// A5 of K's burst before /ɔr/: the compact velar burst's upper level, as before the front vowels.
constexpr int32_t kVelarCompactA5 = 28;

bool IsWordMark(int8_t s) { return s == '%' || s == '&'; }
bool IsBlankOrWordMark(int8_t s) { return IsBlank(s) || IsWordMark(s); }
bool Is24Vowel(int8_t s) { return IsVowelSymbol(s); }


// The vowel-table index of the segment after c, or -1 when it has no tables.
int NextVowelIndex(const RuleContext& k) { return Is24Vowel(k.n) ? FindVowelIndex(k.n) : -1; }

void SetF(RuleContext& k, int32_t f1, int32_t f2, int32_t f3, int32_t f4) {
    k.R(kTrackF1).steadyTarget = f1;
    k.R(kTrackF2).steadyTarget = f2;
    k.R(kTrackF3).steadyTarget = f3;
    k.R(kTrackF4).steadyTarget = f4;
}

void Steady(RuleContext& k, int track, int32_t v) { k.R(track).steadyTarget = v; }

// F1..F4 hold their boundary values over the segment.
void HoldFormants(RuleContext& k) {
    for (int t = kTrackF1; t <= kTrackF4; ++t) {
        k.R(t).steadyTarget = k.s.trackValue[t];
        k.R(t).mode = TrackMode::kSteady;
    }
}

// Tracks first..last start at their boundary values and move to the steady target over the
// whole segment.
void StartAtBoundary(RuleContext& k, int first, int last) {
    for (int t = first; t <= last; ++t) {
        ParameterRecord& r = k.R(t);
        r.leftTarget = r.rightTarget = k.s.trackValue[t];
        r.mode = TrackMode::kGlide;
        r.rightLength = r.length;
    }
}

// A vowel whose formant frames no table wrote keeps its own segment write when a rule asks for
// the left join alone.
void LeftJoinOnVowel(RuleContext& k, int track) {
    if (k.s.phonetic.vowelTablesUsed) k.R(track).mode = TrackMode::kLeftTransition;
    else k.R(track).mode |= TrackMode::kLeftTransition;
}

void SetContextFormants(EngineContext& ctx, RuleContext& k) {
    SynthState& s = k.s;
    // A flap takes about the mean of its neighbours.
    if (k.c == 't') {
        for (int t = kTrackF1; t <= kTrackF3; ++t)
            k.R(t).steadyTarget = ScaleQ15(s.trackValue[t] + s.nextTargets[t] + k.R(t).steadyTarget, 10824);
    }
    // After E U Y the F2 transition is shorter.
    if (HasFeatureByte(k.p, 3, 0x08) && !IsNasalSymbol(k.c) && k.c != 'X' && k.c != 'x' && !IsLabialSymbol(k.c) &&
        !IsVelarSymbol(k.c) && !Is24Vowel(k.c))
        k.R(kTrackF2).rightLength -= 2;
    // Onset targets of a consonant before a vowel or a liquid.
    s.phonetic.onsetTablesUsed = 0;
    const bool onsetCase = SymbolIn(k.c, "PTKBDG") || IsFricativeSymbol(k.c) || k.c == 'H' || k.c == 'd' ||
                           (k.c == 'R' && k.p != 's') || (k.c == 'L' && IsStopSymbol(k.BeforeC())) ||
                           (k.c == 'Y' && IsVowelPhoneme(k.p) && IsVowelPhoneme(k.AfterC()));
    if (onsetCase) {
        const int index = NextVowelIndex(k);
        if (index >= 0) {
            s.phonetic.onsetTablesUsed = SetVowelOnsetTargets(ctx, index) ? 1 : 0;
        } else if ((k.n == 'R' && k.c != 'P' && k.c != 's') || (IsStopSymbol(k.c) && k.AfterC() == 'L')) {
            ApplyRColouredVowel(ctx, true);
        }
    }
    if (k.c == 'B' && s.phonetic.onsetTablesUsed)
        k.R(kTrackF1).steadyTarget = AtMost(k.R(kTrackF1).steadyTarget, kLabialVoicedClosureF1);
    // Burst and formant targets of particular stops and of F.
    if (k.c == 'T' && k.AfterC() == 'o') {
        Steady(k, kTrackAF, 68), Steady(k, kTrackA2, 50), Steady(k, kTrackA3, 50);
        Steady(k, kTrackA4, 70), Steady(k, kTrackA5, 70);
    }
    if (k.c == 'K' && SymbolIn(k.n, "rgc")) {
        Steady(k, kTrackF2, 1080), Steady(k, kTrackF3, 1680), Steady(k, kTrackF4, 2896);
        Steady(k, kTrackAF, 62), Steady(k, kTrackA2, 65), Steady(k, kTrackB2, 200), Steady(k, kTrackB3, 200);
        // Before /ɔr/ the compact velar burst keeps A5 as low as before the front vowels (see
        // ReleaseLevelsK): at 70 its noise at 3-5.5 kHz stood as loud as the vowel there.
        if (k.n == 'g') Steady(k, kTrackAF, 65), Steady(k, kTrackAH, 55), Steady(k, kTrackA5, kVelarCompactA5);
    }
    if (k.p == 'K' && SymbolIn(k.c, "rgc")) Steady(k, kTrackA2, 60), Steady(k, kTrackA3, 60), Steady(k, kTrackA4, 60);
    if (k.c == 'F') Steady(k, kTrackF1, 290);
    if (SymbolIn(k.c, "PTK") && s.phonetic.onsetTablesUsed && k.R(kTrackF1).steadyTarget > 500)
        Steady(k, kTrackF1, 500);
    if (k.c == 'K' && k.n == '|') Steady(k, kTrackF2, 1772), Steady(k, kTrackF3, 2240);
    // Formants of a voiced or aspirated segment stay in order and under the voice's F4 limit.
    if (k.R(kTrackAV).steadyTarget > 0 || k.R(kTrackAH).steadyTarget >= 1) {
        const int32_t voice = AtMost(AtLeast(ctx.stageRecords[kOutputRecord].voice, 0), 9);
        int32_t& f4 = k.R(kTrackF4).steadyTarget;
        f4 = AtMost(f4, VoiceF4Limit[voice]);
        for (int t = kTrackF2; t <= kTrackF4; ++t)
            k.R(t).steadyTarget = AtLeast(k.R(t).steadyTarget, k.R(t - 1).steadyTarget + 200);
    }
}

void LimitLengths(RuleContext& k) {
    // Transition lengths within the look-ahead. Every track's length stays within 60 frames, so
    // that all tracks move on together.
    const bool tables = k.s.phonetic.vowelTablesUsed != 0;
    for (int t = 0; t < kTrackCount; ++t) {
        ParameterRecord& r = k.R(t);
        r.length = AtMost(r.length, kMaxRecordLength);
        if (t == kTrackFNZ || (tables && t >= kTrackF1 && t <= kTrackB3)) continue;
        r.rightLength = AtMost(r.rightLength, k.s.maxTransition);
        r.leftLength = r.rightLength;
    }
    // Boundary targets by coarticulation weight.
    const bool vowelByTables = tables && IsVowelPhoneme(k.c);
    const bool afterN = k.p == 'N' && IsVowelPhoneme(k.c);
    for (int t = kTrackF1; t <= kTrackF0; ++t) {
        if (vowelByTables && t != kTrackFNZ && t != kTrackF0) continue;
        if (!vowelByTables && afterN && t >= kTrackF2 && t <= kTrackB3) continue;
        const int32_t w = k.s.trackWeight[t];
        const int32_t v = ScaleQ15(k.s.trackValue[t], 32766 - w) + ScaleQ15(k.R(t).steadyTarget, w);
        k.R(t).leftTarget = k.R(t).rightTarget = v;
    }
}

void ApplySymbolCases(RuleContext& k) {
    SynthState& s = k.s;
    // W after an alveolar stop.
    if (SymbolIn(k.p, "TDq") && k.c == 'W') {
        k.R(kTrackF2).leftTarget = k.R(kTrackF2).rightTarget = 1200;
        k.R(kTrackF3).leftTarget = k.R(kTrackF3).rightTarget = 2050;
        k.R(kTrackF4).leftTarget = k.R(kTrackF4).rightTarget = 2500;
        k.R(kTrackF4).rightLength = 3;
    }
    // By the current symbol.
    const PipelineNode* afterC = k.AfterCNode();
    const int8_t beforeC = k.BeforeC();
    switch (k.c) {
        case 'C':
            if (NodeSymbol(afterC) == 's' && IsBlank(NodeSymbol(NeighbourAfter(afterC))))
                Steady(k, kTrackF2, 1844), Steady(k, kTrackF3, 2528);
            break;
        case 'D':
            if (Is24Vowel(k.p))
                for (int t = kTrackF1; t <= kTrackF4; ++t) k.R(t).rightTarget = s.trackValue[t], k.R(t).mode = TrackMode::kGlide;
            break;
        case 'F':
            if (IsBlank(k.p)) k.R(kTrackAF).rightLength = 7, k.R(kTrackAB).rightLength = 7;
            if (IsVowelPhoneme(k.n)) Steady(k, kTrackA2, 0), Steady(k, kTrackAF, 60);
            break;
        case 'G':
            if (k.n == 'p') k.R(kTrackF2).leftLength = 7;
            if (!IsBlank(k.p) && k.n != 'Y')
                k.R(kTrackF2).leftLength = k.R(kTrackF3).leftLength = k.pDuration - k.pDuration / 4;
            if (k.n != 'o' && (IsFrontVowel(k.n) || !HasFeatureByte(k.n, 4, 0x01))) k.R(kTrackAV).rightLength = 8;
            if (k.n == 'l') SetF(k, 322, 1205, 2531, 3587);
            break;
        case 'J':
            if (!IsVoicedSymbol(k.p)) k.R(kTrackAV).rightLength = 8;
            break;
        case 'L':
            if (Is24Vowel(k.p)) k.R(kTrackF1).mode = TrackMode::kGlide, k.R(kTrackF1).rightTarget = s.trackValue[kTrackF1];
            if (k.p == 'E') Steady(k, kTrackF2, 1185);
            break;
        case 'P':
            if (k.n == 'E' && IsBlankOrWordMark(beforeC))
                Steady(k, kTrackAF, 55), Steady(k, kTrackA2, 62), Steady(k, kTrackA5, 0);
            break;
        case 'T':
            if (k.n == 'E' || k.n == 'e') {
                for (int t : {kTrackA2, kTrackA3})
                    if (k.R(t).steadyTarget > 3) k.R(t).steadyTarget -= 3;
            }
            if (k.n == 'e') Steady(k, kTrackA2, 50), Steady(k, kTrackA4, 65), Steady(k, kTrackA5, 0), Steady(k, kTrackA6, 0);
            if (k.n == 'E') {
                Steady(k, kTrackAF, 62), Steady(k, kTrackA3, 65), Steady(k, kTrackA4, 65);
                Steady(k, kTrackA5, 68), Steady(k, kTrackA6, 68);
                if (IsBlankOrWordMark(beforeC)) {
                    Steady(k, kTrackAF, 65), Steady(k, kTrackAH, 60), Steady(k, kTrackA3, 0), Steady(k, kTrackA4, 60);
                    Steady(k, kTrackA5, 77), Steady(k, kTrackA6, 77), Steady(k, kTrackAB, 0);
                }
            }
            break;
        case 'Z':
            if (IsVowelPhoneme(k.n))
                for (int t = kTrackF1; t <= kTrackF4; ++t) k.R(t).rightLength = 3;
            break;
        case 'j':
            if (k.p == 'O' && NodeSymbol(afterC) == 'D') {
                Steady(k, kTrackF1, 376), Steady(k, kTrackF2, 604), Steady(k, kTrackF4, 3744);
                k.R(kTrackF2).rightLength = k.R(kTrackF4).rightLength = 3;
            }
            break;
        case 's':
            if (k.p == 'C' && IsBlank(NodeSymbol(afterC))) {
                Steady(k, kTrackF2, 1844), Steady(k, kTrackF3, 2528);
                Steady(k, kTrackAF, 60), Steady(k, kTrackA2, 60), Steady(k, kTrackA3, 70);
            } else if (k.p == 'C' && Is24Vowel(k.SymbolBeforeP()) && !IsVowelPhoneme(k.n) && k.n != 'R') {
                HoldFormants(k);
            }
            break;
        default: break;
    }
}

void ApplyAfterNasal(RuleContext& k) {
    if (!IsNasalSymbol(k.p)) return;
    SynthState& s = k.s;
    const int8_t beforeP = k.SymbolBeforeP();
    const bool weakBeforeNasal = IsVowelPhoneme(k.c) && !k.CStressed() && IsNasalSymbol(k.n);
    ParameterRecord& fnz = k.R(kTrackFNZ);
    if (k.p == 'M') {
        if (IsConsonantSymbol(k.c) || k.c == 'p' || weakBeforeNasal) {
            fnz.rightTarget = 380, fnz.rightLength = 4, fnz.mode = TrackMode::kGlide;
        } else {
            fnz.mode = TrackMode::kSteady;
        }
        if (Is24Vowel(k.c)) {
            LeftJoinOnVowel(k, kTrackF1);
            k.R(kTrackF1).leftTarget = k.R(kTrackF1).rightTarget;
        } else if (Is24Vowel(beforeP)) {
            for (int t = kTrackF1; t <= kTrackF3; ++t) {
                k.R(t).leftTarget = k.R(t).rightTarget;
                k.R(t).mode |= TrackMode::kLeftTransition;
                k.R(t).leftLength = 3;
            }
        } else {
            k.R(kTrackF1).rightTarget = s.trackValue[kTrackF1];
            if (IsSonorantSymbol(k.c)) {
                k.R(kTrackF1).mode |= TrackMode::kLeftTransition, k.R(kTrackF4).mode |= TrackMode::kLeftTransition;
                k.R(kTrackF2).mode &= k.c == '4' ? TrackMode::kGlide : TrackMode::kLeftThenGlide;
                k.R(kTrackF3).mode &= TrackMode::kLeftThenGlide;
                for (int t = kTrackB1; t <= kTrackB3; ++t) k.R(t).mode &= TrackMode::kGlide;
            }
        }
    } else if (k.p == 'N') {
        if (IsStopSymbol(k.c)) {
            fnz.mode = TrackMode::kSteady;
        } else {
            fnz.mode = TrackMode::kGlide, fnz.rightLength = 4;
            if (!IsVowelPhoneme(k.c) || weakBeforeNasal || (k.c == '|' && Is24Vowel(beforeP))) fnz.rightTarget = 400;
        }
        if (IsSonorantSymbol(k.c) && !Is24Vowel(k.c)) {
            k.R(kTrackF1).leftLength = 3, k.R(kTrackF4).leftLength = 4;
            for (int t = kTrackF2; t <= kTrackB3; ++t) k.R(t).mode &= TrackMode::kGlide;
        }
        if (!Is24Vowel(k.c)) k.R(kTrackF1).mode |= TrackMode::kLeftTransition, k.R(kTrackF1).leftTarget = k.R(kTrackF1).rightTarget;
        if (k.c == 'X') k.R(kTrackF1).mode |= TrackMode::kGlide;
        if (IsConsonantSymbol(k.c)) k.R(kTrackF2).mode &= TrackMode::kGlide;
    }
    if (k.p == 'n' && !Is24Vowel(k.c)) k.R(kTrackF3).rightTarget = 2600, k.R(kTrackF4).rightTarget = 3600;
    if (Is24Vowel(beforeP) && k.pDuration < 6) {
        for (int t = kTrackF1; t <= kTrackF4; ++t) k.R(t).mode |= TrackMode::kLeftTransition, k.R(t).leftLength = k.pDuration;
        if (IsLiquidGlide(k.c)) fnz.mode = TrackMode::kGlide, fnz.rightTarget = 380, fnz.rightLength = 4;
        const int8_t second = NodeSymbol(NeighbourBefore(NeighbourBefore(k.cn)));
        if (IsVowelPhoneme(k.c) && (IsBlankOrWordMark(second) || IsVowelPhoneme(second))) k.R(kTrackF2).mode = TrackMode::kNothing;
    }
}

void ApplyNasalCurrent(RuleContext& k) {
    SynthState& s = k.s;
    // Nasals.
    if (IsNasalSymbol(k.c)) {
        if (k.c == 'M' || k.c == 'N') {
            k.R(kTrackF2).mode = k.R(kTrackF3).mode = TrackMode::kSteady;
            k.R(kTrackFNZ).mode = TrackMode::kLeftThenSteady, k.R(kTrackFNZ).leftLength = 4;
        }
        if (k.c == 'M' || (k.c == 'N' && Is24Vowel(k.p)))
            k.R(kTrackF4).mode = TrackMode::kGlide, k.R(kTrackF4).rightTarget = s.trackValue[kTrackF4];
        if (k.c == 'N' && k.n == 'e')
            k.R(kTrackF2).rightTarget = 812, k.R(kTrackF2).mode = TrackMode::kGlide, k.R(kTrackF2).rightLength = k.R(kTrackF2).length;
        if (k.c == 'N' && k.n == 'b')
            k.R(kTrackF3).rightTarget = 2474, k.R(kTrackF3).mode = TrackMode::kGlide, k.R(kTrackF3).rightLength = k.R(kTrackF3).length;
        if (IsStopSymbol(k.n) && !IsVoicedSymbol(k.n)) k.R(kTrackF1).mode = TrackMode::kGlide, k.R(kTrackF1).rightLength = 2;
        if (Is24Vowel(k.p) && Is24Vowel(k.n) && k.duration < 6) HoldFormants(k);
    }
    // N after a pause or a vowel, before a vowel: the murmur's second resonance of the tongue tip
    // (Fujimura 1962). The vowel before may still move toward it (segment-pair cases).
    if (k.c == 'N' && (IsBlank(k.p) || IsVowelPhoneme(k.p)) && IsVowelPhoneme(k.n)) {
        Steady(k, kTrackF2, kAlveolarMurmurF2);
        k.R(kTrackF2).mode = TrackMode::kSteady;
    }
    // N after a vowel before a pause or a consonant: the murmur keeps the F3 the vowel closed to
    // (within the tongue tip's range), as it does before a vowel. Falling back to the row's
    // 2288 Hz at the closure, F3 fell as at the lips (final /n/ heard as /m/).
    if (k.c == 'N' && IsVowelPhoneme(k.p) && !IsVowelPhoneme(k.n)) {
        Steady(k, kTrackF3,
               AtMost(AtLeast(s.trackValue[kTrackF3], kFinalAlveolarMurmurF3Min), kFinalAlveolarMurmurF3Max));
        k.R(kTrackF3).mode = TrackMode::kSteady;
    }
    // F1 of N and ~ falls from the boundary value. Not for an /n/ before a vowel after a
    // consonant or a pause: there F1 keeps the row's value at the nasal zero, which cancels it and
    // leaves the nasal pole as the murmur's one low resonance. Lowered to 250 Hz after a stop (F1
    // beside the pole, under the zero) the murmur was a voice bar, and "the word near" was heard
    // as "beer". A word-initial /n/ after a vowel falls half as far and no lower than 350 Hz: held
    // at the zero there, the closure after "the" was lost ("the nurse" as "the owners").
    const bool onsetN = k.c == 'N' && !Is24Vowel(k.p) && IsVowelPhoneme(k.n);
    const bool wordOnsetN = k.c == 'N' && Is24Vowel(k.p) && IsWordMark(k.BeforeC()) && IsVowelPhoneme(k.n);
    if ((k.c == 'N' || k.c == '~') && !onsetN &&
        (Is24Vowel(k.p) || IsFricativeSymbol(k.p) || (IsStopOrNasal(k.p) && Is24Vowel(k.n)))) {
        const int32_t v = s.trackValue[kTrackF1];
        ParameterRecord& f1 = k.R(kTrackF1);
        f1.rightTarget = v;
        f1.steadyTarget = wordOnsetN ? AtLeast(v - 50, 350) : AtLeast(k.duration < 5 ? v - 50 : v - 100, 250);
        f1.mode = TrackMode::kGlide;
        f1.rightLength = k.duration / 2;
    }
}

void ApplyRCases(EngineContext& ctx, RuleContext& k) {
    SynthState& s = k.s;
    if (k.c != 'R') return;
    const int32_t* tv = s.trackValue;
    if (k.n == 'E') k.R(kTrackAV).rightLength = 5;
    if (k.p == 'X') k.R(kTrackF3).leftLength = 3;
    if (Is24Vowel(k.p)) {
        k.R(kTrackF1).rightTarget = tv[kTrackF1] - 10;
        k.R(kTrackF2).rightTarget = tv[kTrackF2] - 20;
        k.R(kTrackF3).rightTarget = tv[kTrackF3] - 40;
        for (int t = kTrackF1; t <= kTrackF3; ++t) k.R(t).mode = TrackMode::kGlide, k.R(t).rightLength = k.duration / 2;
        Steady(k, kTrackF4, tv[kTrackF4]);
        k.R(kTrackF4).mode = TrackMode::kSteady;
        if (IsVowelPhoneme(k.n)) {
            ApplyRColouredVowel(ctx, false);
        } else if (s.phonetic.onsetTablesUsed) {
            ParameterRecord& f1 = k.R(kTrackF1);
            ParameterRecord& f2 = k.R(kTrackF2);
            ParameterRecord& f3 = k.R(kTrackF3);
            f1.steadyTarget = f1.rightTarget < f1.steadyTarget - 20 ? f1.rightTarget - 10 : f1.steadyTarget - 20;
            f2.steadyTarget = f2.rightTarget < f2.steadyTarget - 40 ? f2.rightTarget - 40 : f2.steadyTarget - 40;
            f3.steadyTarget = f3.rightTarget < f3.steadyTarget - 110 ? f3.rightTarget - 60 : f3.steadyTarget - 110;
            f2.steadyTarget = AtLeast(f2.steadyTarget, f1.steadyTarget + 200);
            f3.steadyTarget = AtLeast(f3.steadyTarget, f2.steadyTarget + 200);
        } else {
            Steady(k, kTrackF1, tv[kTrackF1] - 20);
            Steady(k, kTrackF2, tv[kTrackF2] - 40);
            Steady(k, kTrackF3, tv[kTrackF3] - 110);
        }
    } else if (k.p == 'p' || k.p == 'm') {
        for (int t = kTrackF1; t <= kTrackF4; ++t) {
            k.R(t).rightTarget = tv[t];
            k.R(t).mode = TrackMode::kGlide;
            if (k.p == 'm') k.R(t).rightLength = k.duration;
        }
        if (k.p == 'm' && Is24Vowel(k.n)) k.R(kTrackF1).mode = TrackMode::kSteady, Steady(k, kTrackF1, tv[kTrackF1]);
    } else if (k.p == 's') {
        for (int t = kTrackF1; t <= kTrackF4; ++t) k.R(t).mode = TrackMode::kLeftThenGlide, k.R(t).leftLength = 3;
        if (Is24Vowel(k.n)) k.R(kTrackF4).mode = TrackMode::kSteady, Steady(k, kTrackF4, tv[kTrackF4]);
    } else {
        ApplyRColouredVowel(ctx, false);
    }
    if (IsVowelPhoneme(k.n) && !k.NStressed() && k.p == 'T' && !IsWordMark(k.BeforeC())) HoldFormants(k);
}

void ApplyFricativeCases(RuleContext& k) {
    SynthState& s = k.s;
    const int32_t* tv = s.trackValue;
    // A fricative after a vowel.
    if (IsFricativeSymbol(k.c) && IsVowelPhoneme(k.p)) {
        k.R(kTrackAV).leftLength = 5;
        if (SymbolIn(k.c, "XxFV")) {
            for (int t : {kTrackF2, kTrackF3}) k.R(t).rightLength = 2, k.R(t).leftLength = 7;
            k.R(kTrackAV).rightLength = 4;
        } else if (k.c == 'S' || k.c == 'Z') {
            for (int t : {kTrackF2, kTrackF3}) k.R(t).rightLength = 2, k.R(t).leftLength = 6;
        }
        if (Is24Vowel(k.p) && k.c == 'S')
            for (int t = kTrackF1; t <= kTrackF4; ++t) k.R(t).rightTarget = tv[t];
        if (Is24Vowel(k.p) && k.c == 'F' && Is24Vowel(k.n)) {
            for (int t = kTrackF1; t <= kTrackF4; ++t) k.R(t).rightTarget = tv[t], k.R(t).rightLength = k.duration;
            for (int t : {kTrackA3, kTrackA4, kTrackA5, kTrackA6, kTrackAB}) Steady(k, t, 60);
        }
        return;
    }
    // After a fricative.
    if (!IsFricativeSymbol(k.p)) return;
    if (IsVowelPhoneme(k.c) && !s.phonetic.vowelTablesUsed) {
        if (k.p == 'V' || k.p == 'x') k.R(kTrackAV).rightLength = 5;
        if (k.p == 'S' || k.p == 'Z')
            for (int t = kTrackA2; t <= kTrackA6; ++t) k.R(t).rightLength = 7;
        if (k.p == 's') k.R(kTrackAF).rightLength = 5;
    }
    const int8_t beforeP = k.SymbolBeforeP();
    const bool whole = k.p == 's' || (k.c == 'R' && ((k.p == 'z' && beforeP == 'J') || (k.p == 's' && beforeP == 'C')));
    for (int t = kTrackF1; t <= kTrackF4; ++t) {
        k.R(t).leftTarget = k.R(t).rightTarget;
        k.R(t).leftLength = whole ? k.pDuration : k.pDuration - k.pDuration / 4;
    }
}

void ApplyStopCases(RuleContext& k) {
    SynthState& s = k.s;
    // Bypass level of F by the vowel after it.
    if (k.c == 'F') {
        if (SymbolIn(k.n, "4kU")) Steady(k, kTrackAB, 65), Steady(k, kTrackA3, 35), Steady(k, kTrackA4, 35);
        if (SymbolIn(k.n, "4EUi|")) Steady(k, kTrackAB, 60);
        if (k.p == 'T' && k.n == 'U') Steady(k, kTrackAB, 55);
    }
    // After a stop.
    if (IsStopSymbol(k.p) && !(s.phonetic.vowelTablesUsed && IsVowelPhoneme(k.c))) {
        const int category = PhonemeCategory(k.c);
        switch (k.p) {
            case 'B':
            case 'P':
                k.R(kTrackF2).mode &= ~TrackMode::kLeftTransition, k.R(kTrackF3).mode &= ~TrackMode::kLeftTransition;
                k.R(kTrackAV).rightLength = 2;
                if ((k.p == 'B' && IsVowelPhoneme(k.c)) || (k.p == 'P' && k.c == 'o'))
                    for (int t = kTrackF1; t <= kTrackF3; ++t) k.R(t).rightLength = 3;
                break;
            case 'D':
                if (IsFrontVowel(k.c) || SymbolIn(k.c, "oub"))
                    k.R(kTrackF2).rightLength = k.R(kTrackF3).rightLength = 5;
                if (IsFrontVowel(k.c)) k.R(kTrackF2).leftLength = k.R(kTrackF3).leftLength = 0;
                if (SymbolIn(k.c, "oub")) k.R(kTrackAV).rightLength = 4;
                if (category == 0) k.R(kTrackF2).rightTarget = 1924;
                break;
            case 'G':
                k.R(kTrackF2).leftLength = k.R(kTrackF3).leftLength = 0;
                k.R(kTrackAV).rightLength = 5;
                if (category == 2 || category == 3) {
                    for (int t = kTrackF1; t <= kTrackF4; ++t) k.R(t).rightLength = 5;
                } else {
                    k.R(kTrackF2).rightLength = k.R(kTrackF3).rightLength = 7;
                }
                if (k.c == 'o' || k.c == 'E') k.R(kTrackAV).rightLength = 4;
                break;
            case 'K':
                k.R(kTrackAV).rightLength = 3;
                if (k.c == 'u') k.R(kTrackF3).rightLength = 6;
                break;
            case 'T':
                if (SymbolIn(k.c, "4Ui|")) k.R(kTrackF3).leftTarget = k.R(kTrackF3).rightTarget = 2700;
                break;
            default: break;
        }
    }
    // After R.
    if (k.p == 'R') {
        const int8_t beforeP = k.SymbolBeforeP();
        if (Is24Vowel(k.c) && (Is24Vowel(beforeP) || IsFricativeSymbol(beforeP) || IsStopOrNasal(beforeP))) {
            LeftJoinOnVowel(k, kTrackF4);
            k.R(kTrackF4).leftLength = k.pDuration + 1;
        }
        if (IsVowelPhoneme(k.c) && !k.CStressed() && beforeP == 'T') {
            for (int t = kTrackF1; t <= kTrackF4; ++t) {
                LeftJoinOnVowel(k, t);
                k.R(t).leftLength = k.pDuration + 1;
            }
        }
    }
    // A stop holds F1 at the boundary; after a vowel F2..F4 too.
    if (IsStopSymbol(k.c)) {
        ParameterRecord& f1 = k.R(kTrackF1);
        f1.mode = TrackMode::kGlide;
        f1.leftTarget = f1.rightTarget = s.trackValue[kTrackF1];
        f1.rightLength = f1.length;
        if (s.rule.releaseMode >= 1 && s.rule.releaseMode <= 126) f1.rightLength -= s.rule.releaseMode;
        if (Is24Vowel(k.p) && !(IsWordMark(k.BeforeC()) && HasFeatureByte(k.p, 3, 0x40)))
            StartAtBoundary(k, kTrackF2, kTrackF4);
        if (k.p == 'j' && Is24Vowel(k.SymbolBeforeP())) StartAtBoundary(k, kTrackF1, kTrackF4);
    }
    // An obstruent before a vowel or R starts at the boundary values.
    if ((SymbolIn(k.c, "PTKBDGHd") || IsFricativeSymbol(k.c)) && k.c != 'F' && (IsVowelPhoneme(k.n) || k.n == 'R'))
        StartAtBoundary(k, kTrackF1, kTrackF4);
    // After M after a vowel.
    if (k.p == 'M' && IsVowelPhoneme(s.previousSymbol)) {
        ParameterRecord& f1 = k.R(kTrackF1);
        f1.leftLength = k.pDuration - k.pDuration / 2 + 1;
        if (IsVowelPhoneme(k.c) && s.phonetic.vowelTablesUsed) {
            f1.mode = TrackMode::kLinearBridge, f1.rightLength = 0;
        } else {
            f1.mode = TrackMode::kGlideThenBridge, f1.rightLength = f1.length - 1;
        }
    }
    // TH after a vowel at a word end before a vowel.
    const PipelineNode* afterC = k.AfterCNode();
    if (k.c == 'X' && IsVowelPhoneme(k.BeforeC()) && IsWordMark(NodeSymbol(afterC)) &&
        IsVowelPhoneme(NodeSymbol(NeighbourAfter(afterC)))) {
        Steady(k, kTrackF1, 296), Steady(k, kTrackF2, 1548), Steady(k, kTrackAB, 55);
        k.R(kTrackF1).rightLength = k.R(kTrackF2).rightLength = 3;
    }
}

// Y between vowels: F1 moves in one straight line from the boundary to its target.
void WriteGlideF1(RuleContext& k) {
    if (!(k.c == 'Y' && IsVowelPhoneme(k.BeforeC()) && IsVowelPhoneme(k.AfterC()))) return;
    SynthState& s = k.s;
    ParameterRecord& f1 = k.R(kTrackF1);
    WriteLinearRamp(s.rings[kTrackF1], s.trackWrite[kTrackF1], f1.length + 1, s.trackValue[kTrackF1] / 4,
                    f1.steadyTarget / 4);
    f1.mode = TrackMode::kNothing;
}

// Writes `count` F0 frames of one byte at F0's write position and moves the segment on.
void WriteF0Frames(RuleContext& k, int32_t count, int32_t byte) {
    SynthState& s = k.s;
    ParameterRecord& f0 = k.R(kTrackF0);
    count = AtMost(count, AtLeast(f0.length, 0));
    if (count <= 0) return;
    FillRingBytes(s.rings[kTrackF0], s.trackWrite[kTrackF0], count, AtMost(AtLeast(byte, 0), 255));
    s.trackWrite[kTrackF0] += count;
    f0.length -= count;
}

// Writes a 3-frame step of F0 towards rT + delta and moves the segment on.
void WriteF0Step(EngineContext& ctx, RuleContext& k, int32_t delta) {
    SynthState& s = k.s;
    ParameterRecord& f0 = k.R(kTrackF0);
    const int32_t remaining = f0.length - 3;
    const int32_t steady = f0.steadyTarget;
    f0.leftLength = 0;
    f0.length = 3;
    f0.rightLength = 3;
    f0.steadyTarget = f0.rightTarget + delta;
    WriteParameterTrack(ctx, kTrackF0);
    f0.rightTarget += delta;
    f0.steadyTarget = steady;
    f0.rightLength = f0.length = remaining;
    s.trackWrite[kTrackF0] += 3;
}

void ApplyPitchGestures(EngineContext& ctx, RuleContext& k) {
    SynthState& s = k.s;
    ParameterRecord& f0 = k.R(kTrackF0);
    // F0 transition lengths.
    f0.rightLength = AtMost(AtLeast(f0.length, 7), s.maxTransition);
    if (IsVowelPhoneme(k.c) && k.CStressed() && IsConsonantSymbol(k.p))
        f0.leftTarget = f0.rightTarget = s.trackValue[kTrackF0];
    const bool joined = IsSyllabicSymbol(k.c) && k.CStressed() && k.PStressed() && !k.cn->Mark() &&
                        !(k.pn && k.pn->Mark()) && IsVoicedSymbol(k.p);
    f0.leftLength = joined ? AtMost(k.pDuration, s.frameLookahead) : 0;
    // Bandwidths join the vowel before.
    if (Is24Vowel(k.p)) {
        for (int t = kTrackB1; t <= kTrackB3; ++t) {
            k.R(t).leftTarget = k.R(t).rightTarget;
            k.R(t).leftLength = k.pDuration - k.pDuration / 4;
        }
    }
    // Glottal onset: three frames rising from 40 Hz to the target.
    if (k.cn->Mark()) {
        if (s.trackValue[kTrackF0] > 0)
            ShapeLeftTransition(s.rings[kTrackF0], s.trackWrite[kTrackF0], k.pDuration / 3, k.pDuration / 3, 41);
        const int32_t rt = f0.rightTarget;
        TrackRing& ring = s.rings[kTrackF0];
        const int32_t bytes[3] = {20, (rt - rt / 4) / 2, rt / 2};
        for (int i = 0; i < 3; ++i) FillRingBytes(ring, s.trackWrite[kTrackF0] + i, 1, AtMost(AtLeast(bytes[i], 0), 255));
        s.trackWrite[kTrackF0] += 3;
        f0.length -= 3;
        s.trackValue[kTrackF0] = rt;
    }
    // Final accent: a rise, a hold and a fall on the last stressed vowel.
    const PipelineNode* afterN = k.AfterNNode();
    if (IsVowelPhoneme(k.c) && k.CStressed() && IsBlank(NodeSymbol(afterN)) &&
        (IsBlank(k.n) || IsBlank(NodeSymbol(NeighbourAfter(afterN)))) && f0.rightTarget > f0.steadyTarget) {
        const bool contour = k.duration > 10 && (IsVoicedSymbol(k.p) || IsBlank(k.p)) && !k.cn->Mark();
        if (contour) WriteF0Step(ctx, k, 4);
        int32_t hold = 2;
        if (k.cn->Mark()) {
            f0.rightTarget += AtMost(f0.rightTarget / 4, 10);
            f0.leftTarget += f0.leftTarget / 4;
            hold = f0.length / 3;
        }
        WriteF0Frames(k, hold, f0.rightTarget / 2);
        s.trackValue[kTrackF0] = f0.rightTarget;
        if (contour && f0.length >= 3) {
            WriteF0Step(ctx, k, -4);
            s.trackValue[kTrackF0] = f0.rightTarget;
        }
    }
    // A stressless final vowel of 5 A E I y keeps F0 at 62 Hz or more.
    if (HasFeatureByte(k.c, 3, 0x40) && !k.CStressed() && IsBlank(k.n)) f0.steadyTarget = AtLeast(f0.steadyTarget, 62);
    // T before p after a voiced sonorant: a dip of F0.
    if (k.c == 'T' && k.n == 'p' && (IsVowelPhoneme(k.p) || IsNasalSymbol(k.p) || SymbolIn(k.p, "Ljl"))) {
        f0.leftTarget = k.pDuration < 10 ? 20 : 40;
        f0.mode |= TrackMode::kLeftTransition;
        f0.leftLength = k.pDuration / 2 + 1;
    }
    // A pause after SH lets the frication fade.
    if (IsBlank(k.c) && k.p == 's') {
        ParameterRecord& af = k.R(kTrackAF);
        af.leftTarget = 25, af.rightTarget = 15, af.leftLength = 9, af.rightLength = 3;
    }
    // Left transitions reach no further back than the previous segment.
    const int8_t beforeP = k.SymbolBeforeP();
    const int8_t rawBeforeP = NodeSymbol(NeighbourBefore(k.pn));
    if ((Is24Vowel(beforeP) || IsWordMark(rawBeforeP)) && !(k.p == 'Y' && HasFeatureByte(beforeP, 3, 0x40)))
        for (int t = kTrackF1; t <= kTrackF4; ++t) k.R(t).leftLength = AtMost(k.R(t).leftLength, k.pDuration);
}

}  // namespace

void ApplyVowelFormantRules(EngineContext& ctx) {
    RuleContext k(ctx);
    if (k.cn == nullptr) return;
    SetContextFormants(ctx, k);
    LimitLengths(k);
    ApplySymbolCases(k);
    ApplyAfterNasal(k);
    ApplyNasalCurrent(k);
    ApplyRCases(ctx, k);
    // L after a stop, and Y between vowels, follow their measured courses.
    if ((k.c == 'L' && IsStopSymbol(k.BeforeC())) ||
        (k.c == 'Y' && IsVowelPhoneme(k.p) && !HasFeatureByte(k.p, 3, 0x40) && IsVowelPhoneme(k.AfterC())))
        ApplyRColouredVowel(ctx, false);
    ApplyFricativeCases(k);
    ApplyStopCases(k);
    WriteGlideF1(k);
    ApplyPitchGestures(ctx, k);
}
