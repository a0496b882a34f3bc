// The view of the stage-5 window that the phonetic procedures read: the previous, current and
// next segments with their symbols, their neighbouring nodes in the node list, and short names
// for the records and rule words they change.
//
// A segment's neighbouring node is the next or previous node that is not a Command: the input
// leaves a command node ('z', the ring position of a word) and the phrasing one ('P') between a
// word's last segment and the next word's mark, and those say nothing about the sound.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"
#include "engine/synth/phonetic_rules/phoneme_classes.h"
#include "engine/synth/tables/phoneme_targets.h"

inline int8_t NodeSymbol(const PipelineNode* node) {
    if (node == nullptr || node->symbol == 0) return ' ';
    return node->symbol;
}

// The node after or before `node` in the node list, past command nodes.
inline const PipelineNode* NeighbourAfter(const PipelineNode* node) {
    const PipelineNode* q = node ? node->next : nullptr;
    while (q && q->Kind() == NodeKind::Command) q = q->next;
    return q;
}
inline const PipelineNode* NeighbourBefore(const PipelineNode* node) {
    const PipelineNode* q = node ? node->prev : nullptr;
    while (q && q->Kind() == NodeKind::Command) q = q->prev;
    return q;
}

inline bool SymbolIn(int8_t symbol, const char* list) {
    for (const char* q = list; *q; ++q)
        if (*q == symbol) return true;
    return false;
}

inline int32_t AtLeast(int32_t v, int32_t low) { return v < low ? low : v; }
inline int32_t AtMost(int32_t v, int32_t high) { return v > high ? high : v; }

struct RuleContext {
    explicit RuleContext(EngineContext& context)
        : ctx(context), s(context.synth), r(context.synth.records), window(OutputWindow(context)) {
        pn = window.previous;
        cn = window.current;
        nn = window.next;
        p = NodeSymbol(pn);
        c = NodeSymbol(cn);
        n = NodeSymbol(nn);
        duration = cn ? SegmentFrames(*cn) : 0;
        pDuration = pn ? SegmentFrames(*pn) : 0;
        nDuration = nn ? SegmentFrames(*nn) : 0;
    }
    // Nodes next to the segments in the node list (word marks and pauses included).
    int8_t BeforeC() const { return NodeSymbol(NeighbourBefore(cn)); }
    int8_t AfterC() const { return NodeSymbol(NeighbourAfter(cn)); }
    int8_t BeforeP() const { return NodeSymbol(BeforePNode()); }
    // The symbol of the segment before p: p's previous node, or the one before it when that node
    // is a word or morph mark ('%', '&', '[').
    int8_t SymbolBeforeP() const {
        const PipelineNode* q = BeforePNode();
        if (q && SymbolIn(NodeSymbol(q), "%&[")) q = NeighbourBefore(q);
        return NodeSymbol(q);
    }
    int8_t AfterN() const { return NodeSymbol(NeighbourAfter(nn)); }
    const PipelineNode* BeforePNode() const { return NeighbourBefore(pn); }
    const PipelineNode* AfterNNode() const { return NeighbourAfter(nn); }
    const PipelineNode* AfterCNode() const { return NeighbourAfter(cn); }
    bool CStressed() const { return cn && cn->StressedSyllable(); }
    bool PStressed() const { return pn && pn->StressedSyllable(); }
    bool NStressed() const { return nn && nn->StressedSyllable(); }
    // An F that opens a stressed syllable, right before its vowel: as c (the vowel is n) or as p
    // (the vowel is c). Function words and unstressed syllables are never marked stressed.
    bool CIsStressedOnsetF() const { return c == 'F' && CStressed() && IsVowelPhoneme(n); }
    bool PIsStressedOnsetF() const { return p == 'F' && PStressed() && IsVowelPhoneme(c); }
    // A V right before its vowel, stressed or not: as c (the vowel is n) or as p (the vowel is c).
    bool CIsOnsetV() const { return c == 'V' && IsVowelPhoneme(n); }
    bool PIsOnsetV() const { return p == 'V' && IsVowelPhoneme(c); }
    ParameterRecord& R(int track) { return r[track]; }

    EngineContext& ctx;
    SynthState& s;
    ParameterRecord* r;
    SegmentWindow window;
    PipelineNode* pn;
    PipelineNode* cn;
    PipelineNode* nn;
    int8_t p, c, n;
    int32_t duration, pDuration, nDuration;
};

// Feature tests used across the procedures.
inline bool IsBlank(int8_t s) { return s == ' '; }
inline bool HasFeatureByte(int8_t s, int plane, uint8_t bit) { return (PhonemeFeatureByte(plane, s) & bit) != 0; }
inline bool IsConsonantSymbol(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::consonant); }
inline bool IsSyllabicSymbol(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::syllabic); }
inline bool IsRoundedSymbol(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::rounded); }
inline bool IsLiquidGlide(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::liquidGlide); }
inline bool IsAlveolarSymbol(int8_t s) { return HasFeatureByte(s, 2, 0x04); }
inline bool IsFrontVowel(int8_t s) { return HasFeatureByte(s, 2, 0x20); }
inline bool IsVelarSymbol(int8_t s) { return HasFeatureByte(s, 2, 0x80); }
inline bool IsFullVowel(int8_t s) { return HasFeatureByte(s, 3, 0x10); }
inline bool IsRColoured(int8_t s) { return HasFeatureByte(s, 4, 0x02); }
inline bool IsBoundaryMark(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::boundaryMark); }
inline bool IsVoicedStop(int8_t s) { return SymbolIn(s, "BDGJq"); }
// The voiceless fricatives made with the tongue (/s/, /sh/, /th/): the glottis is already closing
// as their noise ends, so the voice after them reaches its level within two frames.
inline bool IsLingualFricative(int8_t s) { return SymbolIn(s, "SsX"); }
// Whether a vowel takes its own bandwidths from its first frame: after a pause, or after the
// voiced dental, whose weak murmur and wide bandwidths bridged into the vowel leave its F2 and F3
// 20 dB under F1 at the start ("the" heard as "but", "what").
inline bool VowelOpensOnOwnBandwidths(int8_t previous) { return IsBlank(previous) || previous == 'x'; }
