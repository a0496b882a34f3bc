// The word rules of stage 3 that turn a word's stored phonemes into what is spoken: the marks of
// stressed syllables, the stress and vowel reduction of function words by class and speaking
// rate, the word class on the vowels, and the allophone rules (flaps, glottal stops, dark and
// syllabic L, r-coloured vowels, affricate releases, glides and short junction pauses).
//
// The rules run on the current word while the next word is already pronounced. They look back
// over the nodes of the phrase that were handed on already (still Phoneme or Segment nodes) and
// forward through the stage's window, and change only nodes of the window.
#include "engine/frontend/words/phonological_rules.h"

#include <cstring>

#include "engine/frontend/words/word_nodes.h"
#include "engine/frontend/words/word_stage_seams.h"
#include "engine/core/node_pool.h"

namespace {

// The features the rules test, by their names in the phoneme feature table.
namespace feature = PhonemeFeature;

constexpr const char* kRColoured = "345kcgr";
constexpr int kMaxBackSteps = 64;      // nodes a backward look passes before it gives up
constexpr int32_t kInsertReserve = 4;  // free nodes an insertion leaves to the rest of the step

// Blank lengths the rules insert, read by stage 4 as short pauses.
constexpr uint32_t kJunctionPause = 27;

StageRecord& WordRecord(EngineContext& ctx) { return ctx.stageRecords[kWordRecord]; }

int8_t S(const PipelineNode* n) { return n ? n->symbol : 0; }
bool In(int8_t s, const char* set) { return s != 0 && std::strchr(set, s) != nullptr; }
bool IsPhonemeOrSegment(const PipelineNode* n) {
    return n && (n->Kind() == NodeKind::Phoneme || n->Kind() == NodeKind::Segment);
}
bool Has(const PipelineNode* n, FeatureCode code) { return IsPhonemeOrSegment(n) && PhonemeHasFeature(n->symbol, code); }
bool SymHas(int8_t s, FeatureCode code) { return s != 0 && PhonemeHasFeature(s, code); }
bool IsMarker(const PipelineNode* n) { return n && (n->symbol == '&' || n->symbol == '%'); }
bool IsPause(const PipelineNode* n) { return Has(n, feature::pauseOrParenthesis); }
bool IsReal(const PipelineNode* n) { return Has(n, feature::phoneme); }
bool Stressed(const PipelineNode* n) { return n && n->Stress() != 0; }
bool InStressedSyllable(const PipelineNode* n) { return n && n->StressedSyllable(); }
bool IsRColoured(int8_t s) { return In(s, kRColoured); }

bool IsReducingClass(unsigned c) {
    switch (c) {
    case 1: case 2: case 3: case 4: case 5: case 9: case 10: case 12: case 13: case 14: return true;
    default: return false;
    }
}

// The previous Phoneme or Segment node along the list (the nodes before the window included);
// null at the list's start.
PipelineNode* Before(const PipelineNode* n) {
    int steps = 0;
    for (PipelineNode* p = n ? n->prev : nullptr; p && steps < kMaxBackSteps; p = p->prev, ++steps) {
        const NodeKind k = p->Kind();
        if (k == NodeKind::Phoneme || k == NodeKind::Segment) return p;
        if (k != NodeKind::Command && k != NodeKind::Sound) return nullptr;
    }
    return nullptr;
}

// The next Phoneme node inside the window, passing over commands; null at the window's end or at
// a word that is still letters.
PipelineNode* After(const EngineContext& ctx, const PipelineNode* n) {
    for (PipelineNode* p = n ? NextNode(ctx, n) : nullptr; p; p = NextNode(ctx, p)) {
        if (p->Kind() == NodeKind::Phoneme) return p;
        if (p->Kind() != NodeKind::Command) return nullptr;
    }
    return nullptr;
}

// A real phoneme (plane 0 bit 0x80) before n within the phrase: the node, or null with the symbol
// of the previous word's end when the list holds nothing before.
struct PreviousPhoneme {
    PipelineNode* node = nullptr;
    int8_t symbol = 0;
};

PreviousPhoneme RealBefore(const EngineContext& ctx, const PipelineNode* n) {
    int steps = 0;
    for (PipelineNode* p = n ? n->prev : nullptr; p && steps < kMaxBackSteps; p = p->prev, ++steps) {
        const NodeKind k = p->Kind();
        if (k == NodeKind::Command || k == NodeKind::Sound) continue;
        if (k != NodeKind::Phoneme && k != NodeKind::Segment) break;
        if (IsPause(p)) return {};
        if (IsReal(p)) return {p, p->symbol};
    }
    const int8_t last = ctx.wordStage.previousLastSymbol;
    if (SymHas(last, feature::pauseOrParenthesis)) return {};
    return {nullptr, last};
}

// The first real phoneme from n on (n included) within the phrase.
PipelineNode* RealFrom(const EngineContext& ctx, PipelineNode* n) {
    for (PipelineNode* p = n; p; p = After(ctx, p)) {
        if (IsPause(p)) return nullptr;
        if (IsReal(p)) return p;
    }
    return nullptr;
}

// The word's nodes from the marker on, the marker excluded.
template <typename F>
void ForEachInWord(EngineContext& ctx, F&& f) {
    WordStageState& ws = ctx.wordStage;
    if (!ws.wordStart || !ws.wordEnd) return;
    for (PipelineNode* n = ws.wordStart; n != ws.wordEnd;) {
        n = NextNode(ctx, n);
        if (!n) return;
        f(n);
    }
}

// Frees a node of the window, keeping the word stage's pointers on live nodes.
void DeleteNode(EngineContext& ctx, PipelineNode* n) {
    WordStageState& ws = ctx.wordStage;
    StageRecord& rec = WordRecord(ctx);
    if (n == ws.wordEnd) ws.wordEnd = n->prev;
    if (n == ws.nextEnd) ws.nextEnd = n->prev;
    if (n == ws.lookahead) ws.lookahead = n->prev;
    if (n == ws.nextFirstLetter) ws.nextFirstLetter = n == ws.nextEnd ? nullptr : n->next;
    if (n == rec.scan) rec.scan = n->next;
    if (n == rec.current) rec.current = n->next;
    if (n == rec.handoff) rec.handoff = n->next;
    if (n == rec.cursorA) rec.cursorA = nullptr;
    if (n == rec.cursorB) rec.cursorB = nullptr;
    FreeNode(ctx, n, 1);
}

// Removes stress and the stressed-syllable marks of a vowel and the onset before it.
void Unstress(PipelineNode* vowel) {
    vowel->SetStress(0);
    vowel->SetStressedSyllable(false);
    for (PipelineNode* p = vowel->prev; p && p->Kind() == NodeKind::Phoneme && Has(p, feature::consonant); p = p->prev)
        p->SetStressedSyllable(false);
}

// The phonemes of the current word in order (boundaries left out), at most `capacity`.
int WordPhonemes(EngineContext& ctx, PipelineNode** out, int capacity) {
    int count = 0;
    ForEachInWord(ctx, [&](PipelineNode* n) {
        if (count < capacity && IsReal(n)) out[count++] = n;
    });
    return count;
}

bool WordIs(PipelineNode* const* p, int count, const char* symbols) {
    const int n = static_cast<int>(std::strlen(symbols));
    if (count != n) return false;
    for (int i = 0; i < n; ++i)
        if (S(p[i]) != symbols[i]) return false;
    return true;
}

// The first real phoneme of the next word (after its marker).
PipelineNode* NextWordFirst(EngineContext& ctx) {
    PipelineNode* m = ctx.wordStage.nextStart;
    if (!m || !IsMarker(m)) return nullptr;
    PipelineNode* f = After(ctx, m);
    return IsReal(f) ? f : nullptr;
}

bool NextWordIsTo(EngineContext& ctx) {
    WordStageState& ws = ctx.wordStage;
    if (!IsMarker(ws.nextStart)) return false;
    PipelineNode* a = After(ctx, ws.nextStart);
    PipelineNode* b = After(ctx, a);
    return S(a) == 'T' && S(b) == 'b' && b == ws.nextEnd;
}

// The symbol before a function word's marker: pause punctuation, the previous word's end, or 0.
int8_t SymbolBeforeWord(EngineContext& ctx) {
    PipelineNode* p = Before(ctx.wordStage.wordStart);
    if (p) return p->symbol;
    return ctx.wordStage.previousLastSymbol;
}

bool PrecededBySomething(int8_t before, const char* excluded) { return before != 0 && !In(before, excluded); }

// The rules for one phoneme X of the current word.
class PhonemeRules {
public:
    PhonemeRules(EngineContext& ctx, PipelineNode* x)
        : ctx_(ctx), ws_(ctx.wordStage), rec_(WordRecord(ctx)), x_(x), reach_(x),
          speed_(rec_.speedIndex), cls_(ctx.wordStage.wordStart ? ctx.wordStage.wordStart->arg : 0) {}

