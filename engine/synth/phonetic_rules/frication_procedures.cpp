// Frication and stop-release procedures: the frication, aspiration and parallel-amplitude
// targets of fricatives (7) and the stop releases and closures written into the AV, AF and AH
// rings (9); the fade of a voiceless fricative's noise into the vowel after it, and the levels,
// spectra and rise of noise segments after the boundary targets.
#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/phonetic_rules/phonetic_procedures.h"
#include "engine/synth/phonetic_rules/phonetic_rules.h"
#include "engine/synth/phonetic_rules/rule_context.h"

namespace {

// Frication amplitudes of the palato-alveolars s and z (their spectral peak near F3).
constexpr int32_t kPalatalA3 = 70;
constexpr int32_t kPalatalA4 = 58;
constexpr int32_t kPalatalA5 = 46;
constexpr int32_t kAffricateFricationCut = 10;
constexpr int32_t kNoiseBetweenVowelsZ = 58;  // frication of Z between vowels (S's is 66)

// TH at a word's end after a vowel. TH is the weakest English fricative, its noise flat and low
// (Jongman, Wayland and Wong 2000). At the level it has before a vowel, with the bypass at 55,
// the noise after the vowel was heard as the aspirated release of /t/ (heath as heat). After a
// nasal, before a pause too, the full noise ended "month" as /st/ (heard as most).
constexpr int32_t kWordFinalDentalCut = 6;      // steps under the rows' frication
constexpr int32_t kWordFinalDentalBypass = 48;  // the flat bypass path

constexpr uint32_t kAOption1 = 1u << 0;  // full frication (set by default)

// The fade of a voiceless fricative's noise into the next vowel: steps under the fricative's last
// level at the vowel's first frame, and frames to silence.
constexpr int32_t kFricationFadeDrop = 15;
constexpr int32_t kFricationFadeFrames = 3;
// /s/ ends as the voice comes back: its noise at the vowel's first frame lies further under its
// level than that of the weaker /sh/ and /th/. Over the voice at nearly full level it was heard as /z/.
constexpr int32_t kSibilantFadeDrop = 24;

// The parallel levels of F that keep its noise flat in every context (see ShapeNoiseSegment): A4
// and A5 are the rows' levels before a vowel, which some contexts leave at the vowel's 60.
constexpr int32_t kLabiodentalA2 = 56;
constexpr int32_t kLabiodentalA3 = 52;
constexpr int32_t kLabiodentalA4 = 40;
constexpr int32_t kLabiodentalA5 = 42;
constexpr int32_t kLabiodentalAB = 42;
// A stressed onset F (see RuleContext::CIsStressedOnsetF), whose F2 and F3 lie at their labial
// values (about 1200 and 2300 Hz): levels that give a noise flat within 3 dB from 0.2 to 5.4 kHz,
// and the steps off its frication that leave it about as loud as before, some 28 dB under the
// vowel after it. Louder, a flat noise before a vowel was heard as /h/.
constexpr int32_t kOnsetLabiodentalLevels[5] = {60, 66, 48, 50, 44};  // A2, A3, A4, A5, AB
constexpr int32_t kOnsetLabiodentalFricationCut = 3;
// The voice of /v/ before a vowel inside a phrase: at 45 it was still heard as a murmur or lost
// ("heavy" as "any", "evade" as "appreciate"); natural /v/ is voiced some 10-15 dB under the
// vowel. After a pause it keeps 45, over which its voice rises out of the silence.
constexpr int32_t kLabiodentalVoicedOnsetVoice = 41;
// The voice of /v/ after a vowel and before a consonant or a pause ("of the", "five"): at the
// rows' 55, with F1 near 280 Hz and almost no noise, it was a nasal murmur ("of" heard as "and").
// Where the phonetic rules give V a weaker voice bar (AV 40 before most consonants) the lower
// value holds; this cap acts where they leave the voice alone: before a pause, R, L, Y, W, Z, D.
constexpr int32_t kLabiodentalVoicedCodaVoice = 48;
// Wide, so that the parallel F2 and F3 fill the band without peaks of their own.
constexpr int32_t kLabiodentalB2 = 400;
constexpr int32_t kLabiodentalB3 = 500;

// F after T or D: the alveolar stop before F is not released (no burst), so its closure's
// formants are never heard. F's noise is flat at its own F2, F3 and bandwidths from its first
// frame; moving out of the stop's alveolar F2 (some 1800 Hz) on narrow widths, its start was the
// burst and aspiration of /t/ or /k/ ("best for" heard as "best car"). Harvard lists 21-72: 1464
// errors against 1467; the everyday list unchanged.
void HoldNoiseAfterUnreleasedAlveolar(RuleContext& k) {
    if (k.p != 'T' && k.p != 'D') return;
    for (int t : {kTrackF2, kTrackF3, kTrackB1, kTrackB2, kTrackB3}) {
        ParameterRecord& r = k.R(t);
        r.mode = HasLeftTransition(r.mode) ? TrackMode::kLeftThenSteady : TrackMode::kSteady;  // the left join into the stop stays
    }
}

// The frication of /tS/ (s after C): the rows leave it at the vowel's level, 2 steps over /S/,
// where sibilants are about 10 dB under the vowel next to them (Jongman, Wayland and Wong 2000).
constexpr int32_t kAffricateCut = 6;
// The voice bar of the /dZ/ closure after a voiced sound: as weak as that of /b d g/ there.
constexpr int32_t kAffricateVoiceBar = 42;

// The alveolar sibilants /s/ and /z/: the noise of the small cavity in front of the tongue tip, a
// peak at the top of the band with a steep low side, the same in every context (Stevens 1998;
// Jongman, Wayland and Wong 2000). The parallel F5 sits 400 Hz over F4, so F4 at the top of its
// track (4080 Hz, byte 255) puts the peak at about 4.5 kHz with a shoulder at 4.1 kHz; nothing is
// excited under them. Through the middle of /s/ these levels put the parallel F4 and F5 at their
// gain caps, some 3 dB over the vowels beside it (natural /s/ lies 5-10 dB under them): 6 steps
// lower, the recogniser lost /s/ and the words with it; 6 steps higher, only the noise's rise and
// fade grew, and that was worse too (see the README).
constexpr int32_t kAlveolarSibilantF4 = 4080;
constexpr int32_t kAlveolarSibilantA4 = 54;
constexpr int32_t kAlveolarSibilantA5 = 64;
// The noise of /z/ before a pause or a consonant lies under that of /s/: the glottis is narrowed
// for the voice, so less air flows through the constriction (Stevens 1998; Jongman, Wayland and
// Wong 2000: voiced fricatives weaker and shorter than voiceless ones). Six steps over /s/'s, as
// loud as /s/, final /z/ was heard as /s/ (bees, his). Before a vowel its frication is already
// lower (kNoiseBetweenVowelsZ) and keeps the six steps: weaker still it was heard as /d/ (lazy).
// A /z/ that ends a word before a vowel-initial word ("raise again") is a coda like one before a
// pause: with the six steps its noise stood 20 dB over its voicing, heard as /s/ (raise as race,
// peas as peace).
constexpr int32_t kVoicedSibilantLift = -2;
constexpr int32_t kVoicedSibilantLiftBeforeVowel = 6;

// The rise of a fricative's noise after a vowel: steps under its steady target at its first frame
// (the segment's level is raised by 7 after the rules, so the rise is 7 steps more), and frames to
// full level.
constexpr int32_t kFricationRiseDrop = 11;
constexpr int32_t kFricationRiseFrames = 4;
// Where the noise of /s/ starts over the end of a vowel, the voice dies away under it: steps off
// the voice per frame of noise. At full voice under the noise that start was heard as /z/.
constexpr int32_t kVoiceDecayStep = 8;

// The rise of the breath of /h/ out of a closure or a pause: steps under its steady level at its
// first frame, and frames to full level. The glottis narrows from the open position over 30-40 ms;
// risen by 10 steps over 30 ms the breath after a closure started like a burst.
constexpr int32_t kBreathRiseDrop = 20;
constexpr int32_t kBreathRiseFrames = 4;
// /h/ that opens a word inside a phrase (the voiced h of the rows, as in "say hold"): the glottis
// opens for it, so its breath is strong and its voice weak. With the rows' voice at 48 and breath
// at 54 it was a weak voiced onset, heard as /g/ or lost (hold as gold, heel as eel).
constexpr int32_t kWordInitialBreathVoice = 36;
constexpr int32_t kWordInitialBreath = 68;

bool IsWordMark(int8_t s) { return s == '&' || s == '%'; }

void SetSteady(RuleContext& k, std::initializer_list<std::pair<int, int32_t>> values) {
    for (const auto& [track, v] : values) k.R(track).steadyTarget = v;
}

// The least frication of D's release before a stressed vowel: some 6 dB under T's.
constexpr int32_t kAlveolarVoicedBurst = 60;
// The frication of a word-final D's release before a vowel-initial word. The word's end keeps a
// full closure there; out of it a release of 42 was barely audible, and the voiced closure was
// heard as a nasal (mad, sad, pad as man, sang, pan).
constexpr int32_t kWordFinalAlveolarVoicedBurst = 52;
// The least release of G before a back vowel. The burst there lies low, at the vowel's F2, where
// the parallel branch gives least per step: at the rows' level its noise was weaker than the
// labial burst of B before the same vowel (goat heard as moat). The velar burst is the stronger
// of the two (Stevens 1998; Blumstein and Stevens 1979).
constexpr int32_t kVelarVoicedBurstBeforeBack = 71;

// Steps by which the burst of a voiced stop before a pause is weaker than before a vowel.
constexpr int32_t kFinalReleaseCut = 6;

}  // namespace

