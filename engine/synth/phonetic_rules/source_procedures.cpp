// Source and transition procedures: transition shapes and modes by the neighbours' place and
// manner (2, 8), liquid and glide coarticulation with the voice onset writer (3), sonorant
// weights (5), voicing around stops and fricatives (6) and the velar formant targets (12).
#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/phonetic_rules/phonetic_procedures.h"
#include "engine/synth/phonetic_rules/phonetic_rules.h"
#include "engine/synth/phonetic_rules/rule_context.h"

namespace {

int ConsonantPlace(int8_t s) {
    if (SymbolIn(s, "BFMPVm")) return 1;
    if (SymbolIn(s, "Xx")) return 2;
    if (SymbolIn(s, "DNSTZlnqt")) return 3;
    if (SymbolIn(s, "CJsz")) return 4;
    if (SymbolIn(s, "GK~")) return 6;
    if (IsBlank(s) || SymbolIn(s, "HQd")) return 7;
    return 0;
}
constexpr int32_t PlaceCurveTable[8] = {0, 6, 8, 8, 10, 10, 10, 8};

constexpr uint32_t kAOption5 = 1u << 4;  // short aspiration

// AF level filled after B D G J q before the reduced vowel p: the level the full voice onset
// uses after these stops.
constexpr int32_t kVoicedStopOnsetFrication = 60;

// AH raised over the aspiration of a stressed P or T before a stressed vowel. These carry no
// frication there (AF 0), and the release's AH alone left the aspiration about 25 dB under the
// vowel; natural aspiration of stressed p and t is breath noise through the vowel's formants,
// nearer 20 dB under it.
constexpr int32_t kStressedAspirationBoost = 6;
// The same for a stressed K. Its burst fades within two frames (kVelarAspirationFade), and the
// breath behind it lay 27-35 dB under the vowel, where natural /k/ aspiration lies 15-20 dB
// under it; /k/ before back vowels was lost (code, cup, corner heard as what, but, order).
constexpr int32_t kVelarStressedAspirationBoost = 10;

// Steps per frame by which K's frication falls over its aspiration. The velar burst is a short
// compact noise; behind it the tongue leaves the palate and the noise turns to breath through the
// vowel's formants. Held at the burst's level it ran 40-60 ms as loud as the vowel, heard as /h/.
// At 8 steps the noise was gone within two frames and the release was heard as the short, diffuse
// one of a labial (the phone recogniser heard 46 of 79 /k/ right, 9 as /p/; the peer voice 72):
// at 5 the compact noise lasts about three frames, as the velar's longer burst does.
constexpr int32_t kVelarAspirationFade = 5;
// Steps the first frame of K's aspiration lies under the burst. Through the vowel's formants the
// noise came out louder than the burst itself, so the onset was a rise of breath (kit, kill heard
// as hit, hill); the velar burst stands 3-5 dB over the aspiration behind it.
constexpr int32_t kVelarAspirationDrop = 16;
// The first frame of voice in a vowel after a voiceless fricative. After /s/, /sh/ and /th/ the
// glottis is already closing as the noise ends, and the voice is near its level within two frames:
// started 12 steps under it and rising over 30-40 ms, the onset is a breathy /h/ behind the noise.
constexpr int32_t kFricativeVoiceOnset = 48;
constexpr int32_t kLingualVoiceOnsetDrop = 8;  // steps under the vowel's steady voicing
// /w/ after /s/, /sh/ or /th/ in the same word ("swan", "switch") is voiced from its first frame,
// as a vowel there is: the glide is devoiced after an aspirated stop (/tw/, /kw/; Klatt 1975), not
// after a fricative. With half its frames unvoiced the cluster lost its glide ("swan" heard as
// "one"). Across a word boundary the glide keeps its voiceless onset: voiced at once there, the
// fricative and the glide ran together ("marsh will" heard as "marshall").
bool IsGlideVoicedAfterFricative(const RuleContext& k) { return k.c == 'W' && IsLingualFricative(k.BeforeC()); }
// The bypass level of /v/ in every context (see SetVoicingAmplitudeTargets).
constexpr int32_t kLabiodentalVoicedBypass = 28;

void SetFormantRightLengths(RuleContext& k, int32_t length) {
    for (int t = kTrackF1; t <= kTrackFNZ; ++t) k.R(t).rightLength = length;
    k.R(kTrackF1).rightLength = length / 2 + 1;
}

// Fills `count` frames of a track's ring at its write position and moves the position on.
void FillAndAdvance(RuleContext& k, int track, int32_t count, int32_t value) {
    if (count <= 0) return;
    FillRingBytes(k.s.rings[track], k.s.trackWrite[track], count, value);
    k.s.trackWrite[track] += count;
    k.R(track).length -= count;
}

// The same, starting at `first` and falling by `step` a frame, never under 0.
void FadeAndAdvance(RuleContext& k, int track, int32_t count, int32_t first, int32_t step) {
    for (int32_t i = 0; i < count; ++i) FillAndAdvance(k, track, 1, AtLeast(first - step * i, 0));
}

}  // namespace

