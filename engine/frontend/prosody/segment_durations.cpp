// Segment durations of stage 4 (see segment_durations.h).
#include "engine/frontend/prosody/segment_durations.h"

#include <algorithm>

#include "engine/frontend/prosody/consonant_durations.h"
#include "engine/frontend/prosody/duration_tables.h"
#include "engine/frontend/prosody/prosody_nodes.h"
#include "engine/frontend/prosody/vowel_durations.h"
#include "engine/core/node_pool.h"

namespace {

constexpr uint32_t kShortModeOption = 1u << 4;  // A option 5
constexpr uint32_t kPendingLengthen = 10;
constexpr uint8_t kPauseArg = '2';
constexpr int32_t kMaxPausePiece = 50;

StageRecord& Rec(EngineContext& ctx) { return ctx.stageRecords[kProsodyRecord]; }
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }
int32_t Percent(int32_t v, int32_t p) { return v * p / 100; }

bool StopOrNasal(const PipelineNode* n) { return Has(n, pf::kStop) || Has(n, pf::kNasal); }

// Place of articulation: 1 labial, 2 alveolar, 3 velar, 0 other.
int PlaceClass(const PipelineNode* n) {
    if (Has(n, pf::kLabial)) return 1;
    if (Has(n, pf::kAlveolar)) return 2;
    if (Has(n, pf::kVelar)) return 3;
    return 0;
}

int32_t PercentContextFactor(EngineContext& ctx) {
    const PhonemeSnapshot& s = ctx.prosody.snapshot;
    const PipelineNode* cur = Rec(ctx).current;
    const PipelineNode* prev = s.prev1;
    if (!Has(cur, pf::kBreathy) && Has(prev, pf::kConsonant) && !IsIn(Sym(prev), "CJ") && !Has(prev, pf::kBreathy)) {
        const bool liquid = Has(cur, pf::kLiquidGlide);
        if (cur->StressedSyllable()) return liquid ? 60 : 90;
        if (liquid) return 40;
        if (StopOrNasal(cur) && StopOrNasal(prev) && PlaceClass(cur) != 0 && PlaceClass(cur) == PlaceClass(prev))
            return 40;
        return 70;
    }
    const bool obstruent = Has(cur, pf::kStop) || Has(cur, pf::kFricative);
    const PipelineNode* next = s.next1;
    if (obstruent && !Has(cur, pf::kPausePunctuation) && Has(next, pf::kPhoneme) && !Has(next, pf::kSyllabic) &&
        !Has(next, pf::kBreathy) && Sym(prev) != 'S') {
        if (Has(cur, pf::kFricative)) {
            if (StopOrNasal(next)) return 30;
            if (Has(next, pf::kFricative) && !Has(s.prevNode, pf::kBoundaryMark)) return 30;
        }
        return 70;
    }
    return 100;
}

// Extra frames of a stop merged with an identical one before it.
int32_t MergedStopExtra(EngineContext& ctx) {
    const PhonemeSnapshot& s = ctx.prosody.snapshot;
    const uint8_t c = s.symbol;
    const bool afterVowel = Has(s.prev1, pf::kVowel);
    const bool beforeVowel = Has(s.next1, pf::kVowel);
    const bool beforeHigh = beforeVowel && Has(s.next1, pf::kHighVowel);
    const bool beforeLiquid = IsIn(s.next1Symbol, "LRWY");
    if (c == 'P' && afterVowel && beforeVowel) return beforeHigh ? 8 : 10;
    if (c == 'K' && afterVowel && beforeVowel && !beforeHigh) return 7;
    if (c == 'K' && afterVowel && beforeLiquid) return 9;
    if (c == 'B' && afterVowel && beforeVowel) return 8;
    if (c == 'B' && IsIn(s.prev1Symbol, "LRWY") && beforeHigh) return 8;
    if (c == 'B' && afterVowel && beforeLiquid) return 5;
    if (c == 'D' && afterVowel && beforeVowel) return 7;
    return 6;
}

// The shortest nasal, liquid or voiced fricative a function word keeps, in frames: the N of AND
// and IN, the V of OF, the Z of IS (the 30-40 ms of the cluster rows left the words too short
// to be heard as words).
constexpr int32_t kFunctionWordConsonantFloor = 5;
// The voiced fricative that ends a function word (the /dh/ of WITH, the /v/ of OF) keeps 6 frames,
// about the inherent durations of /v/ and /dh/ (Klatt 1979: 60 and 50 ms). The rows before a
// consonant gave the /dh/ of WITH 40 ms, and WITH was heard as "would", "was" or "were".
constexpr int32_t kFunctionWordFinalFricativeFloor = 6;

