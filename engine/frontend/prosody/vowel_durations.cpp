// Vowel and sonorant durations (see vowel_durations.h).
#include "engine/frontend/prosody/vowel_durations.h"

#include "engine/frontend/prosody/duration_tables.h"
#include "engine/frontend/prosody/prosody_nodes.h"
#include "engine/core/node_pool.h"

namespace {

// Times vowels and sonorants by looking up a byte matrix, with a cell chosen from the neighbouring
// sounds, the place in word and phrase, and the stress, then adding or taking off frames for
// particular clusters and words. ComputeVowelDuration runs the rules and sets a floor for function
// words; ComputeSonorantDuration builds its own cell index and corrections. Both read the node
// being stepped and ctx.prosody.snapshot, so the snapshot must describe the current node, and the
// sonorant path also reads duration.merged, which geminate merging sets beforehand. Results are in
// frames, at least 3, before lengthening and speaking rate are applied. MatchVowelDurationRule
// supplies a number of frames that the vowel rules subtract.
StageRecord& Rec(EngineContext& ctx) { return ctx.stageRecords[kProsodyRecord]; }

constexpr const char* kLiquids = "LRWYj";
constexpr int kMarkerSearch = 16;

// Tests the symbol and not the node, because for a flap the caller passes the stop it stands for
// while the node itself still carries t.
bool StopNasalOrFricative(uint8_t s) {
    return SymbolHas(s, pf::kStop) || SymbolHas(s, pf::kNasal) || SymbolHas(s, pf::kFricative);
}

// The phoneme that decides a vowel's context: a flap counts as the stop it replaced, a blank is
// passed over.
PipelineNode* VowelContextNext(EngineContext& ctx, PipelineNode* cur, uint8_t& symbol) {
    PipelineNode* n = NextPhoneme(ctx, cur);
    // One blank is passed over; of two in a row the second is returned as the context.
    if (IsBlank(n)) n = NextPhoneme(ctx, n);
    symbol = Sym(n);
    // The symbol handed back can differ from the returned node's own: a flap gives T if that was
    // its original symbol, otherwise D. Callers must use the symbol for voicing tests and the node
    // for walking on.
    if (symbol == 't') symbol = n->origSymbol == 'T' ? 'T' : 'D';
    return n;
}

// Lateral or nasal before a stop: 0 when no stop follows (or a word ends there), else 1 for a
// voiceless stop or 'q', 2 for a voiced one.
int StopAfter(EngineContext& ctx, PipelineNode* n) {
    PipelineNode* after = NextPhoneme(ctx, n);
    if (!after || IsWordMarker(after) || !Has(after, pf::kStop)) return 0;
    return IsIn(Sym(after), "CKPTq") ? 1 : 2;
}

// Picks the column, 0 to 19, of the vowel matrix. The order of the tests matters: a liquid or
// glide before the vowel is tried first, so L, vowel, T gives 16, where the same vowel after
// another consonant gives 3.
int VowelContextCode(EngineContext& ctx, PipelineNode* next, uint8_t nx) {
    const PhonemeSnapshot& s = ctx.prosody.snapshot;
    const bool afterLiquid = IsIn(s.prev1Symbol, kLiquids) && s.prev1;
    if (afterLiquid && next && Has(next, pf::kPhoneme) && StopNasalOrFricative(nx)) {
        if (IsIn(nx, "CKPT")) return 16;
        if (IsIn(nx, "FSXs")) return 17;
        if (IsIn(nx, "VZxz")) return 19;
        return 18;
    }
    // Code 1 is a vowel standing alone: a blank before it, nothing or another blank before that,
    // and a pause mark after it.
    if (IsBlank(s.prevNode)) {
        PipelineNode* before = PrevPhonemeOrPause(ctx, s.prevNode);
        if ((!before || IsBlank(before)) && Has(next, pf::kPauseMark)) return 1;
    }
    if (!next || !Has(next, pf::kPhoneme)) return 0;
    // This must stay ahead of the single-symbol tests below, or R and L between liquids would get
    // 14 or 11 and LateralClusterCorrection, which depends on code 2, would not run.
    if (Has(s.prev1, pf::kLiquidGlide) && SymbolHas(nx, pf::kLiquidGlide)) return 2;
    if (SymbolHas(nx, pf::kVowel)) return 13;
    if (IsIn(nx, "BDGJt")) return 5;
    if (IsIn(nx, "CKPTq")) return 3;
    if (IsIn(nx, "FHSXs")) return 4;
    if (IsIn(nx, "VZdxz")) return 6;
    if (nx == 'R') return 14;
    if (IsIn(nx, "WY")) return 15;
    // The sound after the lateral splits the code: lateral plus T gives 7, plus D gives 8, and a
    // lateral that ends its word or precedes no stop gives 11. Nasals below split the same way
    // into 9, 10 and 12.
    if (IsIn(nx, "Ljl")) {
        const int stop = StopAfter(ctx, next);
        return stop == 0 ? 11 : stop == 1 ? 7 : 8;
    }
    if (IsIn(nx, "MNmn~")) {
        const int stop = StopAfter(ctx, next);
        return stop == 0 ? 12 : stop == 1 ? 9 : 10;
    }
    return 0;  // h, Q: the code-0 entry
}

// Frames taken off before a nasal plus voiceless stop (code 18 cells).
int NasalClusterCorrection(uint8_t v, bool stressed, bool E, bool W) {
    // E is the phrase end and W says that more of the word follows. The cut grows from inside the
    // phrase, to the phrase end with W, to the phrase end without it: unstressed 'a' loses 1, 2 or
    // 4 frames. The sets are tried in order and the last return takes the vowels not listed.
    if (!stressed) {
        if (IsIn(v, "@|")) return 0;
        if (IsIn(v, "3aeiuv")) return !E ? 1 : W ? 2 : 4;
        if (IsIn(v, "AEObow")) return !E ? 2 : W ? 3 : 6;
        return !E ? 3 : W ? 4 : 7;
    }
    if (!E) {
        if (IsIn(v, "3@v|")) return 1;
        if (IsIn(v, "AEIOabefiu")) return 3;
        if (IsIn(v, "ow")) return 4;
        return 2;
    }
    if (W) {
        if (IsIn(v, "3@|")) return 1;
        if (IsIn(v, "AEiu")) return 3;
        if (IsIn(v, "Oabeovw")) return 4;
        return 2;
    }
    if (IsIn(v, "@|")) return 0;
    if (IsIn(v, "iuv")) return 7;
    if (IsIn(v, "3AEOabefow")) return 10;
    return 12;
}

// Frames taken off before a lateral plus voiceless stop (code 2 cells).
int LateralClusterCorrection(uint8_t v, bool stressed, bool E, bool W) {
    // Unstressed vowels lose more only at the phrase end with W false: 'a' loses 2 frames there
    // and 1 elsewhere. Stressed 'a' loses 2 inside the phrase and 3 at its end.
    if (!stressed) {
        if (E && !W) {
            if (IsIn(v, "@|")) return 1;
            if (IsIn(v, "AEOabeiouvw")) return 2;
            return 4;
        }
        if (IsIn(v, "@u|")) return 0;
        if (IsIn(v, "AEOabeiovw")) return 1;
        return 3;
    }
    if (!E) {
        if (IsIn(v, "@e|")) return 0;
        if (IsIn(v, "biuv")) return 1;
        if (IsIn(v, "3AEOaow")) return 2;
        return 3;
    }
    if (!W) {
        if (IsIn(v, "@|")) return 0;
        if (IsIn(v, "beiuvw")) return 2;
        if (IsIn(v, "3AEOao")) return 3;
        return 4;
    }
    if (IsIn(v, "@e|")) return 0;
    if (IsIn(v, "biuv")) return 1;
    if (IsIn(v, "3AO")) return 2;
    if (IsIn(v, "Eaow")) return 3;
    return 4;
}

// Whether the vowel is the first of its word (counted back to the word marker).
bool FirstVowelOfWord(EngineContext& ctx, PipelineNode* vowel) {
    // The walk starts before the vowel, so the vowel does not count itself. Running out of nodes
    // counts as the start of a word.
    for (PipelineNode* n = PrevPhonemeOrPause(ctx, vowel); n; n = PrevPhonemeOrPause(ctx, n)) {
        if (Has(n, pf::kBoundaryMark) || Has(n, pf::kPausePunctuation)) return true;
        if (Has(n, pf::kVowel)) return false;
    }
    return true;
}

// Duration of the symbol 'p', which is timed by the consonant before it instead of the matrix. T
// gives 6 frames, or 4 with a nasal before the T; the 2 of B is raised to the minimum of 3.
int ReleaseDuration(const PhonemeSnapshot& s) {
    int v;
    switch (s.prev1Symbol) {
    case 'B': v = 2; break;
    case 'D': case 'M': case 'N': case 'P': v = 4; break;
    case 'G': v = 5; break;
    case 'K': v = 8; break;
    case 'T': v = Has(s.prev2, pf::kNasal) ? 4 : 6; break;
    case '~': v = 6; break;
    default: v = 7; break;
    }
    return v < 3 ? 3 : v;
}

// Steps over single nodes, markers included, and gives null when the window ends first.
PipelineNode* Back(EngineContext& ctx, PipelineNode* n, int steps) {
    for (int i = 0; n && i < steps; ++i) n = PrevNode(ctx, n);
    return n;
}

// Compares the phonemes after the marker with the given symbols. It tests a beginning, so a longer
// word also matches.
bool WordBegins(EngineContext& ctx, PipelineNode* marker, const char* phonemes) {
    PipelineNode* n = marker;
    for (const char* c = phonemes; *c; ++c) {
        n = NextPhoneme(ctx, n);
        if (!n || Sym(n) != static_cast<uint8_t>(*c)) return false;
    }
    return true;
}

bool WordEnds(EngineContext& ctx, PipelineNode* marker, const char* phonemes) {
    // Holds the last eight phonemes with the newest at index 0, so the ending is compared from
    // index len - 1 down: for "Ex3", last[2] must be E, last[1] x and last[0] 3. An ending longer
    // than the word or than eight symbols does not match.
    PipelineNode* last[8] = {};
    int count = 0;
    for (PipelineNode* n = NextPhoneme(ctx, marker); n && !Has(n, pf::kBoundaryMark) && !Has(n, pf::kPausePunctuation);
         n = NextPhoneme(ctx, n)) {
        for (int i = 7; i > 0; --i) last[i] = last[i - 1];
        last[0] = n;
        ++count;
    }
    int len = 0;
    while (phonemes[len]) ++len;
    if (len > count || len > 8) return false;
    for (int i = 0; i < len; ++i)
        if (Sym(last[len - 1 - i]) != static_cast<uint8_t>(phonemes[i])) return false;
    return true;
}

// Returns frames to take off, 0 when no case applies. The cases are tried in order and the first
// whose vowel, class and neighbours fit decides, even when its answer is 0.
int WordClassCorrection(EngineContext& ctx, PipelineNode* cur, bool E, bool stressed) {
    const PhonemeSnapshot& s = ctx.prosody.snapshot;
    const uint8_t v = Sym(cur), c = cur->wordClass;
    const uint8_t prev = s.prev1Symbol, next = s.nextPhonemeSymbol;
    // The classes are given as raw bytes of a string and compared with the marker's arg. The zero
    // byte ends the list, so class 0 cannot be asked for.
    const auto markerClassIn = [&](PipelineNode* from, const char* classes) {
        PipelineNode* m = from ? FindWordMarkerBack(ctx, from, kMarkerSearch) : nullptr;
        if (!m) return false;
        for (const char* k = classes; *k; ++k)
            if (m->arg == static_cast<uint8_t>(*k)) return true;
        return false;
    };
    // The search for the preceding word starts three nodes back because FindWordMarkerBack
    // includes its start. With the marker directly before x, one step reaches x, two the word's
    // own marker and three the word before. The next case has no consonant before its vowel and
    // needs two steps.
    if (c == 15 && v == 'k' && prev == 'x' && Has(s.nextPhoneme, pf::kPausePunctuation) && stressed && E)
        return markerClassIn(Back(ctx, cur, 3), "\x02\x08\x09\x0b\x0c") ? 10 : 0;
    if (c == 1 && v == 'v' && next == 'S')
        return markerClassIn(Back(ctx, cur, 2), "\x03\x04\x0a\x0c") ? 3 : 0;
    if (c == 5 && v == 'a' && prev == 'x' && !E) {
        PipelineNode* own = FindWordMarkerBack(ctx, cur, kMarkerSearch);
        PipelineNode* beforeOwn = own ? PrevNode(ctx, own) : nullptr;
        // After a comma or a P command the vowel keeps its full length, whatever words surround
        // it.
        if (beforeOwn && (Sym(beforeOwn) == ',' || IsCommand(beforeOwn, 'P'))) return 0;
        PipelineNode* from = Back(ctx, cur, 2);
        PipelineNode* M = from ? FindWordMarkerBack(ctx, from, kMarkerSearch) : nullptr;
        PipelineNode* N = NextNode(ctx, cur);
        N = N ? NextNode(ctx, N) : nullptr;
        const bool nMarker = IsWordMarker(N);
        const bool hit = (M && M->arg == 7 && !WordBegins(ctx, M, "wj") && !WordEnds(ctx, M, "Ex3")) ||
                         (nMarker && N->arg == 1) || (nMarker && N->arg == 2 && !WordBegins(ctx, N, "KaN")) ||
                         (nMarker && N->arg == 5) || (nMarker && N->arg == 13 && !WordBegins(ctx, N, "WiCs"));
        return hit ? 4 : 0;
    }
    if (c == 1 && v == 'E' && prev != 'W' && IsIn(next, "jDt")) return 3;
    if (c == 1 && v == 'E' && prev == 'W' && SymbolHas(next, pf::kConsonant) && !IsIn(next, kLiquids)) return 3;
    return 0;
}

// The shortest vowel a function word keeps, in frames. Reduced vowels of function words in read
// speech last about 50-60 ms (Crystal and House 1988; Umeda 1975); at the 30 ms floor of the
// other vowels the recogniser lost them and merged the word into its neighbours.
constexpr int32_t kFunctionWordVowelFloor = 5;

// A function word's vowel at the start of a phrase (A, I, AN before the first content word) has no
// word before it to carry it and lasts as long as a stressed short vowel.
constexpr int32_t kPhraseInitialFunctionVowelFloor = 9;

// A missing neighbour counts as a phrase start, like a blank or pause punctuation.
bool PhraseInitial(const PhonemeSnapshot& s) {
    return !s.prev1 || IsBlank(s.prev1) || Has(s.prev1, pf::kPausePunctuation);
}

// Declared ahead because ComputeVowelDuration calls it before its definition in the second unnamed
// namespace.
int32_t VowelDurationByRules(EngineContext& ctx);

// A nasal or /l/ between a vowel and the /d/ that ends a word ("sold", "climbed", "belonged") is
// longer than before /t/ ("salt", "limped"): the vocalic nucleus carries the voicing of the
// cluster's stop, and the sonorant's share of it grows the most, to about twice its length before
// /t/ (Raphael, Dorman, Freeman and Tobin 1975; Klatt 1976). The frames added, inside a phrase as
// at its end. Added only before a phrase-final D, "sold his", "climbed to" and "belonged to" kept
// the sonorant of "salt", "limped" and "long" and were heard without their /d/ ("climb to"). With
// 60 % of these frames inside a phrase Harvard lists 21-72 had 3 word errors fewer, not 18.
struct SonorantBeforeFinalD {
    // Symbols that share one gain; a symbol should stand in one row, since the first row holding
    // it is used.
    const char* symbols;
    int32_t frames;
};
constexpr SonorantBeforeFinalD kSonorantBeforeFinalD[] = {{"lj", 5}, {"N~", 3}, {"M", 4}};

// The frames sonorant `c` gains when the next phoneme is a D that ends its word (a function word
// inside a phrase keeps its own floors, as the N of AND).
int32_t FramesBeforeFinalD(EngineContext& ctx, uint8_t c, bool phraseFinal) {
    const PhonemeSnapshot& s = ctx.prosody.snapshot;
    if (s.next1Symbol != 'D') return 0;
    // At the end of a phrase the full stop already shows that the D is final, so neither the
    // marker nor the function word test is made there.
    if (!phraseFinal && (!IsWordMarker(NextPhoneme(ctx, s.next1)) || InFunctionWord(ctx, Rec(ctx).current)))
        return 0;
    for (const SonorantBeforeFinalD& row : kSonorantBeforeFinalD)
        if (IsIn(c, row.symbols)) return row.frames;
    return 0;
}

}  // namespace

