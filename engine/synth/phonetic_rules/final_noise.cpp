// The noise of the consonants that end a phrase: the fricatives, affricates and voiceless stop
// releases after the last vowel before a pause. The pressure under the glottis falls towards the
// end of a breath group, so these are weaker than the same consonants inside the phrase, some
// 10-20 dB under the vowel before them. At the level they have before a vowel, a final /s/ or the
// release of a final /t/ is as loud as the vowel before it.
#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/phonetic_rules/phonetic_procedures.h"
#include "engine/synth/phonetic_rules/rule_context.h"

namespace {

// Steps under the level the rules give a consonant's noise (frication and aspiration): a final
// /s/ some 8 dB under the vowel before it, the burst of a final /t/ some 15 dB.
constexpr int32_t kFinalNoiseCut = 14;

// A sound made with noise at a constriction or a release: the stops, fricatives and affricates,
// and the release segment of a stop.
bool IsNoiseConsonant(int8_t s) { return IsStopSymbol(s) || IsFricativeSymbol(s) || SymbolIn(s, "CJszp"); }

// Whether only noise consonants lie between `node` and the next pause.
bool OnlyNoiseBeforePause(const PipelineNode* node) {
    const PipelineNode* q = NeighbourAfter(node);
    for (int guard = 0; guard < 16 && q != nullptr; ++guard, q = NeighbourAfter(q)) {
        const int8_t s = NodeSymbol(q);
        if (IsBlank(s) || IsPausePunctuation(s)) return true;
        if (IsBoundaryMark(s) || SymbolIn(s, "%&[")) continue;
        if (!IsNoiseConsonant(s)) return false;
    }
    return true;
}

void Lower(ParameterRecord& r, int32_t cut) {
    r.steadyTarget = AtLeast(r.steadyTarget - cut, 0);
    r.leftTarget = AtLeast(r.leftTarget - cut, 0);
    r.rightTarget = AtLeast(r.rightTarget - cut, 0);
}

}  // namespace

void WeakenFinalNoise(EngineContext& ctx) {
    RuleContext k(ctx);
    // The voiced stops' final bursts have their own, weaker levels (WeakenFinalRelease).
    if (!IsNoiseConsonant(k.c) || IsVoicedStop(k.c)) return;
    if (k.c == 'p' && !(IsStopSymbol(k.p) && !IsVoicedStop(k.p))) return;
    if (!OnlyNoiseBeforePause(k.cn)) return;
    Lower(k.R(kTrackAF), kFinalNoiseCut);
    Lower(k.R(kTrackAH), kFinalNoiseCut);
}