void SetTransitionShapesByCategory(EngineContext& ctx) {
    RuleContext k(ctx);
    SetFormantRightLengths(k, PlaceCurveTable[ConsonantPlace(k.p)]);
    if (k.p == 'C' || k.p == 'J') {
        for (int t = kTrackAV; t <= kTrackAH; ++t) k.R(t).mode = TrackMode::kGlide;
        for (int t = kTrackA2; t <= kTrackAB; ++t) k.R(t).mode = TrackMode::kSteady;
    } else if (IsStopSymbol(k.p)) {
        for (int t = kTrackAF; t <= kTrackAB; ++t) k.R(t).mode = TrackMode::kSteady;
        if (k.p == 'T' && k.c == 'p') {
            k.R(kTrackAF).mode = k.R(kTrackAH).mode = TrackMode::kGlide;
            k.s.trackWeight[kTrackAF] = k.s.trackWeight[kTrackAH] = 0;
        }
    } else {
        for (int t = kTrackAV; t <= kTrackAB; ++t) k.R(t).mode = TrackMode::kGlide;
    }
    if (IsNasalSymbol(k.p) && IsVoicedSymbol(k.c)) k.R(kTrackAV).mode = TrackMode::kSteady;
    if (SymbolIn(k.p, "JBDG") && IsVoicedSymbol(k.BeforeP())) k.R(kTrackAV).leftTarget = k.R(kTrackAV).rightTarget = 52;
}

