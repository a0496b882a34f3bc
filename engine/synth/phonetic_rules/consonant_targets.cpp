// The consonant target rules of ApplyConsonantRule: per consonant symbol, loci after particular
// vowels, burst levels by the following vowel and weights for nasals before consonants.
#include "engine/synth/fixed_point.h"
#include "engine/synth/phonetic_rules/phonetic_procedures.h"
#include "engine/synth/phonetic_rules/phonetic_rules.h"
#include "engine/synth/phonetic_rules/rule_context.h"

namespace {

// Writes only steadyTarget. Mode, lengths, edge targets and weights keep what the record already
// held. Pairs are applied in list order and calls overwrite one another, so in the rules below the
// last write to a track wins.
void SetSteady(RuleContext& k, std::initializer_list<std::pair<int, int32_t>> values) {
    for (const auto& [track, v] : values) k.R(track).steadyTarget = v;
}

void SetFormants(RuleContext& k, int32_t f1, int32_t f2, int32_t f3, int32_t f4) {
    SetSteady(k, {{kTrackF1, f1}, {kTrackF2, f2}, {kTrackF3, f3}, {kTrackF4, f4}});
}

// Returns a reference into the synth state so that callers can assign through it. An index that a
// rule doesn't assign keeps its earlier value.
int32_t& Release(RuleContext& k, int i) { return k.s.releaseParams[i]; }

// Before a vowel ("valley", "early", "follow") the dark /l/ opens toward the clear /l/ of the next
// syllable: F2 by the vowel after it, 1250 Hz before front vowels, 950 Hz before back rounded
// ones, 1100 Hz else, and F3 high. After a front vowel ("hill", "fell") its F2 stays at 920 Hz or
// more, above the glide /w/ (600-800 Hz). Lehiste 1964; Espy-Wilson 1992.
void SetDarkLSecondFormant(RuleContext& k) {
    // The next phoneme is tested first, so the 920 floor applies only when no vowel follows.
    // Before a vowel, F2 and F3 are replaced outright, while F1 and F4 stay as the caller set
    // them.
    if (IsVowelPhoneme(k.n)) {
        const int32_t f2 = IsFrontVowel(k.n) ? 1250 : (IsRoundedSymbol(k.n) ? 950 : 1100);
        SetSteady(k, {{kTrackF2, f2}, {kTrackF3, 2800}});
    } else if (IsFrontVowel(k.p)) {
        k.R(kTrackF2).steadyTarget = AtLeast(k.R(kTrackF2).steadyTarget, 920);
    }
}

}  // namespace

// Sorts the preceding symbol into groups 1 to 7 and leaves the result in previousPlace, where the
// G, M and lower-case S rules read it. The first match wins, so a consonant named in one of the
// lists never reaches group 7. There is no final else: a symbol that matches nothing, 'd' among
// them, leaves previousPlace at its earlier value.
void ClassifyVowelPlace(EngineContext& ctx) {
    const int8_t p = NodeSymbol(OutputWindow(ctx).previous);
    int32_t& place = ctx.synth.phonetic.previousPlace;
    if (SymbolIn(p, "AE")) place = 1;
    else if (SymbolIn(p, "Iaeiy|")) place = 2;
    else if (SymbolIn(p, "OUbf")) place = 3;
    else if (SymbolIn(p, "@ouvw")) place = 4;
    else if (SymbolIn(p, "345cgkr")) place = 5;
    else if (IsBlank(p) || SymbolIn(p, "BFHLMPRVWj")) place = 6;
    else if (IsConsonantSymbol(p) && p != 'd') place = 7;
}

void ApplyConsonantRuleB(EngineContext& ctx) {
    RuleContext k(ctx);
    if (k.n == 'L' && k.p == 'S') k.R(kTrackA2).steadyTarget = 70;
}