void SetFricationTargets(EngineContext& ctx) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    ParameterRecord& av = k.R(kTrackAV);
    if (IsBlank(k.p))
        for (int t = kTrackA2; t <= kTrackA6; ++t) k.R(t).mode = TrackMode::kSteady;
    const bool unvoiced = !IsVoicedSymbol(k.c);
    if (unvoiced) {
        av.steadyTarget = 0;
        av.rightLength = 3;
        if (!IsVowelSymbol(k.p)) {
            av.mode = TrackMode::kGlide;
            av.rightTarget = s.trackValue[kTrackAV];
        } else if (k.c != 'S') {
            av.rightTarget = 40;
            av.mode = TrackMode::kLeftThenGlide;
        } else {
            av.mode = TrackMode::kSteady;
        }
    }
    if (!(ctx.stageRecords[kOutputRecord].optionsA & kAOption1) && !IsLabialSymbol(k.c) && k.p != 'J')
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
            // Between vowels Z's noise lies well under S's, as its voicing lies under the vowel's.
            k.R(kTrackAF).steadyTarget = IsVowelPhoneme(k.n) ? kNoiseBetweenVowelsZ : 64;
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
        if (IsNasalSymbol(k.p)) k.R(kTrackAF).steadyTarget = 69, k.R(kTrackAF).mode = TrackMode::kSteady;
    }
    if (k.c == 'V' && IsVowelPhoneme(k.p) && (k.n == 'M' || k.n == 'N')) k.R(kTrackAF).steadyTarget = 62;
    if (k.c == 'Z') {
        if (k.n == 'X') k.R(kTrackAH).steadyTarget = 50;
        if (IsNasalSymbol(k.p) && (k.n == 'F' || k.n == 'X')) k.R(kTrackAF).steadyTarget = 69, k.R(kTrackAF).mode = TrackMode::kSteady;
        if (IsVowelPhoneme(k.p) && k.n == 'F') k.R(kTrackGlottalShape).steadyTarget = 17;
        if (k.BeforeC() == 'j' && k.n == 'o') {
            k.R(kTrackAF).steadyTarget = 63;
            k.R(kTrackGlottalParameter).steadyTarget = 14;
        }
    }
    if (k.c == 'X') {
        if (k.p == 'Z' || k.p == 'V') k.R(kTrackAF).mode = TrackMode::kGlide;
        k.R(kTrackAB).steadyTarget = 55;
        const bool wordEnd = SymbolIn(k.AfterC(), "%&");
        if ((IsVowelPhoneme(k.p) && wordEnd) || (IsNasalSymbol(k.p) && (wordEnd || IsBlank(k.n)))) {
            k.R(kTrackAF).steadyTarget = AtLeast(k.R(kTrackAF).steadyTarget - kWordFinalDentalCut, 0);
            k.R(kTrackAB).steadyTarget = kWordFinalDentalBypass;
        }
        if (k.BeforeC() == 'S') {
            if (k.n == 'R') k.R(kTrackAH).steadyTarget = 73;
            if (k.n == 'W' || k.n == 'L')
                SetSteady(k, {{kTrackAH, 50}, {kTrackA5, 75}, {kTrackA6, 80}});
        }
        if (k.n == 'E') k.R(kTrackA5).steadyTarget = 70;
        if (k.n == 'w') SetSteady(k, {{kTrackAH, 65}, {kTrackA6, 70}});
    }
    if (k.c == 'S' && k.p == 'w' && k.n == 'E') k.R(kTrackAH).steadyTarget = 55;
    // The palato-alveolars peak in the F3 region (2.5-3 kHz), well below the alveolars' peak at
    // the top of the band: A3 strongest, A4 and A5 falling away.
    if (k.c == 's' && k.BeforeC() != 'C') {
        if (IsVowelPhoneme(k.n)) k.R(kTrackAH).steadyTarget = 48;
        SetSteady(k, {{kTrackAF, 66}, {kTrackA3, kPalatalA3}, {kTrackA4, kPalatalA4}, {kTrackA5, kPalatalA5}});
    }
    if (k.c == 'z') SetSteady(k, {{kTrackA3, kPalatalA3}, {kTrackA4, kPalatalA4}, {kTrackA5, kPalatalA5}});
    if (k.c == 's' && k.p == 'C') {
        if (SymbolIn(k.n, "wcu")) SetSteady(k, {{kTrackA3, 68}, {kTrackA4, 65}});
        else if (k.n == 'A' || k.n == 'o') k.R(kTrackA3).steadyTarget = 70;
        else if (k.n == 'a' || k.n == 'O') SetSteady(k, {{kTrackA3, 70}, {kTrackA4, 65}});
        else if (k.n == 'v') k.R(kTrackA3).steadyTarget = 60;
        else if (k.n == 'R') SetSteady(k, {{kTrackAF, 68}, {kTrackA6, 55}});
        else if (k.n == 'E' && IsRColoured(k.BeforeP())) SetSteady(k, {{kTrackAF, 72}, {kTrackAH, 50}});
    }
    if (k.c == 'z') {
        if (IsVowelPhoneme(k.p) && k.n == 'E') k.R(kTrackAF).steadyTarget = 72;
        const int8_t before = k.BeforeC();
        if (before == 'J') {
            if (k.n == '|') k.R(kTrackAF).steadyTarget = 68;
            else if (k.n == 'r') SetSteady(k, {{kTrackAF, 65}, {kTrackA3, 65}});
            else if (k.n == 'g') SetSteady(k, {{kTrackAF, 72}, {kTrackA4, 62}, {kTrackA5, 70}});
            else if (k.n == 'S') k.R(kTrackA3).steadyTarget = 65;
            // The frication after /dZ/'s burst is weaker than an /S/; at full level it was heard as one.
            k.R(kTrackAF).steadyTarget -= kAffricateFricationCut;
        }
        if (IsVowelPhoneme(before) && k.n == 'S') k.R(kTrackA3).steadyTarget = 65;
    }
    if (k.c == 'Z') {
        if (IsBlank(k.p) && IsVowelPhoneme(k.n)) k.R(kTrackGlottalShape).steadyTarget = 12;
        if (IsBlank(k.n) && IsVoicedSymbol(k.p) && (IsStopOrNasal(k.p) || IsFricativeSymbol(k.p)))
            SetSteady(k, {{kTrackGlottalShape, 8}, {kTrackGlottalParameter, 14}});
        const int8_t after = k.AfterC();
        if (IsNasalSymbol(k.BeforeC()) && (IsBoundaryMark(after) || IsPausePunctuation(after) || IsBlank(after)))
            k.R(kTrackA3).steadyTarget = 66;
        if (SymbolIn(k.p, "BDG") && IsVowelPhoneme(k.n))
            SetSteady(k, {{kTrackB1, 70}, {kTrackGlottalParameter, 14}});
        if (k.p == 'E' && k.n == 'F' && k.AfterN() == 'k') k.R(kTrackAF).steadyTarget = 55;
    }
    if (k.c == 'F' && k.cn && k.cn->origSymbol == 1)
        for (int t : {kTrackA2, kTrackA3, kTrackA4, kTrackA5, kTrackA6, kTrackAB})
            if (k.R(t).steadyTarget >= 4) k.R(t).steadyTarget -= 4;
    if (k.c == 's') {
        if (k.p == 'N' && IsVowelPhoneme(k.n)) SetSteady(k, {{kTrackAF, 68}, {kTrackA3, 68}, {kTrackA4, 68}});
        if (k.n == 'E' && (IsVowelPhoneme(k.p) || SymbolIn(k.p, "Ljl"))) SetSteady(k, {{kTrackAF, 72}, {kTrackAH, 50}});
        if (SymbolIn(k.AfterC(), "5cgk")) SetSteady(k, {{kTrackAF, 72}, {kTrackAH, 50}});
        if (k.p == 'K' && SymbolIn(k.n, "g4k")) SetSteady(k, {{kTrackAF, 75}, {kTrackAH, 50}});
    }
    if (k.c == 'V') {
        if (IsBlank(k.p) && IsVowelPhoneme(k.n)) k.R(kTrackGlottalParameter).steadyTarget = 14;
        const PipelineNode* after = k.AfterCNode();
        const bool lBeforeVowel = after && NodeSymbol(after) == 'L' && IsVowelPhoneme(NodeSymbol(NeighbourAfter(after)));
        if (IsVowelPhoneme(k.n) || lBeforeVowel) av.steadyTarget = IsBlank(k.p) ? 45 : kLabiodentalVoicedOnsetVoice;
        else if (IsVowelPhoneme(k.p)) av.steadyTarget = AtMost(av.steadyTarget, kLabiodentalVoicedCodaVoice);
    }
    if (k.c == 'F' && k.p == 'f' && IsBlank(k.n)) k.R(kTrackAH).steadyTarget = 45;
}