void WriteAspirationOnset(EngineContext& ctx) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    RuleWords& w = s.rule;
    if (!k.PStressed()) w.aspirationLevel = AtLeast(w.aspirationLevel - 3, 0);
    bool skipToFour = false;
    if (IsStopSymbol(k.p)) {
        const bool ptk = SymbolIn(k.p, "PTK");
        if (ctx.stageRecords[kOutputRecord].optionsA & kAOption5) w.aspirationFrames = 2;
        if (SymbolIn(k.p, "DNSTZnqt") && (k.c == '3' || k.c == 'R')) w.aspirationLevel += 9;
        if (ptk) {
            int32_t level = s.trackValue[kTrackAH];
            if (!(k.p == 'P' && k.c == 'y')) level -= k.c == 'p' ? 6 : 2;
            if (SymbolIn(k.p, "PTK") && k.PStressed() && IsVowelPhoneme(k.c) && k.CStressed())
                level += k.p == 'K' ? kVelarStressedAspirationBoost : kStressedAspirationBoost;
            w.aspirationLevel = AtLeast(level, 0);
        } else if (k.c == 'p') {
            const int32_t frames = AtLeast(AtMost(w.aspirationFrames, k.R(kTrackAF).length), 0);
            FillAndAdvance(k, kTrackAF, frames, kVoicedStopOnsetFrication);
        }
        // The onset leaves the segment three frames of voice; a segment of three frames keeps
        // one frame of onset, a shorter one none.
        const int32_t limit = k.duration - 3;
        w.aspirationFrames = AtMost(w.aspirationFrames, limit == 0 ? 1 : limit);
        const bool full = (k.p == 'K' && SymbolIn(k.c, "rgc")) ||
                          (k.PStressed() && (IsSyllabicSymbol(k.c) || PhonemeCategory(k.c) == 4));
        if (full) {
            int32_t v = kVoicedStopOnsetFrication;
            if (ptk) {
                v = AtLeast(s.trackValue[kTrackAF] - 2, 0);
                if (k.p == 'K' && SymbolIn(k.c, "ibuUL")) v = s.trackValue[kTrackAF];
                if ((k.p == 'P' || k.p == 'T') && IsVowelPhoneme(k.c) && k.CStressed()) v = 0;
                if (k.p == 'K' && k.c == 'O') v = 55;
            }
            const int32_t frames = AtLeast(AtMost(w.aspirationFrames, k.R(kTrackAF).length), 0);
            if (k.p == 'K' && IsVowelPhoneme(k.c))
                FadeAndAdvance(k, kTrackAF, frames, v - kVelarAspirationDrop, kVelarAspirationFade);
            else FillAndAdvance(k, kTrackAF, frames, v);
            int32_t d = k.p == 'K' ? w.aspirationFrames : w.aspirationFrames - 1;
            if (k.p == 'P' && k.c == 'L') d -= 3;
            d = AtLeast(d, 0);
            if (d < k.R(kTrackF0).length) {
                FillAndAdvance(k, kTrackF0, d, 0);
                s.trackValue[kTrackF0] = s.savedF0;
            }
        }
        s.trackSegmentStart[kTrackAH] = s.trackWrite[kTrackAH];
        skipToFour = true;
    }
    // The noise of F is made at the lips, with no cavity in front of it: no aspiration follows.
    // After /s/, /sh/ and /th/ the noise fades with its own spectrum (FadeFricationIntoVowel);
    // breath through the vowel's formants there is the aspiration of /t/.
    const int32_t level = !skipToFour && SymbolIn(k.p, "FSsX") ? 0 : w.aspirationLevel;
    if (!skipToFour) {
        w.aspirationFrames = (IsSyllabicSymbol(k.c) || IsGlideVoicedAfterFricative(k)) ? 1 : k.R(kTrackAH).length / 2;
        if (!(k.p == 'X' && (IsVowelPhoneme(k.c) || k.c == 'R'))) {
            const int32_t pos = s.trackWrite[kTrackAH];
            ShapeRingBackward(s.rings[kTrackAH], 2, pos, 3, pos - s.trackSegmentStart[kTrackAH],
                              level - s.trackValue[kTrackAH]);
        }
    }
    const int32_t frames = AtMost(AtMost(w.aspirationFrames, k.R(kTrackAH).length), k.R(kTrackAV).length);
    w.aspirationFrames = frames;
    if (frames <= 0) return;
    TrackRing& av = s.rings[kTrackAV];
    const int32_t avPos = s.trackWrite[kTrackAV];
    if (k.c == 'R' && (k.p == 'z' || k.p == 'V')) {
        FillRingBytes(av, avPos, frames, s.trackValue[kTrackAV]);
    } else if (k.c == 'R' && k.p == 'X') {
        FillRingBytes(av, avPos, frames, 0);
        FillRingBytes(av, avPos + frames - 1, 1, 57);
        s.trackValue[kTrackAV] = 57;
    } else if ((IsVowelPhoneme(k.c) || IsGlideVoicedAfterFricative(k)) && frames == 1 && !IsStopSymbol(k.p)) {
        const int32_t onset = IsLingualFricative(k.p)
                                  ? AtLeast(kFricativeVoiceOnset, k.R(kTrackAV).steadyTarget - kLingualVoiceOnsetDrop)
                                  : kFricativeVoiceOnset;
        FillRingBytes(av, avPos, frames, onset);
        s.trackValue[kTrackAV] = onset;
    } else {
        FillRingBytes(av, avPos, frames, 0);
        s.trackValue[kTrackAV] = 0;
    }
    if (k.p == 'X' && (k.c == 'R' || IsVowelPhoneme(k.c))) {
        FillRingBytes(s.rings[kTrackAH], s.trackWrite[kTrackAH], frames, s.trackValue[kTrackAH]);
        FillAndAdvance(k, kTrackAF, AtMost(frames, k.R(kTrackAF).length), s.trackValue[kTrackAF]);
    } else {
        FillRingBytes(s.rings[kTrackAH], s.trackWrite[kTrackAH], frames, level);
    }
    k.R(kTrackAV).mode = TrackMode::kGlide;
    s.trackValue[kTrackAH] = level;
    for (int t : {kTrackAV, kTrackAH}) {
        s.trackWrite[t] += frames;
        k.R(t).length -= frames;
    }
}

