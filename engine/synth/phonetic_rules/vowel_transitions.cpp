// Vowel transition and weight procedures: the vowel's formant onset, loci and reduction towards
// a neutral vowel, written in two legs into the rings (4), and the coarticulation weights and
// transition lengths by the classes of the previous and current segment (11).
#include "engine/synth/fixed_point.h"
#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/phonetic_rules/phonetic_procedures.h"
#include "engine/synth/phonetic_rules/phonetic_rules.h"
#include "engine/synth/phonetic_rules/rule_context.h"
#include "engine/synth/tables/vowel_tables.h"

namespace {

constexpr int32_t VowelReductionTable[16] = {28864, 21648, 16728, 12792, 9840, 7544, 5904, 4592,
                                             3280,  2624,  1968,  1640,  1312, 984,  656,  528};
constexpr int32_t NeutralFormants[3] = {490, 1450, 2500};

// Q15 share of the F1 record length that a full vowel's onset leg takes, by phoneme index 0..18.
constexpr int32_t VowelTransitionShare[19] = {14760, 13448, 18040, 14760, 20008, 15416, 15416,
                                              24600, 18040, 18040, 22960, 16072, 15744, 21320,
                                              14432, 13448, 21320, 26240, 18696};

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

// F1..F4 then B1..B3: the tracks of a vowel's two-leg formant write, in the order of its second
// target set.
constexpr int kLegTracks[7] = {kTrackF1, kTrackF2, kTrackF3, kTrackF4, kTrackB1, kTrackB2, kTrackB3};

// An F1 onset stretched over the nasal: a nasal after a vowel before an unstressed vowel.
bool StretchesF1OverNasal(const RuleContext& k) {
    return k.p == 'M' && IsVowelSymbol(k.BeforeP()) && !k.CStressed();
}

// The loci of neighbouring liquids, the alveolar lift of U and the reduction towards the neutral
// vowel, applied to the steady targets and the second target set alike.
void ApplyLociAndReduction(RuleContext& k) {
    int32_t* offset = k.s.vowelOffsetTargets;  // F1..F4, B1..B3
    ParameterRecord& f2 = k.R(kTrackF2);
    ParameterRecord& f3 = k.R(kTrackF3);
    if (k.c == 'u' && k.n == 'j') {
        f2.steadyTarget -= 150;
    } else if (SymbolIn(k.n, "Ljl")) {
        if (IsFrontVowel(k.c)) f2.steadyTarget -= 300, offset[1] -= 300;
    } else if (k.p == '3' || k.p == 'R') {
        f3.steadyTarget = (3 * f3.steadyTarget + 1800) / 4;
        offset[2] = (3 * offset[2] + 1800) / 4;
        if (IsFrontVowel(k.c)) {
            f2.steadyTarget = (3 * f2.steadyTarget + 1400) / 4;
            offset[1] = (3 * offset[1] + 1400) / 4;
        }
    }
    if (k.c == 'U' && IsAlveolarSymbol(k.n) && IsStopSymbol(k.n)) offset[1] += 400;
    if (SymbolIn(k.p, "EUY") && IsRoundedSymbol(k.c)) f2.rightLength += 5;
    if (!SymbolIn(k.c, "3R@|lmn")) {
        const int32_t w = VowelReductionWeight(k.duration);
        for (int i = 0; i < 3; ++i) {
            ParameterRecord& rec = k.R(kTrackF1 + i);
            rec.steadyTarget += ScaleQ15(NeutralFormants[i] - rec.steadyTarget, w);
            offset[i] += ScaleQ15(NeutralFormants[i] - offset[i], w);
        }
    }
}

// Writes one formant track of a full vowel in two legs straight into its ring: from the onset
// value to the boundary value b halfway to the second target, then from b to the second target.
// The record is then set up for the regular write after the rules, which only reshapes the
// onset (or, after a vowel, leaves the legs as they are).
void WriteVowelLegs(RuleContext& k, int slot, const int32_t* nasal, int32_t& transitionFrames) {
    SynthState& s = k.s;
    const int t = kLegTracks[slot];
    ParameterRecord& rec = k.R(t);
    const ParameterRecord saved = rec;
    const int32_t savedWrite = s.trackWrite[t];
    const int32_t savedStart = s.trackSegmentStart[t];
    const int32_t o = s.vowelOffsetTargets[slot];
    const bool pVowel = IsVowelSymbol(k.p);
    int32_t steady = rec.steadyTarget;
    rec.mode = TrackMode::kLeftThenGlide;

    if (IsRColoured(k.c) && !k.CStressed()) steady -= (steady - o) >> 2;
    int32_t b = (o + steady) / 2;
    if (t == kTrackF3 && k.c == 'U') transitionFrames -= 7;

    bool firstLeg = false;
    if (transitionFrames >= 1) {
        firstLeg = true;
        if (rec.length <= transitionFrames) {
            b = o;
            transitionFrames = AtLeast(rec.length, 0);
        }
        rec.rightTarget = pVowel ? s.trackValue[t] : (nasal ? nasal[slot] : steady);
        rec.mode = TrackMode::kGlide;
        if (t == kTrackF1 && StretchesF1OverNasal(k)) {
            rec.leftLength = k.pDuration + 1;
            rec.mode = TrackMode::kLeftThenGlide;
        }
        rec.steadyTarget = b;
        rec.length = transitionFrames;
        rec.rightLength = AtMost(transitionFrames, s.maxTransition);
        WriteParameterTrack(k.ctx, t);
        s.trackWrite[t] += transitionFrames;
        rec.length = saved.length - transitionFrames;
    } else {
        b = steady;
    }

    // Second leg, in the mode the first left (kLeftThenGlide without a first leg).
    s.trackSegmentStart[t] = savedWrite;
    rec.steadyTarget = o;
    rec.leftTarget = rec.rightTarget = b;
    rec.leftLength = rec.rightLength = AtMost(s.rule.vowelOffsetTime, s.maxTransition);
    WriteParameterTrack(k.ctx, t);

    rec.steadyTarget = steady;
    rec.length = saved.length;
    s.trackWrite[t] = savedWrite;
    s.trackSegmentStart[t] = savedStart;
    rec.leftLength = saved.leftLength;
    rec.rightLength = saved.rightLength;
    rec.leftTarget = saved.leftTarget;

    if (pVowel) {
        rec.rightTarget = s.trackValue[t];
        rec.mode = TrackMode::kNothing;  // the rings keep the two legs
    } else if (k.p == 'N') {
        rec.rightTarget = (t == kTrackF1 && !firstLeg) ? saved.rightTarget : nasal[slot];
        rec.mode = (t == kTrackF2 || t == kTrackF3 || t == kTrackF4) ? TrackMode::kNothing : TrackMode::kLeftTransition;
    } else if (k.p == 'M' && t == kTrackF2) {
        // F2 keeps the mode the legs left.
    } else {
        rec.mode = TrackMode::kLeftAndRightTransition;
    }
}

// A full vowel: the offset time scaled to the segment, the onset leg's share of it, and the two
// legs of every formant and bandwidth track.
void WriteFullVowel(RuleContext& k) {
    SynthState& s = k.s;
    RuleWords& w = s.rule;
    const int32_t l1 = k.R(kTrackF1).length;
    // A segment of no frames keeps the table's offset time rather than dividing by its length.
    if (k.duration > 0)
        w.vowelOffsetTime = static_cast<int32_t>((int64_t{w.vowelOffsetTime} * l1 / k.duration + w.vowelOffsetTime) / 2);
    const int index = PhonemeIndex(k.c);
    w.vowelTransitionFrames = (index >= 0 && index < 19) ? ScaleQ15(l1, VowelTransitionShare[index]) : 0;
    int32_t nasal[7];
    const bool afterN = k.p == 'N';
    if (afterN) GetNasalFormants(k.ctx, nasal);
    for (int slot = 0; slot < 7; ++slot) WriteVowelLegs(k, slot, afterN ? nasal : nullptr, w.vowelTransitionFrames);

    if (k.p == 'K' || k.p == 'G') {
        k.R(kTrackF4).mode = TrackMode::kGlide;
        s.trackWeight[kTrackF4] = 0;
    }
    if (!k.CStressed()) k.R(kTrackAV).steadyTarget -= 3;
    const int category = PhonemeCategory(k.c);
    if ((category == 2 || category == 3) && k.p == 'G') k.R(kTrackF1).mode = TrackMode::kGlide;
}

// The vowels without a second target (3 o v, and u before j): onsets from the boundary values.
void WriteOtherVowel(RuleContext& k) {
    SynthState& s = k.s;
    for (int t = kTrackF1; t <= kTrackF4; ++t) k.R(t).rightTarget = s.trackValue[t];
    if (k.p == 'G') k.R(kTrackF1).mode = TrackMode::kGlide;
    if (k.p == 'G' || k.p == 'K') {
        k.R(kTrackF4).mode = TrackMode::kGlide;
        s.trackWeight[kTrackF4] = 0;
    } else if (StretchesF1OverNasal(k)) {
        k.R(kTrackF1).mode |= TrackMode::kLeftTransition;
        k.R(kTrackF1).leftLength = k.pDuration + 1;
    } else if (k.p == 'P' && k.c == 'o') {
        k.R(kTrackA2).mode = k.R(kTrackA3).mode = TrackMode::kLeftThenSteady;
    } else if (k.p != 'j' && IsVowelSymbol(k.p)) {
        for (int t = kTrackF1; t <= kTrackF4; ++t) {
            k.R(t).mode = TrackMode::kGlide;
            k.R(t).rightLength = k.duration / 2;
        }
    }
    if (!k.CStressed()) k.R(kTrackAV).steadyTarget -= 3;
}

}  // namespace