// Works in two stages, one for a following consonant and one for a following vowel phoneme. Each
// sets release levels, and the vowel stage also sets the AB target. The order inside each chain
// matters because the special neighbours are tested before the general classes.
void ApplyConsonantRuleD(EngineContext& ctx) {
    RuleContext k(ctx);
    const int8_t p = k.p, n = k.n;
    if (IsConsonantSymbol(n)) {
        if (p == 'j') {
            // After 'j', stops and fricatives change only release 1, and other consonants only
            // release 0. A following 'Z' passes both tests by and changes neither, and it can't
            // reach the 'Z' case further down because this branch has already been taken.
            if (IsStopSymbol(n) || (IsFricativeSymbol(n) && n != 'Z')) Release(k, 1) = 60;
            else if (n != 'Z') Release(k, 0) = 57;
        } else if (IsBlank(p) && IsNasalSymbol(n)) {
            Release(k, 1) = 55;
            if (n == 'n') Release(k, 0) = 50;
        } else if (n == 'Z') {
            Release(k, 1) = 57;
        } else {
            // General case: release 0 is 127 and release 1 depends on both neighbours. A fricative
            // gives 51 after a nasal and 54 otherwise; any other consonant gives 55 after a blank
            // and 57 otherwise.
            Release(k, 0) = 127;
            if (IsFricativeSymbol(n)) Release(k, 1) = IsNasalSymbol(p) ? 51 : 54;
            else Release(k, 1) = IsBlank(p) ? 55 : 57;
        }
    }
    if (IsVowelPhoneme(n)) {
        // 'p' leaves the function here whatever precedes it, so the category and stress choices
        // below never apply to it. Only a preceding 'N' changes any targets.
        if (n == 'p') {
            if (p == 'N') {
                k.R(kTrackAB).steadyTarget = 0;
                Release(k, 1) = 55;
                SetFormants(k, 250, 1834, 2622, 3469);
                SetSteady(k, {{kTrackB1, 143}, {kTrackB2, 366}, {kTrackB3, 166}});
            }
            return;
        }
        // Category 2 has no branch here, and category 1 has one only after 'S'; otherwise the AB
        // target stays as it was.
        const int category = PhonemeCategory(n);
        if (category == 0) k.R(kTrackAB).steadyTarget = 62;
        else if (category == 1 && p == 'S') k.R(kTrackAB).steadyTarget = 55;
        else if (category == 3) k.R(kTrackAB).steadyTarget = (n == '3' && !(!k.NStressed() && p == 'j')) ? 50 : 65;
        // A preceding 'S' before a stressed vowel, or 'j' before an unstressed one, outranks the
        // vowel category. Without such a neighbour, categories other than 0 and 1 leave the
        // releases untouched.
        if (k.NStressed()) {
            if (p == 'S') {
                Release(k, 0) = 127, Release(k, 1) = 58, Release(k, 2) = 48;
            } else if (category == 0) {
                Release(k, 0) = 0, Release(k, 1) = 55;
            } else if (category == 1) {
                Release(k, 0) = 45, Release(k, 1) = 55;
            }
        } else {
            if (p == 'j') {
                Release(k, 0) = 53, Release(k, 1) = 52;
            } else if (category == 0) {
                Release(k, 0) = 127;
                Release(k, 1) = (IsStopSymbol(p) || IsFricativeSymbol(p)) ? 55 : 52;
            } else if (category == 1) {
                Release(k, 0) = 45, Release(k, 1) = 55;
            }
        }
    }
    // Comes last so that 60 replaces whatever the branches above put in release 1.
    if (n == 'R' && p == 'S' && k.CStressed()) Release(k, 1) = 60;
}