namespace {

// The noise that runs on into a vowel is still made at the fricative's constriction: it keeps the
// fricative's parallel levels until it has faded. Through the vowel's own levels (A2..A5 60) it
// would excite the vowel's formants, which is the aspiration of a stop release (/t/ after /s/,
// /z/ or /dZ/). The parallel levels sound only with frication, so the vowel's voice is untouched.
void HoldNoiseSpectrum(RuleContext& k) {
    for (int t = kTrackA2; t <= kTrackAB; ++t) {
        k.R(t).steadyTarget = k.s.trackValue[t];
        k.R(t).mode = TrackMode::kSteady;
    }
}

// After /s/ or /z/ the voiced dental is a short closure ("across the", "is the"): the tongue,
// already at the teeth, releases it with a weak burst into the vowel. Out of the gap straight into
// a clean vowel, or as a murmur running on from the voice of /z/, the word was lost ("across the"
// and "is the" heard as "across a", "is a").
constexpr int32_t kDentalReleaseAfterSibilant = 52;
constexpr int32_t kDentalReleaseFrames = 2;

void ReleaseDentalAfterSibilant(ParameterRecord& af) {
    af.mode = TrackMode::kGlide;
    af.rightTarget = kDentalReleaseAfterSibilant;
    af.rightLength = kDentalReleaseFrames;
}

}  // namespace