// Extra frames of the one /dh/ left where a word's final /dh/ merges with the /dh/ that begins a
// function word ("with the"): without them the pair lasted 40 ms, shorter than the final /dh/ of
// WITH alone; with them 70 ms, as a consonant shared across a word boundary is longer than one
// consonant and shorter than two.
constexpr int32_t kDentalMergedIntoFunctionWordExtra = 3;

bool EndsWord(const PhonemeSnapshot& s) {
    const PipelineNode* next = s.nextPhoneme;
    return !next || Has(next, pf::kBoundaryMark) || Has(next, pf::kPausePunctuation);
}

int32_t FunctionWordConsonantFloor(EngineContext& ctx, int32_t v) {
    PipelineNode* cur = Rec(ctx).current;
    const uint8_t c = Sym(cur);
    const bool finalFricative = IsIn(c, "Vx") && EndsWord(ctx.prosody.snapshot);
    const int32_t floor = finalFricative ? kFunctionWordFinalFricativeFloor : kFunctionWordConsonantFloor;
    if (v >= floor || !(finalFricative || IsIn(c, "MNLRVZ")) || !InFunctionWord(ctx, cur)) return v;
    return floor;
}

}  // namespace

int32_t RateStep(const EngineContext& ctx) {
    return Clamp(ctx.stageRecords[kProsodyRecord].speedIndex, 0, 25);
}

void SetBoundaryLengtheningMode(EngineContext& ctx) {
    PipelineNode* cur = Rec(ctx).current;
    DurationState& d = ctx.prosody.duration;
    if (!Has(cur, pf::kBoundaryMark)) {
        if (cur && cur->Kind() == NodeKind::Phoneme) cur->value = 0;
        return;
    }
    if (cur->value != kPendingLengthen) d.lengtheningMode = 0;
    else d.lengtheningMode = (cur->arg == 0 || cur->arg == 6) ? 1 : 2;
}

int32_t ComputeShortModeDuration(EngineContext& ctx) {
    const DurationState& d = ctx.prosody.duration;
    const PipelineNode* cur = Rec(ctx).current;
    const int32_t minimum = d.minimum / 10;
    if (IsBlank(cur)) return minimum / 4 < 4 ? 4 : minimum / 4;
    int32_t v = minimum * 17 / 20;
    if (!cur->StressedSyllable()) v /= 2;
    return v < 2 ? 2 : v;
}

int32_t ComputePercentRuleDuration(EngineContext& ctx) {
    DurationState& d = ctx.prosody.duration;
    const PipelineNode* cur = Rec(ctx).current;
    const PhonemeSnapshot& s = ctx.prosody.snapshot;
    if (Has(cur, pf::kSyllabic)) return 0;
    if (d.inherent == d.minimum) return d.inherent / 10;
    d.factorCount = 0;
    const auto add = [&](int32_t f) {
        if (d.factorCount < 4) d.factors[d.factorCount++] = f;
    };
    if (!ctx.shortPhraseMode && MatchFeaturesAround(ctx, cur, 1, 6, pf::kPausePunctuation, pf::kSyllabic, 0))
        add(s.symbol == 'q' ? 150 : 160);
    if (MatchFeaturesAround(ctx, cur, -1, 7, pf::kSyllabic, pf::kBoundaryMark, 0)) add(85);
    add(PercentContextFactor(ctx));
    int32_t percent = 100;
    for (int i = 0; i < d.factorCount; ++i) percent = Percent(percent, d.factors[i]);
    if (RateStep(ctx) == kNormalRateStep) percent = percent / 2 * 110 / 100 * 2;
    d.percent = percent;
    int32_t v = (d.inherent - d.minimum) * percent / 100 + d.minimum;
    if (s.symbol == 'q' && cur->StressedSyllable() && s.prev1Symbol == 'S' && IsIn(s.next1Symbol, "LR")) v /= 2;
    return v / 10;
}

bool MergeGeminateConsonant(EngineContext& ctx) {
    DurationState& d = ctx.prosody.duration;
    PipelineNode* cur = Rec(ctx).current;
    d.merged = 0;
    if (RateStep(ctx) < 7 || !Has(cur, pf::kConsonant)) return false;
    PipelineNode* prev = PrevRealPhoneme(ctx, cur);
    if (!prev) return false;
    const uint8_t a = Sym(prev), b = Sym(cur);
    const bool same = a == b && !cur->Mark();
    const bool pair = ((a == 'S' || a == 'Z') && b == 's') || (a == 'Z' && b == 'S') || (a == 'V' && b == 'F') ||
                      (a == 'L' && b == 'j') || (a == 'B' && b == 'P');
    if (!same && !pair) return false;
    if (a == 'S' && b == 'S' && IsWordMarker(PrevPhonemeOrPause(ctx, cur)) && Has(NextPhoneme(ctx, cur), pf::kConsonant))
        return false;
    int32_t sum = static_cast<int32_t>(prev->value & 0xFF) + static_cast<int32_t>(cur->value & 0xFF);
    if (a == 'V' && b == 'F') sum -= 4;
    cur->value = static_cast<uint32_t>(Clamp(sum, 0, kMaxSegmentFrames));
    cur->origSymbol = 1;
    cur->arg = prev->arg;
    DeleteWindowNode(ctx, prev);
    const bool timedPair = same || (a == 'B' && b == 'P') || (a == 'Z' && b == 'S');
    const bool kind = Has(cur, pf::kFricative) || Has(cur, pf::kSonorant) || (Has(cur, pf::kStop) && !IsIn(b, "CJq"));
    d.merged = timedPair && kind;
    return true;
}