// The next symbol chooses the branch, and the group of the preceding symbol chooses the numbers
// within it. ClassifyVowelPlace therefore has to run before place is read.
void ApplyConsonantRuleG(EngineContext& ctx) {
    ClassifyVowelPlace(ctx);
    RuleContext k(ctx);
    if (!IsBlank(k.p)) {
        k.s.trackWeight[kTrackF1] = 32472;
        k.R(kTrackF1).leftLength = 3;
    }
    const int32_t place = k.s.phonetic.previousPlace;
    // Tested ahead of the general vowel case, which would otherwise set the glottal shape to 0 for
    // 'o' as well.
    if (k.n == 'o') {
        k.R(kTrackGlottalShape).steadyTarget = 8;
    } else if (IsVowelPhoneme(k.n)) {
        k.R(kTrackGlottalShape).steadyTarget = 0;
    } else if (IsSyllabicSymbol(k.n) && !IsStopOrNasal(k.n)) {
        switch (place) {
            case 1: SetSteady(k, {{kTrackA2, 62}, {kTrackA3, 62}, {kTrackA4, 80}, {kTrackA5, 80}, {kTrackA6, 80}}); break;
            case 2:
                SetSteady(k, {{kTrackA4, 80}, {kTrackA5, 65}, {kTrackA6, 60}, {kTrackF2, 2200}, {kTrackF3, 2400},
                              {kTrackA2, 62}, {kTrackA3, 62}});
                break;
            case 3:
                SetSteady(k, {{kTrackA2, 80}, {kTrackA3, 75}, {kTrackA4, 40}, {kTrackA5, 72}, {kTrackA6, 50},
                              {kTrackF2, 2050}, {kTrackF3, 2250}});
                break;
            case 4: SetSteady(k, {{kTrackF2, 1964}, {kTrackF3, 2164}}); break;
            case 5: SetSteady(k, {{kTrackA2, 65}, {kTrackA3, 75}, {kTrackA4, 40}, {kTrackA5, 72}, {kTrackA6, 50}}); break;
            default: break;
        }
    } else if (place == 3) {
        SetSteady(k, {{kTrackF2, 1600}, {kTrackF3, 1800}});
    } else if (place == 4 || place == 5) {
        SetSteady(k, {{kTrackF2, 1684}, {kTrackF3, 1884}});
    }
}

void ApplyConsonantRuleJ(EngineContext& ctx) {
    RuleContext k(ctx);
    // The two tests overlap on a blank. After a blank, AV goes to 0 and the releases are set;
    // after a voiced symbol AV is kept and the releases are set; after an unvoiced one AV goes to
    // 0 and the releases are left alone.
    if (!IsVoicedSymbol(k.p) || IsBlank(k.p)) k.R(kTrackAV).steadyTarget = 0;
    if (IsVoicedSymbol(k.p) || IsBlank(k.p)) Release(k, 0) = 48, Release(k, 1) = 64;
}

// Sets the F2 and F3 weights when no vowel symbol follows. The early return comes after
// ClassifyVowelPlace, so previousPlace is updated even when the weights are not.
void ApplyConsonantRuleM(EngineContext& ctx) {
    ClassifyVowelPlace(ctx);
    RuleContext k(ctx);
    if (IsVowelSymbol(k.n)) return;
    const int32_t place = k.s.phonetic.previousPlace;
    // Groups 1 and 2 and 'Y' take the else branch, where F3 has the larger weight; for all others
    // F2 has it. 'R' is named separately for the F3 target because it falls in group 6, not 5.
    if (place != 1 && place != 2 && k.p != 'Y') {
        k.s.trackWeight[kTrackF2] = 26240;
        k.s.trackWeight[kTrackF3] = 9840;
        if (place == 5 || k.p == 'R') k.R(kTrackF3).steadyTarget = 1750;
    } else {
        k.s.trackWeight[kTrackF2] = 16400;
        k.s.trackWeight[kTrackF3] = 26240;
    }
}

