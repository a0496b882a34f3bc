// The segment-pair cases that end the combined target rules: formant and bandwidth transition
// lengths next to vowels and nasals, the linear bandwidth bridges between a vowel and its
// neighbours, the hand-over of the vowel tables' tracks to the next consonant (with the fall of
// F2 and F3 into a labial closure), the low F2 and F3 of a stressed onset F and the vowel's rise
// out of it and out of a labial stop, the vowel's closing toward a nasal's place and the
// murmur's F1, the labial burst, and a few fixed spectra.
#include <cassert>

#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/phonetic_rules/phonetic_procedures.h"
#include "engine/synth/phonetic_rules/phonetic_rules.h"
#include "engine/synth/phonetic_rules/rule_context.h"

namespace {

bool IsFrontGlideVowel(int8_t s) { return HasFeatureByte(s, 3, 0x40); }  // 5 A E I y

constexpr int32_t kNasalisationFrames = 12;  // the longest nasalised stretch of a vowel
constexpr int32_t kFrontVowelF2 = 1500;  // a vowel's F2 at its end from which it counts as front

// The highest F2 of a labial stop's closure and release before a vowel or a pause. The lips
// close in front of the whole tract, so the burst has no front cavity to excite: its noise is
// weak and lies low (diffuse-falling), and F2 rises from there into the vowel. At the vowel's own
// onset F2 the burst's parallel F2 peak sat at 1.7-2.1 kHz, where the velar burst lies.
constexpr int32_t kLabialBurstF2 = 1000;
// Frames of the vowel before a labial closure over which F2 and F3 fall toward the closure:
// the lips' closing movement takes some 50-60 ms.
constexpr int32_t kLabialClosingFrames = 6;

bool IsLabialStop(int8_t s) { return s == 'P' || s == 'B'; }

// The burst of a labial stop before a vowel is diffuse and falling (Blumstein and Stevens 1979):
// the parallel F2 resonator, low in frequency, carries most of the noise (it gives less there per
// step), F3 fills the middle of the band a little under it, and F4, F5 and the flat bypass path
// fall away above. With the bypass strong the top of the band rose again, the shape of an
// alveolar burst. Levels for A2, A3, A4, A5 and AB.
constexpr int32_t kLabialBurst[5] = {66, 54, 40, 28, 34};
// At a word's end the lips open with less pressure behind them than at its start: weaker levels,
// the highest each may take.
constexpr int32_t kWordFinalLabialBurstMax[4] = {50, 40, 32, 34};  // A3, A4, A5, AB
// The bypass of /b/ before a vowel stays shut: its flat noise lifted the top of the weak voiced
// burst (3-5 kHz) up toward its middle, the top of an alveolar burst.
constexpr int32_t kVoicedLabialBurstAB = 0;

// With the lips closed and just parting, F2 and F3 are broad: the voice bar of the closure keeps
// its energy low, and the burst's noise, on the way from there to the vowel's own bandwidths
// (some 300 Hz at the release frame), spreads over the band (diffuse) in place of a narrow low
// peak, which is the compact burst of a velar before a back vowel. The narrowest B2 and B3 of a
// labial stop before a vowel (510 Hz is the widest a bandwidth track holds).
constexpr int32_t kLabialReleaseBandwidths[2] = {500, 500};

void SetLabialBurst(RuleContext& k) {
    k.R(kTrackF2).steadyTarget = AtMost(k.R(kTrackF2).steadyTarget, kLabialBurstF2);
    k.R(kTrackA2).steadyTarget = kLabialBurst[0];
    const int tracks[4] = {kTrackA3, kTrackA4, kTrackA5, kTrackAB};
    const bool wordFinal = SymbolIn(k.AfterC(), "%&");
    if (!wordFinal) {
        for (int i = 0; i < 2; ++i) {
            int32_t& b = k.R(kTrackB2 + i).steadyTarget;
            b = AtLeast(b, kLabialReleaseBandwidths[i]);
        }
    }
    for (int i = 0; i < 4; ++i) {
        int32_t& level = k.R(tracks[i]).steadyTarget;
        level = wordFinal ? AtMost(level, kWordFinalLabialBurstMax[i]) : kLabialBurst[i + 1];
    }
    if (k.c == 'B' && !wordFinal) k.R(kTrackAB).steadyTarget = kVoicedLabialBurstAB;
}

// The lips closing (onto each other for P and B, onto the teeth for F and V) lower F2 and F3 over
// the vowel's last frames, three quarters of the way from where the vowel tables' offsets end
// toward the consonant's own formants. The consonant starts from there. A shallower fall leaves a
// final P with the flat offset of a T.
void CloseIntoLabial(RuleContext& k) {
    for (int t : {kTrackF2, kTrackF3}) {
        ParameterRecord& r = k.R(t);
        const int32_t end = k.s.trackValue[t];
        if (r.steadyTarget >= end) continue;
        r.mode |= TrackMode::kLeftTransition;
        r.leftTarget = r.rightTarget = (end + 3 * r.steadyTarget) / 4;
        r.leftLength = AtMost(kLabialClosingFrames, k.pDuration / 2);
    }
}

// An F that opens a stressed syllable (see RuleContext::CIsStressedOnsetF). The lower lip against
// the teeth lowers F2 and F3 as a labial closure does (Stevens 1998), F2 toward a locus near
// 1000 Hz: through the parallel resonators its noise then has no peak at the vowel's F2, where a
// velar burst lies. The vowel after it rises out of the constriction, its voice quickly at full
// level on its own bandwidths, and F is heard as F, not as the release of K or as /h/. Unstressed
// F (of, for, from) keeps the plain, shorter form: with the locus, the onset levels and the
// vowel's rise, the word error rate on Harvard lists 21-72 rose 0.5 points. V before a vowel
// takes the locus stressed or not (see NarrowIntoOnsetV).
constexpr int32_t kLabiodentalLocusF2 = 1000;
constexpr int32_t kLabiodentalLocusF3 = 2100;

void SetLabiodentalLocus(RuleContext& k) {
    int32_t& f2 = k.R(kTrackF2).steadyTarget;
    int32_t& f3 = k.R(kTrackF3).steadyTarget;
    if (f2 > kLabiodentalLocusF2) f2 = kLabiodentalLocusF2 + (f2 - kLabiodentalLocusF2) / 4;
    if (f3 > kLabiodentalLocusF3) f3 = kLabiodentalLocusF3 + (f3 - kLabiodentalLocusF3) / 2;
}

// A V before its vowel, stressed or not, narrows the tract at the lips as F does: F1 falls toward
// 250-300 Hz, as at any narrow constriction, and F2 and F3 toward the labial locus (Stevens 1998);
// the vowel then rises out of it (OpenOutOfLabial). With the vowel's own formants under its weak
// voice, V was a quiet start of the vowel. On Harvard lists 21-72 the word error rate held (1467
// errors against 1470), on the everyday list 4 errors fewer (142 against 146).
constexpr int32_t kLabiodentalVoicedF1 = 280;

void NarrowIntoOnsetV(RuleContext& k) {
    SetLabiodentalLocus(k);
    int32_t& f1 = k.R(kTrackF1).steadyTarget;
    f1 = AtMost(f1, kLabiodentalVoicedF1);
}

// Frames of voicing over which F2 and F3 of the vowel rise out of F (some 50 ms), and F1.
constexpr int32_t kLabiodentalOpeningFrames = 5;
constexpr int32_t kLabiodentalF1OpeningFrames = 2;

// Where F2 and F3 of the vowel start out of F, from where the vowel tables' track is a few frames
// in: the labial locus equation puts the F2 onset near 0.85 of the vowel's F2 plus 200 Hz
// (Sussman, McCaffrey and Matthews 1991), a small rise; F3 starts some 150 Hz under.
int32_t LabiodentalOnset(int track, int32_t hz) { return track == kTrackF2 ? hz * 17 / 20 + 200 : hz - 150; }

// Where F2 and F3 of the vowel start out of a labial stop's release: the stop's locus equation
// (Sussman, McCaffrey and Matthews 1991) puts the F2 onset near 0.7 of the vowel's F2 plus 250 Hz,
// a rise of some 300 Hz before a front vowel and none before a back one; F3 starts some 200 Hz
// under. The burst keeps its own low F2, where its noise lies; the voice does not start there.
int32_t LabialStopOnset(int track, int32_t hz) { return track == kTrackF2 ? hz * 7 / 10 + 250 : hz - 200; }

// /ju/ starts on its palatal glide, whose F2 and F3 the tables write at the vowel's first point
// and let fall from there. The opening out of a labial ends at the first frame of the glide's
// peak within its span: ramped to a frame further in, where the track has fallen, it laid a
// low, flat F2 over the glide.
int32_t FramesToGlidePeak(const TrackRing& ring, int32_t start, int32_t frames) {
    int32_t peak = 0;
    for (int32_t i = 1; i <= frames; ++i)
        if (ring[(start + i) & 255] > ring[(start + peak) & 255]) peak = i;
    return peak;
}

// The vowel's opening out of F or out of a labial stop's release (`onset` gives where F2 and F3
// start). F1 rises from the consonant's over kLabiodentalF1OpeningFrames, F2 and F3 from their
// labial onsets over kLabiodentalOpeningFrames, fast at first and slowing toward the tables'
// track. None of them joins back into the noise, which keeps its own low F2 and F3 to its end.
// With `holdThroughAspiration` F2 and F3 stay at their onsets over the aspiration and rise
// once the voice starts: risen within the weak breath after P, the voiced vowel began on the
// flat F2 of an alveolar (pink heard as tink).
void OpenOutOfLabial(RuleContext& k, int32_t (*onset)(int, int32_t) = LabiodentalOnset,
                     bool holdThroughAspiration = false) {
    SynthState& s = k.s;
    const int32_t aspiration = AtLeast(k.duration - s.phonetic.vowelFrames, 0);
    const int32_t n = aspiration + AtMost(kLabiodentalOpeningFrames, s.phonetic.vowelFrames / 2);
    if (n < 2) return;
    const int32_t hold = holdThroughAspiration ? aspiration : 0;
    for (int t : {kTrackF1, kTrackF2, kTrackF3}) {
        k.R(t).mode &= ~TrackMode::kLeftTransition;
        TrackRing& ring = s.rings[t];
        const int32_t start = s.trackWrite[t];
        int32_t frames = t == kTrackF1 ? AtMost(n, kLabiodentalF1OpeningFrames) : n;
        if (t != kTrackF1 && k.c == 'U') frames = FramesToGlidePeak(ring, start, frames);
        const int32_t to = ring[(start + frames) & 255];
        int32_t from = ring[(start - 1) & 255];
        if (t != kTrackF1) from = AtLeast(from, EncodeParameter(t, onset(t, ScaleParameter(t, to))));
        if (from >= to) continue;
        const int32_t held = t == kTrackF1 ? 0 : AtMost(hold, frames - 1);
        const int32_t rise = frames - held;
        for (int32_t i = 0; i < frames; ++i) {
            const int32_t left = i < held ? rise + 1 : frames - i;
            ring[(start + i) & 255] =
                static_cast<uint8_t>(to - (to - from) * left * left / ((rise + 1) * (rise + 1)));
        }
    }
}

// The voicing after a stressed onset F rises to near its full level from its first frame of weak
// voice: the lips open at once, and a slow rise behind the weak noise is the breathy onset of a
// vowel after /h/.
constexpr int32_t kVoiceOnsetAfterF = 2;  // steps under the steady level

void SetLengths(RuleContext& k, std::initializer_list<int> tracks, int32_t left, int32_t right) {
    for (int t : tracks) {
        if (left >= 0) k.R(t).leftLength = left;
        if (right >= 0) k.R(t).rightLength = right;
    }
}

// A bandwidth track joined to the previous segment by a linear bridge of `left` frames before
// and `right` frames after the boundary. Where the vowel tables wrote the vowel's frames the
// bridge is all that is written: the write position goes back to the vowel's first frame and the
// bridge ends on the tables' frames. Anywhere else the far end of the bridge would be a frame
// nothing has written, so the segment is written first and then bridged.
void SetBandwidthBridge(RuleContext& k, int track, int32_t left, int32_t right) {
    ParameterRecord& r = k.R(track);
    r.leftLength = left;
    r.rightLength = right;
    if (k.s.phonetic.vowelTablesUsed) {
        const bool tablesWroteVowel = k.duration > 0 && r.length == 0;
        assert(tablesWroteVowel && "the vowel tables stop at the end of the vowel on every bandwidth track");
        if (tablesWroteVowel) {
            k.s.trackWrite[track] -= k.duration;
            r.length = k.duration;
            r.mode = TrackMode::kLinearBridge;
            return;
        }
    }
    r.mode = TrackMode::kGlideThenBridge;
}

// Steps 6 and 7: the bandwidths bridge linearly between a vowel and its neighbours.
void BridgeBandwidths(RuleContext& k) {
    const bool vowelC = IsVowelPhoneme(k.c);
    if (IsVowelPhoneme(k.p) && k.p != 'p') {
        for (int t = kTrackB1; t <= kTrackB3; ++t) {
            ParameterRecord& r = k.R(t);
            r.mode |= TrackMode::kLeftTransition;
            r.leftTarget = r.mode == TrackMode::kLeftThenSteady ? r.steadyTarget : r.rightTarget;
            if (vowelC) {
                const int32_t left = SymbolIn(k.p, "@p|") ? 1 : AtLeast(k.pDuration / 3, 2);
                const int32_t right = SymbolIn(k.c, "@p|") ? 0 : AtLeast(k.duration / 3, 2);
                SetBandwidthBridge(k, t, left, right);
            } else {
                r.leftLength = AtLeast(k.pDuration / 3, 2);
                r.rightLength = AtLeast(k.duration / 3, 2);
                r.mode = TrackMode::kGlideThenBridge;
            }
        }
        if (IsBlank(k.c)) {
            const int32_t pauseBandwidths[3] = {300, 188, 194};
            for (int i = 0; i < 3; ++i) k.R(kTrackB1 + i).leftTarget = k.R(kTrackB1 + i).rightTarget = pauseBandwidths[i];
        }
    } else if (vowelC && k.c != 'p' && !VowelOpensOnOwnBandwidths(k.p)) {
        // After B the vowel's widths are its own from its first frame: the lips open the whole
        // tract at once. Widths narrowing over three frames are the onset of a tongue stop
        // leaving the palate (bun, boat heard as gun, goat). The wide bandwidths of a stressed
        // onset F are its noise's own: the voicing after it starts on the vowel's (wide ones
        // there are the breathy onset of a vowel after /h/).
        const int32_t right = k.PIsStressedOnsetF() ? 0 : k.p == 'B' ? 1 : (k.duration / 3 <= 1 ? 2 : 3);
        for (int t = kTrackB1; t <= kTrackB3; ++t) SetBandwidthBridge(k, t, AtLeast(k.pDuration / 3, 2), right);
    }
}

// Step 9: M after a vowel lowers F1 along a straight line over its first half.
void RampNasalF1(RuleContext& k) {
    ParameterRecord& f1 = k.R(kTrackF1);
    f1.mode = TrackMode::kLinearRamp;
    f1.rightLength = k.duration / 2;
    f1.rightTarget = k.s.trackValue[kTrackF1];
    f1.steadyTarget = k.s.trackValue[kTrackF1] - 50;
    // A ramp writes only its own frames: the rest of the segment holds the steady value.
    FillRingBytes(k.s.rings[kTrackF1], k.s.trackWrite[kTrackF1], AtLeast(f1.length, 0),
                  EncodeParameter(kTrackF1, AtLeast(f1.steadyTarget, 0)));
}

// A vowel before a nasal is nasalised well before the closure (the velum lowers during the
// vowel): the nasal zero moves away from the nasal pole over the vowel's last two thirds, so the
// pole's murmur comes in gradually and the closure reads as nasal, not as a voiced stop.
void NasaliseVowelBeforeNasal(RuleContext& k) {
    ParameterRecord& fnz = k.R(kTrackFNZ);
    fnz.mode |= TrackMode::kLeftTransition;
    fnz.leftTarget = fnz.steadyTarget;
    fnz.leftLength = AtMost(AtLeast(k.pDuration * 2 / 3, 3), kNasalisationFrames);
}

// Where F2 and F3 of a vowel land at the closure of a nasal, from the vowel's values at its end
// (locus equations of vowel-consonant transitions): the lips lower every formant, F2 to
// 0.7 F2 + 270 Hz (some 300 Hz under a front vowel's, where the tip leaves it); the tongue tip
// pulls F2 toward 1700-1900 Hz and F3 toward 2650 Hz; the tongue back brings F2 and F3 together
// (the velar pinch).
struct Landing {
    int32_t f2, f3;
};
Landing NasalLanding(int8_t nasal, int32_t f2, int32_t f3) {
    switch (nasal) {
        case 'M': {
            const int32_t f2m = (7 * f2) / 10 + 270;
            return {AtMost(f2m, f2), f3 - 150};
        }
        case 'N': return {(9 * f2) / 20 + 1050, f3 + (2650 - f3) / 2};
        default: {
            const int32_t f2v = f2 >= 1500 ? f2 + 100 : f2;
            return {f2v, AtMost(f3, AtLeast(f2v + 300, 2000))};
        }
    }
}

// The vowel before a nasal moves its F2 and F3 toward the nasal's place over its last 50 ms; the
// murmur itself hides most of the place, so these transitions carry it. The left transition's
// last frame moves (n - 1)^2 / n^2 of the way to its target, so the target lies beyond the
// landing value.
constexpr int32_t kNasalClosingFrames = 5;
void CloseIntoNasal(RuleContext& k) {
    const int32_t n = AtMost(kNasalClosingFrames, k.pDuration / 2);
    if (n < 2) return;
    const Landing land = NasalLanding(k.c, k.s.trackValue[kTrackF2], k.s.trackValue[kTrackF3]);
    const int32_t values[2] = {land.f2, land.f3};
    const int32_t limits[2][2] = {{700, 2450}, {1600, 3400}};
    for (int i = 0; i < 2; ++i) {
        ParameterRecord& r = k.R(kTrackF2 + i);
        const int32_t end = k.s.trackValue[kTrackF2 + i];
        const int32_t target = end + (values[i] - end) * n * n / ((n - 1) * (n - 1));
        r.mode |= TrackMode::kLeftTransition;
        r.leftTarget = AtMost(AtLeast(target, limits[i][0]), limits[i][1]);
        r.leftLength = n;
    }
}

// The tongue back meeting the palate before K and G brings F2 and F3 of the vowel together (the
// velar pinch): after a front vowel F2 rises a little and F3 falls toward it, after a back vowel
// F2 rises toward 1400 Hz and F3 falls toward 2000 Hz. Without it the vowel ended on the flat
// tracks of the tables, and a final K was heard as P (suck as sup, lock as lop).
constexpr int32_t kVelarBackF2 = 1400;
constexpr int32_t kVelarClosingFrames = 5;

Landing VelarLanding(int32_t f2, int32_t f3) {
    const int32_t f2v = f2 >= kFrontVowelF2 ? f2 + 100 : AtLeast(f2, kVelarBackF2);
    return {f2v, AtMost(f3, AtLeast(f2v + 300, 2000))};
}

void CloseIntoVelar(RuleContext& k) {
    const int32_t n = AtMost(kVelarClosingFrames, k.pDuration / 2);
    if (n < 2) return;
    const Landing land = VelarLanding(k.s.trackValue[kTrackF2], k.s.trackValue[kTrackF3]);
    const int32_t values[2] = {land.f2, land.f3};
    for (int i = 0; i < 2; ++i) {
        ParameterRecord& r = k.R(kTrackF2 + i);
        const int32_t end = k.s.trackValue[kTrackF2 + i];
        if (values[i] == end) continue;
        r.mode |= TrackMode::kLeftTransition;
        r.leftTarget = end + (values[i] - end) * n * n / ((n - 1) * (n - 1));
        r.leftLength = n;
    }
}

// F1 of a nasal murmur after an open vowel drops at the closure to the nasal zero, which then
// cancels it: the murmur's low resonance is the nasal pole alone, and the change of spectrum at
// the closure is abrupt.
constexpr int32_t kMurmurF1 = 448;
void LowerMurmurF1(RuleContext& k) {
    ParameterRecord& f1 = k.R(kTrackF1);
    if (k.s.trackValue[kTrackF1] <= kMurmurF1) return;
    f1.mode = TrackMode::kSteady;
    f1.steadyTarget = kMurmurF1;
}

// Step 11: the syllabic consonant after the velar nasal ends the murmur into the pause: its
// voicing fades over two frames on the murmur's own spectrum, as after /m/ and /n/, and it is
// silent after that. The tongue back leaves the palate without a burst: a final /ŋ/ has no
// release of its own, and a frame of noise and voice with F2 rising to 1700 Hz ended the murmur
// at full level in a /g/-like release. Voiced on at 55 for its 60-80 ms, with F1 near 280 and F2
// rising, it was a vowel of its own after the murmur ("sing" as "sing-ih").
constexpr int32_t kVelarNasalFade[] = {50, 46};
void SetSyllabicAfterVelarNasal(RuleContext& k) {
    SynthState& s = k.s;
    k.R(kTrackAV).steadyTarget = 0;
    for (int t = kTrackA2; t <= kTrackA6; ++t) {
        k.R(t).steadyTarget = 0;
        k.R(t).mode = TrackMode::kSteady;
    }
    k.R(kTrackAF).steadyTarget = 0;
    k.R(kTrackF1).steadyTarget = 250;
    k.R(kTrackF4).steadyTarget = 3600;
    ParameterRecord& av = k.R(kTrackAV);
    const int32_t attenuation = k.ctx.stageRecords[kOutputRecord].attenuation;
    for (const int32_t level : kVelarNasalFade) {
        if (av.length < 1) break;
        FillRingBytes(s.rings[kTrackAV], s.trackWrite[kTrackAV], 1, AtLeast(level - attenuation, 0));
        s.trackWrite[kTrackAV] += 1;
        av.length -= 1;
    }
}

}  // namespace