// Frication does not stop in one frame where the constriction opens into a vowel: it fades over
// the vowel's first frames, from a little under the fricative's level. Stopped at once, the end of
// /s/, /sh/ or /th/ before a vowel sounds like the release of /t/. The noise of F is made at the
// lips, in front of every cavity: it stops as they open, and noise that ran on through the vowel's
// formants would sound like /h/. The weak noise of the voiced dental stops there too, and the
// short vowel of "the" is voiced and clean; noise running on through it is a /t/'s aspiration.
// After a sibilant the dental is a closure, released with a short burst.
void FadeFricationIntoVowel(EngineContext& ctx) {
    RuleContext k(ctx);
    if (!IsVowelPhoneme(k.c) || !IsFricativeSymbol(k.p)) return;
    HoldNoiseSpectrum(k);
    if (IsVoicedSymbol(k.p) && k.p != 'x') return;
    ParameterRecord& af = k.R(kTrackAF);
    af.steadyTarget = 0;
    if (k.p == 'x' && SymbolIn(k.SymbolBeforeP(), "SZ")) {
        ReleaseDentalAfterSibilant(af);
        return;
    }
    if (k.p == 'F' || k.p == 'x') {
        af.mode = TrackMode::kSteady;
        return;
    }
    af.mode = TrackMode::kGlide;
    const int32_t drop = k.p == 'S' ? kSibilantFadeDrop : kFricationFadeDrop;
    af.rightTarget = AtLeast(k.s.trackValue[kTrackAF] - drop, 0);
    af.rightLength = kFricationFadeFrames;
}

namespace {

// A fricative after a vowel, a stop, a sonorant or a pause: the noise rises over the fricative's
// first frames, with the fricative's parallel levels from its first frame on. Noise at full level
// out of a closure or silence is the burst of /t/. Where the noise starts a little before the
// segment, the parallel levels start with it: noise through the vowel's formants there would be
// heard as the closure and release of /t/.
void RiseFricationInItsOwnSegment(RuleContext& k) {
    SynthState& s = k.s;
    ParameterRecord& af = k.R(kTrackAF);
    af.mode = TrackMode::kGlide;
    af.rightTarget = AtLeast(af.steadyTarget - kFricationRiseDrop, 0);
    af.rightLength = kFricationRiseFrames;
    const int32_t early = s.trackWrite[kTrackA2] - s.trackWrite[kTrackAF];
    for (int t = kTrackA2; t <= kTrackAB; ++t) {
        k.R(t).mode = TrackMode::kSteady;
        const int32_t back = AtMost(early, s.trackWrite[t] - s.trackSegmentStart[t]);
        if (back <= 0) continue;
        s.trackWrite[t] -= back;
        k.R(t).length += back;
    }
}

// The breath of /h/ after a closure or a pause swells as the glottis narrows from the open
// position. At full level from its first frame it starts like a stop's burst, and /h/ before a
// back vowel, whose breath lies low as a velar burst does there, was heard as /g/ (hot, hold).
void RiseBreathInItsOwnSegment(RuleContext& k) {
    ParameterRecord& ah = k.R(kTrackAH);
    ah.mode = TrackMode::kGlide;
    ah.rightTarget = AtLeast(ah.steadyTarget - kBreathRiseDrop, 0);
    ah.rightLength = kBreathRiseFrames;
}

// The one high peak of /s/ and /z/, held through the segment. At 8000 Hz the band ends under F5
// and the parallel F4 alone makes the peak.
void ShapeAlveolarSibilant(RuleContext& k) {
    const bool vowelInItsWord = IsVowelPhoneme(k.n) && !IsWordMark(k.AfterC());
    const int32_t lift = k.c != 'Z' ? 0 : (vowelInItsWord ? kVoicedSibilantLiftBeforeVowel : kVoicedSibilantLift);
    const int32_t a4 = k.ctx.sampleRate == 8000 ? kAlveolarSibilantA5 : kAlveolarSibilantA4;
    SetSteady(k, {{kTrackF4, kAlveolarSibilantF4}, {kTrackA2, 0}, {kTrackA3, 0}, {kTrackA4, a4 + lift},
                  {kTrackA5, kAlveolarSibilantA5 + lift}});
    k.R(kTrackF4).mode = TrackMode::kSteady;
}

// The frames of the sound before that the noise starts over (written already): the voice falls
// by kVoiceDecayStep per frame towards the fricative.
void FadeVoiceUnderEarlyNoise(RuleContext& k) {
    SynthState& s = k.s;
    const int32_t av = s.trackWrite[kTrackAV];
    const int32_t frames = AtMost(av - s.trackWrite[kTrackAF], av - s.trackSegmentStart[kTrackAV]);
    for (int32_t i = 1; i <= frames; ++i) {
        uint8_t& v = s.rings[kTrackAV][static_cast<uint32_t>(av - i) & 255u];
        v = static_cast<uint8_t>(AtLeast(v - kVoiceDecayStep * (frames - i + 1), 0));
    }
}

// The voice of a closure or a nasal ends one frame before the breath of /h/ after it. Where the
// voice ran up to the breath, the formants jumped to the vowel's under the ringing murmur, and
// that click, some 15 dB over the breath after a nasal, was a burst of its own before the breath
// (word hog, word hug heard as word bog, word bug).
void EndVoiceBeforeBreath(RuleContext& k) {
    SynthState& s = k.s;
    const int32_t last = s.trackWrite[kTrackAV] - 1;
    if (last < 0) return;
    s.rings[kTrackAV][static_cast<uint32_t>(last) & 255u] = 0;
}

}  // namespace