// The floor comes after all the rules, so it overrides their cuts: the 3 frames they can give 'u'
// in class 10 leave here as 5, or as 9 at a phrase start. The release 'p' is exempt. Later rate
// scaling can still shorten the result.
int32_t ComputeVowelDuration(EngineContext& ctx) {
    const PipelineNode* cur = Rec(ctx).current;
    const int32_t d = VowelDurationByRules(ctx);
    if (Sym(cur) == 'p' || !IsFunctionWordClass(cur->wordClass)) return d;
    const int32_t floor = PhraseInitial(ctx.prosody.snapshot) ? kPhraseInitialFunctionVowelFloor : kFunctionWordVowelFloor;
    return d < floor ? floor : d;
}

namespace {

int32_t VowelDurationByRules(EngineContext& ctx) {
    const PhonemeSnapshot& s = ctx.prosody.snapshot;
    PipelineNode* cur = Rec(ctx).current;
    const uint8_t v = Sym(cur);
    if (v == 'p') return ReleaseDuration(s);
    // A symbol without a matrix borrows that of '@'. The index must be valid from here on, as it
    // also selects the pause correction.
    int m = VowelMatrixIndex(v);
    if (m < 0) m = VowelMatrixIndex('@');
    const bool stressed = cur->StressedSyllable();
    const bool E = AtPhraseEnd(ctx, cur);

    PipelineNode* nextNode = s.nextPhoneme;
    const uint8_t nn = Sym(nextNode);
    // W starts as "another sound follows in the word". At the phrase end it is narrowed to
    // "another vowel or l, m, n follows", so there a vowel before N and T has W false, while one
    // before T and a vowel has W true.
    bool W = nextNode && !Has(nextNode, pf::kBoundaryMark) && !IsIn(nn, "p ,") && !Has(nextNode, pf::kPausePunctuation);
    if (W && E) {
        bool later = false;
        for (PipelineNode* n = nextNode; n && !Has(n, pf::kBoundaryMark) && !Has(n, pf::kPausePunctuation);
             n = NextPhoneme(ctx, n))
            if (Has(n, pf::kVowel) || IsIn(Sym(n), "lmn")) later = true;
        W = later;
    }
    // A flap counts as word-internal even if the scan above found no later vowel.
    if (nn == 't') W = true;
    if (v == 'y' && nn == 'l') {
        PipelineNode* after = NextPhoneme(ctx, nextNode);
        if (!after || IsWordMarker(after) || Has(after, pf::kPausePunctuation)) W = false;
    }

    // Two views of what follows are kept: nn is the raw next symbol, while nx has a blank skipped
    // and a flap resolved. The cell is chosen by nx, most of the corrections test nn.
    uint8_t nx = 0;
    PipelineNode* next = VowelContextNext(ctx, cur, nx);
    const int code = VowelContextCode(ctx, next, nx);
    // Eight rows of 20 codes: W adds 1, E adds 2, lack of stress adds 4. An unstressed vowel
    // inside a phrase with W true and code 5 reads cell (1 + 4) * 20 + 5 = 105.
    const int row = (W ? 1 : 0) + (E ? 2 : 0) + (stressed ? 0 : 4);
    int32_t d = DurationMatrixByte(m, row * 20 + code);

    const bool afterLiquid = s.prev1 && IsIn(s.prev1Symbol, kLiquids);
    PipelineNode* afterNext = nextNode ? NextPhoneme(ctx, nextNode) : nullptr;
    const bool voicelessAfter = afterNext && IsIn(Sym(afterNext), "CKPTq");
    // Code 18 also covers voiced stops after a liquid, so the nasal has to be tested again here.
    if (code == 18 && Has(nextNode, pf::kNasal) && voicelessAfter) d -= NasalClusterCorrection(v, stressed, E, W);
    if (code == 2 && IsIn(nn, "Ljl") && voicelessAfter) d -= LateralClusterCorrection(v, stressed, E, W);
    if (Has(cur, pf::kFrontGlideVowel) && Has(nextNode, pf::kVowel)) d += 3;
    if (!IsIn(v, "iv|@") && afterLiquid && Has(nextNode, pf::kVowel)) {
        if (stressed) d -= E ? 2 : 1;
        else if (E) d -= 1;
    }
    // An empty cell, or one used up by the cuts, falls back to code 15 of the row with W true
    // inside a phrase: 35 is 1 * 20 + 15, 115 is 5 * 20 + 15. If that is empty too, the segment
    // table serves, already in frames. This path returns early, so the word rules below cannot cut
    // the substitute value.
    if (d <= 0) {
        d = DurationMatrixByte(m, stressed ? 35 : 115);
        if (d == 0) {
            const SegmentDuration t = SegmentDurationFor(v);
            d = stressed ? t.inherent : t.minimum;
        }
        if (cur->Stress() == 1) d -= 2;
        return d < 3 ? 3 : d;
    }
    if (cur->Stress() == 1) d -= 2;
    if (IsIn(v, "iv|@") && afterLiquid && stressed && (Has(nextNode, pf::kVowel) || IsIn(nn, "RLWYj"))) d -= 1;
    if (!IsIn(v, "iv|@") && afterLiquid && FirstVowelOfWord(ctx, cur)) {
        // Looks for S, a stop or nasal, and a liquid before the vowel, as in S T R: the liquid is
        // prev1, the stop prev2 and the S one further back.
        PipelineNode* closure = s.prev2;
        PipelineNode* sNode = closure ? PrevRealPhoneme(ctx, closure) : nullptr;
        if ((Has(closure, pf::kStop) || Has(closure, pf::kNasal)) && Sym(sNode) == 'S') d -= E ? 2 : 1;
    }
    if (afterLiquid && Has(nextNode, pf::kPausePunctuation)) d -= VowelPauseCorrectionTable[stressed ? 1 : 0][m];
    // Both amounts are subtracted and can add up; the final minimum of 3 catches an excess.
    if (cur->wordClass != 0) {
        d -= MatchVowelDurationRule(ctx, nx, E, stressed);
        d -= WordClassCorrection(ctx, cur, E, stressed);
    }
    if (cur->wordClass == 10 && v == 'u') {
        if (d > 6) d = 6;
        const bool stopNext = IsIn(nn, "PTK");
        const bool sStop = nn == 'S' && afterNext && IsIn(Sym(afterNext), "PTKBDG");
        if (stopNext || sStop) d = 3;
    }
    if (v == 'v' && Sym(s.prevNode) == '&' && nn == 'N' && d < 8) d = 8;
    return d < 3 ? 3 : d;
}

}  // namespace