namespace {

// A /t/ released into a pause after a vowel, a nasal or /l/ (seat, paint, salt): its noise runs on
// through the release vowel for some 70 ms as it fades, and keeps the burst's diffuse, rising
// alveolar spectrum there, the energy at 3.5-5 kHz and none at F2 (Stevens and Blumstein 1978).
// Through the release vowel's own flat levels that noise excited F2 and F3 as they fell to the
// neutral vowel's (1800 to 1450 Hz), a compact noise in the middle of the band, and the word was
// heard ending in /k/ or /p/ (cat as pack, plate as lake, mat as map, sheet as sheep). After /s/,
// /f/ and the other stops the /t/ of the cluster keeps the release vowel's levels.
bool IsSonorantBeforeFinalT(int8_t before) {
    return IsVowelPhoneme(before) || IsNasalSymbol(before) || SymbolIn(before, "Ljl");
}

}  // namespace

void ApplyLiquidGlideCoarticulation(EngineContext& ctx) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    if (SymbolIn(k.c, "RLW") && IsVoicedSymbol(k.p) && IsFricativeSymbol(k.p)) {
        WriteAspirationOnset(ctx);
    } else if (!IsVoicedSymbol(k.p) && !IsBlank(k.p) && k.p != 'H' && !(k.pn && k.pn->Mark())) {
        if (!(IsVowelPhoneme(k.c) && k.CStressed() && k.p == 'D')) WriteAspirationOnset(ctx);
    }
    if (!IsVowelPhoneme(k.c)) s.rule.aspirationFrames = 127;
    if ((IsStopSymbol(k.p) || IsFricativeSymbol(k.p)) && k.p != 's')
        k.R(kTrackAF).length = AtLeast(k.R(kTrackAF).length - s.phonetic.fricationExtension, 0);
    s.phonetic.fricationExtension = 0;  // taken off once: it belongs to the segment before this one
    if (!IsVowelSymbol(k.c)) {
        if (SymbolIn(k.p, "LRWYhjl")) {
            const int32_t len = (k.p == 'Y' && SymbolIn(k.c, "OUWbchuwy")) ? 11 : 7;
            for (int t = kTrackF1; t <= kTrackFNZ; ++t) k.R(t).rightLength = len;
            if (k.p == '3' || k.p == 'R') k.R(kTrackF3).rightLength = 9;
        }
        if (!IsLabialSymbol(k.c) && SymbolIn(k.p, "OUbf5AEIy"))
            for (int t = kTrackF1; t <= kTrackF3; ++t) s.trackWeight[t] = 11480;
        if (IsRoundedSymbol(k.c) && SymbolIn(k.p, "CJYsz")) k.R(kTrackF2).rightLength += 5;
    }
    const int category = PhonemeCategory(k.c);
    bool hold = false;
    // K's noise keeps the burst's compact spectrum while it fades: through the front vowels'
    // own flat levels it was a broad noise, heard as /h/ (kit, kill).
    if (k.p == 'K') hold = IsVowelPhoneme(k.c) || category == 2 || category == 3 || SymbolIn(k.c, "alWLYp");
    else if (k.p == 'P') hold = k.c == 'i' || (k.c == 'R' && IsVowelPhoneme(k.n) && k.NStressed());
    else if (k.p == 'X') hold = k.c == 'R' || IsVowelPhoneme(k.c);
    else if (k.p == 'T') hold = k.c == 'p' && IsSonorantBeforeFinalT(k.BeforeP());
    if (hold)
        for (int t = kTrackA2; t <= kTrackAB; ++t) k.R(t).steadyTarget = s.trackValue[t];
    if (SymbolIn(k.p, "PTK") && k.c == 'p') k.R(kTrackAV).steadyTarget = 0;
    if (IsVowelPhoneme(k.c)) {
        const bool wordAfter = k.AfterCNode() && IsBoundaryMark(k.AfterC());
        const bool wordBefore = IsBoundaryMark(k.BeforeC());
        if (!k.CStressed() && !wordAfter && IsVowelPhoneme(k.n) && k.NStressed()) k.R(kTrackAV).steadyTarget -= 2;
        else if (k.CStressed() && !wordBefore && IsVowelPhoneme(k.p) && !k.PStressed()) k.R(kTrackAV).steadyTarget += 2;
    }
    if ((k.c == 'R' || k.c == 'L') && k.BeforeC() == 'P') k.R(kTrackAB).steadyTarget = 0;
}