    PipelineNode* Run() {
        Look();
        Junction();
        if (Has(x_, feature::consonant)) Consonant();
        else Other();
        if (!deleted_) Tail();
        LinkBoundaries();
        return deleted_ ? before_ : reach_;
    }

private:
    // The neighbourhood of X, read again after every change.
    void Look() {
        p1_ = Before(x_);
        n1_ = After(ctx_, x_);
        n2_ = After(ctx_, n1_);
        const PreviousPhoneme pp = RealBefore(ctx_, x_);
        prevNode_ = pp.node;
        prev_ = pp.symbol;
        nextNode_ = RealFrom(ctx_, n1_);
        next_ = S(nextNode_);
    }

    void Rewrite(PipelineNode* n, int8_t symbol) {
        n->symbol = symbol;
        if (n == x_) Look();
    }

    PipelineNode* Insert(PipelineNode* where, int after, int8_t symbol, uint32_t value) {
        if (!where || ctx_.freeNodeCount < kInsertReserve) return nullptr;
        PipelineNode* n = AllocNode(ctx_, where, after, NodeKind::Phoneme, symbol);
        if (!n) return nullptr;
        n->value = value;
        n->origSymbol = static_cast<uint8_t>(symbol);
        if (after && where == ws_.wordEnd) ws_.wordEnd = n;
        if (after && where == reach_) reach_ = n;
        Look();
        return n;
    }

    void Delete(PipelineNode* n) {
        if (!n) return;
        if (n == x_) {
            deleted_ = true;
            before_ = x_->prev;
        }
        if (n == reach_) reach_ = n->prev;
        DeleteNode(ctx_, n);
        if (!deleted_) Look();
    }

    // A stop changed into a flap, a glottal stop or nothing: a following marker is linked.
    void StopChanged() {
        if (IsMarker(n1_)) linkedMarker_ = n1_;
    }

    void Flap() {
        x_->origSymbol = static_cast<uint8_t>(x_->symbol);
        StopChanged();
        Rewrite(x_, 't');
    }

    void Glottal() {
        StopChanged();
        Rewrite(x_, 'q');
    }

    void DeleteStop() {
        StopChanged();
        Delete(x_);
    }

    bool NextWordPhraseFinal() {
        PipelineNode* m = ws_.nextStart;
        if (!IsMarker(m) || !ws_.nextEnd) return false;
        return IsPause(After(ctx_, ws_.nextEnd));
    }

    // The previous word is P R e S and begins a phrase.
    bool AfterPress() {
        if (!IsMarker(p1_)) return false;
        PipelineNode* n = Before(p1_);
        for (const char* s = "SeRP"; *s; ++s, n = Before(n))
            if (S(n) != *s) return false;
        if (!IsMarker(n)) return false;
        return !IsReal(Before(n));
    }