void ApplyConsonantRuleR(EngineContext& ctx) {
    RuleContext k(ctx);
    const bool nVowel = IsVowelSymbol(k.n);
    switch (k.p) {
        case 'G':
            if (!nVowel) SetSteady(k, {{kTrackAV, 55}, {kTrackF2, 1140}, {kTrackF3, 1400}});
            break;
        case 'K':
            if (!nVowel)
                SetSteady(k, {{kTrackAF, 56}, {kTrackAH, 51}, {kTrackA2, 65}, {kTrackA4, 55}, {kTrackF2, 1404},
                              {kTrackF4, 2544}, {kTrackAV, 0}, {kTrackA3, 0}, {kTrackA5, 60}, {kTrackA6, 60}});
            break;
        case 'P':
            if (k.n == 'e') SetSteady(k, {{kTrackA2, 50}, {kTrackF1, 458}, {kTrackF2, 1300}, {kTrackF3, 1816}, {kTrackF4, 2968}});
            // Must follow the 'e' test. When both apply and the vowel is unstressed, 996 and 1472
            // replace the 1300 and 1816 just written, while A2, F1 and F4 keep the values for 'e'.
            if (IsVowelPhoneme(k.n)) {
                if (k.NStressed()) k.R(kTrackAB).steadyTarget = 54;
                else SetSteady(k, {{kTrackF2, 996}, {kTrackF3, 1472}});
            }
            break;
        case 'X':
            if (k.n == 'E')
                SetSteady(k, {{kTrackF2, 1157}, {kTrackF3, 1490}, {kTrackF4, 3010}, {kTrackB1, 54}, {kTrackB2, 247}, {kTrackB3, 230}});
            break;
        default:
            // An 's' that itself follows 'C' gets fixed loci whatever comes next. Other symbols
            // not listed above are blended with the next target, and only when no vowel symbol
            // follows.
            if (k.p == 's' && k.BeforeP() == 'C') {
                SetSteady(k, {{kTrackF2, 1292}, {kTrackF3, 1760}});
            } else if (!nVowel) {
                // A quarter of the way to the next phoneme's F2.
                const int32_t f2 = k.R(kTrackF2).steadyTarget;
                // With F2 at 1200 and the next target at 2000, this gives 1200 - 300 + 500 = 1400.
                // F3 is then read from the new F2, giving 1800, so the two lines can't be swapped.
                k.R(kTrackF2).steadyTarget = f2 - ScaleQ15(f2, 8200) + ScaleQ15(k.s.nextTargets[kTrackF2], 8200);
                k.R(kTrackF3).steadyTarget = k.R(kTrackF2).steadyTarget + 400;
            }
            break;
    }
    // Runs after the switch, so before 'l' these four formants replace those of any preceding
    // symbol. Amplitudes and bandwidths set above remain.
    if (k.n == 'l') SetFormants(k, 376, 1032, 1671, 2757);
}

void ApplyConsonantRuleW(EngineContext& ctx) {
    RuleContext k(ctx);
    if (k.p == 'K') k.R(kTrackF2).steadyTarget = 800;
    if (IsBlank(k.p) && k.n == 'E') k.R(kTrackB3).steadyTarget = 250;
}

void ApplyConsonantRuleX(EngineContext& ctx) {
    RuleContext k(ctx);
    if (IsVowelPhoneme(k.p)) k.s.trackWeight[kTrackF2] = k.s.trackWeight[kTrackF3] = 26240;
    if (k.n == 'R') {
        ParameterRecord& af = k.R(kTrackAF);
        // Only the edges change: both edge targets become 25, the left transition is dropped and
        // the right one spans the whole record. The steady target is not touched.
        af.leftTarget = af.rightTarget = 25;
        af.leftLength = 0;
        af.rightLength = af.length;
    }
}

void ApplyConsonantRuleY(EngineContext& ctx) {
    RuleContext k(ctx);
    if (k.p == 'G') SetSteady(k, {{kTrackF2, 2036}, {kTrackF3, 2592}});
}

// Builds the targets in layers: AF from the neighbours, then a set for a following non-vowel, then
// a glottal correction for voiced stops and nasals. Later layers overwrite earlier ones, so their
// order must be kept.
void ApplyConsonantRuleZ(EngineContext& ctx) {
    RuleContext k(ctx);
    ParameterRecord& af = k.R(kTrackAF);
    if (k.n == 'I' || k.n == 'a') af.steadyTarget = 64;
    else af.steadyTarget = IsStopOrNasal(k.p) ? 60 : 69;
    k.R(kTrackGlottalShape).rightLength = k.R(kTrackGlottalParameter).rightLength = 3;
    if (!IsVowelSymbol(k.n)) {
        if (IsVowelPhoneme(k.p)) {
            SetSteady(k, {{kTrackAV, 56}, {kTrackA3, 60}, {kTrackA5, 67}, {kTrackA6, 63}, {kTrackF1, 296},
                          {kTrackGlottalShape, 8}, {kTrackGlottalParameter, 14}});
        } else {
            SetSteady(k, {{kTrackAV, 0}, {kTrackA3, 50}, {kTrackA4, 73}, {kTrackA5, 70}, {kTrackA6, 70},
                          {kTrackGlottalShape, 15}, {kTrackGlottalParameter, 15}});
            af.rightLength = 3;
            // The F0 change needs a non-vowel on both sides and no blank after; before a blank F0
            // keeps its own mode, weight and target.
            if (!IsVowelPhoneme(k.n) && !IsBlank(k.n)) {
                k.R(kTrackF0).mode = TrackMode::kLeftThenGlide;
                k.s.trackWeight[kTrackF0] = 16400;
                k.R(kTrackF0).steadyTarget = 80;
            }
        }
    }
    // Has to come last: it replaces the glottal shape of 15 set above with 8 when a voiced stop or
    // nasal follows.
    if (IsVoicedSymbol(k.n) && IsStopOrNasal(k.n))
        SetSteady(k, {{kTrackGlottalShape, 8}, {kTrackGlottalParameter, 15}});
}