int32_t VowelReductionWeight(int32_t duration) {
    const int32_t scaled = AtMost(AtLeast(duration, 0), 26) * 10;
    return VowelReductionTable[AtMost(scaled, 255) / 16];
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
    WriteVowelTransitions(ctx);
}

void WriteVowelTransitions(EngineContext& ctx) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    ApplyLociAndReduction(k);
    if (SymbolIn(k.c, "@p|")) {
        ParameterRecord& av = k.R(kTrackAV);
        if (k.c == 'p') {
            if (IsVoicedStop(k.p)) av.steadyTarget = 54;
            if (k.p == 'K') k.R(kTrackF2).steadyTarget = 1652, k.R(kTrackF3).steadyTarget = 1856;
        }
        if (!k.CStressed()) av.steadyTarget = AtLeast(av.steadyTarget - 2, 0);
        k.R(kTrackF3).steadyTarget =
            ScaleQ15(s.nextTargets[kTrackF3] + s.trackValue[kTrackF3] + k.R(kTrackF3).steadyTarget, 10824);
        // A reduced vowel between a vowel and M takes the same F1 stretch over the nasal as the
        // other vowels.
        if (StretchesF1OverNasal(k)) {
            k.R(kTrackF1).mode |= TrackMode::kLeftTransition;
            k.R(kTrackF1).leftLength = k.pDuration + 1;
        }
        return;
    }
    if (IsFullVowel(k.c) && !(k.c == 'u' && k.n == 'j')) WriteFullVowel(k);
    else WriteOtherVowel(k);
}