    void Junction() {
        PipelineNode* marker = ws_.wordStart;
        if (!marker || p1_ != marker || !NextWordPhraseFinal() || !AfterPress()) return;
        if (marker->caseMark == 2 || IsNumberWordStart(ctx_)) Insert(x_, 0, ' ', kJunctionPause);
    }

    // The symbol two real phonemes back: the one before the previous phoneme.
    int8_t PrevPrev() { return prevNode_ ? RealBefore(ctx_, prevNode_).symbol : 0; }

    void Consonant() {
        const int8_t x = S(x_);
        // 1. A voiced consonant after a glottal stop begins with a glottal onset.
        if (prev_ == 'q' && Has(x_, feature::voiced) && p1_ && Before(p1_) && Before(Before(p1_))) {
            PipelineNode* twoBack = Before(p1_);
            if (!(x == 'x' && Has(twoBack, feature::vowel))) x_->SetMark(true);
        }
        // 2. A glottal onset marks a following vowel and goes; before a pause it is a blank.
        if (x == 'Q') {
            if (nextNode_) {
                if (Has(nextNode_, feature::vowel)) nextNode_->SetMark(true);
                Delete(x_);
            } else {
                Rewrite(x_, ' ');
            }
            return;
        }
        // 3. Z devoices before a voiceless phoneme inside the phrase.
        if (x == 'Z' && nextNode_ && !Has(nextNode_, feature::voiced) && !IsMarker(n1_) && !IsPause(n1_)) {
            Rewrite(x_, 'S');
            return;
        }
        // 4. A consonant doubled across an affix boundary is spoken once.
        if (S(n1_) == '[' && S(n2_) == x) {
            Delete(x_);
            return;
        }
        // 5. "and the": the x after a word ending in N D goes, linking the words.
        if (x == 'x' && IsMarker(p1_) && prev_ == 'D' && PrevPrev() == 'N') {
            linkedP1_ = p1_;
            Delete(x_);
            return;
        }
        // 6. An L doubled across an affix boundary.
        if ((x == 'L' || x == 'j') && S(n1_) == '[' && next_ == 'L' && !In(prev_, "@|")) Delete(nextNode_);
        // 7. Dark L.
        if (x == 'L' && DarkL()) return;
        // 8. A liquid or glide that begins a phrase with a stressed syllable gets a glottal onset.
        if (Has(x_, feature::liquidGlide) && IsMarker(p1_) && InStressedSyllable(x_) && prev_ == 0)
            x_->SetMark(true);
        // 9. N before a velar across an affix boundary.
        if (x == 'N' && S(n1_) == '[' && Has(nextNode_, feature::velar) && speed_ > 9) {
            Rewrite(x_, '~');
            return;
        }
        // 10. H dropped in fast speech and before a non-vowel.
        if (x == 'H') {
            if (speed_ > 13 && Has(p1_, feature::boundaryMark) && !InStressedSyllable(x_) && SymHas(prev_, feature::consonant)) {
                Delete(x_);
                return;
            }
            if (!Has(n1_, feature::vowel) && !(S(n1_) == 'Y' && S(n2_) == 'b')) {
                Delete(x_);
                return;
            }
        }
        // 11. Voiced h after a voiced phoneme.
        if (speed_ > 6 && SymHas(prev_, feature::voiced) && (x == 'H' || x == 'h')) {
            linkedP1_ = p1_;
            Rewrite(x_, x == 'H' ? 'd' : 'W');
            return;
        }
        // 12. A short break after a word ending in an affricate before L or a nasal and a vowel.
        if ((x == 'L' || Has(x_, feature::nasal)) && Has(n1_, feature::vowel) && prevNode_ &&
            ((prev_ == 'z' && PrevPrev() == 'J') || (prev_ == 's' && PrevPrev() == 'C'))) {
            PipelineNode* where = x_;
            for (PipelineNode* p = p1_; p && p != prevNode_; p = Before(p))
                if (IsMarker(p)) where = p;
            Insert(where, 0, ' ', 3);
            return;
        }
        // 13. Short breaks between words after S and Z before nasals, liquids and glides (inside a
        // word, as in "slow", the consonants stay joined).
        const bool junction = IsMarker(p1_);
        if (junction && prev_ == 'S' && (x == 'M' || x == 'N' || Has(x_, feature::liquidGlide))) {
            Insert(x_, 0, ' ', x == 'M' && S(n1_) == '.' ? 4 : 3);
            return;
        }
        if (junction && prev_ == 'Z' && (x == 'M' || x == 'N' || Has(x_, feature::liquidGlide))) {
            Insert(x_, 0, ' ', 2);
            return;
        }
        // 14. Only stops go on.
        if (!Has(x_, feature::stop)) {
            // 22. x after T or D in very fast speech.
            if (x == 'x' && In(prev_, "TD") && speed_ > 19) Rewrite(x_, 'D');
            return;
        }
        Stop();
    }

    // Rule 7: whether L became dark or syllabic.
    bool DarkL() {
        bool dark = false;
        if (prev_ == 'L' && (IsMarker(p1_) || S(p1_) == '[')) dark = true;
        if (prev_ == '@' && In(next_, "DE") && !IsMarker(n1_) && !IsMarker(p1_)) dark = true;
        if (In(prev_, "@|") && next_ == 'Z') {
            PipelineNode* after = After(ctx_, nextNode_);
            if (Has(after, feature::boundaryMark) || IsPause(after)) dark = true;
        }
        if (!dark && Has(p1_, feature::syllabic) && n1_ && !Stressed(n1_)) {
            if (S(p1_) == 'y' && (IsMarker(n1_) || IsPause(n1_))) {
                Rewrite(x_, 'l');
                return true;
            }
            if (S(p1_) == 'b' && S(Before(p1_)) == 'L' && Has(n1_, feature::vowel)) return false;
            dark = true;
        }
        if (dark) Rewrite(x_, 'j');
        return dark;
    }