void ApplyConsonantRuleLowerJL(EngineContext& ctx) {
    RuleContext k(ctx);
    // 'l' is handled completely in this block and returns, so neither the table by preceding vowel
    // nor SetDarkLSecondFormant applies to it.
    if (k.c == 'l') {
        if (!IsBlank(k.n)) {
            SetSteady(k, {{kTrackF1, 340}, {kTrackF2, 814}, {kTrackB1, 40}, {kTrackB2, 40}, {kTrackF3, 2656},
                          {kTrackF4, 3473}, {kTrackB3, 120}});
            for (int t = kTrackF1; t <= kTrackB3; ++t) {
                // Integer arithmetic rounds down: a duration of 11 gives 605 / 100 = 6.
                // Multiplying first matters, since 55 / 100 alone would be 0. The loop relies on
                // the track numbers from F1 to B3 being consecutive.
                k.R(t).rightLength = k.duration * 55 / 100;
                k.R(t).leftLength = 3;
            }
            for (int t = kTrackF1; t <= kTrackF4; ++t) k.s.trackWeight[t] = 3280;
        } else {
            SetFormants(k, 532, 790, 2646, 3377);
            // Before a blank the right transition takes the full duration, and the track weights
            // are left as they were.
            for (int t = kTrackF1; t <= kTrackF4; ++t) k.R(t).rightLength = k.duration;
        }
        // Applies to both cases above, and changes only the mode; the targets and lengths just set
        // stay in force.
        if (k.p == 'R')
            for (int t = kTrackF1; t <= kTrackF4; ++t) k.R(t).mode = TrackMode::kGlide;
        return;
    }
    switch (k.p) {
        case 'A': SetFormants(k, 459, 810, 2682, 3621); break;
        case 'E': SetFormants(k, 378, 869, 2724, 3715); break;
        case 'a': SetFormants(k, 400, 873, 2602, 3588); break;
        case 'b': SetFormants(k, 391, 810, 2967, 3880); break;
        case 'e':
            SetFormants(k, 422, 843, 2679, 3750);
            SetSteady(k, {{kTrackB1, 78}, {kTrackB2, 79}, {kTrackB3, 107}});
            break;
        case 'y':
            if (!IsVowelPhoneme(k.n)) {
                SetFormants(k, 548, 900, 2768, 3344);
                for (int t = kTrackF1; t <= kTrackF3; ++t) k.s.trackWeight[t] = 3280;
                k.R(kTrackF3).rightLength = k.duration;
            } else {
                SetFormants(k, 410, 1174, 2412, 3596);
                for (int t = kTrackF1; t <= kTrackF4; ++t) {
                    k.s.trackWeight[t] = 3280;
                    k.R(t).rightLength = 4;
                    k.R(t).leftLength = 2;
                }
            }
            break;
        default: break;
    }
    // Must follow the table because it revises the table's F2. After 'y' before a vowel, for
    // example, 1174 and 2412 give way to the F2 for that vowel and an F3 of 2800, while F1 at 410
    // and F4 at 3596 remain.
    SetDarkLSecondFormant(k);
}

