// Fricative and stop durations (see consonant_durations.h). The decision tables below carry the
// published closure and frication durations of English stops and fricatives by context, in frames.
#include "engine/frontend/prosody/consonant_durations.h"

#include "engine/frontend/prosody/duration_tables.h"
#include "engine/frontend/prosody/prosody_nodes.h"
#include "engine/core/node_pool.h"

namespace {

StageRecord& Rec(EngineContext& ctx) { return ctx.stageRecords[kProsodyRecord]; }
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Frames added to a stressed word-initial F (see ComputeFricativeDuration).
constexpr int32_t kInitialLabiodentalFrames = 3;

bool Vowelish(uint8_t s) { return s == 'p' || SymbolHas(s, pf::kVowel); }

// Word-internal: no word end, break or release follows the consonant.
bool WordInternal(const PhonemeSnapshot& s) {
    const PipelineNode* n = s.nextPhoneme;
    if (!n || IsWordMarker(n) || IsIn(Sym(n), "[!,.?\\]")) return false;
    return !IsIn(s.next1Symbol, "p ,") && s.next1;
}

struct FricativeInputs {
    bool stressed, E, W, markerBefore;
    uint8_t prev, next;
};

FricativeInputs ReadFricativeInputs(EngineContext& ctx) {
    const PhonemeSnapshot& s = ctx.prosody.snapshot;
    PipelineNode* cur = Rec(ctx).current;
    FricativeInputs in{};
    in.stressed = cur->StressedSyllable();
    in.E = AtPhraseEnd(ctx, cur);
    if (s.symbol == 'S' && IsBlank(s.nextPhoneme) && (s.nextPhoneme->value & 0xFF) > 20) in.E = true;
    in.W = WordInternal(s);
    in.markerBefore = IsWordMarker(s.prevNode);
    in.prev = s.prev1 ? s.prev1Symbol : ' ';
    in.next = s.next1 ? s.next1Symbol : ' ';
    const uint8_t c = s.symbol;
    if ((c == 'S' || c == 'Z') && in.next == ' ') {
        const uint8_t after = s.next2Symbol;
        if (IsIn(after, "MN") || SymbolHas(after, pf::kLiquidGlide) || (c == 'S' && after == 'Z')) in.next = after;
    }
    if (c == 'Z' && in.prev == ' ' && s.prev2Symbol == 'S') in.prev = 'S';
    if (((c == 's' && in.prev == 'C') || (c == 'z' && in.prev == 'J')) && in.next == ' ') {
        const uint8_t after = s.next2Symbol;
        PipelineNode* third = s.next2 ? NextRealPhoneme(ctx, s.next2) : nullptr;
        if ((SymbolHas(after, pf::kNasal) || after == 'L') && Has(third, pf::kVowel)) in.next = after;
    }
    return in;
}

int FricativeContextCode(const FricativeInputs& in) {
    if (in.prev == ' ') return 0;
    if (Vowelish(in.prev) && Vowelish(in.next)) return in.markerBefore ? 19 : 1;
    if (!in.W && in.E) return 2;
    const uint8_t n = in.next, p = in.prev;
    if (Vowelish(p) || p == 'h') {
        if (IsIn(n, "CKPT")) return 11;
        if (IsIn(n, "BDGJQqt")) return 12;
        if (IsIn(n, "FHSXs")) return 14;
        if (IsIn(n, "VZxz")) return 15;
        if (IsIn(n, "MN~mn")) return 16;
        if (IsIn(n, "LRWYjl")) return 17;
        return 3;
    }
    if (IsIn(p, "CKPT")) return in.markerBefore ? 4 : 3;
    if (IsIn(p, "BDGJQqt")) return in.markerBefore ? 6 : 5;
    if (IsIn(p, "FHSXs")) return 7;
    if (IsIn(p, "VZdxz")) return 8;
    if (IsIn(p, "mn")) return 9;
    if (IsIn(p, "LRWYjl")) return 10;
    if (IsIn(p, "MN~")) return SymbolHas(n, pf::kStop) ? 13 : 18;
    return 3;
}

// A voiced fricative at a word's end between vowels (Z or V before a vowel-initial word) keeps
// 60-70 ms of noise, about two thirds of its voiceless partner's; at the 50 ms of the
// intervocalic row, with the voicing running through it, it is heard as a flapped /t/.
constexpr int kWordFinalVoicedFricativeFrames = 7;

bool WordFinalBetweenVowels(const FricativeInputs& in) {
    return !in.W && !in.markerBefore && Vowelish(in.prev) && Vowelish(in.next);
}

// The frames of H, V, d, x and z (0: no rule, the matrix fallback decides).
int DirectFricative(uint8_t c, const FricativeInputs& in) {
    const bool afterBlank = in.prev == ' ';
    const bool afterVowel = Vowelish(in.prev) || in.prev == 'h';
    const bool afterLiquid = SymbolHas(in.prev, pf::kLiquidGlide);
    const bool beforeBlank = in.next == ' ';
    const bool beforeVowel = Vowelish(in.next);
    switch (c) {
    case 'V':
        if (afterBlank) return in.stressed ? 9 : 8;
        if (afterVowel) {
            if (!in.W && in.E && !beforeVowel) return 19;
            if (SymbolHas(in.next, pf::kFricative) && !SymbolHas(in.next, pf::kVoiced)) return 6;
            if (beforeVowel) return in.stressed ? 6 : 5;
            if (SymbolHas(in.next, pf::kStop) || SymbolHas(in.next, pf::kNasal)) return 5;
            if (!in.W) return in.E ? 12 : 7;
            return 6;
        }
        if (afterLiquid) return 6;
        return 5;
    case 'H':
        if (afterBlank) return in.stressed ? (in.E ? 7 : 8) : (in.E ? 7 : 6);
        if (afterLiquid) return 7;
        if (afterVowel) return in.stressed ? 6 : 4;
        return 4;
    case 'x':
        if (afterBlank) return in.stressed ? (in.E ? 8 : 6) : (in.E ? 6 : 5);
        if (afterVowel && beforeBlank) return in.E ? (in.stressed ? 13 : 15) : (in.stressed ? 6 : 5);
        if (afterVowel) return in.stressed ? 5 : 4;
        if (afterLiquid) return 5;
        return in.prev == 'N' ? 3 : 4;
    case 'd':
        if (afterBlank) return 6;
        if (in.markerBefore) return in.stressed ? 6 : 5;  // word-initial /h/: 50-60 ms of breath
        if (afterVowel) return 4;
        return 3;
    case 'z':
        if (afterBlank) return 6;
        if (afterVowel && beforeBlank) return in.E ? 18 : (in.stressed ? 8 : 4);
        if (afterVowel) return in.stressed ? 7 : 6;
        // The frication of /dZ/ inside a phrase: 30-40 ms, well under an /S/.
        if (in.prev == 'J') return in.E ? 10 : (in.stressed ? 4 : 3);
        return 5;
    default:
        return 0;
    }
}

// Stop decision table: frames for P T K B D G J C, release of P T K unstressed and stressed.
struct StopRow {
    uint8_t frames[8];
    uint8_t release[3];
    uint8_t releaseStressed[3];
};
constexpr char kStopOrder[] = "PTKBDGJC";

enum StopContext {
    kAfterBlank,
    kVowelsHigh,      // between vowels within a word, before E i b u and the other high vowels
    kVowelsOther,     // the same before a and the other vowels
    kVowelBlank,      // after a vowel before a blank
    kVowelBlankEnd,   // the same at a phrase end
    kVowelNasal,      // after a vowel before N
    kNasalHigh,       // after N before a high vowel
    kNasalOther,      // after N before another vowel
    kAfterS,          // after S before a vowel
    kAcrossWord,      // after a vowel, word-initial before a vowel
    kWordEndVowel,    // after a vowel, word-final before a vowel-initial word
    kVowelCluster,    // after a vowel before another consonant
    kVowelLiquid,     // after a vowel before a liquid or glide
    kNasalCluster,    // after a nasal, not before a vowel
    kConsonantVowel,  // after another consonant before a vowel
    kConsonantOther,  // after another consonant otherwise
    kStopContextCount
};

constexpr StopRow kStopRows[kStopContextCount] = {
    {{10, 10, 11, 10, 11, 9, 11, 10}, {3, 2, 3}, {4, 4, 5}},  // after a blank
    {{8, 8, 7, 7, 6, 7, 8, 8}, {2, 3, 3}, {5, 5, 5}},         // vowels, before E
    {{7, 8, 7, 7, 6, 7, 7, 7}, {2, 2, 3}, {3, 4, 4}},         // vowels, before a
    {{8, 6, 7, 7, 3, 6, 11, 11}, {1, 1, 1}, {1, 1, 1}},       // vowel, blank
    {{12, 10, 11, 11, 8, 11, 11, 11}, {2, 1, 1}, {2, 1, 1}},  // vowel, blank, phrase end
    {{10, 5, 10, 6, 6, 6, 6, 6}, {0, 0, 0}, {0, 0, 0}},       // vowel, N
    {{6, 5, 4, 4, 3, 4, 3, 3}, {2, 3, 3}, {5, 5, 5}},         // N, E
    {{7, 6, 5, 5, 4, 5, 4, 4}, {2, 2, 3}, {4, 4, 4}},         // N, a
    {{9, 6, 6, 8, 6, 6, 5, 5}, {1, 0, 1}, {1, 0, 1}},         // S, vowel
    {{9, 9, 10, 9, 10, 8, 10, 9}, {3, 3, 4}, {5, 5, 6}},      // across a word boundary
    {{10, 8, 9, 8, 7, 7, 7, 7}, {2, 2, 3}, {3, 4, 4}},        // word end, vowel-initial word
    {{7, 6, 7, 6, 5, 6, 7, 7}, {1, 1, 1}, {1, 1, 1}},         // vowel, consonant
    {{7, 7, 7, 6, 5, 6, 6, 6}, {3, 3, 3}, {4, 4, 4}},         // vowel, liquid
    {{6, 5, 5, 4, 3, 4, 4, 4}, {1, 1, 1}, {1, 1, 1}},         // nasal, consonant
    {{7, 7, 7, 6, 6, 6, 6, 6}, {3, 3, 4}, {5, 5, 6}},         // consonant, vowel
    {{6, 5, 6, 5, 4, 5, 6, 6}, {1, 1, 1}, {1, 1, 1}},         // consonant, consonant
};

// Frication frames of /tS/ inside a word, before its release into what follows. The frication of
// an affricate is about half as long as that of /S/ (60-80 ms against 120-140 ms with the burst;
// Howell and Rosen 1983); at 90 ms it was longer than the engine's own /S/, heard as shin, shoe.
constexpr int32_t kAffricateFricationStressed = 6;
constexpr int32_t kAffricateFricationUnstressed = 5;
// Frames added to a stressed word-initial /S/ (not the frication of /tS/): the rows give it 80 ms,
// where it lasts 120-140 ms in natural speech, about as long as /s/ there (Jongman, Wayland and
// Wong 2000).
constexpr int32_t kInitialPalatalFrames = 3;

}  // namespace

