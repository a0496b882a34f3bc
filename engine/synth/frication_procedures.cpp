// Frication and stop-release procedures: the frication, aspiration and parallel-amplitude
// targets of fricatives (7) and the stop releases and closures written into the AV, AF and AH
// rings (9).
#include "engine/synth/parameter_tracks.h"
#include "engine/synth/phonetic_procedures.h"
#include "engine/synth/phonetic_rules.h"
#include "engine/synth/rule_context.h"

void SetFricationTargets(EngineContext& ctx) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    ParameterRecord& av = k.R(kTrackAV);
    if (IsBlank(k.p))
        for (int t = kTrackA2; t <= kTrackA6; ++t) k.R(t).mode = 4;
    const bool unvoiced = !IsVoicedSymbol(k.c);
    if (unvoiced) {
        av.steadyTarget = 0;
        av.rightLength = 3;
        if (!IsVowelSymbol(k.p)) {
            av.mode = 6;
            av.rightTarget = s.trackValue[kTrackAV];
        } else if (k.c != 'S') {
            av.rightTarget = 40;
            av.mode = 7;
        } else {
            av.mode = 4;
        }
    }
    if (!(ctx.stageRecords[kOutputRecord].optionsA & 1u) && !IsLabialSymbol(k.c) && k.p != 'J')
        k.R(kTrackAF).steadyTarget = AtLeast(k.R(kTrackAF).steadyTarget - (k.c == 'S' ? 15 : 12), 0);
    if (unvoiced) {
        bool breath = false;
        if (IsFrontVowel(k.n) && k.c != 'S' && k.c != 'X') breath = true;
        else if (!IsVowelPhoneme(k.n) && !(k.c == 'X' && k.n == 'R') && !(k.p == 'j' && k.c == 'F' && k.n == 'S'))
            breath = k.c != 'S' || (!IsBlank(k.n) && !IsFricativeSymbol(k.n));
        if (breath) k.R(kTrackAH).steadyTarget = s.rule.breathLevel - 20;
    }
    if (k.c == 'Z' && IsSonorantSymbol(k.n)) {
        if (k.n != 'd') av.steadyTarget = AtLeast(s.trackValue[kTrackAV] - 2, 50);
        if (!IsBlank(k.p)) {
            k.R(kTrackGlottalShape).steadyTarget = 10;
            k.R(kTrackGlottalShape).leftLength = AtMost(k.pDuration, 5);
        }
        if (IsVowelPhoneme(k.p)) {
            k.R(kTrackAF).steadyTarget = 64;
            k.R(kTrackAF).rightLength = 2;
            k.R(kTrackA2).steadyTarget = k.R(kTrackA3).steadyTarget = 45;
            k.R(kTrackA4).steadyTarget = k.R(kTrackA5).steadyTarget = 72;
            k.R(kTrackA6).steadyTarget = 70;
        } else if (IsBlank(k.p)) {
            k.R(kTrackA4).steadyTarget = k.R(kTrackA6).steadyTarget = 72;
        } else if (k.n == 'd' && IsNasalSymbol(k.p)) {
            k.R(kTrackAF).steadyTarget = 69;
            for (int t = kTrackA4; t <= kTrackA6; ++t) k.R(t).steadyTarget = 74;
        } else {
            for (int t = kTrackA4; t <= kTrackA6; ++t) k.R(t).steadyTarget = 68;
        }
    }
    if (k.c == 'Z' && IsStopSymbol(k.n)) {
        for (int t = kTrackA4; t <= kTrackA6; ++t) k.R(t).steadyTarget = 74;
        if (SymbolIn(k.p, "BDG") && SymbolIn(k.n, "BDG")) av.rightLength = k.duration / 2;
        else if (IsVoicedSymbol(k.n)) av.steadyTarget = AtLeast(s.trackValue[kTrackAV] - 2, 50);
        if (IsNasalSymbol(k.p)) k.R(kTrackAF).steadyTarget = 69, k.R(kTrackAF).mode = 4;
    }
    if (k.c == 'V' && IsVowelPhoneme(k.p) && (k.n == 'M' || k.n == 'N')) k.R(kTrackAF).steadyTarget = 62;
    if (k.c == 'X') {
        if (k.p == 'Z' || k.p == 'V') k.R(kTrackAF).mode = 6;
        k.R(kTrackAB).steadyTarget = 55;
        if (k.BeforeC() == 'S') {
            if (k.n == 'R') k.R(kTrackAH).steadyTarget = 73;
            if (k.n == 'W' || k.n == 'L')
                k.R(kTrackAH).steadyTarget = 50, k.R(kTrackA5).steadyTarget = 75, k.R(kTrackA6).steadyTarget = 80;
        }
        if (k.n == 'E') k.R(kTrackA5).steadyTarget = 70;
        if (k.n == 'w') k.R(kTrackAH).steadyTarget = 65, k.R(kTrackA6).steadyTarget = 70;
    }
    if (k.c == 'S' && k.p == 'w' && k.n == 'E') k.R(kTrackAH).steadyTarget = 55;
    if (k.c == 's' && k.BeforeC() != 'C') {
        if (IsVowelPhoneme(k.n)) k.R(kTrackAH).steadyTarget = 48;
        k.R(kTrackAF).steadyTarget = 66;
        k.R(kTrackA3).steadyTarget = k.R(kTrackA4).steadyTarget = 65;
        k.R(kTrackA5).steadyTarget = 60;
    }
    if (k.c == 'F' && k.cn && k.cn->origSymbol == 1)
        for (int t : {kTrackA2, kTrackA3, kTrackA4, kTrackA5, kTrackA6, kTrackAB})
            if (k.R(t).steadyTarget >= 4) k.R(t).steadyTarget -= 4;
    if (k.c == 'V') {
        if (IsBlank(k.p) && IsVowelPhoneme(k.n)) k.R(kTrackGlottalParameter).steadyTarget = 14;
        if (IsVowelPhoneme(k.n)) av.steadyTarget = 45;
    }
    if (k.c == 'F' && k.p == 'f' && IsBlank(k.n)) k.R(kTrackAH).steadyTarget = 45;
}

