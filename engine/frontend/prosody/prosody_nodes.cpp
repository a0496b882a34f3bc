// Node tests and window-bounded navigation for stage 4 (see prosody_nodes.h).
#include "engine/frontend/prosody/prosody_nodes.h"

#include <cstring>

#include "engine/core/node_pool.h"
#include "engine/core/phoneme_features.h"

bool SymbolHas(uint8_t symbol, uint16_t code) {
    // The code's high byte selects a feature byte and its low byte is a mask, so 0x0210 tests bit
    // 0x10 of byte 2. Any shared bit is enough. Masking with 0x7F keeps the signed symbol index
    // from going negative.
    return (PhonemeFeatureByte(code >> 8, static_cast<int8_t>(symbol & 0x7F)) & (code & 0xFF)) != 0;
}

bool Has(const PipelineNode* n, uint16_t code) {
    if (!n) return false;
    // Other node kinds have no features here, so a false result does not prove that the node is a
    // phoneme lacking the feature.
    if (n->Kind() != NodeKind::Phoneme && n->Kind() != NodeKind::Segment) return false;
    return SymbolHas(n->SymbolIndex(), code);
}

bool IsIn(uint8_t symbol, const char* set) {
    // strchr also finds the terminating zero, so without the first test symbol 0 would belong to
    // every set. Case matters: s and S are different symbols.
    return symbol != 0 && std::strchr(set, symbol) != nullptr;
}

PipelineNode* PrevPhonemeOrPause(const EngineContext& ctx, const PipelineNode* n) {
    for (PipelineNode* p = n ? PrevNode(ctx, n) : nullptr; p; p = PrevNode(ctx, p))
        if (IsPhonemeKind(p)) return p;
    return nullptr;
}

PipelineNode* NextPhoneme(const EngineContext& ctx, const PipelineNode* n) {
    // Only NodeKind::Phoneme is accepted, so Segment nodes are passed over, while word markers and
    // pause punctuation of that kind are returned.
    for (PipelineNode* p = n ? NextNode(ctx, n) : nullptr; p; p = NextNode(ctx, p))
        if (p->Kind() == NodeKind::Phoneme) return p;
    return nullptr;
}

PipelineNode* NextRealPhoneme(const EngineContext& ctx, const PipelineNode* n) {
    for (PipelineNode* p = NextPhoneme(ctx, n); p; p = NextPhoneme(ctx, p))
        if (!IsWordMarker(p)) return p;
    return nullptr;
}

PipelineNode* PrevRealPhoneme(const EngineContext& ctx, const PipelineNode* n) {
    for (PipelineNode* p = PrevPhonemeOrPause(ctx, n); p; p = PrevPhonemeOrPause(ctx, p))
        if (!Has(p, pf::kBoundaryMark) && !Has(p, pf::kPausePunctuation)) return p;
    return nullptr;
}

namespace {

// A feature code, or in a stress mode a stress test, held by node n.
bool Holds(const PipelineNode* n, int code, bool stressTest) {
    // Magnitude 2 means stress 2 or more, any other magnitude means exactly 3, and a minus sign
    // inverts the test: -2 holds for stress 0 and 1.
    if (stressTest) {
        const int magnitude = code < 0 ? -code : code;
        const unsigned s = n->Stress();
        const bool present = magnitude == 2 ? s >= 2 : s == 3;
        return code < 0 ? !present : present;
    }
    // Code 0 never holds, which lets a caller switch off one of the two tests.
    if (code == 0) return false;
    // Absence of a feature counts only on phoneme kinds; otherwise unrelated nodes in the list
    // would satisfy it.
    if (code < 0) return IsPhonemeKind(n) && !Has(n, static_cast<uint16_t>(-code));
    return Has(n, static_cast<uint16_t>(code));
}

PipelineNode* Step(const EngineContext& ctx, const PipelineNode* n, int direction) {
    return direction > 0 ? NextNode(ctx, n) : PrevNode(ctx, n);
}

}  // namespace

bool MatchFeaturesAround(const EngineContext& ctx, const PipelineNode* from, int direction, int count,
                         int f1, int f2, int mode) {
    const PipelineNode* n = from;
    for (int i = 0; i < count && n; ++i) {
        // The starting node is not tested, and every node passed uses up one of the count steps,
        // whatever its kind.
        n = Step(ctx, n, direction);
        if (!n) return false;
        // f1 is tested first, so a node holding both gives true. Looking for a pause before a
        // syllabic sound, two consonants and a pause succeed at step 3, while a consonant and a
        // syllabic sound fail at step 2.
        if (Holds(n, f1, mode == 1)) return true;
        if (Holds(n, f2, mode == 2)) return false;
    }
    return false;
}

PipelineNode* FindPhonemeWithFeature(const EngineContext& ctx, const PipelineNode* from, int direction,
                                     int count, uint16_t code) {
    const PipelineNode* n = from;
    for (int i = 0; i < count && n; ++i) {
        n = Step(ctx, n, direction);
        if (n && Has(n, code)) return const_cast<PipelineNode*>(n);
    }
    return nullptr;
}

