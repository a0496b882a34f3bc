// Vowel transition and weight procedures: the vowel's formant onset, loci and reduction towards
// a neutral vowel (4), and the coarticulation weights and transition lengths by the classes of
// the previous and current segment (11).
#include "engine/synth/fixed_point.h"
#include "engine/synth/parameter_tracks.h"
#include "engine/synth/phonetic_procedures.h"
#include "engine/synth/phonetic_rules.h"
#include "engine/synth/rule_context.h"
#include "engine/synth/vowel_tables.h"

namespace {

constexpr int32_t VowelReductionTable[16] = {28864, 21648, 16728, 12792, 9840, 7544, 5904, 4592,
                                             3280,  2624,  1968,  1640,  1312, 984,  656,  528};
constexpr int32_t NeutralFormants[3] = {490, 1450, 2500};

struct NasalRow {
    char vowel;
    int32_t values[7];
};
constexpr NasalRow NasalOnsetFormants[] = {
    {'4', {264, 1841, 2462, 3394, 68, 408, 188}}, {'g', {296, 1606, 2534, 3468, 75, 408, 281}},
    {'k', {324, 1646, 2471, 3436, 128, 74, 55}},  {'r', {354, 1059, 2709, 3289, 141, 196, 94}},
    {'u', {383, 1489, 2412, 3042, 149, 79, 60}},  {'w', {387, 1461, 2554, 3521, 178, 156, 80}},
    {0, {340, 1459, 2517, 3353, 125, 185, 135}},
};

}  // namespace

int32_t VowelReductionWeight(int32_t duration) {
    const int32_t scaled = AtMost(AtLeast(duration, 0) * 10, 255);
    return VowelReductionTable[scaled / 16];
}

void GetNasalFormants(EngineContext& ctx, int32_t out[7]) {
    const int8_t c = NodeSymbol(OutputWindow(ctx).current);
    const NasalRow* row = NasalOnsetFormants;
    while (row->vowel != 0 && row->vowel != c) ++row;
    for (int i = 0; i < 7; ++i) out[i] = row->values[i];
}

void ApplyConsonantVowelTransitions(EngineContext& ctx) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    s.phonetic.vowelTablesUsed = 0;
    const int index = FindVowelIndex(ctx);
    if (index >= 0) {
        if (IsVowelPhoneme(k.p)) s.rule.aspirationFrames = 127;
        s.phonetic.vowelTablesUsed = BuildVowelFormantTracks(ctx, index) ? 1 : 0;
        if (s.phonetic.vowelTablesUsed) {
            s.rule.aspirationFrames = 127;
            return;
        }
    }
    int32_t* offset = s.vowelOffsetTargets;  // F1..F4, B1..B3
    if (k.c == 'u' && k.n == 'j') {
        k.R(kTrackF2).steadyTarget -= 150;
    } else if (SymbolIn(k.n, "Ljl")) {
        if (IsFrontVowel(k.c)) k.R(kTrackF2).steadyTarget -= 300, offset[1] -= 300;
    } else if (k.p == '3' || k.p == 'R') {
        k.R(kTrackF3).steadyTarget = (3 * k.R(kTrackF3).steadyTarget + 1800) / 4;
        offset[2] = (3 * offset[2] + 1800) / 4;
        if (IsFrontVowel(k.c)) {
            k.R(kTrackF2).steadyTarget = (3 * k.R(kTrackF2).steadyTarget + 1400) / 4;
            offset[1] = (3 * offset[1] + 1400) / 4;
        }
    }
    if (k.c == 'U' && IsAlveolarSymbol(k.n) && IsStopSymbol(k.n)) offset[1] += 400;
    if (SymbolIn(k.p, "EUY") && IsRoundedSymbol(k.c)) k.R(kTrackF2).rightLength += 5;
    if (!SymbolIn(k.c, "3R@|lmn")) {
        const int32_t w = VowelReductionWeight(k.duration);
        for (int i = 0; i < 3; ++i) {
            ParameterRecord& rec = k.R(kTrackF1 + i);
            rec.steadyTarget += ScaleQ15(NeutralFormants[i] - rec.steadyTarget, w);
            offset[i] += ScaleQ15(NeutralFormants[i] - offset[i], w);
        }
    }
    ParameterRecord& av = k.R(kTrackAV);
    if (SymbolIn(k.c, "@p|")) {
        if (k.c == 'p') {
            if (IsVoicedStop(k.p)) av.steadyTarget = 54;
            if (k.p == 'K') k.R(kTrackF2).steadyTarget = 1652, k.R(kTrackF3).steadyTarget = 1856;
        }
        if (!k.CStressed()) av.steadyTarget = AtLeast(av.steadyTarget - 2, 0);
        k.R(kTrackF3).steadyTarget =
            ScaleQ15(s.nextTargets[kTrackF3] + s.trackValue[kTrackF3] + k.R(kTrackF3).steadyTarget, 10824);
        return;
    }
    if (k.p == 'N' && IsFullVowel(k.c)) {
        int32_t nasal[7];
        GetNasalFormants(ctx, nasal);
        for (int i = 0; i < 7; ++i) k.R(kTrackF1 + (i < 4 ? i : i)).rightTarget = nasal[i];
    } else if (IsVowelSymbol(k.p)) {
        for (int t = kTrackF1; t <= kTrackF4; ++t) {
            k.R(t).mode = 6;
            k.R(t).rightTarget = s.trackValue[t];
            k.R(t).rightLength = k.duration / 2;
        }
    }
    if (k.p == 'G') k.R(kTrackF1).mode = 6;
    if (k.p == 'K' || k.p == 'G') {
        k.R(kTrackF4).mode = 6;
        s.trackWeight[kTrackF4] = 0;
    }
    if (!k.CStressed()) av.steadyTarget -= 3;
}