    void Stop() {
        const int8_t x = S(x_);
        // 15. Unaspirated stops after S.
        if (In(x, "PKT") && S(n1_) != 'R' && Stressed(n1_) &&
            (S(p1_) == 'S' || (S(p1_) == '[' && S(Before(p1_)) == 'S'))) {
            Rewrite(x_, x == 'P' ? 'B' : x == 'K' ? 'G' : 'D');
            return;
        }
        // 16. D and T before R become affricates.
        if ((x == 'D' || x == 'T') && S(n1_) == 'R' && S(p1_) != 'S') Rewrite(x_, x == 'D' ? 'J' : 'C');
        // 17. Palatalisation across a word boundary before a pronoun with Y.
        if ((S(x_) == 'D' || S(x_) == 'T') && IsMarker(n1_) && S(n2_) == 'Y' && n1_->arg == 1) {
            if (S(x_) == 'D') {
                Rewrite(x_, 'J');
                Delete(n2_);
            } else if (S(p1_) != 's' && S(Before(p1_)) != 'C') {
                Rewrite(x_, 'C');
                Delete(n2_);
            }
        }
        // 18. The fricative part of an affricate.
        if ((S(x_) == 'C' && S(n1_) != 's') || (S(x_) == 'J' && S(n1_) != 'z')) {
            PipelineNode* f = Insert(x_, 1, S(x_) == 'C' ? 's' : 'z', 0);
            if (f) f->SetStressedSyllable(x_->StressedSyllable());
            return;
        }
        if (StopDeletion()) return;
        if (GlottalStop()) return;
        if (FlapRule()) return;
        // 23. A release after a stop at the end of a phrase.
        if (!In(S(x_), "CJ") && IsPause(n1_)) Insert(x_, 1, 'p', 0);
    }

    // Rule 19. A T after a stop keeps its voiceless release before a vowel-initial word (kept it,
    // walked along): the past tense after a voiceless consonant is /t/, and a flap needs a vowel
    // or sonorant before it. Voiced there, as D, it was heard as the bare stem (walk along, knock
    // it over, stop at).
    bool StopDeletion() {
        const int8_t x = S(x_);
        if ((x == 'T' && next_ == 'C') || (x == 'D' && next_ == 'J')) {
            DeleteStop();
            return true;
        }
        if (speed_ > 13 && !Has(p1_, feature::boundaryMark) && Has(nextNode_, feature::consonant) && !In(next_, "RW")) {
            const bool cluster = (x == 'T' && In(prev_, "FSPK")) || (x == 'D' && prev_ == 'N') ||
                                 (speed_ >= 19 && (x == 'T' || x == 'D') && In(prev_, "szV"));
            if (cluster) {
                DeleteStop();
                return true;
            }
        }
        if (speed_ > 9 && x == 'T' && In(prev_, "Nn") && S(n1_) == '[' && S(n2_) == 'S') {
            DeleteStop();
            return true;
        }
        return false;
    }

    // Rule 20. A stored syllabic n counts as the schwa and N that it merges.
    bool GlottalStop() {
        const int8_t x = S(x_);
        const bool schwaN = (In(S(n1_), "@p|") && S(n2_) == 'N') || S(n1_) == 'n';
        if ((x == 'T' || x == 'D') && Has(p1_, feature::sonorant) && InStressedSyllable(p1_) && schwaN) {
            if (x == 'T') Glottal();
            else Flap();
            return true;
        }
        if (x != 'T') return false;
        if (Has(p1_, feature::sonorant) && (In(S(n1_), "DL") || (IsMarker(n1_) && Has(nextNode_, feature::sonorant) &&
                                                          !Has(nextNode_, feature::syllabic) && next_ != 'H'))) {
            Glottal();
            return true;
        }
        if (Has(p1_, feature::vowel) && next_ == 'x') {
            Glottal();
            return true;
        }
        return false;
    }

    // A stop that ends a content word before another content word (or a compound boundary)
    // keeps its release: a flap there would make "bat again" and "bad again" one and the same.
    // Before a function word ("short of", "straight and") and at the end of a function word
    // ("what a", "it is") the stop still flaps, as in running speech.
    bool EndsContentWord() {
        if (S(n1_) == '[') return true;
        if (!IsMarker(n1_)) return false;
        return S(ws_.wordStart) != '%' && S(n1_) != '%';
    }

    // Rule 21.
    bool FlapRule() {
        const int8_t x = S(x_);
        if (speed_ >= 7 && rec_.phraseBoundary != 0 && !EndsContentWord()) {
            if ((x == 'T' || x == 'D') && Has(p1_, feature::vowel) && S(Before(p1_)) != 't' &&
                (Has(nextNode_, feature::vowel) || next_ == 'l') && !InStressedSyllable(n1_) &&
                (Has(nextNode_, feature::reduced) || In(next_, "EO")) && !(S(n2_) == 'N' && EndsPhonemes(n2_))) {
                Flap();
                return true;
            }
            const bool wordEnd = IsMarker(n1_) || (S(n1_) == '[' && S(p1_) != 'L');
            if (x == 'T' && Has(p1_, feature::sonorant) && wordEnd && (Has(nextNode_, feature::vowel) || next_ == 'H')) {
                const bool keep = (cls_ == 0 || cls_ == 6) && (Has(p1_, feature::nasal) || S(p1_) == 'j') &&
                                  !(next_ == 'H' && !InStressedSyllable(Before(p1_)));
                if (keep) {
                    x_->origSymbol = 'T';
                    return false;
                }
                Flap();
                return true;
            }
        }
        if (x == 'D' && Has(p1_, feature::vowel) && Has(n1_, feature::vowel) && !InStressedSyllable(n1_) &&
            !(S(n1_) == 'A' && S(n2_) == 'T')) {
            Flap();
            return true;
        }
        if (x == 'T' && cls_ == 10 && IsMarker(p1_) && S(n1_) == 'u' && SymHas(prev_, feature::vowel) &&
            (InStressedSyllable(prevNode_) || SymHas(prev_, feature::highOrFront)) && n2_ && !IsPause(n2_) && !IsMarker(n2_)) {
            Flap();
            return true;
        }
        return false;
    }