// Applies three independent adjustments in turn: amplitudes and formants by the group of the
// preceding symbol, transitions for a following '@' or 'b', and a set for a preceding 'C'. More
// than one can act on the same phoneme.
void ApplyConsonantRuleLowerS(EngineContext& ctx) {
    ClassifyVowelPlace(ctx);
    RuleContext k(ctx);
    if (!IsVowelSymbol(k.n)) {
        switch (k.s.phonetic.previousPlace) {
            case 1: SetSteady(k, {{kTrackA5, 64}, {kTrackA6, 55}, {kTrackB3, 184}}); break;
            case 2: SetSteady(k, {{kTrackA6, 53}, {kTrackF3, 2304}, {kTrackF4, 3024}, {kTrackA3, 65}, {kTrackA4, 65}}); break;
            case 3: SetSteady(k, {{kTrackA6, 54}, {kTrackF2, 1700}, {kTrackA2, 60}, {kTrackA3, 60}, {kTrackA4, 60}}); break;
            case 4: SetSteady(k, {{kTrackA4, 58}, {kTrackF4, 3504}, {kTrackA5, 48}, {kTrackA6, 48}}); break;
            case 5: SetSteady(k, {{kTrackA3, 65}, {kTrackA6, 54}, {kTrackF3, 2256}, {kTrackF4, 3168}}); break;
            default: break;
        }
    }
    if (k.n == '@') {
        ParameterRecord& af = k.R(kTrackAF);
        af.mode = TrackMode::kGlide;
        // These changes are relative to the current record, so applying the rule twice to the same
        // records would lengthen and lower them twice.
        af.rightLength += 3;
        af.steadyTarget -= 3;
        for (int t = kTrackA3; t <= kTrackA6; ++t) {
            k.R(t).mode = TrackMode::kGlide;
            k.R(t).rightLength += 3;
        }
        // Undoes the glide for A3 and A4 only, so it must come after the loop. Their right lengths
        // keep the added 3.
        if (k.p == 'P') k.R(kTrackA3).mode = k.R(kTrackA4).mode = TrackMode::kSteady;
    } else if (k.n == 'b') {
        k.R(kTrackAF).rightLength = k.duration / 2;
    }
    if (k.p == 'C') {
        if (IsBlank(k.n)) {
            k.R(kTrackAF).steadyTarget = 60;
            // Looks one symbol further back: the formants are set only when no vowel symbol stands
            // before the 'C'. The AF target of 60 applies either way.
            if (!IsVowelSymbol(k.BeforeP())) SetSteady(k, {{kTrackF2, 2540}, {kTrackF3, 2928}, {kTrackF4, 3744}});
        } else if (k.n == 'R') {
            SetSteady(k, {{kTrackAH, 50}, {kTrackF2, 1396}, {kTrackF3, 1936}, {kTrackA6, 60}});
            if (k.CStressed()) SetSteady(k, {{kTrackAF, 60}, {kTrackA3, 66}});
            else k.R(kTrackAF).steadyTarget = 58;
        }
    }
}

void ApplyConsonantRuleLowerX(EngineContext& ctx) {
    RuleContext k(ctx);
    if (IsBlank(k.p)) SetSteady(k, {{kTrackF2, 1550}, {kTrackA6, 50}});
    if (IsVowelPhoneme(k.p)) k.s.trackWeight[kTrackF2] = k.s.trackWeight[kTrackF3] = 26240;
}

void ApplyConsonantRuleLowerZ(EngineContext& ctx) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    if (IsVowelPhoneme(k.p)) s.trackWeight[kTrackF2] = s.trackWeight[kTrackF3] = 26240;
    // Everything below is for a preceding 'J' only; the weights above are set after any vowel
    // phoneme.
    if (k.p != 'J') return;
    if (IsBlank(k.n)) {
        k.R(kTrackAV).rightTarget = 47;
        // The move to 47 takes the last quarter of the phoneme, rounded down: a duration of 10
        // gives 2.
        k.R(kTrackAV).rightLength = k.duration / 4;
    } else if (k.n == 'k') {
        // Takes the targets from the current track values instead of constants, so the formants,
        // AF and AH carry on from where they stand.
        for (int t = kTrackF1; t <= kTrackF4; ++t) k.R(t).steadyTarget = s.trackValue[t];
        SetSteady(k, {{kTrackAF, s.trackValue[kTrackAF]}, {kTrackAH, s.trackValue[kTrackAH]}});
    } else if (SymbolIn(k.n, "Aaei|")) {
        // Carries over AF and AH only; unlike before 'k', the formants keep their own targets.
        SetSteady(k, {{kTrackAF, s.trackValue[kTrackAF]}, {kTrackAH, s.trackValue[kTrackAH]}});
    } else if (k.n == 'y' && IsBlank(k.BeforeP())) {
        SetFormants(k, 254, 1613, 2088, 2735);
    }
}