PipelineNode* FindWordMarkerBack(const EngineContext& ctx, PipelineNode* from, int limit) {
    PipelineNode* n = from;
    // Unlike the two searches above, this one tests the starting node too: a limit of 16 covers it
    // and the 15 nodes before it.
    for (int i = 0; n && i < limit; ++i, n = PrevNode(ctx, n))
        if (IsWordMarker(n)) return n;
    return nullptr;
}

bool InFunctionWord(const EngineContext& ctx, PipelineNode* from) {
    const PipelineNode* marker = FindWordMarkerBack(ctx, from, 16);
    // The class is read from the marker's arg, not from the phoneme; with no marker in reach the
    // answer is false.
    return marker && IsFunctionWordClass(marker->arg);
}

bool AtPhraseEnd(const EngineContext& ctx, const PipelineNode* n) {
    // False when a boundary mark comes before the pause, or when neither is found within 16 nodes.
    return MatchFeaturesAround(ctx, n, 1, 16, pf::kPausePunctuation, pf::kBoundaryMark, 0);
}

void SnapshotPhonemeContext(EngineContext& ctx) {
    PhonemeSnapshot& s = ctx.prosody.snapshot;
    const PipelineNode* cur = ctx.stageRecords[kProsodyRecord].current;
    // Cleared first, so that without a current node no pointer from the previous phoneme remains.
    // Take a new snapshot whenever the current node changes, as the fields do not follow it.
    s = PhonemeSnapshot{};
    if (!cur) return;
    s.pausePunctuation = Has(cur, pf::kPausePunctuation);
    s.fricative = Has(cur, pf::kFricative);
    s.nasal = Has(cur, pf::kNasal);
    s.phoneme = Has(cur, pf::kPhoneme);
    s.sonorant = Has(cur, pf::kSonorant);
    s.vowel = Has(cur, pf::kVowel);
    s.syllabic = Has(cur, pf::kSyllabic);
    s.stressedSyllable = cur->StressedSyllable();
    s.symbol = Sym(cur);
    // This may be a word marker, whereas next1 skips markers; when the two differ, a word ends
    // after the current sound.
    s.nextPhoneme = NextPhoneme(ctx, cur);
    s.nextPhonemeSymbol = Sym(s.nextPhoneme);
    s.next1 = NextRealPhoneme(ctx, cur);
    s.next2 = s.next1 ? NextRealPhoneme(ctx, s.next1) : nullptr;
    s.next1Symbol = Sym(s.next1);
    s.next2Symbol = Sym(s.next2);
    s.prevNode = PrevPhonemeOrPause(ctx, cur);
    s.prevNodeSymbol = Sym(s.prevNode);
    s.prev1 = PrevRealPhoneme(ctx, cur);
    s.prev2 = s.prev1 ? PrevRealPhoneme(ctx, s.prev1) : nullptr;
    s.prev1Symbol = Sym(s.prev1);
    s.prev2Symbol = Sym(s.prev2);
    s.nextStressed = s.next1 && s.next1->StressedSyllable();
    s.next1Syllabic = Has(s.next1, pf::kSyllabic);
    s.prev1Syllabic = Has(s.prev1, pf::kSyllabic);
}

void DeleteWindowNode(EngineContext& ctx, PipelineNode* node) {
    StageRecord& rec = ctx.stageRecords[kProsodyRecord];
    // The successor is read before the node is freed. Window pointers move on to it, or become
    // null when the node was the window's last, so that they do not step outside the window.
    PipelineNode* after = node->next;
    const bool wasLast = rec.last == node;
    PipelineNode*& handoff = rec.handoff;
    if (handoff == node) handoff = wasLast ? nullptr : after;
    if (rec.current == node) rec.current = wasLast ? nullptr : after;
    if (rec.scan == node) rec.scan = wasLast ? nullptr : after;
    ProsodyState& p = ctx.prosody;
    if (p.intonation.accentNode == node) p.intonation.accentNode = nullptr;
    if (p.transcribedUpTo == node) p.transcribedUpTo = after;
    if (p.lastNonPhoneme == node) p.lastNonPhoneme = nullptr;
    for (int i = 0; i < p.wordMarkerCount; ++i)
        if (p.wordMarkers[i] == node) p.wordMarkers[i] = nullptr;
    FreeNode(ctx, node, 1);
}

PipelineNode* InsertNodeBefore(EngineContext& ctx, PipelineNode* where, NodeKind kind, uint8_t symbol) {
    StageRecord& rec = ctx.stageRecords[kProsodyRecord];
    PipelineNode* n = AllocNode(ctx, where, 0, kind, static_cast<int8_t>(symbol));
    // On a failed allocation nothing has been changed here, and the caller must handle the null.
    if (!n) return nullptr;
    n->origSymbol = 0;
    n->vowelIndex = 0;
    n->voiceQualityMode = 0;
    // Without this the new node would lie before the handoff point, although the node it was
    // inserted at did not.
    if (rec.handoff == where) rec.handoff = n;
    return n;
}