    // Nothing but markers, boundaries or pauses follow the node in the window.
    bool EndsPhonemes(const PipelineNode* n) {
        const PipelineNode* a = After(ctx_, n);
        return !a || IsMarker(a) || IsPause(a) || Has(a, feature::boundaryMark);
    }

    void Other() {
        if (Has(x_, feature::vowel) && VowelAfterMarker()) return;
        const int8_t x = S(x_);
        // 2. e in an unstressed ex- becomes |.
        if (x == 'e' && !InStressedSyllable(x_) && IsMarker(p1_) &&
            ((S(n1_) == 'G' && S(n2_) == 'Z') || (S(n1_) == 'K' && In(S(n2_), "SZ")))) {
            Rewrite(x_, '|');
            return;
        }
        // 3. be- before H or d.
        if (x == '|' && !InStressedSyllable(x_) && S(p1_) == 'B' && In(S(n1_), "Hd")) {
            Rewrite(x_, 'E');
            return;
        }
        // 4. The Y of a pronoun after an affricate.
        if (x == 'Y' && IsMarker(p1_) && p1_->arg == 1) {
            PipelineNode* three = Before(Before(Before(x_)));
            if (prev_ == 'z' || (prev_ == 's' && S(three) == 'C')) {
                Delete(x_);
                return;
            }
        }
        // 5. Syllabic l, m and n split into a schwa and the consonant.
        if (x == 'l' && In(S(n1_), "[D")) {
            Rewrite(x_, 'j');
            Insert(x_, 0, '@', 4);
            return;
        }
        if (x == 'm' && n1_ && !In(S(n1_), ".?,")) {
            Rewrite(x_, 'M');
            Insert(x_, 0, '@', 0);
            return;
        }
        if (x == 'n' && Has(n1_, feature::vowel) && S(p1_) != 'q') {
            Rewrite(x_, 'N');
            Insert(x_, 0, '@', 0);
            return;
        }
        // 6. Breaks between a vowel-final word and a stressed vowel-initial one.
        if (Has(x_, feature::vowel) && Stressed(x_) && IsMarker(p1_) && SymHas(prev_, feature::vowel)) {
            if (Stressed(prevNode_)) {
                Insert(x_, 0, ' ', 5);
                return;
            }
            if (In(prev_, "@ov")) {
                Insert(x_, 0, ' ', 5);
                x_->SetMark(true);
                return;
            }
            if (!IsRColoured(prev_) && !InCapitals()) {
                Insert(x_, 0, ' ', 3);
                x_->SetMark(true);
                return;
            }
        }
        // 7. Unstressed i of a content word inside a sentence.
        if (x == 'i' && !Stressed(x_) && !InStressedSyllable(x_) && !IsReducingClass(cls_) && prev_ != 0 &&
            !SentenceEndWithin(3))
            Rewrite(x_, '|');
        // 8. Schwa and L make a syllabic l.
        if (In(S(x_), "@|") && S(n1_) == 'L' && !SymHas(prev_, feature::nasal)) {
            PipelineNode* f = After(ctx_, n1_);
            if ((!f || Has(f, feature::reduced) || IsMarker(f) || S(f) == '[' || IsPause(f) || S(f) == 'Z') && S(f) != 'L') {
                Rewrite(x_, 'l');
                Delete(n1_);
                return;
            }
        }
        // 9. Schwa and N after a glottal stop make a syllabic n.
        if (In(S(x_), "@p|") && (Has(p1_, feature::stop) || Has(p1_, feature::fricative) || Has(p1_, feature::pausePunctuation)) &&
            S(n1_) == 'N' && prev_ == 'q') {
            Rewrite(x_, 'n');
            Delete(n1_);
            return;
        }
        // 10. E between dark L and schwa is a glide.
        if (S(x_) == 'E' && !Stressed(x_) && S(p1_) == 'j' && S(n1_) == '@') Rewrite(x_, 'Y');
        if (RColouring()) return;
        // 12.
        if (S(x_) == '3' && S(p1_) == 'I' && Stressed(p1_) && !In(S(n1_), "|@O")) {
            p1_->symbol = '5';
            Delete(x_);
            return;
        }
        if (IsRColoured(S(x_)) && S(n1_) == 'R' && Has(n2_, feature::vowel)) {
            Delete(n1_);
            return;
        }
        if (S(x_) == '3' && IsMarker(p1_) && prev_ == '3') {
            Insert(x_, 0, 'R', 0);
            return;
        }
        // 13. A break between two r-coloured vowels across words.
        if (IsRColoured(S(x_)) && IsMarker(p1_) && IsRColoured(prev_)) {
            Insert(x_, 0, ' ', 6);
            return;
        }
        // 14. Y and a stressed b after a consonant make U.
        if (S(x_) == 'b' && Stressed(x_) && S(p1_) == 'Y' && Has(Before(p1_), feature::consonant)) {
            Rewrite(x_, 'U');
            Delete(p1_);
            return;
        }
        // 15. A Y glide after a front vowel.
        if (Has(x_, feature::vowel)) {
            PipelineNode* p = S(p1_) == '[' ? Before(p1_) : p1_;
            if (Has(p, feature::frontGlide)) Insert(x_, 0, 'Y', 3);
        }
    }