namespace {

void ReleaseLevels(RuleContext& k) {
    int32_t* rel = k.s.releaseParams;
    const bool nVowel = IsVowelPhoneme(k.n);
    switch (k.c) {
        case 'B':
            if (k.n == 'p') rel[0] = 127, rel[1] = k.p == 'S' ? 60 : 57, rel[2] = 0;
            else if (nVowel && k.p == 'S') rel[0] = 127, rel[1] = 60;
            else if (k.n == 'Z' && k.p != 'S') rel[1] += 8;
            else if (IsVowelSymbol(k.n)) rel[1] = 62;
            else if (k.n == 'X') rel[1] = 68;
            if (nVowel && SymbolIn(k.p, "PTK")) k.R(kTrackAV).steadyTarget = 0;
            if (k.n == 'k') rel[1] = 68, rel[2] = 55;
            break;
        case 'G':
            k.R(kTrackAF).rightTarget = k.R(kTrackAF).steadyTarget = 0;
            if (k.n == 'Z') rel[0] = 50;
            else if (k.n == 'R' || k.n == 'L') rel[1] = 66;
            else if (k.n == 'X') rel[1] = 65, rel[2] = 57;
            if (IsVowelPhoneme(k.p) && IsNasalSymbol(k.n)) rel[1] = 50, rel[2] = 40;
            if (IsVowelPhoneme(k.p) && k.AfterC() == 'p') rel[0] = 46;
            break;
        case 'K':
            k.R(kTrackAF).rightTarget = k.R(kTrackAF).steadyTarget = 0;
            if (k.n == 'p') rel[1] = 58, rel[2] = 48, k.R(kTrackAB).steadyTarget = 55;
            else if (k.n == 'A') rel[1] = 60;
            else if (k.n == 'a' || k.n == 'k') rel[1] = 64;
            else if (k.n == 'e') rel[1] = IsVowelPhoneme(k.p) ? 62 : 68;
            else if (SymbolIn(k.n, "buOU|")) rel[1] = 65;
            else if (nVowel && k.NStressed()) rel[1] += 1, rel[2] += 1;
            else if (k.n == 'R') rel[1] = 63;
            else if (k.n == 'M' || k.n == 'N') rel[1] = 127;
            if (k.n == 'i') rel[1] += 7;
            break;
        case 'P':
            if (k.n == 'y') rel[1] = 58, rel[2] += 3;
            else if (nVowel && k.NStressed()) rel[1] += 3, rel[2] += 3;
            else if (k.n == 'S') rel[1] = 60;
            if (!IsVoicedSymbol(k.n) && (IsStopSymbol(k.n) || IsFricativeSymbol(k.n))) rel[1] = 70, rel[2] = 62;
            if (k.n == 'a') rel[1] = 67, rel[2] = 55;
            break;
        case 'T':
            if (nVowel && (k.NStressed() || k.n == 'p')) {
                if (k.n == 'b') rel[1] = 65;
                else if (!(k.p == 'N' && rel[1] == 0)) rel[1] = 58;
            }
            if (IsRColoured(k.n)) rel[1] = 65, rel[2] = 52;
            else if (nVowel) rel[1] = 63, rel[2] = 55;
            if (k.n == 'n') rel[1] = 60, rel[2] = 48;
            if (k.p == 'S' && nVowel) rel[1] = 65, rel[2] = 55;
            break;
        default: break;
    }
}

}  // namespace