namespace {

// Weights and lengths when the previous segment is of the same or a later class than the
// current one (a vowel after a consonant, a sonorant after a stop, ...). False when the
// procedure ends here.
bool AdjustForFallingClass(RuleContext& k) {
    int32_t* w = k.s.trackWeight;
    if (!IsBlank(k.p)) {
        if (k.c == 'R') {
            w[kTrackF2] = w[kTrackF3] = (k.p == 's' && k.BeforeP() == 'C') ? 32472 : 24600;
        } else if (!IsVowelSymbol(k.c) && SymbolIn(k.p, "CJsz")) {
            w[kTrackF2] = 6560;
            k.R(kTrackF2).rightLength += 3;
        }
        if (SymbolIn(k.c, "CJYsz") && (k.p == 'C' || k.p == 'J')) {
            const bool keep = (k.c == 's' && k.p == 'C' && (IsVowelPhoneme(k.n) || k.n == 'R')) ||
                              (k.c == 'z' && k.p == 'J' && PhonemeCategory(k.n) == 1);
            if (!keep) k.R(kTrackF3).steadyTarget += 300;
        }
        if (IsVowelPhoneme(k.c) && k.p == 'S') k.R(kTrackAF).mode = TrackMode::kSteady;
        if (IsNasalSymbol(k.p) && !IsSonorantSymbol(k.c)) {
            for (int t = kTrackF2; t <= kTrackF4; ++t) k.R(t).rightLength = 5;
            for (int t = kTrackB1; t <= kTrackFNZ; ++t) k.R(t).rightLength = 2;
        }
        if (IsStopOrNasal(k.c) || !IsStopOrNasal(k.p)) return false;
        if (IsVoicedStop(k.p) && IsVowelPhoneme(k.c)) k.R(kTrackAF).mode = TrackMode::kLeftThenSteady;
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
            for (int t = kTrackF1; t <= kTrackF3; ++t) k.R(t).mode = TrackMode::kGlide;
        if (!(k.p == '~' && k.c == 'p' && IsBlank(k.n))) {
            w[kTrackFNZ] = 24600;
            k.R(kTrackFNZ).rightLength = 9;
            w[kTrackF3] = 3280;
        }
    }
    return true;
}

// Weights when the current segment is of a later class than the previous one (a consonant after
// a vowel, a stop after a sonorant, ...). False when the procedure ends here.
bool AdjustForRisingClass(RuleContext& k) {
    SynthState& s = k.s;
    int32_t* w = s.trackWeight;
    if (!IsBlank(k.p)) {
        if (SymbolIn(k.c, "CJsz")) {
            w[kTrackF2] = 26240;
            k.R(kTrackF2).rightLength += 3;
        }
        if (IsStopOrNasal(k.p) || !IsStopOrNasal(k.c)) return false;
        w[kTrackF1] = 16400;
        if (k.c == 'q' && IsVowelPhoneme(k.p)) {
            w[kTrackF1] = 32472;
            k.R(kTrackF1).leftLength = k.pDuration - k.pDuration / 3;
        }
        if (!IsLabialSymbol(k.c) && k.c != 'T') w[kTrackF2] = w[kTrackF3] = 32766;
        const PipelineNode* afterN = k.AfterNNode();
        if (k.n == 's' && afterN && NodeSymbol(afterN) == ' ') w[kTrackF2] = w[kTrackF3] = 3280;
        if (k.c == 'K') {
            w[kTrackF1] = 32766;
            if (IsFullVowel(k.p)) w[kTrackF2] = 6560;
        }
    }
    if (SymbolIn(k.c, "~mn")) {
        for (int t = kTrackF1; t <= kTrackFNZ; ++t) k.R(t).mode = TrackMode::kLeftThenSteady;
        w[kTrackF1] = 24600;
        if (IsSonorantSymbol(k.p)) {
            k.R(kTrackB1).rightLength = k.R(kTrackFNZ).rightLength = 10;
            w[kTrackFNZ] = 18040;
            w[kTrackF3] = 29520;
            if (k.c == 'm') {
                w[kTrackF4] = 9840;
                k.R(kTrackF4).rightLength = 9;
                k.R(kTrackF4).mode = TrackMode::kLeftThenGlide;
            }
            if (k.c == '~') {
                ParameterRecord& f2 = k.R(kTrackF2);
                ParameterRecord& f3 = k.R(kTrackF3);
                const bool front = IsFrontVowel(k.p);
                if (front && IsVowelPhoneme(k.n)) {
                    // Between a front vowel and a vowel the murmur keeps the velar pinch. With F2
                    // at 900 Hz (the lips' pattern) the vowel's F2 fell into it, and "singing"
                    // was heard with /m/.
                    f2.steadyTarget = kVelarPinchF2;
                    f3.steadyTarget = kVelarPinchF3;
                } else {
                    // After a back vowel the murmur lies halfway between the vowel and the velar
                    // row before a vowel or a sonorant as before a stop; F2 at 900 Hz there was
                    // the lips' pattern.
                    f2.rightLength = 7;
                    f2.steadyTarget = front ? 1200 : (s.trackValue[kTrackF2] + f2.steadyTarget) / 2;
                    f3.steadyTarget = front ? 2500 : (s.trackValue[kTrackF3] + f3.steadyTarget) / 2;
                }
            }
        }
        if (IsBlank(k.p)) {
            w[kTrackAV] = 13120;
            k.R(kTrackAV).rightLength = 6;
        }
    }
    return true;
}

// Weights and loci by the previous segment itself.
void AdjustByPrevious(RuleContext& k) {
    SynthState& s = k.s;
    int32_t* w = s.trackWeight;
    if (k.p == 'M' || k.p == 'm') {
        w[kTrackF4] = 29520;
        if (!IsFrontVowel(k.c)) w[kTrackF2] = 3280;
        if (k.c == '4') {
            w[kTrackF4] = 16400;
            k.R(kTrackF4).rightLength = 5;
            k.R(kTrackF4).mode |= TrackMode::kLeftTransition;
        }
    } else if (k.p == 'N' || k.p == 'n') {
        if (!IsVowelSymbol(k.c)) {
            k.R(kTrackF3).rightTarget = 2600;
            k.R(kTrackF4).rightTarget = 3400;
            w[kTrackF3] = w[kTrackF4] = 0;
            if (SymbolIn(k.c, "WYh")) {
                k.R(kTrackF2).rightTarget = 1670;
                w[kTrackF2] = 0;
            }
            if (k.c == 'd' && k.p == 'N') {
                for (int t : {kTrackGlottalShape, kTrackGlottalParameter}) {
                    w[t] = 6560;
                    k.R(t).rightLength = 4;
                }
            }
        }
    } else if (k.p == '~' && k.c == 'p' && IsBlank(k.n)) {
        for (int t = kTrackF2; t <= kTrackFNZ; ++t) {
            k.R(t).steadyTarget = s.trackValue[t];
            k.R(t).mode = TrackMode::kSteady;
        }
    }
}

}  // namespace

void AdjustGainsAndFormantTargets(EngineContext& ctx) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    if (k.c == 'p' && IsStopSymbol(k.p)) k.R(kTrackF3).rightTarget = s.trackValue[kTrackF3];
    const bool goOn = s.rule.previousClass >= s.rule.segmentClass ? AdjustForFallingClass(k) : AdjustForRisingClass(k);
    if (!goOn) return;
    AdjustByPrevious(k);
    const bool pVoiced = IsVoicedSymbol(k.p);
    if (IsSyllabicSymbol(k.c) && pVoiced && k.CStressed() && k.PStressed() && !(k.cn && k.cn->Mark()) &&
        !(k.pn && k.pn->Mark())) {
        s.trackWeight[kTrackF0] = 16400;
        k.R(kTrackF0).mode = TrackMode::kLeftThenGlide;
    }
}