// The finishing touches of a noise segment, after the boundary targets:
// - The noise of F is flat from 1 to 5 kHz, with no aspiration (from 0.2 kHz for a stressed onset
//   F); after T or D it holds its own spectrum from its first frame. The bypass alone rises with
//   frequency (the radiation stage lifts it), so the parallel F2 and F3 fill in the lower half.
// - /s/ and /z/ have one high, steep peak whatever the sounds around them; the voice of a
//   vowel before /s/ dies away under the noise that starts over its end.
// - /h/ is the following vowel breathed: its formants are the vowel's from the start, with no
//   transition from the sound before (a rising F1 there is heard as the release of /b/ or /d/).
//   The voiced /h/ that opens a word inside a phrase is breathed, its voice weak, and after a
//   stop voiceless; the voice of a stop or nasal before it ends a frame early.
// - The level of a voiceless fricative holds through it; the frication of /tS/ is under the vowel.
// - The noise of a fricative rises in its own spectrum, unless noise (another fricative or the
//   frication of an affricate) runs into it.
void ShapeNoiseSegment(EngineContext& ctx) {
    RuleContext k(ctx);
    if (k.c == 'F') {
        SetSteady(k, {{kTrackAH, 0}, {kTrackA2, kLabiodentalA2}, {kTrackA3, kLabiodentalA3},
                      {kTrackA4, kLabiodentalA4}, {kTrackA5, kLabiodentalA5}, {kTrackAB, kLabiodentalAB},
                      {kTrackB2, kLabiodentalB2}, {kTrackB3, kLabiodentalB3}});
        if (k.CIsStressedOnsetF()) {
            const int tracks[5] = {kTrackA2, kTrackA3, kTrackA4, kTrackA5, kTrackAB};
            for (int i = 0; i < 5; ++i) k.R(tracks[i]).steadyTarget = kOnsetLabiodentalLevels[i];
            int32_t& af = k.R(kTrackAF).steadyTarget;
            af = AtLeast(af - kOnsetLabiodentalFricationCut, 0);
        }
        HoldNoiseAfterUnreleasedAlveolar(k);
    } else if (k.c == 'S' || k.c == 'Z') {
        ShapeAlveolarSibilant(k);
        if (k.c == 'S' && IsVowelPhoneme(k.p)) FadeVoiceUnderEarlyNoise(k);
    } else if ((k.c == 'H' || k.c == 'd') && IsVowelPhoneme(k.n)) {
        for (int t = kTrackF1; t <= kTrackF3; ++t) k.R(t).mode = TrackMode::kSteady;
        if (k.c == 'd' && IsWordMark(k.BeforeC()))
            SetSteady(k, {{kTrackAV, IsStopSymbol(k.p) ? 0 : kWordInitialBreathVoice}, {kTrackAH, kWordInitialBreath}});
        if (!IsVowelPhoneme(k.p)) RiseBreathInItsOwnSegment(k);
        if (IsStopOrNasal(k.p)) EndVoiceBeforeBreath(k);
    }
    // The parallel gains follow F1 (the frame controls scale them as a cascade would), so an F1
    // moving through a voiceless fricative would swell its noise by 10-15 dB: F1 holds.
    if (IsFricativeSymbol(k.c) && !IsVoicedSymbol(k.c)) k.R(kTrackF1).mode = TrackMode::kSteady;
    int32_t& af = k.R(kTrackAF).steadyTarget;
    if (k.c == 's' && k.p == 'C') af = AtLeast(af - kAffricateCut, 0);
    if (SymbolIn(k.c, "SZszXxVF") && !IsFricativeSymbol(k.p) && !SymbolIn(k.p, "CJ"))
        RiseFricationInItsOwnSegment(k);
}