void SetVoicingGainsAndShapes(EngineContext& ctx) {
    RuleContext k(ctx);
    if (SymbolIn(k.c, "Ljl") && IsSonorantSymbol(k.p) && !IsNasalSymbol(k.p))
        for (int t = kTrackF1; t <= kTrackF3; ++t) k.s.trackWeight[t] = 29520;
    if (k.c != 'l' && !IsBlank(k.n)) {
        int32_t len = 9;
        if (IsLiquidGlide(k.c)) len = IsLiquidGlide(k.p) ? 5 : 7;
        for (int t = kTrackF1; t <= kTrackFNZ; ++t) k.R(t).rightLength = len;
    }
    if (k.c == '3' || k.c == 'R')
        for (int t = kTrackF2; t <= kTrackF4; ++t) k.R(t).rightLength = 6;
    if (k.c == 'n') {
        if (IsBlank(k.n) && IsBlank(k.AfterN()))
            for (int t = kTrackF2; t <= kTrackF4; ++t) k.R(t).rightLength = 4;
        if (k.p == 'D') k.R(kTrackF2).mode = TrackMode::kGlide;
    }
    if (k.c == 'H') {
        if (SymbolIn(k.n, "45cgkr")) k.R(kTrackAH).steadyTarget = 55;
        if (k.n == 'g' && k.p == 's' && k.BeforeP() == 'C') k.R(kTrackAH).steadyTarget = 67;
    }
}

void SetVoicingAmplitudeTargets(EngineContext& ctx) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    ParameterRecord& av = k.R(kTrackAV);
    if (SymbolIn(k.c, "CJYsz")) {
        k.R(kTrackAF).rightLength = 6;
        if (k.c == 's') {
            const PipelineNode* after = k.AfterCNode();
            const bool shorter = (after && SymbolIn(NodeSymbol(after), "|@") && NodeSymbol(after->next) == 'N') ||
                                 !(SymbolIn(k.n, "4AEUaeik|") || IsRoundedSymbol(k.n));
            if (shorter) k.R(kTrackAF).rightLength = 4;
        }
        if ((k.c == 'C' || k.c == 'J') && !IsVoicedSymbol(k.p)) av.steadyTarget = 0;
    }
    s.phonetic.fricationExtension = 0;
    if (IsSonorantSymbol(k.n)) {
        int32_t ext = k.nDuration < 3 ? AtLeast(k.nDuration - 1, 0) : 2;
        // F's noise stops as the lips open (see FadeFricationIntoVowel).
        if (IsStopSymbol(k.c) || k.c == 'S' || k.c == 'F' || (k.c == 'X' && k.n == 'R')) ext = 0;
        // The frication of an affricate is short and ends where the vowel starts.
        if (SymbolIn(k.c, "sz") && SymbolIn(k.p, "CJ")) ext = 0;
        // The voiced fricatives' noise ends where the vowel opens out, as S's does.
        if (SymbolIn(k.c, "ZVx") && IsVowelPhoneme(k.n)) ext = 0;
        s.phonetic.fricationExtension = ext;
        if (k.c != 's') k.R(kTrackAF).length += ext;
    }
    if (IsVoicedStop(k.c)) {
        if (!((k.c == 'D' && (IsVowelPhoneme(k.n) || k.n == 'n')) || (k.c == 'J' && k.n == 'z') || k.NStressed()))
            k.R(kTrackA3).steadyTarget = k.R(kTrackA4).steadyTarget = 0;
        if (!(IsVowelPhoneme(k.n) || (k.c == 'G' && k.n == 'Y') || k.n == 'Z' || (k.c == 'D' && k.n == 'n')))
            av.steadyTarget -= 20;
        if ((!IsVoicedSymbol(k.p) && !(k.c == 'D' && k.n == '|')) || k.c == 'q') av.steadyTarget = 0;
        else if (!IsSonorantSymbol(k.p)) av.steadyTarget -= 30;
        const bool afterS = (k.c == 'B' || k.c == 'G') && k.p == 'S';
        if (k.c != 'q' && IsVoicedSymbol(k.p) && !IsBlank(k.p)) {
            av.steadyTarget = 50;
            av.rightLength = k.duration;
        } else if (afterS) {
            av.steadyTarget = 0;
        } else if (IsVowelPhoneme(k.n)) {
            if (k.c == 'B') av.steadyTarget = 50;
            if (k.c == 'D' && k.n == '|') av.steadyTarget = 0;
            else if (k.c == 'D' && k.NStressed() && !IsBlank(k.p) && k.p != 'S') av.steadyTarget = 43;
        }
        av.steadyTarget = AtLeast(av.steadyTarget, 0);
    }
    if (k.n == 's' && k.AfterN() == 'R' && k.CStressed()) {
        s.releaseParams[2] = 0;
        s.releaseParams[1] = 60;
        k.R(kTrackA6).steadyTarget = 65;
        k.R(kTrackA3).steadyTarget = 60;
    }
    if (k.c == 'F' && IsBlank(k.p)) k.R(kTrackAB).steadyTarget = 60;
    // The flat noise of /v/ is far weaker than that of /f/, its voice stronger: with the bypass at
    // 56 the noise after the vowel outlasted the voice, and final /v/ was heard as /z/ or /f/; at
    // 46 and over, "of" was still lost more often than at 28.
    if (k.c == 'V') k.R(kTrackAB).steadyTarget = kLabiodentalVoicedBypass;
}