int32_t ComputeFricativeDuration(EngineContext& ctx) {
    const PhonemeSnapshot& s = ctx.prosody.snapshot;
    const uint8_t c = s.symbol;
    const FricativeInputs in = ReadFricativeInputs(ctx);
    int m = -1;
    switch (c) {
    case 'F': m = 24; break;
    case 'X': m = 25; break;
    case 'S': m = 26; break;
    case 's': m = 27; break;
    case 'Z': m = 28; break;
    default: m = IsIn(c, "HVdxz") ? -1 : 24; break;
    }
    int32_t d = 0;
    if (m < 0) {
        d = DirectFricative(c, in);
    } else {
        const int code = FricativeContextCode(in);
        const int row = (in.W ? 1 : 0) + (in.E ? 2 : 0) + (in.stressed ? 0 : 4);
        d = DurationMatrixByte(m, row * 20 + code);
        if (c == 'F' && in.prev == 'N' && in.stressed && in.W && !in.E &&
            (SymbolHas(in.next, pf::kFricative) || (SymbolHas(in.next, pf::kLiquidGlide) && !IsIn(in.next, "Yl")) ||
             IsIn(in.next, "dh")))
            d = 9;
        if (c == 'S' && !in.W && IsIn(in.prev, "CKPT") && !in.stressed && !in.E && IsIn(in.next, "CFHKPSTXs")) d = 6;
        if (c == 's' && in.prev == 'C') {
            if (in.E && (!in.W || IsIn(s.next1Symbol, "p "))) d = 16;
            else if (in.W) d = in.E ? 8 : (in.stressed ? kAffricateFricationStressed : kAffricateFricationUnstressed);
        }
    }
    if ((c == 'Z' || c == 'V') && WordFinalBetweenVowels(in) && d < kWordFinalVoicedFricativeFrames)
        d = kWordFinalVoicedFricativeFrames;
    if (c == 'V' && in.next == 'X') d += 4;
    if (c == 'V' && IsIn(in.next, "VZxz")) d -= 2;
    if (c == 'F' && in.markerBefore && !in.W && in.E) d += 2;
    // A stressed word-initial /f/ lasts nearly as long as /s/ (Jongman, Wayland and Wong 2000:
    // 166 against 178 ms); its weak noise needs that length to be heard as a fricative.
    if (c == 'F' && in.markerBefore && in.stressed) d += kInitialLabiodentalFrames;
    if (c == 's' && in.markerBefore && in.stressed && in.prev != 'C' && d > 0) d += kInitialPalatalFrames;
    if (d <= 0) {
        d = m >= 0 ? DurationMatrixByte(m, in.stressed ? 3 : 83) : 0;
        if (d == 0) {
            const SegmentDuration t = SegmentDurationFor(c);
            d = in.stressed ? t.inherent : t.minimum;
        }
    }
    return d < 3 ? 3 : d;
}