namespace {

bool IsBlankOrWordMark(int8_t s) { return IsBlank(s) || IsWordMark(s); }

void ReleaseLevelsB(RuleContext& k, int32_t* rel) {
    const bool nVowel = IsVowelPhoneme(k.n);
    if (k.n == 'p') rel[0] = 127, rel[1] = k.p == 'S' ? 60 : 57, rel[2] = 0;
    else if (nVowel && k.p == 'S') rel[0] = 127, rel[1] = 60;
    else if (k.n == 'Z' && k.p != 'S') rel[1] += 8;
    else if (IsVowelSymbol(k.n)) rel[1] = 62;
    else if (k.n == 'X') rel[1] = 68;
    if (nVowel && SymbolIn(k.p, "PTK")) k.R(kTrackAV).steadyTarget = 0;
    if (k.n == 'k') rel[1] = 68, rel[2] = 55;
}

// A D before M, like one before N, releases through the nose: it takes no burst of its own (an
// oral burst at the end of a word before M was heard as /h/ at the start of the next word).
void ReleaseLevelsD(RuleContext& k, int32_t* rel) {
    int32_t& releaseMode = k.s.rule.releaseMode;
    if (SymbolIn(k.n, "RLWY")) {
        if (k.p == 'S' && k.n == 'R' && k.CStressed()) {
            releaseMode = 2;
            rel[1] = 60;
            SetSteady(k, {{kTrackA4, 65}, {kTrackA5, 60}, {kTrackA6, 60}});
        } else {
            releaseMode = 1;
            rel[0] = 127, rel[1] = 60;
        }
        return;
    }
    if (IsWordMark(k.AfterC()) && (IsVowelPhoneme(k.n) || (k.n == 'x' && k.p == 'N'))) {
        rel[1] = IsVowelPhoneme(k.n) && IsVowelPhoneme(k.p) ? kWordFinalAlveolarVoicedBurst : 42;
        return;
    }
    if (k.n == '|') {
        rel[0] = 50, rel[1] = 60, rel[2] = 48;
    } else if (k.n == 'X') {
        rel[1] = 68;
    } else if (k.n == 'Z' && IsVowelPhoneme(k.p)) {
        rel[1] = 70, rel[2] = 60;
    } else if (k.n == 'w' && IsVowelPhoneme(k.p)) {
        rel[1] = 60;
    }
    // Out of a closure into a stressed vowel the tongue tip's release is a burst of its own,
    // rising with frequency and some 15-20 ms long: one faint frame reads as the weak burst of /b/.
    if (IsVowelPhoneme(k.n) && k.NStressed() && rel[1] != 127) {
        rel[1] = AtLeast(rel[1], kAlveolarVoicedBurst);
        releaseMode = AtLeast(releaseMode, 2);
    }
}

void ReleaseLevelsG(RuleContext& k, int32_t* rel) {
    k.R(kTrackAF).rightTarget = k.R(kTrackAF).steadyTarget = 0;
    if (k.n == 'Z') rel[0] = 50;
    else if (k.n == 'R' || k.n == 'L') rel[1] = 66;
    else if (k.n == 'X') rel[1] = 65, rel[2] = 57;
    if (IsVowelPhoneme(k.p) && IsNasalSymbol(k.n)) rel[1] = 50, rel[2] = 40;
    if (IsVowelPhoneme(k.p) && k.AfterC() == 'p') rel[0] = 46;
    if (SymbolIn(k.n, "ObuUow") && rel[1] != 127) rel[1] = AtLeast(rel[1], kVelarVoicedBurstBeforeBack);
}

// The upper burst levels of K before the front vowels e and |. The velar burst is compact, one
// peak at the F2/F3 locus; with A4 and A5 at 55 it carried as much noise at 3.5-4.5 kHz as at
// 2 kHz, some 20 dB over the vowel there, an alveolar's rising spectrum.
constexpr int32_t kVelarFrontA4 = 34;
constexpr int32_t kVelarFrontA5 = 28;

// The r-coloured vowels (k g 3) and the glide Y after which K's burst takes the same compact upper
// levels, with A6 and the bypass shut. Their own levels (A5 68-70, A6 80 before Y) put 3-5.5 kHz
// within 0-6 dB of the vowel's whole level, where recorded speech has it 20-40 dB under: an
// alveolar's rising spectrum (corn heard as porn, care and cure lost).
constexpr char kVelarCompactBefore[] = "gkY3";

// K's burst before /ɪ/, before the lift of 7 that every K before /ɪ/ takes (73 in all). At 64-65
// the compact burst there was heard as P (kin as pin); 77 was no better.
constexpr int32_t kVelarBurstBeforeShortI = 66;

void ReleaseLevelsK(RuleContext& k, int32_t* rel) {
    k.R(kTrackAF).rightTarget = k.R(kTrackAF).steadyTarget = 0;
    const bool pVowel = IsVowelPhoneme(k.p);
    switch (k.n) {
        case 'p':
            rel[1] = 58, rel[2] = 48;
            k.R(kTrackAB).steadyTarget = 55;
            break;
        case 'A': rel[1] = 60; break;
        case 'i': rel[1] = kVelarBurstBeforeShortI; break;
        case 'a': rel[1] = 64; break;
        case 'k':
            rel[1] = 64;
            SetSteady(k, {{kTrackA3, 68}, {kTrackA4, 55}, {kTrackA5, 68}});
            break;
        case 'L':
            // The rules' compact burst at the /l/'s F2 stays: with A5 at 67 the noise peaked at
            // 4-5.5 kHz as loud as the vowel, and /kl/ was heard as /pl/ (clay, clap, clams).
            rel[1] = 65;
            if (pVowel && IsBoundaryMark(k.AfterC())) rel[1] = 55;
            break;
        case 'T':
            rel[1] = 65, rel[2] = 62;
            k.s.rule.releaseMode = 1;
            break;
        case 'e':
            rel[1] = pVowel ? 62 : 68;
            SetSteady(k, {{kTrackA3, 65}, {kTrackA4, kVelarFrontA4}, {kTrackA5, kVelarFrontA5}});
            break;
        case '|':
            rel[1] = 65;
            SetSteady(k, {{kTrackA3, 70}, {kTrackA4, 35}, {kTrackA5, kVelarFrontA5}, {kTrackA6, 50}});
            break;
        case 'b':
        case 'u':
        case 'O':
        case 'U': rel[1] = 65; break;
        default:
            if (IsVowelPhoneme(k.n) && k.NStressed()) {
                rel[1] += 1, rel[2] += 1;
            } else if (k.n == 'R') {
                rel[1] = 63;
                k.R(kTrackA2).steadyTarget = 63;
            } else if (k.n == 'Y') {
                SetSteady(k, {{kTrackA3, 35}, {kTrackA4, 45}, {kTrackA5, 70}, {kTrackA6, 80}});
            } else if (k.n == 'M' || k.n == 'N') {
                rel[1] = 127;
            }
            break;
    }
    if (pVowel && k.n == 'W') {
        k.R(kTrackF2).steadyTarget = 1600;
        rel[1] = 65;
        SetSteady(k, {{kTrackA2, 60}, {kTrackA6, 60}});
    }
    if (k.n == 'w') {
        rel[1] = 60;
        SetSteady(k, {{kTrackA2, 60}, {kTrackA5, 65}});
    }
    if (k.n == 's' && pVowel) {
        rel[1] = 70, rel[2] = 55;
        if (SymbolIn(k.AfterN(), "Eaie4Ak"))
            SetSteady(k, {{kTrackA2, 45}, {kTrackA3, 75}, {kTrackA4, 65}, {kTrackA5, 75}});
    }
    if (SymbolIn(k.n, kVelarCompactBefore))
        SetSteady(k, {{kTrackA4, kVelarFrontA4}, {kTrackA5, kVelarFrontA5}, {kTrackA6, 0}, {kTrackAB, 0}});
    if (k.n == 'i') {
        rel[1] += 7;
        for (int t = kTrackA3; t <= kTrackA5; ++t) k.R(t).steadyTarget += 7;
    }
}

void ReleaseLevelsP(RuleContext& k, int32_t* rel) {
    if (k.n == 'y') rel[1] = 58, rel[2] += 3;
    else if (IsVowelPhoneme(k.n) && k.NStressed()) rel[1] += 3, rel[2] += 3;
    else if (k.n == 'S') rel[1] = 60;
    else if (k.n == 'Y') k.R(kTrackA2).steadyTarget = 80;
    if (!IsVoicedSymbol(k.n) && (IsStopSymbol(k.n) || IsFricativeSymbol(k.n))) {
        rel[1] = 70, rel[2] = 62;
        if (IsAlveolarSymbol(k.n)) k.R(kTrackF2).steadyTarget = 908;
    }
    if (k.BeforeC() == 'E' && k.n == 'R') {
        rel[1] = 65;
        k.R(kTrackAB).steadyTarget = 60;
        for (int t = kTrackA2; t <= kTrackA6; ++t) k.R(t).steadyTarget = 0;
    }
    if (k.BeforeC() == 'E' && k.n == 's') {
        rel[1] = 65;
        k.R(kTrackA2).steadyTarget = 65;
    }
    if (k.n == 'a') {
        rel[1] = 67, rel[2] = 55;
        SetSteady(k, {{kTrackA2, 55}, {kTrackA3, 65}, {kTrackA4, 45}});
    }
}

void ReleaseLevelsT(RuleContext& k, int32_t* rel) {
    const bool nVowel = IsVowelPhoneme(k.n);
    if (nVowel && (k.NStressed() || k.n == 'p')) {
        if (k.n == 'b') rel[1] = 65;
        else if (!(k.p == 'N' && rel[1] == 0)) rel[1] = 58;
        k.R(kTrackAB).steadyTarget = 0;
    }
    if (IsRColoured(k.n)) rel[1] = 65, rel[2] = 52;
    else if (nVowel) rel[1] = 63, rel[2] = 55;
    if (k.p == 'F' && k.n == 'p') rel[1] = 65, rel[2] = 55;
    if (k.n == 'n') rel[1] = 60, rel[2] = 48;
    // After a consonant (front closet, lost cause, plant grew) the T before K or G keeps its burst
    // as well: of two stops at different places the first is released in most tokens unless the
    // second is a labial (Henderson and Repp 1982). Without it the T of the cluster was a silent
    // gap, and the word was heard without it (plan, throat, below us).
    const bool afterConsonant = !IsBlank(k.p) && !IsVowelPhoneme(k.p);
    if ((IsVowelPhoneme(k.p) && k.n == 'K') || (afterConsonant && SymbolIn(k.n, "KG"))) {
        rel[1] = 68, rel[2] = 58;
        k.s.rule.releaseMode = 1;
    }
    if (k.p == 'S' && nVowel) rel[1] = 65, rel[2] = 55;
    if (k.n == 'c' && IsBlankOrWordMark(k.BeforeC())) {
        rel[1] = 60;
        k.R(kTrackA3).steadyTarget = 65;
    }
    if (k.n == 'r') SetSteady(k, {{kTrackA2, 40}, {kTrackA3, 70}, {kTrackA6, 70}});
    const PipelineNode* beforeP = k.BeforePNode();
    const bool unstressedVowelBeforeP =
        beforeP && IsVowelPhoneme(NodeSymbol(beforeP)) && !beforeP->StressedSyllable();
    const PipelineNode* afterN = k.AfterNNode();
    if (k.p == 'N' && unstressedVowelBeforeP && IsWordMark(k.AfterC()) && nVowel && afterN &&
        afterN->StressedSyllable())
        k.s.rule.releaseMode = 127;
}

// A voiced stop at the end of a phrase releases into silence: a short, weak burst with the
// voicing gone (the glottis opens for the breath). Voiced through a burst at a vowel's onset
// level it was heard as a syllable after the word ("kind" as "kind of").
void WeakenFinalRelease(int32_t* rel) {
    rel[0] = 0;
    if (rel[1] != 127) rel[1] = AtLeast(rel[1] - kFinalReleaseCut, 0);
}

// The release levels of a stop by its neighbours.
void ChooseReleaseLevels(RuleContext& k) {
    int32_t* rel = k.s.releaseParams;
    switch (k.c) {
        case 'B': ReleaseLevelsB(k, rel); break;
        case 'D': ReleaseLevelsD(k, rel); break;
        case 'G': ReleaseLevelsG(k, rel); break;
        case 'K': ReleaseLevelsK(k, rel); break;
        case 'P': ReleaseLevelsP(k, rel); break;
        case 'T': ReleaseLevelsT(k, rel); break;
        default: break;
    }
}

// Voicing of voiced stops, the A option clamp, the release decrement of affricates (returned)
// and the release spectrum of C before s.
int32_t AdjustEveryStop(RuleContext& k) {
    int32_t* rel = k.s.releaseParams;
    ParameterRecord& av = k.R(kTrackAV);
    const PipelineNode* afterN = k.AfterNNode();
    const bool zBeforePause = k.n == 'Z' && afterN && NodeSymbol(afterN) == ' ';
    if (SymbolIn(k.c, "BDG")) {
        if (zBeforePause) {
            av.steadyTarget = 55;
            rel[0] = 0;
        } else if (IsVoicedSymbol(k.p) && !IsBlank(k.p)) {
            av.steadyTarget = 42;
        }
        if (k.p == 'Z' && SymbolIn(k.BeforeP(), "BDG")) av.mode &= TrackMode::kGlide;
    }
    if (k.c == 'J' && IsVoicedSymbol(k.p) && !IsBlank(k.p)) av.steadyTarget = kAffricateVoiceBar;
    if (k.c == 'B' && IsVowelPhoneme(k.p) && k.AfterC() == 'p') {
        av.steadyTarget = 41;
        av.mode = TrackMode::kSteady;
        rel[0] = 43;
    }
    if (!(k.ctx.stageRecords[kOutputRecord].optionsA & kAOption1) && rel[1] < 0) rel[1] = 0;
    int32_t d = 0;
    const bool unstressedJ = !k.CStressed() && k.c == 'J';
    const bool affricateC = k.c == 'C' && !(k.n == 's' && k.AfterN() == 'R');
    if (unstressedJ || affricateC) d = IsNasalSymbol(k.p) ? 6 : 3;
    if (k.c == 'C' && k.n == 's' && IsBlankOrWordMark(k.BeforeC())) {
        const int8_t after = k.AfterN();
        if (SymbolIn(after, "3vAIkrOwcg4"))
            SetSteady(k, {{kTrackA3, 60}, {kTrackA2, 0}, {kTrackA4, 0}, {kTrackA5, 0}, {kTrackA6, 0}});
        else if (SymbolIn(after, "iE5oefy"))
            SetSteady(k, {{kTrackA4, 55}, {kTrackA6, 45}, {kTrackA2, 0}, {kTrackA3, 0}, {kTrackA5, 0}});
        else if (after == 'b' || after == 'u')
            SetSteady(k, {{kTrackA3, 45}, {kTrackA2, 0}, {kTrackA4, 0}, {kTrackA5, 0}, {kTrackA6, 0}});
    }
    return d;
}

// Steps the voice bar of B after a pause lies under the stop's voicing level. At that level it
// stood 10-14 dB under the vowel, where a natural voice bar lies 20-30 dB under it.
constexpr int32_t kInitialLabialVoiceBarCut = 8;

// The closure of AV before its release, when the stop's p or n ask for a shaped one; false when
// the plain fill applies.
bool WriteShapedVoiceClosure(RuleContext& k, int32_t count, int32_t v) {
    SynthState& s = k.s;
    TrackRing& ring = s.rings[kTrackAV];
    const int32_t pos = s.trackWrite[kTrackAV];
    if (IsBlank(k.p)) {
        if (k.c == 'B') v = AtLeast(v - kInitialLabialVoiceBarCut, 0);
        if (k.c == 'B' && count >= 4) {
            FillRingBytes(ring, pos, count - 3, 0);
            FillRingBytes(ring, pos + count - 3, 3, v);
        } else {
            // The voice bar starts at half level.
            FillRingBytes(ring, pos, count, v);
            ShapeRightTransition(ring, pos, count >> 1, count, v >> 1);
        }
        return true;
    }
    const PipelineNode* afterN = k.AfterNNode();
    if (SymbolIn(k.c, "BDG") && k.n == 'Z' && afterN && NodeSymbol(afterN) == ' ') {
        FillRingBytes(ring, pos, count, v);
        ShapeRingBackward(ring, 0, pos + count, count + 2, count + 2, -12);
        return true;
    }
    if (k.c == 'T' && IsVowelPhoneme(k.p) && IsVowelPhoneme(k.n)) {
        ShapeLeftTransition(ring, pos, 6, 6, 40);
        FillRingBytes(ring, pos, count, v);
        return true;
    }
    const bool zAfterStop = k.p == 'Z' && SymbolIn(k.BeforeP(), "BDG");
    if ((k.c == 'B' || k.c == 'D') && IsVoicedSymbol(k.p) && !zAfterStop) {
        const int32_t target = v + s.trackValue[kTrackAV] / 4 - v / 4;
        ShapeLeftTransition(ring, pos, AtLeast(k.pDuration, 0) >> 1, pos - s.trackSegmentStart[kTrackAV], target);
        FillRingBytes(ring, pos, count, v);
        return true;
    }
    return false;
}

// Writes `count` frames of closure at level v into track i's ring.
void WriteClosureTrack(RuleContext& k, int i, int32_t count, int32_t v) {
    SynthState& s = k.s;
    if (i == kTrackAV && WriteShapedVoiceClosure(k, count, v)) return;
    TrackRing& ring = s.rings[i];
    const int32_t pos = s.trackWrite[i];
    if (k.c == 'q' && (!IsVoicedSymbol(k.n) || k.n == 'x') && IsVowelPhoneme(k.p)) {
        const int32_t quarter = AtLeast(k.pDuration, 0) >> 2;
        ShapeLeftTransition(ring, pos, quarter, quarter, 38);
    }
    FillRingBytes(ring, pos, count, v);
}

}  // namespace