void EditConsonantTrackRings(EngineContext& ctx) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    int32_t* rel = s.releaseParams;
    ReleaseLevels(k);
    if (SymbolIn(k.c, "BDG") && IsVoicedSymbol(k.p) && !IsBlank(k.p)) k.R(kTrackAV).steadyTarget = 42;
    if (!(ctx.stageRecords[kOutputRecord].optionsA & 1u) && rel[1] < 0) rel[1] = 0;
    int32_t d = 0;
    if ((!k.CStressed() && k.c == 'J') || (k.c == 'C' && !(k.n == 's' && k.AfterN() == 'R')))
        d = IsNasalSymbol(k.p) ? 6 : 3;

    // The closure.
    const int32_t L = k.R(kTrackAF).length;
    int32_t& releaseMode = s.rule.releaseMode;
    if (releaseMode != 127 && L <= releaseMode) releaseMode = L / 2;
    releaseMode = AtLeast(releaseMode, 1);
    const int32_t afPos = s.trackWrite[kTrackAF];
    ShapeRingBackward(s.rings[kTrackAF], 1, afPos, 3, afPos - s.trackSegmentStart[kTrackAF], -20);
    if (releaseMode != 127 && L > releaseMode) {
        const int32_t closure = L - releaseMode;
        const int32_t attenuation = ctx.stageRecords[kOutputRecord].attenuation;
        for (int i = 0; i < 3; ++i) {
            if (rel[i] == 127) continue;
            ParameterRecord& rec = k.R(i);
            const int32_t v = AtLeast(rec.steadyTarget - attenuation, 0);
            rec.steadyTarget = v;
            TrackRing& ring = s.rings[i];
            const int32_t pos = s.trackWrite[i];
            const int32_t count = AtLeast(AtMost(closure, rec.length), 0);
            if (i == kTrackAV && IsBlank(k.p)) {
                if (k.c == 'B' && count >= 4) {
                    FillRingBytes(ring, pos, count - 3, 0);
                    FillRingBytes(ring, pos + count - 3, 3, v);
                } else {
                    FillRingBytes(ring, pos, count, v);
                    ShapeRightTransition(ring, pos, count / 2, count, v / 2);
                }
            } else {
                FillRingBytes(ring, pos, count, v);
            }
            s.trackWrite[i] += count;
            rec.length -= count;
            s.trackValue[i] = v;
            rel[i] = AtLeast(rel[i] - d, 0);
            rec.steadyTarget = rel[i];
            if (i == kTrackAV && (k.c == 'D' || k.c == 'G' || k.c == 'J') && IsBlank(k.p)) rec.steadyTarget = 0;
            if (i == kTrackAV && k.c == 'G' && !IsVoicedSymbol(k.p) && IsConsonantSymbol(k.p)) rec.steadyTarget = 0;
            rec.mode = (i == kTrackAV && k.n == 'p') ? 5 : 4;
        }
    }
    if (k.c == 'B' && IsVowelPhoneme(k.n)) k.R(kTrackAB).steadyTarget = 60;
}