int32_t ApplyLengthening(EngineContext& ctx, int32_t v) {
    const PipelineNode* cur = Rec(ctx).current;
    const int mode = ctx.prosody.duration.lengtheningMode;
    if (cur->Stress() == 3) v = Percent(v, 130);
    if (mode == 0) return v;
    const bool stressed = cur->StressedSyllable();
    if (Has(cur, pf::kSyllabic)) v = Percent(v, stressed ? 200 : 125);
    else if (Has(cur, pf::kSonorant)) v = Percent(v, stressed ? 150 : 125);
    else if (Has(cur, pf::kFricative)) v = Percent(v, 125);
    if (mode == 2) v = Percent(v, 150);
    return v;
}

// Slower than normal, a segment takes only a share of the rate's stretch, by rate step 0..12, and
// the pauses between words (phrasing) make up the pace, as a speaker who slows down pauses more
// rather than drawling every sound. Vowels and sonorants stretched by the whole table were heard
// less (at the setting 50, 46.4 % of the words lost, 36.1 % with 60 % of the stretch and the
// pauses). A stop, fricative or aspiration takes half the share: closures and noise stretched as
// far as the vowels were heard as pauses and other sounds.
constexpr int32_t SlowStretchShareTable[kNormalRateStep] = {60, 60, 60, 60, 60, 60, 60, 60, 60, 70, 80, 90, 100};
int32_t SlowSegmentPercent(int32_t percent, int32_t step, bool obstruent) {
    const int32_t share = SlowStretchShareTable[step] / (obstruent ? 2 : 1);
    return 100 + (percent - 100) * share / 100;
}

// Faster than normal, the vowel and sonorants of a stressed syllable take half of the rate's
// shortening, as a fast speaker keeps the stressed syllables: with the whole of it four stressed
// vowels in five fell to their minimum durations at 250 words per minute, as long as the
// unstressed ones, and the rhythm went flat. With the half, 5 to 7 points fewer words are lost at
// 250 (the speech is 5% slower; at a like measured rate 1 to 2 points fewer); at 200 the words
// lost stay level. Only where the rate shortens (not the two steps after normal, at 105 and 100 %).
int32_t FastStressedPercent(int32_t percent) { return 100 - (100 - percent) / 2; }

// Where the rate shortens (steps 16 to 25), no segment goes under kFastFloorFrames (50 ms), or
// under its length at the normal rate where that is shorter. At 250 words per minute nearly every
// consonant and unstressed vowel sat at its minimum, the aspirations, schwas and quick consonants
// at 20-40 ms, and the short words went with them (the function words lost rose from 19 % at 150
// to 42 %). With the floor, 2 to 5 points fewer words are lost at 200 and 250, the speech 1 to 3 %
// slower; a floor of 40 ms gained as much at 200 and less at 250.
constexpr int32_t kFastFloorFrames = 5;
int32_t FastMinimumFrames(int32_t minimum, int32_t normal) {
    return std::max(minimum, std::min(normal, kFastFloorFrames));
}

int32_t ApplySpeakingRate(EngineContext& ctx, int32_t v) {
    const PipelineNode* cur = Rec(ctx).current;
    const int32_t step = RateStep(ctx);
    int32_t percent = static_cast<int32_t>(RatePercentTable[step]);
    const bool shortening = percent < 100;
    const bool obstruent = !Has(cur, pf::kSonorant) && !Has(cur, pf::kSyllabic);
    if (step < kNormalRateStep) percent = SlowSegmentPercent(percent, step, obstruent);
    if (shortening && !obstruent && cur->StressedSyllable()) percent = FastStressedPercent(percent);
    const int32_t normal = v * 91 / 100;
    const int32_t scaled = percent * normal / 100;
    int32_t minimum = ctx.prosody.duration.minimum / 10;
    if (shortening) minimum = FastMinimumFrames(minimum, normal);
    return Clamp(scaled, minimum, kMaxSegmentFrames);
}

