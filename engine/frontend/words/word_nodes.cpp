// Node helpers of the word stage: feature tests and the replacement of a stem by phonemes.
#include "engine/frontend/words/word_nodes.h"

#include "engine/core/node_pool.h"
#include "engine/core/phoneme_features.h"

// Feature tests on single nodes and the exchange of a stem's letters for phonemes. The stem is the
// run between the word record's cursorA and cursorB: CollectStemLetters reads it as text, and
// ReplaceStemWithPhonemes puts a StemPhonemes in its place. ApplyDefaultStress changes the
// StemPhonemes alone, so it counts only when it runs before the replacement.
bool IsSyllabicNode(const PipelineNode* node) {
    return node && PhonemeHasFeature(node->symbol, PhonemeFeature::syllabic);
}

bool IsPausePunctuationNode(const PipelineNode* node) {
    return node && (PhonemeFeatureByte(1, node->symbol) & 0x40) != 0;
}

bool IsReducedVowel(int8_t symbol) { return (PhonemeFeatureByte(4, symbol) & 0x40) != 0; }

bool IsBoundaryMarkSymbol(int8_t symbol) { return PhonemeHasFeature(symbol, PhonemeFeature::boundaryMark); }

// Emphasis wins when both flags are set.
unsigned PrimaryStressLevel(const EngineContext& ctx) {
    if (ctx.wordStage.emphasis) return 3;
    if (ctx.wordStage.deemphasis) return 1;
    return 2;
}

void ApplyDefaultStress(StemPhonemes& p) {
    if (p.anyPrimary) return;
    auto syllabic = [&](int i) { return PhonemeHasFeature(static_cast<int8_t>(p.symbol[i]), PhonemeFeature::syllabic); };
    for (int i = 0; i < p.count; ++i) {
        if (syllabic(i) && !p.noDefault[i] && !IsReducedVowel(static_cast<int8_t>(p.symbol[i]))) {
            p.stress[i] = 2;
            p.anyPrimary = true;
            return;
        }
    }
    // This second pass ignores noDefault, so an excluded reduced vowel can still take the stress.
    // Without a candidate in either pass, anyPrimary stays false.
    for (int i = 0; i < p.count; ++i) {
        if (syllabic(i) && IsReducedVowel(static_cast<int8_t>(p.symbol[i]))) {
            p.stress[i] = 2;
            p.anyPrimary = true;
            return;
        }
    }
}

void ReplaceStemWithPhonemes(EngineContext& ctx, const StemPhonemes& p) {
    StageRecord& rec = ctx.stageRecords[kWordRecord];
    WordStageState& ws = ctx.wordStage;
    PipelineNode* first = rec.cursorA;
    PipelineNode* last = rec.cursorB;
    if (!first || !last) return;
    // Both comparisons come before the nodes are freed; the word's own pointers would otherwise be
    // left on freed nodes.
    const bool beganWord = first == ws.nextFirstLetter;
    const bool endedWord = last == ws.nextEnd;
    PipelineNode* anchor = first->prev;  // the marker or a boundary: always before the stem

    for (PipelineNode* n = first;;) {
        PipelineNode* following = n->next;
        const bool atLast = n == last;
        FreeNode(ctx, n, 1);
        if (atLast) break;
        n = following;
    }
    const unsigned primary = PrimaryStressLevel(ctx);
    PipelineNode* newFirst = nullptr;
    PipelineNode* prev = anchor;
    for (int i = 0; i < p.count; ++i) {
        PipelineNode* node = AllocNode(ctx, prev, 1, NodeKind::Phoneme, static_cast<int8_t>(p.symbol[i]));
        if (!node) break;  // no node left: the rest of the pronunciation is lost, nothing breaks
        // Only level 2 is translated, to 3 with emphasis or 1 with de-emphasis; 0 and 1 pass
        // unchanged.
        node->SetStress(p.stress[i] == 2 ? primary : p.stress[i]);
        if (!newFirst) newFirst = node;
        prev = node;
    }
    // With nothing inserted, the stem collapses onto the node before it.
    if (!newFirst) newFirst = prev = anchor;
    rec.cursorA = newFirst;
    rec.cursorB = prev;
    if (beganWord) ws.nextFirstLetter = newFirst;
    if (endedWord) ws.nextEnd = prev;
}

int CollectStemLetters(const EngineContext& ctx, char* buffer, int capacity) {
    const StageRecord& rec = ctx.stageRecords[kWordRecord];
    int n = 0;
    for (const PipelineNode* node = rec.cursorA; node; node = node->next) {
        // One byte is kept for the NUL: a capacity of 41 takes at most 40 letters. On -1 the
        // buffer has no terminator.
        if (n + 1 >= capacity) return -1;
        buffer[n++] = static_cast<char>(node->symbol);
        if (node == rec.cursorB) break;
    }
    buffer[n] = '\0';
    return n;
}