void AdjustGainsAndFormantTargets(EngineContext& ctx) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    int32_t* w = s.trackWeight;
    if (k.c == 'p' && IsStopSymbol(k.p)) k.R(kTrackF3).rightTarget = s.trackValue[kTrackF3];
    if (s.rule.previousClass >= s.rule.segmentClass) {
        if (!IsBlank(k.p)) {
            if (k.c == 'R') {
                w[kTrackF2] = w[kTrackF3] = (k.p == 's' && k.BeforeP() == 'C') ? 32472 : 24600;
            } else if (!IsVowelSymbol(k.c) && SymbolIn(k.p, "CJsz")) {
                w[kTrackF2] = 6560;
                k.R(kTrackF2).rightLength += 3;
            }
            if (IsVowelPhoneme(k.c) && k.p == 'S') k.R(kTrackAF).mode = 4;
            if (IsNasalSymbol(k.p) && !IsSonorantSymbol(k.c)) {
                for (int t = kTrackF2; t <= kTrackF4; ++t) k.R(t).rightLength = 5;
                for (int t = kTrackB1; t <= kTrackFNZ; ++t) k.R(t).rightLength = 2;
            }
            if (IsStopOrNasal(k.c) || !IsStopOrNasal(k.p)) return;
            if (IsVoicedStop(k.p) && IsVowelPhoneme(k.c)) k.R(kTrackAF).mode = 5;
            w[kTrackF1] = 16400;
            w[kTrackF2] = w[kTrackF3] = 0;
            if (IsLabialSymbol(k.p) && !IsVowelSymbol(k.c)) {
                if (!(k.p == 'P' && k.c == 'S')) w[kTrackF2] = 6560, w[kTrackF3] = 22960;
            } else if (IsAlveolarSymbol(k.p) && !IsVowelSymbol(k.c)) {
                if (!IsNasalSymbol(k.p) && k.p != 'D' && k.p != 'T') k.R(kTrackF2).rightTarget = 1600, w[kTrackF2] = 0;
                if (k.p != 'T') k.R(kTrackF3).rightTarget = 2620, w[kTrackF3] = 0;
                if (k.c == 'R' && k.p != 'D') k.R(kTrackF3).rightTarget = 2300, w[kTrackF3] = 0;
            } else if (IsVelarSymbol(k.p)) {
                w[kTrackF1] = 0;
            }
        }
        if (IsNasalSymbol(k.p) && IsSonorantSymbol(k.c)) {
            w[kTrackF1] = 8200;
            if (!IsFullVowel(k.c) && !IsVowelSymbol(k.c))
                for (int t = kTrackF1; t <= kTrackF3; ++t) k.R(t).mode = 6;
            if (!(k.p == '~' && k.c == 'p' && IsBlank(k.n))) {
                w[kTrackFNZ] = 24600;
                k.R(kTrackFNZ).rightLength = 9;
                w[kTrackF3] = 3280;
            }
        }
    } else {
        if (!IsBlank(k.p)) {
            if (SymbolIn(k.c, "CJsz")) {
                w[kTrackF2] = 26240;
                k.R(kTrackF2).rightLength += 3;
            }
        }
        if (SymbolIn(k.c, "~mn")) {
            for (int t = kTrackF1; t <= kTrackFNZ; ++t) k.R(t).mode = 5;
            w[kTrackF1] = 24600;
            if (IsBlank(k.p)) w[kTrackAV] = 13120, k.R(kTrackAV).rightLength = 6;
        }
    }
    if (k.p == 'M' || k.p == 'm') {
        w[kTrackF4] = 29520;
        if (!IsFrontVowel(k.c)) w[kTrackF2] = 3280;
    } else if ((k.p == 'N' || k.p == 'n') && !IsVowelSymbol(k.c)) {
        k.R(kTrackF3).rightTarget = 2600;
        k.R(kTrackF4).rightTarget = 3400;
        w[kTrackF3] = w[kTrackF4] = 0;
    }
}