void ApplySegmentPairCases(EngineContext& ctx) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    const int8_t before = k.SymbolBeforeP();

    if (IsLabialStop(k.c) && (IsVowelPhoneme(k.n) || IsBlank(k.n))) SetLabialBurst(k);
    const bool amBeforeLabial = k.c == 'M' && k.p == 'a' && (IsLabialSymbol(k.n) || k.n == 'p');
    if (amBeforeLabial) {
        if (IsLabialSymbol(k.n)) {
            SetLengths(k, {kTrackF2, kTrackF3, kTrackF4}, 2, 3);
        } else if (k.n == 'p') {
            SetLengths(k, {kTrackF2, kTrackF3}, 3, -1);
            SetLengths(k, {kTrackF3, kTrackF4}, -1, 3);
            k.R(kTrackF2).rightLength = 4;
        }
    }
    if (s.phonetic.vowelTablesUsed && !IsVowelPhoneme(k.c)) {
        for (int t = kTrackF1; t <= kTrackF4; ++t) {
            k.R(t).mode &= ~TrackMode::kLeftTransition;
            if (!IsNasalSymbol(k.c)) k.R(t).rightTarget = s.trackValue[t];
        }
        if (k.c == 'L' && !IsVowelSymbol(k.p)) k.R(kTrackF1).mode = TrackMode::kSteady;
        if (IsLabialStop(k.c) || k.c == 'F' || k.c == 'V') CloseIntoLabial(k);
        if (k.c == 'K' || k.c == 'G') CloseIntoVelar(k);
        s.phonetic.vowelTablesUsed = 0;
    } else if (s.phonetic.vowelTablesUsed && (k.PIsStressedOnsetF() || k.PIsOnsetV()) && !SymbolIn(k.BeforeC(), "%&")) {
        OpenOutOfLabial(k);
    } else if (s.phonetic.vowelTablesUsed && IsLabialStop(k.p) && !SymbolIn(k.BeforeC(), "%&")) {
        OpenOutOfLabial(k, LabialStopOnset, k.p == 'P');
    }
    if (k.PIsStressedOnsetF()) {
        ParameterRecord& av = k.R(kTrackAV);
        av.rightTarget = AtLeast(av.rightTarget, av.steadyTarget - kVoiceOnsetAfterF);
    }
    if (k.CIsStressedOnsetF()) SetLabiodentalLocus(k);
    if (k.CIsOnsetV()) NarrowIntoOnsetV(k);
    if (IsVowelSymbol(before) && !(k.p == 'Y' && IsFrontGlideVowel(before))) {
        for (int t = kTrackF1; t <= kTrackF4; ++t) k.R(t).leftLength = AtMost(k.R(t).leftLength, k.pDuration);
    }
    if (IsStopSymbol(k.c)) {
        for (int t = kTrackB1; t <= kTrackB3; ++t) k.R(t).rightLength = AtLeast(k.R(t).length - 1, 0);
    }
    if (k.c == 'n' || k.p == 'n') {
        ParameterRecord& fnz = k.R(kTrackFNZ);
        fnz.mode = TrackMode::kGlideThenBridge;
        fnz.leftLength = fnz.rightLength = 3;
        if (k.p == 'n' && k.c != 'R') {
            for (int t = kTrackF1; t <= kTrackB3; ++t) {
                k.R(t).mode |= TrackMode::kLeftTransition;
                k.R(t).leftLength = k.pDuration / 3;
            }
        }
    }
    BridgeBandwidths(k);
    if (k.p == 'R' && k.BeforeP() == 'p') {
        for (int t = kTrackF1; t <= kTrackF4; ++t) k.R(t).mode &= TrackMode::kGlide;
    }
    if (IsNasalSymbol(k.c) && k.c != 'n' && IsVowelSymbol(k.p)) NasaliseVowelBeforeNasal(k);
    if (k.c == 'M' && IsVowelPhoneme(k.p)) {
        RampNasalF1(k);
        if (IsFrontGlideVowel(k.p) && IsVowelPhoneme(k.n)) {
            ParameterRecord& f2 = k.R(kTrackF2);
            f2.mode = TrackMode::kGlideThenBridge;
            f2.rightLength = k.duration / 2;
            f2.leftLength = k.pDuration / 4;
        }
    }
    if (SymbolIn(k.c, "MN~") && IsVowelSymbol(k.p)) {
        if (k.R(kTrackF2).mode != TrackMode::kGlideThenBridge && !amBeforeLabial) CloseIntoNasal(k);
        LowerMurmurF1(k);
    }
    if (k.R(kTrackF1).steadyTarget > 700 && IsVowelPhoneme(k.c)) k.R(kTrackAV).steadyTarget -= 3;
    if (k.c == 'p' && k.p == '~') SetSyllabicAfterVelarNasal(k);
    if (k.c == '~') {
        const bool beforeRelease = IsVowelPhoneme(k.p) && k.n == 'p';
        // After a front vowel the tongue back meets the palate: F2 and F3 of the murmur stay
        // pinched high. With F2 near 1200 Hz (the lips' pattern) the vowel's F2 fell into the
        // murmur, and a final /ŋ/ was heard as /m/ more often than as /n/. After /ɪ/ the vowel
        // closes into the pinch like the other front vowels: its F2 dipping to 1500 Hz at the
        // closure before a vowel or a consonant was the transition of /n/ or /m/ ("spring" heard
        // as "sprint", "ring" as "brain").
        const bool pinched = beforeRelease && s.trackValue[kTrackF2] >= kFrontVowelF2;
        if (beforeRelease) {
            k.R(kTrackF1).steadyTarget = 250;
            k.R(kTrackF2).steadyTarget = pinched ? kVelarPinchF2 : 1196;
            k.R(kTrackF3).steadyTarget = pinched ? kVelarPinchF3 : 2288;
        }
    }
    if (k.c == 'a') k.R(kTrackAV).steadyTarget = 60;
}