    bool InCapitals() {
        if (ws_.wordStart && ws_.wordStart->caseMark == 1) return true;
        // The previous word's marker.
        for (PipelineNode* p = Before(ws_.wordStart); p; p = Before(p)) {
            if (IsMarker(p)) return p->caseMark == 1;
            if (IsPause(p)) break;
        }
        return false;
    }

    bool SentenceEndWithin(int count) {
        PipelineNode* n = x_;
        for (int i = 0; i < count; ++i) {
            n = After(ctx_, n);
            if (!n) return false;
            if (In(S(n), ".?")) return true;
        }
        return false;
    }

    // Vowel rule 1: glides and glottal onsets of a vowel that begins a word. True when it inserted.
    bool VowelAfterMarker() {
        if (S(x_) == 'U' || !IsMarker(p1_)) return false;
        const bool capitals = (ws_.wordStart && ws_.wordStart->caseMark == 1) ||
                              (ws_.nextStart && IsMarker(ws_.nextStart) && ws_.nextStart->caseMark == 1);
        const int8_t x = S(x_);
        if (prev_ == x && SymHas(x, feature::frontGlide) && !capitals) {
            return Insert(x_, 0, 'Y', 4) != nullptr;
        }
        if (prev_ == 0) {
            if (Stressed(x_) && Has(x_, feature::frontLax) && x != 'a') x_->SetMark(true);
            return false;
        }
        if (prev_ == x) {
            x_->SetMark(true);
            return false;
        }
        const unsigned s = x_->Stress();
        const bool mark = (s != 0 && prev_ == '@') || (s != 0 && SymHas(prev_, feature::vowel) && speed_ < 13) ||
                          (s >= 2 && SymHas(prev_, feature::syllabic) && speed_ < 13) ||
                          (s != 0 && (SymHas(prev_, feature::fricative) || SymHas(prev_, feature::sonorant)) && speed_ <= 6);
        if (mark) x_->SetMark(true);
        return false;
    }

    // Vowel rule 11: a syllabic phoneme and R make an r-coloured vowel.
    bool RColouring() {
        if (!Has(x_, feature::syllabic) || S(n1_) != 'R') return false;
        PipelineNode* r = n1_;
        PipelineNode* following = After(ctx_, r);
        if (Stressed(following)) return false;
        PipelineNode* beyond = S(following) == '[' ? After(ctx_, following) : following;
        const int8_t x = S(x_);
        const int8_t f = S(beyond);
        if (S(p1_) == 'F' && ((x == '|' && f == '|') || (x == '@' && f == '@'))) {
            Delete(x_);
            return true;
        }
        // An R before a vowel begins the next syllable: a lax or reduced vowel before it keeps its
        // own colour (hero, period, mirror), where the r-coloured schwa would be plainly wrong.
        const bool onset = beyond && IsVowelSymbol(beyond->symbol);
        int8_t to = 0;
        if (In(x, "v|@i")) to = onset ? 0 : '3';
        else if (x == 'E') to = '4';
        else if (x == 'I' && !In(f, "|@O")) to = '5';
        else if (In(x, "aeA")) to = 'k';
        else if (x == 'o' && !In(f, "Ei|e")) to = 'r';
        else if (In(x, "Ow")) to = 'g';
        else if (In(x, "bu")) to = 'c';
        if (to) {
            Rewrite(x_, to);
            Delete(r);
            return true;
        }
        if (In(x, "Ify")) {
            r->symbol = '3';
            return true;
        }
        if (!(beyond && IsVowelSymbol(beyond->symbol))) {
            Delete(r);
            return true;
        }
        return false;
    }

    void Tail() {
        // 1. A break between two reduced vowels across words.
        if (In(S(x_), "@|") && IsMarker(p1_) && In(prev_, "@|")) {
            Insert(x_, 0, ' ', 4);
            x_->SetMark(true);
        }
        // 2. Syllabic l before a schwa.
        if (S(x_) == 'l' && S(n1_) == '@') {
            Rewrite(x_, 'j');
            Insert(x_, 0, '@', 0);
        }
        // 3. Syllabic l after other consonants: a schwa and dark L.
        if (S(x_) == 'l' && p1_) {
            const int8_t p = S(p1_);
            const int8_t pp = S(Before(p1_));
            int8_t vowel = 0;
            if (In(p, "TFKRSsX") || (p == 'W' && pp == 'K') || (p == '[' && pp == 'K')) vowel = '@';
            else if (In(p, "GPZB") || (p == 'D' && pp == 'N')) vowel = '|';
            if (vowel) {
                Rewrite(x_, vowel);
                x_->value = 4;
                Insert(x_, 1, 'j', 0);
            }
        }
        // 4. Schwa and dark L after a flap join again.
        if (S(x_) == 'j' && S(p1_) == '@' && S(Before(p1_)) == 't' &&
            (IsMarker(n1_) || In(S(n1_), ". ,?"))) {
            Rewrite(x_, 'l');
            Delete(p1_);
        }
        // 5. A release after ng before a pause.
        if (S(x_) == '~' && (IsPause(n1_) || S(n1_) == ' ')) Insert(x_, 1, 'p', 0);
        // 6. R between 3 and syllabic l.
        if (S(x_) == 'l' && S(p1_) == '3') {
            if (S(Before(p1_)) == 't') Insert(x_, 0, 'R', 0);
            else if (S(n1_) == ' ' || Has(n1_, feature::boundaryMark) || IsPause(n1_)) Insert(x_, 0, 'R', 5);
        }
        // 7. A linking R after the r-coloured vowels 4, 5 and g.
        if (Has(x_, feature::vowel)) {
            if (In(prev_, "45") && p1_) {
                if (IsMarker(p1_)) Insert(p1_, 0, 'R', 0);
                else Insert(p1_, 1, 'R', 0);
            } else if (S(p1_) == 'g') {
                Insert(p1_, 1, 'R', 3);
            }
        }
        // 8. Y before syllabic l goes.
        if (S(x_) == 'l' && S(p1_) == 'Y') Delete(p1_);
    }