int32_t ComputeSonorantDuration(EngineContext& ctx) {
    const PhonemeSnapshot& s = ctx.prosody.snapshot;
    PipelineNode* cur = Rec(ctx).current;
    const uint8_t c = Sym(cur);
    int m;
    switch (c) {
    case 'L': m = 34; break;
    case 'N': case 'n': m = 30; break;
    case 'R': m = 32; break;
    case 'W': m = 35; break;
    case 'Y': m = 33; break;
    case 'j': m = 37; break;
    case 'l': m = 36; break;
    case '~': m = 31; break;
    default: m = 29; break;
    }
    PipelineNode* P = s.prev1;
    PipelineNode* PP = s.prev2;
    // Looks through a blank between S or Z and the sonorant, so the pair is classed as a cluster
    // and not as a start after a pause. Only the local neighbours change; the position test below
    // still reads the real previous node.
    if (c != '~' && IsBlank(P) && PP && IsIn(Sym(PP), "SZ")) {
        P = PP;
        PP = PrevRealPhoneme(ctx, PP);
    }
    // A missing neighbour reads as a blank, so the window's start counts as a break.
    const uint8_t ps = P ? Sym(P) : ' ', pps = PP ? Sym(PP) : ' ';
    const uint8_t n1 = s.next1Symbol, n2 = s.next2Symbol;
    const bool startBreak = ps == ' ' && pps == ' ';
    const bool endBreak = (n1 == ' ' && n2 == ' ') || IsIn(n1, ".!,?\\");
    // 1 is word-initial, 0 word-final and 2 medial. Initial is tested first, so a sonorant that is
    // a whole word counts as initial.
    int position;
    if (IsWordMarker(s.prevNode) || startBreak) position = 1;
    else if (IsWordMarker(s.nextPhoneme) || endBreak) position = 0;
    else position = 2;
    const bool E = AtPhraseEnd(ctx, cur);
    const bool stressed = cur->StressedSyllable();

    // The code is settled by the first group that fits: breaks, vowels on both sides, a nasal
    // cluster before, the previous sound, then the next sound. A sonorant between a vowel and T
    // passes the first four groups undecided and gets 15 from the last.
    int code = -1;
    if (startBreak) code = 3;
    else if (endBreak) code = 4;
    else if (SymbolHas(ps, pf::kVowel)) {
        if (SymbolHas(n1, pf::kVowel)) code = SymbolHas(n1, pf::kLaxVowel) ? 1 : 0;
        else if (SymbolHas(n1, pf::kLiquidGlide)) code = 2;
    }
    if (code < 0 && SymbolHas(ps, pf::kConsonant) && !SymbolHas(ps, pf::kNasal) && SymbolHas(pps, pf::kNasal)) code = 5;
    if (code < 0) {
        uint8_t pc = ps;
        // An s after C, or a z after J, is classed with the affricate, giving 8 instead of 9 and
        // 10 instead of 11.
        if (ps == 's' && pps == 'C') pc = 'C';
        if (ps == 'z' && pps == 'J') pc = 'J';
        if (IsIn(pc, "BDGJQqt")) code = 10;
        else if (IsIn(pc, "CKPT")) code = 8;
        else if (IsIn(pc, "FHSXs")) code = 9;
        else if (IsIn(pc, "MNmn~")) code = 12;
        else if (IsIn(pc, "VZdxz")) code = 11;
        else if (pc == 'j') code = 6;
        else if (pc == 'l') code = 7;
    }
    if (code < 0) {
        if (IsIn(n1, "BDGJQqt")) code = 17;
        else if (IsIn(n1, "CKPT")) code = 15;
        else if (IsIn(n1, "FHSXs")) code = 16;
        else if (IsIn(n1, "MNmn~")) code = 19;
        else if (n1 == 'R') code = 13;
        else if (IsIn(n1, "VZxz")) code = 18;
        else if (n1 == 'd') code = 14;
        else code = 1;
    }

    int index;
    // M, N, m and n have three positions per phrase state, so their unstressed rows start at row
    // 6: phrase-final, word-final and unstressed with code 15 is (3 + 0) * 20 + 15 + 120 = 195.
    // The others have two, and unstressed rows from row 4. R, L, W and Y separate word-initial
    // from the rest; j, l and ~ separate word-final from the rest.
    if (IsIn(c, "MNmn")) {
        index = ((3 * (E ? 1 : 0) + position) * 20 + code) + (stressed ? 0 : 6 * 20);
    } else {
        const int r = IsIn(c, "RLWY") ? (position == 1 ? 0 : 1) : (position == 0 ? 0 : 1);
        index = ((2 * (E ? 1 : 0) + r) * 20 + code) + (stressed ? 0 : 4 * 20);
    }
    int32_t d = DurationMatrixByte(m, index);
    // Zero marks an empty cell; a cell of code 1 is tried next, then the segment table.
    if (d == 0) d = DurationMatrixByte(m, stressed ? 1 : 81);
    if (d == 0) {
        const SegmentDuration t = SegmentDurationFor(c);
        d = stressed ? t.inherent : t.minimum;
    }
    // Values set here for 'n' last only at the phrase end or before a blank, because a later line
    // sets the other cases to 9.
    if (c == 'n') {
        const bool afterQ = ps == 'q';
        if (position != 0) d = afterQ ? (E ? 12 : 10) : d + 5;
        else if (code == 4) d = 23;
        else if (afterQ && !E) d = SymbolHas(n1, pf::kVowel) ? 9 : 14;
    }

    // True for two consonants before, two after, or one on each side.
    const bool cons = [&] {
        const auto isC = [](uint8_t x) { return SymbolHas(x, pf::kConsonant); };
        return (isC(ps) && isC(pps)) || (isC(n1) && isC(n2)) || (isC(ps) && isC(n1));
    }();
    if (!IsIn(c, "lmn") && code != 5 && code != 7 && code != 13 && cons) d -= 1;
    if (c == 'N' && IsIn(n1, "Llj")) d -= 1;
    // One consonant now stands for two, so it is lengthened before a vowel: M inside a phrase
    // gains 8 frames before an unstressed vowel and 5 before a stressed one.
    if (ctx.prosody.duration.merged && SymbolHas(n1, pf::kVowel)) {
        const bool n1Stressed = s.next1 && s.next1->StressedSyllable();
        if (c == 'M') d += E ? (n1Stressed ? 4 : 6) : (n1Stressed ? 5 : 8);
        if (c == 'N') d += E ? 5 : (n1Stressed ? 5 : 3);
    }
    if (c == 'n' && !E && n1 != ' ') d = 9;
    d += FramesBeforeFinalD(ctx, c, n2 == '.');
    if (n1 == 'Z' && n2 == '.') {
        if (IsIn(c, "lj~")) d += 4;
        else if (IsIn(c, "NM")) d += 2;
    }
    // Placed last so that it replaces every earlier adjustment, not just the matrix value.
    if (c == 'R' && IsIn(Sym(s.prevNode), "45") && SymbolHas(n1, pf::kVowel)) d = 3;
    return d < 3 ? 3 : d;
}

