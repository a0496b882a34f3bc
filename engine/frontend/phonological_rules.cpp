// The word rules of stage 3: stressed-syllable marks, function-word stress and vowel reduction,
// word-class tags on vowels, and the allophone rules. MarkStressedSyllable and
// TagVowelsWithWordClass are whole; the others are the least that keeps function words
// unstressed until the phonological rules are built.
#include "engine/frontend/word_stage_seams.h"

#include "engine/frontend/word_nodes.h"
#include "engine/runtime/node_pool.h"
#include "engine/runtime/phoneme_features.h"

namespace {

bool IsVowelNode(const PipelineNode* n) { return n && PhonemeHasFeature(n->symbol, PhonemeFeature::vowel); }

bool IsReducingClass(unsigned c) {
    switch (c) {
    case 1: case 2: case 3: case 4: case 5: case 9: case 10: case 12: case 13: case 14: return true;
    default: return false;
    }
}

}  // namespace

void MarkStressedSyllable(EngineContext&, PipelineNode* vowel) {
    if (!vowel) return;
    vowel->SetStressedSyllable(true);
    PipelineNode* p = vowel->prev;
    auto consonant = [](const PipelineNode* n) { return n && PhonemeHasFeature(n->symbol, PhonemeFeature::consonant); };
    auto stopOrNasal = [](const PipelineNode* n) {
        return n && (PhonemeHasFeature(n->symbol, PhonemeFeature::stop) || PhonemeHasFeature(n->symbol, PhonemeFeature::nasal));
    };
    if (!p || !((consonant(p) || p->symbol == 'Y') && p->symbol != '~')) return;
    p->SetStressedSyllable(true);
    PipelineNode* pp = p->prev;
    if (!pp || !consonant(pp) || PhonemeHasFeature(pp->symbol, PhonemeFeature::sonorant)) return;
    if (stopOrNasal(pp) && stopOrNasal(p)) return;
    pp->SetStressedSyllable(true);
    if (pp->prev && pp->prev->symbol == 'S') pp->prev->SetStressedSyllable(true);
}

void ReduceFunctionWordStress(EngineContext& ctx) {
    WordStageState& ws = ctx.wordStage;
    PipelineNode* marker = ws.wordStart;
    if (!marker) return;
    const unsigned cls = marker->arg;
    const PipelineNode* next = ws.nextStart;
    const bool phraseFinal = next && (PhonemeFeatureByte(1, next->symbol) & 0x40);
    const int speed = ctx.stageRecords[kWordRecord].speedIndex;
    int vowels = 0;
    for (PipelineNode* n = marker;; n = n->next) {
        if (IsVowelNode(n)) ++vowels;
        if (n == ws.wordEnd || !n->next) break;
    }
    for (PipelineNode* n = marker;; n = n->next) {
        const unsigned s = n->Stress();
        if (!phraseFinal && IsReducingClass(cls)) {
            if (speed >= 9) n->SetStress(0);
            else if (cls != 4 && (s == 1 || s == 2)) n->SetStress(s - 1);
        } else if (phraseFinal && vowels <= 1 && (cls == 1 || cls == 3 || cls == 10) && (s == 1 || s == 2)) {
            n->SetStress(0);
        }
        if (n == ws.wordEnd || !n->next) break;
    }
}

void TagVowelsWithWordClass(EngineContext& ctx) {
    WordStageState& ws = ctx.wordStage;
    if (!ws.wordStart) return;
    for (PipelineNode* n = ws.wordStart;; n = n->next) {
        if (IsVowelNode(n)) n->wordClass = ws.wordStart->arg;
        if (n == ws.wordEnd || !n->next) break;
    }
}

PipelineNode* ApplyPhonologicalRules(EngineContext&, PipelineNode* node) { return node; }

void ReduceFunctionWordVowels(EngineContext&) {}