    void LinkBoundaries() {
        if (linkedMarker_) linkedMarker_->SetRelativeValues(true);
        if (IsMarker(linkedP1_)) linkedP1_->SetRelativeValues(true);
    }

    EngineContext& ctx_;
    WordStageState& ws_;
    StageRecord& rec_;
    PipelineNode* x_;
    PipelineNode* reach_;
    PipelineNode* before_ = nullptr;
    bool deleted_ = false;
    const int32_t speed_;
    const unsigned cls_;

    PipelineNode* p1_ = nullptr;
    PipelineNode* n1_ = nullptr;
    PipelineNode* n2_ = nullptr;
    PipelineNode* prevNode_ = nullptr;
    int8_t prev_ = 0;
    PipelineNode* nextNode_ = nullptr;
    int8_t next_ = 0;

    PipelineNode* linkedMarker_ = nullptr;  // marker after a flapped, glottalised or deleted stop
    PipelineNode* linkedP1_ = nullptr;      // marker before a consonant that linked the words
};

}  // namespace

bool NodeHasFeature(const PipelineNode* node, FeatureCode code, int sense) {
    if (!node) return false;
    const bool result = PhonemeHasFeature(node->symbol, code);
    return sense < 0 ? !result : result;
}

bool IsNumberWordStart(EngineContext& ctx) {
    static constexpr const char* kNumberStarts[] = {"AT", "FwR", "FIV", "NIN", "PfND", "SiKS",
                                                    "SeV|N", "SToR", "Tb", "WvN", "XRE", "Z4RO"};
    PipelineNode* p[8] = {};
    int count = 0;
    ForEachInWord(ctx, [&](PipelineNode* n) {
        if (count < 8 && IsReal(n)) p[count++] = n;
    });
    for (const char* start : kNumberStarts) {
        const int n = static_cast<int>(std::strlen(start));
        if (n > count) continue;
        bool match = true;
        for (int i = 0; i < n && match; ++i) match = S(p[i]) == start[i];
        if (match) return true;
    }
    return false;
}

void MarkStressedSyllable(EngineContext&, PipelineNode* vowel) {
    if (!vowel) return;
    vowel->SetStressedSyllable(true);
    auto phoneme = [](const PipelineNode* n) { return n && n->Kind() == NodeKind::Phoneme; };
    auto consonant = [&](const PipelineNode* n) { return phoneme(n) && Has(n, feature::consonant); };
    auto stopOrNasal = [&](const PipelineNode* n) { return Has(n, feature::stop) || Has(n, feature::nasal); };
    PipelineNode* p = vowel->prev;
    if (!phoneme(p) || !((consonant(p) || p->symbol == 'Y') && p->symbol != '~')) return;
    p->SetStressedSyllable(true);
    PipelineNode* pp = p->prev;
    if (!consonant(pp) || Has(pp, feature::sonorant)) return;
    if (stopOrNasal(pp) && stopOrNasal(p)) return;
    pp->SetStressedSyllable(true);
    if (phoneme(pp->prev) && pp->prev->symbol == 'S') pp->prev->SetStressedSyllable(true);
}

void MarkFunctionWordSyllables(EngineContext& ctx) {
    ForEachInWord(ctx, [&](PipelineNode* n) {
        if (n->Stress() != 0 && Has(n, feature::syllabic)) MarkStressedSyllable(ctx, n);
    });
}

void ReduceFunctionWordStress(EngineContext& ctx) {
    WordStageState& ws = ctx.wordStage;
    PipelineNode* marker = ws.wordStart;
    if (!marker || !ws.wordEnd) return;
    const unsigned cls = marker->arg;
    const int32_t speed = WordRecord(ctx).speedIndex;
    PipelineNode* next = ws.nextStart;
    const bool phraseFinal = !next || IsPause(next);

    if (phraseFinal) {
        int vowels = 0;
        PipelineNode* lastVowel = nullptr;
        ForEachInWord(ctx, [&](PipelineNode* n) {
            if (Has(n, feature::vowel)) {
                ++vowels;
                lastVowel = n;
            }
        });
        const bool reduce = vowels <= 1 && (cls == 1 || cls == 3 || (cls == 10 && lastVowel && !In(S(lastVowel), "vfw")));
        if (reduce) {
            ForEachInWord(ctx, [&](PipelineNode* n) {
                if (n->Stress() == 1 || n->Stress() == 2) n->SetStress(0);
            });
        }
        return;
    }

    // The next word's stress and whether W keeps its own before it.
    const bool nextIsWord = IsMarker(next);
    const unsigned nextClass = nextIsWord ? next->arg : 0;
    unsigned nextStress = 0;
    for (PipelineNode* n = next; nextIsWord && n; n = NextNode(ctx, n)) {
        if (n->Stress() != 0) nextStress = n->Stress();
        if (n == ws.nextEnd) break;
    }
    if (nextClass == 1 || nextClass == 3 || nextClass == 10) nextStress = 0;
    bool hasSchwa = false;
    ForEachInWord(ctx, [&](PipelineNode* n) { hasSchwa = hasSchwa || In(S(n), "@|"); });
    const bool keep = nextIsWord && IsReducingClass(nextClass) && nextStress == 0 && ws.nextEnd &&
                      IsPause(After(ctx, ws.nextEnd)) && !hasSchwa;
    const bool nextIsTo = NextWordIsTo(ctx);

    if (IsReducingClass(cls) && !keep && cls != 4) {
        ForEachInWord(ctx, [&](PipelineNode* n) {
            const unsigned s = n->Stress();
            if (s == 3) return;  // emphasis asked for in the text stays
            n->SetStress(speed >= 9 ? 0 : s == 0 ? 0 : s - 1);
        });
    }

    PipelineNode* p[8] = {};
    const int count = WordPhonemes(ctx, p, 8);
    if (count == 0) return;
    PipelineNode* nextFirst = NextWordFirst(ctx);
    const bool nextBeginsWithVowel = Has(nextFirst, feature::vowel);
    const int8_t before = SymbolBeforeWord(ctx);
    const bool toReduces = !nextBeginsWithVowel || (Stressed(nextFirst) && Has(nextFirst, feature::rounded) && Has(nextFirst, feature::vowel));

    // HAS TO, IS TO.
    if (cls == 12 && nextClass == 10 && nextIsTo && count >= 2 && S(p[count - 1]) == 'Z' && S(p[count - 2]) == 'a')
        p[count - 1]->symbol = 'S';

    if (cls == 2 || cls == 10) {
        if (count >= 2 && S(p[0]) == 'x' && Has(p[1], feature::vowel) && speed >= 7 && !nextBeginsWithVowel) {
            p[1]->symbol = '@';
            Unstress(p[1]);
        } else if (count >= 2 && S(p[0]) == 'T' && S(p[1]) == 'b' && speed >= 6 && toReduces &&
                   PrecededBySomething(before, ".,")) {
            p[1]->symbol = 'u';
            Unstress(p[1]);
        }
        return;
    }
    if (WordIs(p, count, "YbZD") && nextIsTo) {
        p[2]->symbol = 'S';
        p[3]->symbol = 'T';
    } else if (WordIs(p, count, "iNTb") && speed >= 6 && toReduces && PrecededBySomething(before, ".,")) {
        p[3]->symbol = '@';
        Unstress(p[3]);
    }
}