// Returns the result of the first rule in the class's set that passes all its tests, so the order
// of the rules is significant. The caller subtracts it, and 0 means no rule applied.
int32_t MatchVowelDurationRule(EngineContext& ctx, uint8_t next, bool phraseEnd, bool stressed) {
    PipelineNode* cur = Rec(ctx).current;
    const uint8_t c = cur->wordClass;
    const uint8_t v = Sym(cur);
    // Keeps the class within the rule set table indexed below.
    if (c >= 16) return 0;
    if (SymbolHas(next, pf::kLiquidGlide)) {
        if ((c == 13 && v == 'k') || (c == 12 && v == '3') || (c == 7 && v == 'b')) return 0;
        PipelineNode* before = PrevNode(ctx, cur);
        if (IsWordMarker(before) && Has(PrevPhonemeOrPause(ctx, before), pf::kLiquidGlide)) {
            if ((c == 12 && v == 'r') || (c == 14 && v == 'g') || (c == 7 && next == 'j')) return 0;
        }
    }
    const DurationRuleSet& set = VowelDurationRuleSets[c];
    PipelineNode* marker = FindWordMarkerBack(ctx, cur, kMarkerSearch);
    PipelineNode* beforeMarker = marker ? PrevNode(ctx, marker) : nullptr;
    const bool afterBreak = beforeMarker && (Sym(beforeMarker) == ',' || IsCommand(beforeMarker, 'P'));
    // The first pause punctuation within 16 steps decides; if none is found, the phrase is not
    // treated as a question.
    const bool question = [&] {
        PipelineNode* n = cur;
        for (int i = 0; i < 16 && n; ++i) {
            n = NextPhoneme(ctx, n);
            if (Has(n, pf::kPausePunctuation)) return Sym(n) == '?';
        }
        return false;
    }();
    for (int r = 0; r < set.count; ++r) {
        const DurationRule& rule = set.rules[r];
        PipelineNode* n = cur;
        // Matching goes node by node, so a pattern that crosses a word boundary has to contain the
        // marker. Afterwards n is the node following the pattern, where the conditions start.
        for (int i = 0; n && i < rule.stepBack; ++i) n = PrevNode(ctx, n);
        if (!n) continue;
        bool ok = true;
        for (int i = 0; ok && i < rule.matchCount; ++i) {
            if (!n || Sym(n) != static_cast<uint8_t>(rule.phonemes[i])) ok = false;
            else n = NextNode(ctx, n);
        }
        if (!ok) continue;
        // Bits 0x01 and 0x04 require or forbid a preceding break, 0x02 and 0x08 the phrase end,
        // and 0x40 and 0x20 stress; 0x10 forbids a question. With no bits set, the rule is open to
        // all of these.
        const uint8_t f = rule.flagTests;
        if (((f & 0x01) && !afterBreak) || ((f & 0x04) && afterBreak)) continue;
        if (((f & 0x02) && !phraseEnd) || ((f & 0x08) && phraseEnd)) continue;
        if ((f & 0x10) && question) continue;
        if (((f & 0x20) && stressed) || ((f & 0x40) && !stressed)) continue;
        // Conditions of type 1 are alternatives and one hit is enough, while every other type must
        // hold. Two type 1 conditions with operands 1 and 5 accept a node whose arg is either.
        bool anyClassTest = false, classHit = false;
        for (int k = 0; ok && k < rule.conditionCount; ++k) {
            const DurationCondition& cond = rule.conditions[k];
            PipelineNode* at = n;
            // A restarted condition counts phonemes from the vowel itself; the others look at the
            // node after the matched pattern.
            if (cond.restart) {
                at = cur;
                for (int i = 0; at && i < cond.steps; ++i) at = NextPhoneme(ctx, at);
            }
            PipelineNode* nextPh = at ? NextPhoneme(ctx, at) : nullptr;
            const uint16_t feature = static_cast<uint16_t>(cond.operand & 0xFFFF);
            switch (cond.type) {
            case 0: ok = Has(at, feature); break;
            case 1:
                anyClassTest = true;
                if (at && at->arg == cond.operand) classHit = true;
                break;
            case 2: ok = at && at->arg != cond.operand; break;
            case 3: ok = Has(nextPh, feature); break;
            // At the window's end the negative tests of types 4 and 5 see a missing node: type 4
            // passes, and type 5 compares the operand with a blank. Type 2 fails without a node.
            case 4: ok = !Has(nextPh, feature); break;
            case 5: ok = Sym(nextPh) != static_cast<uint8_t>(cond.operand & 0xFF); break;
            default: ok = false; break;
            }
        }
        if (!ok || (anyClassTest && !classHit)) continue;
        return rule.result;
    }
    return 0;
}