int32_t ComputePauseDuration(EngineContext& ctx, int32_t frames) {
    PipelineNode* cur = Rec(ctx).current;
    int32_t d = static_cast<int32_t>(PausePercentTable[RateStep(ctx)]) / 4 * frames / 100 * 4;
    if (d < 4) d = 4;
    while (d > kMaxPausePiece && ctx.freeNodeCount >= 4) {
        PipelineNode* piece = InsertNodeBefore(ctx, cur, NodeKind::Segment, ' ');
        if (!piece) break;
        piece->value = kMaxPausePiece;
        piece->arg = kPauseArg;
        d -= kMaxPausePiece;
    }
    if (d > kMaxPausePiece) d = kMaxPausePiece;
    if (!IsWordMarker(NextPhoneme(ctx, cur))) cur->arg = kPauseArg;
    SnapshotPhonemeContext(ctx);
    return d;
}

int32_t ComputeSegmentDurationByClass(EngineContext& ctx, int32_t percentDuration) {
    ProsodyState& p = ctx.prosody;
    if (MergeGeminateConsonant(ctx)) SnapshotPhonemeContext(ctx);
    PipelineNode* cur = Rec(ctx).current;
    const PhonemeSnapshot& s = p.snapshot;
    const uint8_t c = s.symbol;
    const bool merged = p.duration.merged;
    int32_t v;
    if (Has(cur, pf::kVowel)) {
        v = ComputeVowelDuration(ctx);
    } else if (Has(cur, pf::kFricative) || c == 'H' || c == 'd') {
        v = ComputeFricativeDuration(ctx);
        if (merged && s.prevNodeSymbol != '%') {
            if (c == 'F') v += 8;
            else if (c == 'x') v += 6;
            else if (c == 'S') v += (Has(s.prev1, pf::kVowel) && Has(s.next1, pf::kVowel)) ? 6 : 5;
            else v += 4;
        } else if (merged && c == 'x') {
            v += kDentalMergedIntoFunctionWordExtra;
        }
    } else if (Has(cur, pf::kSonorant) && c != 'h') {
        v = ComputeSonorantDuration(ctx);
    } else if (c == ' ') {
        v = ComputePauseDuration(ctx, percentDuration);
    } else if (c == 'q') {
        v = Has(s.next1, pf::kNasal) ? 7 : percentDuration;
    } else if (c == 't') {
        v = 3;
    } else if (Has(cur, pf::kStop)) {
        v = ComputeStopDuration(ctx);
        if (merged && s.prevNodeSymbol != '%') {
            PipelineNode* before = s.prev1 ? PrevPhonemeOrPause(ctx, s.prev1) : nullptr;
            PipelineNode* marker = before ? FindWordMarkerBack(ctx, before, 16) : nullptr;
            if (Sym(marker) != '%') v += MergedStopExtra(ctx);
        }
    } else {
        v = percentDuration;
    }
    if (s.prevNode && IsIn(s.prevNodeSymbol, "PTK")) v += static_cast<int32_t>(s.prevNode->releaseFrames & 0xFF);
    v = FunctionWordConsonantFloor(ctx, v);
    v = ApplyLengthening(ctx, v);
    if (p.contourType == 19) {
        if (p.previousWordMarkerCount == 1) v = Percent(v, 144);
        else if (p.previousWordMarkerCount == 2) v = Percent(v, 123);
    }
    // A pause has had the rate's pause percentage already; it is not scaled twice and stays one piece.
    if (c == ' ') return Clamp(v, kMinSegmentFrames, kMaxPausePiece);
    if (RateStep(ctx) != kNormalRateStep) v = ApplySpeakingRate(ctx, v);
    return Clamp(v, kMinSegmentFrames, kMaxSegmentFrames);
}

void ComputeSegmentDuration(EngineContext& ctx) {
    ProsodyState& p = ctx.prosody;
    PipelineNode* cur = Rec(ctx).current;
    if (!cur) return;
    DurationState& d = p.duration;
    const SegmentDuration t = SegmentDurationFor(Sym(cur));
    d.inherent = t.inherent * 10;
    d.minimum = t.minimum * 10;
    d.percent = 100;
    d.factorCount = 0;
    if (!Has(cur, pf::kPhoneme)) {
        SetBoundaryLengtheningMode(ctx);
        return;
    }
    const ExplicitValues& e = p.explicitValues;
    if (e.node == cur && e.durationGiven && !e.relative) {
        cur->value = static_cast<uint32_t>(Clamp(e.duration, 0, 60));
        return;
    }
    int32_t v;
    if (Rec(ctx).optionsA & kShortModeOption) {
        v = ComputeShortModeDuration(ctx);
    } else {
        v = ComputePercentRuleDuration(ctx);
        v = ComputeSegmentDurationByClass(ctx, v);
    }
    cur = Rec(ctx).current;
    cur->value = static_cast<uint32_t>(v);
}
