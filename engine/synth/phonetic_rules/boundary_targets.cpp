// SetBoundaryTargets, a procedure of the phonetic rules: the boundary targets of the amplitude
// and source tracks (the values at which a new segment starts and towards which the previous one
// ends), the voicing transitions by the voicing and manner of the neighbours, the per-phoneme
// voicing cases, the voice onset after a pause, and the decay of voicing into a pause.
#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/phonetic_rules/phonetic_procedures.h"
#include "engine/synth/phonetic_rules/phonetic_rules.h"
#include "engine/synth/phonetic_rules/rule_context.h"

namespace {

bool IsBlankHQd(int8_t s) { return HasFeatureByte(s, 3, 0x02); }
bool IsUnvoicedConsonant(int8_t s) { return HasFeatureByte(s, 5, 0x40); }
bool IsUnvoicedFricative(int8_t s) { return IsFricativeSymbol(s) && !IsVoicedSymbol(s); }
bool IsBackRoundedOrHigh(int8_t s) { return HasFeatureByte(s, 4, 0x01); }  // 4 E U W Y b c h i u |

// A voiced consonant after a pause starts the way the glottis starts to vibrate: the voicing rises
// from well under its level over a few tens of ms, and the upper formants, damped at first, come
// in after F1. Started at full level with every harmonic at once it sounds like a voiced stop's
// release (a sentence-initial "the" is heard as "but"). A vowel opens more briskly (below).
constexpr int32_t kOnsetRise = 20;         // steps under the steady voicing at the first frame
constexpr int32_t kOnsetFrames = 5;        // curve of the rise (about 30 ms to within 3 steps)
constexpr int32_t kOnsetBandwidth2 = 320;  // Hz, B2 and B3 at the first frame
constexpr int32_t kOnsetBandwidth3 = 480;
constexpr int32_t kOnsetBandwidthFrames = 4;
constexpr int32_t kOnsetRiseAfterFricative = 14;  // a vowel after a voiceless fricative rises less
constexpr int32_t kOnsetFramesAfterLingual = 2;  // after /s/, /sh/, /th/: the glottis is closing already
// The voiced dental after a pause is already a murmur about 10 dB under the vowel. Rising from
// 20 steps under it over its whole length, with the vowel rising again after it, the voice swells
// for about 100 ms: the onset of a glide ("the" heard as "what", "why", "you"). It starts at
// most 6 steps under its level (or at the midpoint from the pause, where that is lower) and
// reaches it in 2 frames.
constexpr int32_t kDentalOnsetRise = 6;
constexpr int32_t kDentalOnsetFrames = 2;
// A vowel that opens a phrase starts with a brief attack of the glottis, near its level and with
// its formants all there from the first period: a slow rise with damped F2 and F3 leaves 20 ms of
// F1 alone, a murmur heard as a voiced dental ("a" heard as "the").
constexpr int32_t kVowelOnsetRise = 3;
constexpr int32_t kVowelOnsetFrames = 2;
// Steps under its steady voicing at which /w/ starts after a voiceless lingual fricative.
constexpr int32_t kGlideOnsetDrop = 6;
// The voicing of Z between vowels, about 14 steps under a vowel's 60.
constexpr int32_t kVoicingBetweenVowelsZ = 46;

// A value written straight into an amplitude ring takes the record's attenuation, as the track
// writer gives the targets of the records.
int32_t Attenuated(const RuleContext& k, int32_t value) {
    return AtLeast(value - k.ctx.stageRecords[kOutputRecord].attenuation, 0);
}

// Step 1: every track but the formants, bandwidths, FNZ and F0 starts halfway between where the
// previous segment ended and its own steady value; the amplitudes drop by at most d.
void SetMidpointTargets(RuleContext& k) {
    const bool pUnvoiced = !IsVoicedSymbol(k.p);
    for (int t = 0; t < kTrackCount; ++t) {
        if (t >= kTrackF1 && t <= kTrackF0) continue;
        ParameterRecord& r = k.R(t);
        const int32_t value = k.s.trackValue[t];
        int32_t target = (value + r.steadyTarget) / 2;
        if (t <= kTrackAB) {
            int32_t drop = 0;
            if (t == kTrackAV || t == kTrackAF) {
                drop = IsBlank(k.c) ? 15 : 9;
                if (pUnvoiced) drop = 10;
                if (t == kTrackAV && IsNasalSymbol(k.c) && IsBlank(k.p)) drop = 20;
            } else if (t == kTrackAH) {
                drop = pUnvoiced ? 10 : 0;
            }
            target = AtLeast(target, r.steadyTarget - drop);
            target = AtLeast(target, value - drop);
        }
        r.rightTarget = target;
        r.leftTarget = target;
    }
}

// Step 2: after a voiced segment (but R) the previous segment's voicing leads into this one.
void SetVoicedPreviousTransition(RuleContext& k) {
    if (!IsVoicedSymbol(k.p) || k.p == 'R') return;
    ParameterRecord& av = k.R(kTrackAV);
    av.leftTarget = av.steadyTarget;
    if (av.steadyTarget == 0) av.leftTarget = av.rightTarget = 40;
    const bool voicedSonorant = IsVoicedSymbol(k.c) && IsSonorantSymbol(k.c);
    if (!voicedSonorant && !(IsBlank(k.c) && k.p == 'z')) {
        av.leftTarget -= 6;
        if (!(k.c == 'V' && IsVowelPhoneme(k.n))) av.rightTarget = av.leftTarget;
    }
    av.leftLength = IsVowelSymbol(k.p) ? AtLeast(k.pDuration / 3, 2) : k.pDuration / 4;

    if (IsSonorantSymbol(k.c) && IsStopSymbol(k.p) && IsVowelPhoneme(k.c)) {
        const bool softer = (k.c == 'E' && (k.p == 'G' || k.p == 'D')) || k.c == 'u' || k.c == 'b' ||
                            (k.p == 'G' && !IsBackRoundedOrHigh(k.c) && !IsFrontVowel(k.c) && k.c != 'p' &&
                             k.c != 'o');
        av.rightTarget = softer ? 56 : 60;
        if (k.p == 'B' && SymbolIn(k.c, "bcu")) {
            for (int t : {kTrackB1, kTrackB2}) k.R(t).leftTarget = k.R(t).rightTarget = 75;
        }
    }
}

// Step 3: the voicing onset of a voiced segment by the manner of its neighbours.
void SetVoicedCurrentTransition(RuleContext& k) {
    if (!IsVoicedSymbol(k.c)) return;
    ParameterRecord& av = k.R(kTrackAV);
    if (!IsStopSymbol(k.c) && !IsBlankHQd(k.c) && !IsStopOrNasal(k.n) && !IsBlank(k.n)) {
        if (IsBlank(k.p) || (IsStopSymbol(k.p) && !IsStopOrNasal(k.c))) {
            if (!(k.c == 'L' && k.p == 'P')) av.mode = TrackMode::kGlide;
        } else {
            av.mode = TrackMode::kLeftThenGlide;
        }
        av.rightLength = k.CStressed() ? k.duration / 4 : k.duration / 2;
        av.leftLength = k.pDuration / 4;
    }
    // A vowel after B starts at its own level, as after D and G: the lips' release opens the
    // tract at once. Voicing rising from the voice bar over half the vowel is the onset of a
    // sonorant ("bake" heard as "lake").
    if (k.p == 'B') {
        if (k.s.trackValue[kTrackAV] != 0 && !IsVowelPhoneme(k.c)) {
            av.mode |= TrackMode::kRightTransition;
            av.rightTarget = k.s.trackValue[kTrackAV];
            av.rightLength = k.duration / 2;
        } else {
            av.mode = TrackMode::kSteady;
        }
    }
    if (IsFricativeSymbol(k.c) && IsUnvoicedFricative(k.n)) {
        av.steadyTarget = 0;
        av.mode = TrackMode::kGlide;
        av.rightLength = k.duration / 3;
    }
    const int8_t before = k.SymbolBeforeP();
    if (SymbolIn(k.p, "DGJ") && IsBlank(before)) av.mode = TrackMode::kGlide;
    else if (k.p == 'G' && IsUnvoicedConsonant(before)) av.mode = TrackMode::kGlide;
}

// The release of a voiced stop at the end of a phrase: the glottis opens with the release, so
// it is the stop's short burst and no vowel. Voiced at a vowel's level, the release segment is
// heard as a syllable of its own ("kind" heard as "kind of", "read" as "read it").
void ReleaseFinalVoicedStop(RuleContext& k) {
    ParameterRecord& av = k.R(kTrackAV);
    av.leftTarget = av.rightTarget = av.steadyTarget = 0;
    av.mode = TrackMode::kSteady;
}

// Step 4: the cases by the current phoneme.
void ApplyCurrentPhonemeCases(RuleContext& k) {
    SynthState& s = k.s;
    ParameterRecord& av = k.R(kTrackAV);
    ParameterRecord& af = k.R(kTrackAF);
    const auto both = [](ParameterRecord& r, int32_t v) { r.leftTarget = r.rightTarget = v; };
    switch (k.c) {
        case 'D':
            if (k.n == 'o') av.rightTarget = 0;
            if (!k.CStressed() && IsSonorantSymbol(k.p) && IsSonorantSymbol(k.n)) both(k.R(kTrackAB), 0);
            break;
        case 'E':
            if (k.p == 'R') av.rightTarget = 57;
            break;
        case 'F':
            if (IsBlank(k.p)) both(k.R(kTrackAB), 15);
            break;
        case 'H':
            if (const int category = PhonemeCategory(k.n); category == 0 || category == 1) {
                k.R(kTrackAH).rightTarget = 10;
                k.R(kTrackAH).rightLength = 5;
            }
            break;
        case 'L':
            if (k.p == 'F') {
                av.steadyTarget = 57;
                av.leftTarget = 57;
                av.mode = TrackMode::kLeftThenSteady;
                // Start the voicing two frames early, but never before the frames still open to
                // reshaping.
                const int32_t back = AtMost(2, AtLeast(s.trackWrite[kTrackAV] - s.trackSegmentStart[kTrackAV], 0));
                s.trackWrite[kTrackAV] -= back;
                av.length += back;
            }
            break;
        case 'R':
            if (k.p == 'z') both(av, s.trackValue[kTrackAV]);
            if (IsUnvoicedFricative(k.p)) {
                av.leftLength += 4;
                av.leftTarget += 10;
                if (k.p == 'X') {
                    both(av, 57);
                    af.rightTarget = 0;
                }
            }
            break;
        case 'S':
            if (IsBlank(k.p)) {
                af.mode = TrackMode::kGlide;
                af.rightTarget = 16;
            }
            af.leftLength = k.pDuration / 4;
            break;
        case 'W':
            // After /s/, /sh/ or /th/ in the same word the noise ends where the lips close for
            // the glide and the voice starts near its level (see WriteAspirationOnset).
            if (IsLingualFricative(k.BeforeC())) {
                af.rightTarget = 0;
                av.rightTarget = AtLeast(av.steadyTarget - kGlideOnsetDrop, 0);
            }
            if (IsBlank(k.p) && k.n == 'E') {
                k.R(kTrackF3).rightTarget = 2150;
                k.R(kTrackB3).rightTarget = 250;
            }
            break;
        case 'X':
            if (k.n == 'R') {
                both(af, 40);
                k.R(kTrackA2).steadyTarget = 0;
                k.R(kTrackA3).steadyTarget = 0;
                k.R(kTrackA4).steadyTarget = 0;
                k.R(kTrackA5).steadyTarget = 72;
                k.R(kTrackA6).steadyTarget = 80;
            }
            if (IsVowelPhoneme(k.p)) {
                k.R(kTrackF1).mode = TrackMode::kGlide;
                k.R(kTrackF1).rightTarget = s.trackValue[kTrackF1];
            }
            break;
        case 'Z':
            if (IsVoicedSymbol(k.p)) {
                av.mode = TrackMode::kLeftThenGlide;
                av.rightLength = 6;
                if (IsVowelPhoneme(k.p)) {
                    both(av, 52);
                    if (!IsBlank(k.n)) av.leftLength = k.pDuration / 4;
                }
            }
            if (!IsBlank(k.n)) {
                // Between vowels the voicing runs on, steady and well under the vowel's: the
                // narrow constriction lowers the pressure across the glottis. Dipping to a voice
                // bar at the edges, or as loud as the vowel, it is heard as a flapped /t/.
                if (IsVowelPhoneme(k.p) && IsVowelPhoneme(k.n)) {
                    av.steadyTarget = kVoicingBetweenVowelsZ;
                    both(av, kVoicingBetweenVowelsZ);
                } else {
                    both(av, 42);
                }
                both(af, 10);
                if (!IsVowelPhoneme(k.p) && !IsVowelPhoneme(k.n)) {
                    k.R(kTrackF0).leftLength = 4;
                    k.R(kTrackF0).rightLength = 4;
                }
            }
            break;
        case 'o':
            if (k.p == 'B') k.R(kTrackF2).rightTarget += 100;
            break;
        case 'p':
            if (k.p == 'D') {
                k.R(kTrackGlottalShape).steadyTarget = 10;
                k.R(kTrackGlottalParameter).steadyTarget = 15;
            } else if (SymbolIn(k.p, "PTK")) {
                af.rightTarget = s.trackValue[kTrackAF];
                af.rightLength = af.length;
                af.steadyTarget = 42;
            } else if (k.p == 'G' || k.p == 'B') {
                av.steadyTarget = 50;
                av.rightTarget = 50;
                av.mode = TrackMode::kGlide;
            }
            if (SymbolIn(k.p, "BDG") && IsBlank(k.n)) ReleaseFinalVoicedStop(k);
            break;
        case 'q':
            av.mode = TrackMode::kSteady;
            av.steadyTarget = 0;
            break;
        case 's':
            if ((k.p == 'C' && IsVowelPhoneme(k.n)) || k.n == '@') {
                for (int t = kTrackA3; t <= kTrackA6; ++t) both(k.R(t), s.trackValue[t]);
            }
            break;
        case 't':
            av.mode = TrackMode::kSteady;
            break;
        case 'x':
            // After a voiceless obstruent or /z/ the dental is a gap (its release into the vowel,
            // see FadeFricationIntoVowel). After /z/ a voiced murmur ran on from the sibilant's
            // voice into the vowel as one sound ("is the" heard as "is a").
            if (k.p == 'q' || k.p == 'Z' || ((IsStopSymbol(k.p) || IsFricativeSymbol(k.p)) && !IsVoicedSymbol(k.p))) {
                av.steadyTarget = 0;
                av.mode = TrackMode::kSteady;
            }
            // After /s/ or /z/ the dental has no noise of its own: the sibilant's noise stops at
            // the boundary, so that the dental is not heard as the sibilant running on.
            if (k.p == 'S' || k.p == 'Z') {
                af.steadyTarget = 0;
                both(af, 0);
            }
            break;
        case 'y':
            if (k.p == 'P') {
                for (int t = kTrackA2; t <= kTrackA6; ++t) k.R(t).steadyTarget = s.trackValue[t];
            }
            break;
        case '~':
            if (IsFrontVowel(k.p)) k.R(kTrackF2).leftTarget = 2100;
            break;
        case 'K':
        case 'P':
        case 'T':
            if (!IsVowelSymbol(k.p)) {
                av.rightTarget = 0;
                av.mode = TrackMode::kSteady;
            }
            break;
        default: break;
    }
}

// A voiced segment other than a stop after a pause (or a vowel after a voiceless fricative,
// where the glottis closes from its open position): its voicing rises from kOnsetRise steps
// under the steady level, and B2 and B3 narrow from their onset widths. Not after F: the lips
// open at once, and a slow, breathy rise behind its weak noise is heard as /h/. After /s/, /sh/
// and /th/ the glottis is closing as the noise ends: the voice reaches its level in 2 frames.
void SoftenVoiceOnset(RuleContext& k) {
    const bool afterFricative = IsUnvoicedFricative(k.p) && k.p != 'F' && IsVowelPhoneme(k.c);
    if (!(IsBlank(k.p) || afterFricative) || IsBlank(k.c) || !IsVoicedSymbol(k.c) || IsStopSymbol(k.c) ||
        IsBlankHQd(k.c))
        return;
    ParameterRecord& av = k.R(kTrackAV);
    if (av.steadyTarget <= 0 || k.duration <= 0) return;
    const bool dental = k.c == 'x';
    const bool vowelAfterPause = IsBlank(k.p) && IsVowelPhoneme(k.c);
    const int32_t rise = dental             ? kDentalOnsetRise
                         : vowelAfterPause ? kVowelOnsetRise
                         : afterFricative  ? kOnsetRiseAfterFricative
                                           : kOnsetRise;
    // Never under a frame of voice onset already written (the aspiration onset after a fricative).
    av.rightTarget = AtMost(av.rightTarget, AtLeast(av.steadyTarget - rise, k.s.trackValue[kTrackAV]));
    // A vowel starts near its level even where the pause's drop would start it lower.
    if (vowelAfterPause) av.rightTarget = AtLeast(av.steadyTarget - kVowelOnsetRise, 0);
    const int32_t frames = dental                                      ? kDentalOnsetFrames
                           : vowelAfterPause                           ? kVowelOnsetFrames
                           : afterFricative && IsLingualFricative(k.p) ? kOnsetFramesAfterLingual
                                                                       : kOnsetFrames;
    av.rightLength = AtMost(frames, k.duration);
    av.mode = (av.mode & TrackMode::kLeftTransition) | TrackMode::kGlide;
    const auto widen = [&](int track, int32_t width) {
        ParameterRecord& b = k.R(track);
        b.rightTarget = AtLeast(b.rightTarget, width);
        b.rightLength = AtMost(kOnsetBandwidthFrames, k.duration);
        b.mode = (b.mode & TrackMode::kLeftTransition) | TrackMode::kGlide;
    };
    if (!vowelAfterPause) {
        widen(kTrackB2, kOnsetBandwidth2);
        widen(kTrackB3, kOnsetBandwidth3);
    }
    // A voiced fricative's noise starts with its voicing, not in the pause before it: noise
    // leading the voice is a stop's burst.
    if (IsBlank(k.p) && IsFricativeSymbol(k.c))
        for (int t : {kTrackAF, kTrackAB}) k.R(t).mode &= ~TrackMode::kLeftTransition;
}

// The vowel after the voiced dental starts at its own voicing: the tongue's release opens the
// tract at once, as the release of a stop does, and the voice steps up out of the weak murmur
// (or out of the gap after a voiceless obstruent) into the vowel. Rising on from the dental's
// voicing over the vowel's first frames, inside a phrase, the onset was a glide out of the murmur.
void ReleaseDentalIntoVowel(RuleContext& k) {
    if (k.p != 'x' || !IsVowelPhoneme(k.c)) return;
    ParameterRecord& av = k.R(kTrackAV);
    av.rightTarget = av.steadyTarget;
}

// After a pause the articulators are in place before the sound starts: a consonant other than a
// stop starts on its own formants instead of moving there from the pause's neutral ones. (Moving
// up from the neutral F2 is the transition of a labial: an initial "the" sounded like "b".)
void StartFormantsInPlaceAfterPause(RuleContext& k) {
    if (!IsBlank(k.p) || IsBlank(k.c) || IsVowelPhoneme(k.c) || IsStopSymbol(k.c)) return;
    for (int t = kTrackF1; t <= kTrackF4; ++t) k.R(t).rightTarget = k.R(t).steadyTarget;
}

// Step 7: a voiced fricative before a pause (unless a liquid, glide or nasal follows the pause)
// loses its voicing.
void DevoiceBeforePause(RuleContext& k) {
    if (!IsBlank(k.n) || !IsVoicedSymbol(k.c) || !IsFricativeSymbol(k.c)) return;
    const int8_t after = k.AfterN();
    if (IsLiquidGlide(after) || after == 'M' || after == 'N') return;
    SynthState& s = k.s;
    ParameterRecord& av = k.R(kTrackAV);
    if (k.c == 'Z' && SymbolIn(k.p, "BDG")) {
        av.steadyTarget = 0;
        av.mode = TrackMode::kSteady;
    } else if (IsNasalSymbol(k.p) || IsFricativeSymbol(k.p) || k.p == 'j' || k.p == 'l' || k.duration < 7) {
        av.leftTarget = 50;
        av.leftLength = 4;
        av.mode = TrackMode::kLeftThenSteady;
        av.steadyTarget = 0;
    } else {
        // A short voiced onset is written at once; the rest of the segment is unvoiced.
        const int32_t oldLength = av.length;
        const int32_t onset = AtMost(4, AtLeast(oldLength, 0));
        av.length = onset;
        av.rightTarget = Attenuated(k, 60);
        av.steadyTarget = Attenuated(k, 50);
        av.mode = TrackMode::kGlide;
        if (onset > 0) WriteParameterTrack(k.ctx, kTrackAV);
        s.trackWrite[kTrackAV] += onset;
        s.trackValue[kTrackAV] = onset > 0 ? Attenuated(k, 50) : s.trackValue[kTrackAV];
        av.mode = TrackMode::kSteady;
        av.length = oldLength - onset;
        av.steadyTarget = 0;
    }
}

// Step 8: Z or V at the end of a phrase decays its voicing over its first half and is silent over
// the rest; the AV record then writes nothing.
void FadeFinalVoicedFricative(RuleContext& k) {
    if ((k.c != 'Z' && k.c != 'V') || !IsBlank(k.n)) return;
    SynthState& s = k.s;
    ParameterRecord& av = k.R(kTrackAV);
    const int32_t frames = AtLeast(av.length, 0);  // the frames the AV record still owns
    const int32_t half = frames / 2;
    const int32_t pos = s.trackWrite[kTrackAV];
    WriteShapedTransition(s.rings[kTrackAV], pos, half, half, s.trackValue[kTrackAV], Attenuated(k, 46));
    WriteShapedTransition(s.rings[kTrackAV], pos + half, frames - half, frames - half, 0, 0);
    av.mode = TrackMode::kNothing;
}

// Step 9: left transitions reach no further back than the frames open to reshaping.
void LimitLeftLengths(RuleContext& k) {
    for (int t : {kTrackF0, kTrackAV}) {
        const int32_t room = AtLeast(k.s.trackWrite[t] - k.s.trackSegmentStart[t], 0);
        k.R(t).leftLength = AtMost(k.R(t).leftLength, room);
    }
}

// The pause's pitch is 0, and a frame without pitch is unvoiced whatever its AV: the frames of
// voicing that run on into the pause keep the pitch where the voiced segment left it, up to the
// frame `end`, so that the fade is heard and the voice does not stop at full level.
void ContinuePitchIntoPause(RuleContext& k, int32_t end) {
    SynthState& s = k.s;
    ParameterRecord& f0 = k.R(kTrackF0);
    const int32_t count = AtMost(AtLeast(end - s.trackWrite[kTrackF0], 0), AtLeast(f0.length, 0));
    if (count == 0 || s.trackValue[kTrackF0] <= 0) return;
    FillRingBytes(s.rings[kTrackF0], s.trackWrite[kTrackF0], count, AtMost(s.trackValue[kTrackF0] >> 1, 255));
    s.trackWrite[kTrackF0] += count;
    f0.length -= count;
}

// Step 10: a pause fades the voicing and pitch of the segment before it.
void FadeIntoPause(RuleContext& k) {
    if (!IsBlank(k.c)) return;
    SynthState& s = k.s;
    ParameterRecord& av = k.R(kTrackAV);
    ParameterRecord& af = k.R(kTrackAF);
    ParameterRecord& f0 = k.R(kTrackF0);
    const int8_t before = k.SymbolBeforeP();
    if (IsVoicedSymbol(k.p) && k.p != 'Z' && k.AfterC() != '&') {
        const int32_t fade = k.pDuration - k.pDuration / 3;
        f0.mode |= TrackMode::kLeftTransition;
        f0.leftTarget = 58;
        f0.leftLength = fade;
        av.mode |= TrackMode::kLeftTransition;
        av.leftTarget = 48;
        av.leftLength = fade;
        const bool vowelP = IsVowelPhoneme(k.p) && k.p != 'p';
        if (IsBlank(k.n) && (IsNasalSymbol(k.p) || IsLiquidGlide(k.p) || vowelP ||
                             (k.p == 'p' && IsLiquidGlide(before)))) {
            av.mode &= TrackMode::kLeftThenSteady;
            f0.leftTarget = 155;
            av.leftTarget = av.rightTarget = vowelP ? 38 : 45;
            av.steadyTarget = 0;
            // The fade runs on into the first frames of the pause: they continue the value where
            // the voiced segment ended before the left transition shapes them.
            const int32_t shift = AtMost(3, AtLeast(av.length, 0));
            FillRingBytes(s.rings[kTrackAV], s.trackWrite[kTrackAV], shift, s.trackValue[kTrackAV]);
            s.trackWrite[kTrackAV] += shift;
            av.length -= shift;
            ContinuePitchIntoPause(k, s.trackWrite[kTrackAV]);
            av.rightLength = 4;
            av.leftLength += shift;
            if (k.p == 'N') {
                if (IsVowelSymbol(before)) {
                    av.leftTarget = 42;
                    av.leftLength = 8;
                }
                ParameterRecord& f1 = k.R(kTrackF1);
                f1.mode = TrackMode::kGlide;
                f1.rightTarget = s.trackValue[kTrackF1];
                f1.steadyTarget = s.trackValue[kTrackF1] - 10;
            } else if (k.p == 'p') {
                af.mode = TrackMode::kSteady;
                f0.leftLength = k.pDuration + 2;
            } else {
                f0.leftLength = AtLeast(k.pDuration / 6, 2);
            }
        }
    }
    switch (k.p) {
        case 'V':
            av.rightLength = af.rightLength = 2;
            av.leftTarget = 0;
            av.rightTarget = 5;
            av.leftLength = AtLeast(k.pDuration - 4, 0);
            break;
        case 'Z':
            av.rightLength = af.rightLength = 2;
            af.leftTarget = af.rightTarget = 20;
            af.leftLength = k.pDuration / 3;
            k.R(kTrackAH).leftLength = k.pDuration / 3;
            av.leftTarget = av.rightTarget = 0;
            break;
        case 'n':
            if (IsBlank(k.n)) {
                ParameterRecord& f2 = k.R(kTrackF2);
                f2.leftTarget = 892;
                f2.leftLength = 9;
                f2.mode |= TrackMode::kLeftTransition;
                av.mode |= TrackMode::kLeftTransition;
                av.leftLength = 8;
                av.leftTarget = s.trackValue[kTrackAV];
            }
            break;
        case 'p':
            af.mode = TrackMode::kSteady;
            af.rightTarget = af.steadyTarget = 0;
            if (SymbolIn(before, "PTK")) {
                av.mode = TrackMode::kSteady;
                av.leftTarget = av.steadyTarget = 0;
            }
            break;
        case 'z':
            av.rightLength = af.rightLength = 2;
            af.leftLength = k.pDuration / 2;
            break;
        default: break;
    }
    if (s.trackValue[kTrackAV] == 0) av.mode = TrackMode::kSteady;
}

// Steps 11 to 19: the remaining cases by pairs of neighbours.
void ApplyNeighbourCases(RuleContext& k) {
    SynthState& s = k.s;
    ParameterRecord& av = k.R(kTrackAV);
    ParameterRecord& af = k.R(kTrackAF);
    const int8_t before = k.SymbolBeforeP();

    if ((k.p == 'l' || k.p == 'j') && !IsVowelPhoneme(k.c) && k.c != 'R' && k.c != 'Y') {
        for (int t = kTrackF1; t <= kTrackF4; ++t) {
            k.R(t).rightTarget = s.trackValue[t];
            k.R(t).mode = TrackMode::kGlide;
        }
    }
    if (IsStopSymbol(k.p) && (before == 'M' || before == 'N')) {
        ParameterRecord& fnz = k.R(kTrackFNZ);
        fnz.mode = TrackMode::kLeftThenSteady;
        fnz.leftLength = 2;
        fnz.leftTarget = 250;
    }
    if ((k.c == 'T' || k.c == 'q') && k.p == 'N' && k.BeforePNode() && !k.BeforePNode()->StressedSyllable() &&
        IsVowelSymbol(before) && SymbolIn(k.AfterC(), "%&") && IsSonorantSymbol(k.n)) {
        av.leftTarget = 40;
        av.mode |= TrackMode::kLeftTransition;
        av.leftLength = k.pDuration;
    }
    if (k.c == 'q' && (!IsVoicedSymbol(k.n) || k.n == 'x') && IsVowelPhoneme(k.p)) {
        ParameterRecord& f0 = k.R(kTrackF0);
        f0.mode |= TrackMode::kLeftTransition;
        f0.leftLength = 4;
        const int32_t pitch = s.trackValue[kTrackF0];
        f0.leftTarget = pitch >= 150 ? 0 : (pitch >= 100 ? 20 : 40);
    }
    if (k.p == 's') af.mode = TrackMode::kSteady;
    if (k.c == 'V' && SymbolIn(k.p, "CKPT") && IsVowelPhoneme(k.n)) {
        af.mode = TrackMode::kGlide;
        av.rightLength = af.rightLength = 4;
    }
    if (k.c == 'R' && k.p == 'B' && IsVowelPhoneme(k.n)) av.mode = TrackMode::kSteady;
    if (k.c == 'Z' && IsNasalSymbol(k.p) && IsVowelPhoneme(k.n)) {
        av.steadyTarget = 53;
        av.mode = TrackMode::kSteady;
        af.steadyTarget = 64;
        af.rightLength = 2;
        k.R(kTrackAH).steadyTarget = 0;
        k.R(kTrackA3).steadyTarget = 0;
        for (int t : {kTrackA4, kTrackA5, kTrackA6}) k.R(t).steadyTarget = 74;
        k.R(kTrackGlottalShape).steadyTarget = 10;
        k.R(kTrackGlottalParameter).steadyTarget = 14;
        k.R(kTrackF2).steadyTarget = 1844;
        k.R(kTrackF3).steadyTarget = 2496;
        k.R(kTrackB1).steadyTarget = 70;
    }
    if (k.c == 'F' && k.p == 'Z' && k.BeforeP() == 'E' && k.AfterC() == 'k') af.steadyTarget = 55;
}

}  // namespace

void SetBoundaryTargets(EngineContext& ctx) {
    RuleContext k(ctx);
    SetMidpointTargets(k);
    SetVoicedPreviousTransition(k);
    SetVoicedCurrentTransition(k);
    ApplyCurrentPhonemeCases(k);
    if (IsVowelPhoneme(k.c) && k.cn && k.cn->Mark()) {
        ParameterRecord& av = k.R(kTrackAV);
        av.rightTarget = 42;
        av.rightLength = 4;
        av.mode = TrackMode::kGlide;
    }
    if (k.p == 'Z') {
        ParameterRecord& shape = k.R(kTrackGlottalShape);
        shape.rightTarget = k.s.trackValue[kTrackGlottalShape];
        shape.rightLength = AtMost(k.duration, 5);
    }
    SoftenVoiceOnset(k);
    ReleaseDentalIntoVowel(k);
    StartFormantsInPlaceAfterPause(k);
    DevoiceBeforePause(k);
    FadeFinalVoicedFricative(k);
    LimitLeftLengths(k);
    FadeIntoPause(k);
    ApplyNeighbourCases(k);
}