void TagVowelsWithWordClass(EngineContext& ctx) {
    WordStageState& ws = ctx.wordStage;
    if (!ws.wordStart) return;
    const uint8_t cls = ws.wordStart->arg;
    ForEachInWord(ctx, [&](PipelineNode* n) {
        if (Has(n, feature::vowel)) n->wordClass = cls;
    });
}

PipelineNode* ApplyPhonologicalRules(EngineContext& ctx, PipelineNode* node) {
    if (!node || node->Kind() != NodeKind::Phoneme || !ctx.wordStage.wordStart) return node;
    PhonemeRules rules(ctx, node);
    return rules.Run();
}

void ReduceFunctionWordVowels(EngineContext& ctx) {
    WordStageState& ws = ctx.wordStage;
    StageRecord& rec = WordRecord(ctx);
    PipelineNode* marker = ws.wordStart;
    if (!marker || !ws.wordEnd) return;
    if (!ws.nextStart || IsPause(ws.nextStart)) return;  // phrase-final
    const unsigned cls = marker->arg;
    const int32_t speed = rec.speedIndex;

    // A preposition's unstressed lax /I/ reduces to schwa (WITH); a diphthong or tense vowel keeps
    // its quality (BY is never "buh" in read speech, NEAR not "n@"), and so do the /ae/ of AT
    // (reduced, it was heard as "up" or "but") and the /V/ of OF and FROM, unstressed but not
    // centralised: the engine's '@' (F1 520 Hz, pulled hard toward the consonants beside it) lasts
    // 50 ms there and between a stop and the /v/ it never reached a vowel of its own, so OF was
    // heard as "a" or "up" or merged with its neighbours (lists 21-72: OF right 72 times of 95,
    // with its /V/ 81; a peer voice built from read speech keeps /V/ in both words too). WITH with
    // its /I/ was heard as "we".
    if (cls == 3 && speed >= 7) {
        ForEachInWord(ctx, [&](PipelineNode* n) {
            if (Has(n, feature::vowel) && n->Stress() == 0 && !In(S(n), "gIAOEfyb4av")) n->symbol = '@';
        });
    }
    if (cls == 14 && speed >= 6) {
        PipelineNode* p[8] = {};
        const int count = WordPhonemes(ctx, p, 8);
        const int8_t before = SymbolBeforeWord(ctx);
        // AND after a word keeps its D (a short closure before the next word) and, unstressed, its
        // /ae/ (as schwa it was heard as "I'm", "some" or "in"), and FOR takes the r-coloured
        // reduced vowel: the bare schwa of "@N" and "F@" merged with the words around them.
        if (count >= 2 && S(p[0]) == 'a' && S(p[count - 1]) == 'D' && PrecededBySomething(before, ".,@")) {
            Unstress(p[0]);
        } else if (count >= 2 && S(p[0]) == 'F' && PrecededBySomething(before, ".,")) {
            p[1]->symbol = '3';
            Unstress(p[1]);
        }
    }

    // Through the rest of the window: unstressed v and the e of THEM, THEN.
    const bool reducingClass = IsReducingClass(cls);
    for (PipelineNode* n = marker; n; n = NextNode(ctx, n)) {
        if (n->Kind() != NodeKind::Phoneme || n->Stress() != 0) continue;
        if (S(n) == 'v' && !reducingClass) {
            PipelineNode* p = Before(n);
            PipelineNode* pp = Before(p);
            if (p && S(p) != ' ' && !IsMarker(p) && !IsPause(pp)) n->symbol = '@';
        } else if (S(n) == 'e') {
            PipelineNode* p = Before(n);
            PipelineNode* m = Before(p);
            PipelineNode* beforeMarker = Before(m);
            if (S(p) == 'x' && IsMarker(m) && beforeMarker && !In(S(beforeMarker), " .") &&
                S(After(ctx, n)) == 'M')
                n->symbol = '@';
        }
    }
}