void EditConsonantTrackRings(EngineContext& ctx) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    int32_t* rel = s.releaseParams;
    ChooseReleaseLevels(k);
    // Before P, B or F, and a tongue stop before T, D, CH or JH, the next closure is made before
    // this one opens: the release has no burst of its own, and the two closures join into one
    // silence or voice bar. A burst just before the labial's own low, weak one is heard as its
    // place (word bat, word pat as word dat, word cat); before the weak noise of F, as an
    // aspirated stop. One before T or CH cut their closure to a 30 ms gap, and their burst after
    // it was heard as a new onset of breath (word ten as word hen). Before K and G the burst
    // stays: the velar's own burst alone was heard as a labial (cold as bold). T and D before the
    // voiced dental ("kept the", "read the") do not open either: the tongue tip slides from the
    // ridge to the teeth, and the dental's weak murmur follows the closure. A burst there, before
    // that murmur, was an alveolar release of its own.
    if (SymbolIn(k.n, "PBF") || (SymbolIn(k.c, "TDKG") && SymbolIn(k.n, "TDCJ")) || (SymbolIn(k.c, "TD") && k.n == 'x' && k.p != 'N'))
        rel[1] = 0;
    const int32_t d = AdjustEveryStop(k);
    if (SymbolIn(k.c, "BDG") && k.n == 'p' && IsBlank(k.AfterN())) WeakenFinalRelease(rel);

    // The closure: the AF length less the release frames.
    const int32_t L = AtLeast(k.R(kTrackAF).length, 0);
    int32_t& releaseMode = s.rule.releaseMode;
    if (releaseMode != 127 && L <= releaseMode) releaseMode = L >> 1;
    releaseMode = AtLeast(releaseMode, 1);
    const int32_t afPos = s.trackWrite[kTrackAF];
    ShapeRingBackward(s.rings[kTrackAF], 1, afPos, 3, afPos - s.trackSegmentStart[kTrackAF], -20);
    const bool closure = releaseMode != 127 && L > releaseMode;
    const int32_t closureFrames = closure ? L - releaseMode : L;
    if (closure) {
        const int32_t attenuation = ctx.stageRecords[kOutputRecord].attenuation;
        for (int i = kTrackAV; i <= kTrackAH; ++i) {
            if (rel[i] == 127) continue;
            ParameterRecord& rec = k.R(i);
            const int32_t v = AtLeast(rec.steadyTarget - attenuation, 0);
            rec.steadyTarget = v;
            // A track shorter than the closure (its length cut by an earlier rule) closes over
            // what it has.
            const int32_t count = AtMost(closureFrames, AtLeast(rec.length, 0));
            WriteClosureTrack(k, i, count, v);
            s.trackWrite[i] += count;
            rec.length -= count;
            s.trackValue[i] = v;
            rel[i] = AtLeast(rel[i] - d, 0);
            rec.steadyTarget = rel[i];
            rec.mode = TrackMode::kSteady;
            if (i != kTrackAV) continue;
            if ((SymbolIn(k.c, "DGJ") && IsBlank(k.p)) || (k.c == 'G' && !IsVoicedSymbol(k.p) && IsConsonantSymbol(k.p)))
                rec.steadyTarget = 0;
            if (k.n == 'p' || (k.c == 'D' && !IsBlank(k.p) && k.NStressed() && PhonemeCategory(k.n) == 1)) rec.mode = TrackMode::kLeftThenSteady;
        }
    }

    // The bypass path stays closed until the release of P before a liquid and T before a stressed vowel.
    const bool pBeforeLiquid = k.c == 'P' && SymbolIn(k.AfterC(), "RL");
    const bool tBeforeStressed = k.c == 'T' && IsVowelPhoneme(k.n) && k.NStressed();
    ParameterRecord& ab = k.R(kTrackAB);
    if (pBeforeLiquid || tBeforeStressed) {
        const int32_t count = AtMost(closureFrames, AtLeast(ab.length, 0));
        FillRingBytes(s.rings[kTrackAB], s.trackWrite[kTrackAB], count, 0);
        if (k.c == 'P') ab.steadyTarget = 60;
        else ab.steadyTarget = (IsBlankOrWordMark(k.BeforeC()) && IsVowelPhoneme(k.n)) ? 55 : 62;
        s.trackWrite[kTrackAB] += count;
        ab.length -= count;
        ab.mode = TrackMode::kSteady;
        s.trackValue[kTrackAB] = 0;
    }
    if (k.c == 'B' && IsVowelPhoneme(k.n)) ab.steadyTarget = 60;
    if (k.c == 'T' && k.BeforeC() == 'S' && IsVowelPhoneme(k.n) && IsWordMark(k.AfterC())) ab.steadyTarget = 0;
    if (k.c == 'T' && IsBlank(k.p) && k.n == 'O') ab.steadyTarget = 0;
}