void SetTransitionModesByContext(EngineContext& ctx) {
    RuleContext k(ctx);
    if (!IsStopOrNasal(k.p)) {
        for (int t = kTrackAV; t <= kTrackF1; ++t) k.R(t).mode = TrackMode::kLeftThenSteady;
        if (k.c == 'T' || (k.c == 'M' && k.p == 'z')) k.R(kTrackF1).mode = TrackMode::kLeftThenGlide;
    }
    if (IsVoicedSymbol(k.c)) {
        if (IsStopSymbol(k.c)) k.R(kTrackAV).mode = TrackMode::kGlide;
        else if (IsNasalSymbol(k.c)) k.R(kTrackAV).mode = TrackMode::kSteady;
    }
    if (SymbolIn(k.p, "Ljl")) k.R(kTrackF2).mode = k.R(kTrackF3).mode = TrackMode::kLeftThenSteady;
    SetFormantRightLengths(k, SymbolIn(k.p, "4EUWYbchiu|") ? 5 : PlaceCurveTable[ConsonantPlace(k.c)]);
}

void SetVelarFormantTargets(EngineContext& ctx) {
    RuleContext k(ctx);
    if (k.p == '3' || k.p == 'R' || IsRColoured(k.p)) {
        if ((k.c == 'K' && !IsVowelPhoneme(k.n)) || k.c == '~')
            k.R(kTrackF2).steadyTarget = 1700, k.R(kTrackF3).steadyTarget = 1900;
        if (IsVowelPhoneme(k.c) && !IsVowelPhoneme(k.p)) {
            k.R(kTrackF3).rightLength = 5;
            if (k.c == 'E' && k.p == 'R') k.R(kTrackAV).rightLength = 6;
        }
    }
    if (k.c == 'R' && IsLabialSymbol(k.p)) k.s.trackWeight[kTrackF2] = 6560;
    else if (SymbolIn(k.p, "5AEIy") && SymbolIn(k.c, "Znqt")) k.R(kTrackF2).steadyTarget = 1900;
    if (k.c == 'd' && k.n == 'b') k.R(kTrackF1).steadyTarget = 182;
    if (k.c == 'B' && IsVowelPhoneme(k.p) && k.AfterC() == 'p') k.R(kTrackAV).mode = TrackMode::kSteady;
    if (k.c == 'y' && k.p == 'L') k.R(kTrackF1).leftLength = 5;
    if (k.c == 'J') k.R(kTrackAF).steadyTarget = 64;
}