// A stressed word-initial /dZ/ holds its closure longer: the silence before the frication is what
// tells an affricate from a fricative (a short gap before "gin" was heard as "shin"), and a D
// before it has been merged into this closure.
constexpr int32_t kInitialAffricateClosureFrames = 3;

int32_t ComputeStopDuration(EngineContext& ctx) {
    const PhonemeSnapshot& s = ctx.prosody.snapshot;
    StageRecord& rec = Rec(ctx);
    PipelineNode* cur = rec.current;
    const uint8_t c = s.symbol;
    int column = -1;
    for (int i = 0; kStopOrder[i]; ++i)
        if (static_cast<uint8_t>(kStopOrder[i]) == c) column = i;
    if (column < 0) column = 0;
    const bool stressed = cur->StressedSyllable();
    const bool E = AtPhraseEnd(ctx, cur);
    const bool markerBefore = IsWordMarker(s.prevNode);
    const uint8_t p = s.prev1 ? s.prev1Symbol : ' ';
    const uint8_t n = s.next1 ? s.next1Symbol : ' ';
    const bool afterVowel = Vowelish(p);
    const bool beforeVowel = Vowelish(n) && n != 'p';
    const bool beforeHigh = beforeVowel && SymbolHas(n, pf::kHighVowel);
    const bool beforeBreak = n == ' ' || !s.next1 || IsIn(n, ",.?!\\") || n == 'p';

    StopContext k;
    bool betweenVowels = false;
    if (p == ' ') k = kAfterBlank;
    else if (afterVowel && beforeBreak) k = E ? kVowelBlankEnd : kVowelBlank;
    else if (afterVowel && beforeVowel && markerBefore) k = kAcrossWord;
    else if (afterVowel && beforeVowel && IsWordMarker(s.nextPhoneme)) k = kWordEndVowel;
    else if ((afterVowel || SymbolHas(p, pf::kLiquidGlide)) && beforeVowel) {
        k = beforeHigh ? kVowelsHigh : kVowelsOther;
        betweenVowels = afterVowel;
    } else if (afterVowel && n == 'N') k = kVowelNasal;
    else if (afterVowel && SymbolHas(n, pf::kLiquidGlide)) k = kVowelLiquid;
    else if (afterVowel) k = kVowelCluster;
    else if (SymbolHas(p, pf::kNasal) && beforeVowel) k = beforeHigh ? kNasalHigh : kNasalOther;
    else if (SymbolHas(p, pf::kNasal)) k = kNasalCluster;
    else if (p == 'S' && beforeVowel) k = kAfterS;
    else if (beforeVowel) k = kConsonantVowel;
    else k = kConsonantOther;

    const StopRow& row = kStopRows[k];
    int32_t d = row.frames[column];
    int release = column < 3 ? (stressed ? row.releaseStressed[column] : row.release[column]) : 0;
    if (betweenVowels) {
        const bool first = rec.handoff && rec.handoff->StressedSyllable();
        const bool last = rec.scan && rec.scan->StressedSyllable();
        if (first && last) release = 0;
        if (last && !beforeHigh && c == 'T') d = 7;
        if (last && !beforeHigh && c == 'D') d = 8;
    }
    if (c == 'J' && markerBefore && stressed) d += kInitialAffricateClosureFrames;
    if (column < 3) {
        cur->releaseFrames &= ~0xFFu;
        cur->releaseFrames |= static_cast<uint32_t>(Clamp(release, 0, 9));
    }
    return Clamp(d, 3, 12);
}
