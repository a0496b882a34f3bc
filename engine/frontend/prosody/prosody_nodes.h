// Node tests and window-bounded navigation for stage 4: the feature codes the phrasing, pitch and
// duration rules test, the neighbour walks (previous and next phoneme, real phoneme), the bounded
// feature searches and the neighbour snapshot of the phoneme being stepped.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

// Feature codes: plane x 256 + bit mask.
namespace pf {
inline constexpr uint16_t Code(int plane, int mask) { return static_cast<uint16_t>(plane * 256 + mask); }
inline constexpr uint16_t kSyllabic = Code(0, 0x01);
inline constexpr uint16_t kSonorant = Code(0, 0x02);
inline constexpr uint16_t kVoiced = Code(0, 0x04);
inline constexpr uint16_t kBoundaryMark = Code(0, 0x08);
inline constexpr uint16_t kNasal = Code(0, 0x10);
inline constexpr uint16_t kStop = Code(0, 0x20);
inline constexpr uint16_t kFricative = Code(0, 0x40);
inline constexpr uint16_t kPhoneme = Code(0, 0x80);
inline constexpr uint16_t kPauseMark = Code(1, 0x01);        // ! , . ? \ ]
inline constexpr uint16_t kStressMark = Code(1, 0x02);       // " 1 2
inline constexpr uint16_t kAffricate = Code(1, 0x08);        // C J
inline constexpr uint16_t kConsonant = Code(1, 0x20);
inline constexpr uint16_t kPausePunctuation = Code(1, 0x40); // ! ) , . ? \ ]
inline constexpr uint16_t kVowel = Code(2, 0x02);
inline constexpr uint16_t kAlveolar = Code(2, 0x04);
inline constexpr uint16_t kLabial = Code(2, 0x10);
inline constexpr uint16_t kLateral = Code(2, 0x40);          // L j l
inline constexpr uint16_t kVelar = Code(2, 0x80);
inline constexpr uint16_t kLiquidGlide = Code(3, 0x01);
inline constexpr uint16_t kBreathy = Code(3, 0x02);          // blank H Q d
inline constexpr uint16_t kFrontGlideVowel = Code(3, 0x40);  // 5 A E I y
inline constexpr uint16_t kLaxVowel = Code(3, 0x80);         // @ a e i p u w |
inline constexpr uint16_t kHighVowel = Code(4, 0x01);        // 4 E U W Y b c h i u |
}  // namespace pf

// A word class of the function words (articles, pronouns, conjunctions, prepositions, auxiliaries
// and the like); 0 is a content word and 6 the numbers, which are spoken as content words.
inline bool IsFunctionWordClass(uint8_t c) { return c != 0 && c != 6 && c < 16; }

// The symbol of a node as a 7-bit table index.
inline uint8_t Sym(const PipelineNode* n) { return n ? n->SymbolIndex() : uint8_t(' '); }
bool SymbolHas(uint8_t symbol, uint16_t code);
// False for a null node; a node of another kind than Phoneme or Segment has no phoneme features.
bool Has(const PipelineNode* n, uint16_t code);
bool IsIn(uint8_t symbol, const char* set);
inline bool IsWordMarker(const PipelineNode* n) { return n && (Sym(n) == '&' || Sym(n) == '%'); }
inline bool IsBlank(const PipelineNode* n) { return n && Sym(n) == ' '; }
inline bool IsPhonemeKind(const PipelineNode* n) {
    return n && (n->Kind() == NodeKind::Phoneme || n->Kind() == NodeKind::Segment);
}
inline bool IsCommand(const PipelineNode* n, char letter) {
    return n && n->Kind() == NodeKind::Command && Sym(n) == static_cast<uint8_t>(letter);
}

PipelineNode* PrevPhonemeOrPause(const EngineContext& ctx, const PipelineNode* n);
PipelineNode* NextPhoneme(const EngineContext& ctx, const PipelineNode* n);
PipelineNode* NextRealPhoneme(const EngineContext& ctx, const PipelineNode* n);
PipelineNode* PrevRealPhoneme(const EngineContext& ctx, const PipelineNode* n);

// From `from`, up to count steps in direction (+1/-1): true at a node that has f1, false at a node
// that has f2 or at the window edge. Mode 1 or 2 replaces f1 or f2 by a stress test (stress 3, or
// stress 2 and 3 when the code's magnitude is 2; a negative code asks for the absence).
bool MatchFeaturesAround(const EngineContext& ctx, const PipelineNode* from, int direction, int count,
                         int f1, int f2, int mode);
// The first node within count steps in direction that has the feature, else null.
PipelineNode* FindPhonemeWithFeature(const EngineContext& ctx, const PipelineNode* from, int direction,
                                     int count, uint16_t code);
// The nearest word marker searching back from `from` (inclusive), at most `limit` nodes.
PipelineNode* FindWordMarkerBack(const EngineContext& ctx, PipelineNode* from, int limit);
// True when the nearest word marker back from `from` (at most 16 nodes) marks a function word.
bool InFunctionWord(const EngineContext& ctx, PipelineNode* from);

// Pause punctuation within 16 steps forward before any boundary mark.
bool AtPhraseEnd(const EngineContext& ctx, const PipelineNode* n);

void SnapshotPhonemeContext(EngineContext& ctx);

// Allocates a node before `where`; when `where` was the phrase's handoff node the new node takes
// its place, so the stage still owns what it inserts at the phrase start. Null when the pool is
// empty. Reused fields are cleared.
PipelineNode* InsertNodeBefore(EngineContext& ctx, PipelineNode* where, NodeKind kind, uint8_t symbol);

// Frees a node of the stage's window and keeps the record's cursors on live nodes.
void DeleteWindowNode(EngineContext& ctx, PipelineNode* node);
