// Affix stripping with stem lookups: when a word is in neither lexicon, suffixes are stripped from
// its end and then prefixes from its start by the affix rules, and each stem left is looked up
// again, with the spelling repairs an affix calls for. A stem found becomes phonemes; the affix
// letters stay Letter nodes behind '[' boundaries for the letter-to-sound rules.
#include "engine/frontend/words/affix_stripping.h"

#include <cstring>

#include "engine/frontend/words/context_pattern.h"
#include "engine/frontend/words/main_lexicon.h"
#include "engine/frontend/words/user_lexicon.h"
#include "engine/frontend/words/word_nodes.h"
#include "engine/frontend/words/word_stage_seams.h"
#include "engine/core/node_pool.h"
#include "engine/core/phoneme_features.h"

namespace {

constexpr int kStemLettersMax = 64;
constexpr int kStripLimit = 16;  // affixes stripped from one word at most (the graph may loop)
constexpr int8_t kBoundary = '[';

StageRecord& WordRecord(EngineContext& ctx) { return ctx.stageRecords[kWordRecord]; }

bool IsLetterNode(const PipelineNode* n) { return n && n->Kind() == NodeKind::Letter; }

// Letter classes, by the feature table's view of the letters as symbols.
bool IsConsonant(char c) { return PhonemeHasFeature(static_cast<int8_t>(c), PhonemeFeature::consonant); }
bool IsVowel(char c) { return PhonemeHasFeature(static_cast<int8_t>(c), PhonemeFeature::vowel); }
bool IsNasal(char c) { return PhonemeHasFeature(static_cast<int8_t>(c), PhonemeFeature::nasal); }
bool IsStop(char c) { return PhonemeHasFeature(static_cast<int8_t>(c), PhonemeFeature::stop); }
bool IsLiquidOrGlide(char c) { return PhonemeHasFeature(static_cast<int8_t>(c), PhonemeFeature::liquidGlide); }
bool IsCFHKPSTY(char c) { return (PhonemeFeatureByte(5, static_cast<int8_t>(c)) & 0x40) != 0; }
bool IsLNR(char c) { return (PhonemeFeatureByte(5, static_cast<int8_t>(c)) & 0x20) != 0; }

// The stem's letters, for the spelling tests read from its end.
struct StemText {
    char s[kStemLettersMax + 1] = {};
    int n = 0;

    explicit StemText(const EngineContext& ctx) {
        n = CollectStemLetters(ctx, s, static_cast<int>(sizeof s));
        if (n < 0) n = 0;
    }
    // The letter i places from the end (0 = last); 0 before the stem.
    char back(int i) const { return i < n ? s[n - 1 - i] : '\0'; }
    bool endsWith(const char* tail) const {
        const int k = static_cast<int>(std::strlen(tail));
        return k <= n && std::memcmp(s + n - k, tail, static_cast<size_t>(k)) == 0;
    }
};

// The stem ends as the silent-E repair expects of a word whose final E an affix dropped.
bool StemCallsForSilentE(const StemText& t) {
    const char l = t.back(0), k = t.back(1), j = t.back(2), i = t.back(3);
    const bool calls = (IsVowel(k) && (l == 'S' || l == 'G')) || (IsConsonant(k) && l == 'L') || t.endsWith("TH") ||
                       t.endsWith("DG") || t.endsWith("IAT") || t.endsWith("ENG") ||
                       (j == 'U' && IsVowel(k) && IsConsonant(l)) || (IsConsonant(k) && l == 'U') ||
                       t.endsWith("RG") || l == 'C' || l == 'V' || l == 'Z';
    if (calls) return true;
    const bool refuses = (IsConsonant(l) && k == l) || (k == 'E' && IsLNR(l)) || (IsNasal(k) && IsStop(l)) ||
                         (k == 'L' && IsConsonant(l)) || (IsConsonant(k) && IsNasal(l)) ||
                         (IsLiquidOrGlide(k) && l == 'D') || t.endsWith("RB") ||
                         (IsVowel(j) && IsVowel(k) && IsConsonant(l)) || (IsVowel(k) && IsVowel(l)) ||
                         t.endsWith("OR") || (IsVowel(i) && IsConsonant(j) && t.endsWith("IT")) ||
                         t.endsWith("ET") || t.endsWith("SON") || (IsConsonant(k) && IsCFHKPSTY(l)) || l == 'X' ||
                         l == 'Y' || l == 'W';
    return !refuses;
}

// Whether the rule that stripped the suffix allows the silent-E repair of the stem.
bool RuleAllowsSilentE(const AffixRule* rule, const StemText& t) {
    if (!rule) return false;
    switch (rule->silentE) {
    case SilentERepair::always: return true;
    case SilentERepair::unlessItCG: return !(t.endsWith("IT") || t.back(0) == 'C' || t.back(0) == 'G');
    default: return false;
    }
}

const AffixRule* MatchedRule(const EngineContext& ctx) {
    return static_cast<const AffixRule*>(ctx.wordStage.matchedAffixRule);
}

// Adds a Letter after the stem's end, which then ends the stem; null when no node is left.
PipelineNode* AppendStemLetter(EngineContext& ctx, int8_t symbol) {
    StageRecord& rec = WordRecord(ctx);
    WordStageState& ws = ctx.wordStage;
    PipelineNode* end = rec.cursorB;
    PipelineNode* added = end ? AllocNode(ctx, end, 1, NodeKind::Letter, symbol) : nullptr;
    if (!added) return nullptr;
    if (end == ws.nextEnd) ws.nextEnd = added;
    rec.cursorB = added;
    return added;
}

// Removes the stem's last letter; the letter before it ends the stem.
void DropStemLetter(EngineContext& ctx) {
    StageRecord& rec = WordRecord(ctx);
    WordStageState& ws = ctx.wordStage;
    PipelineNode* last = rec.cursorB;
    if (!last || last == rec.cursorA) return;
    PipelineNode* before = last->prev;
    if (last == ws.nextEnd) ws.nextEnd = before;
    FreeNode(ctx, last, 1);
    rec.cursorB = before;
}

enum class StemLookup { mainOnly, userThenMain };

bool LookUpStem(EngineContext& ctx, StemLookup which) {
    if (which == StemLookup::userThenMain && ApplyUserPronunciation(ctx)) return true;
    return LookupMainLexicon(ctx);
}

// Adds an E to the stem and looks it up; on failure the E goes again and the word remembers that
// its stem wanted one.
bool TrySilentE(EngineContext& ctx, StemLookup which) {
    if (!AppendStemLetter(ctx, 'E')) return false;
    if (LookUpStem(ctx, which)) return true;
    DropStemLetter(ctx);
    ctx.wordStage.silentEAdded = 1;
    return false;
}

// The silent-E repair applies to this stem after this suffix rule.
bool SilentEApplies(const EngineContext& ctx, const StemText& t) {
    if (ctx.wordStage.silentEAdded || t.n < 2) return false;
    if (!RuleAllowsSilentE(MatchedRule(ctx), t)) return false;
    const char l = t.back(0);
    if (!IsConsonant(l) && l != 'U') return false;
    return StemCallsForSilentE(t);
}

bool RestoreDoubledConsonant(EngineContext& ctx, const StemText& t, bool& tried) {
    tried = false;
    if (t.n < 2 || !IsConsonant(t.back(0)) || t.back(1) != t.back(0)) return false;
    tried = true;
    StageRecord& rec = WordRecord(ctx);
    WordStageState& ws = ctx.wordStage;
    PipelineNode* last = rec.cursorB;
    rec.cursorB = last->prev;
    if (LookupMainLexicon(ctx)) {
        if (last == ws.nextEnd) ws.nextEnd = last->prev;
        FreeNode(ctx, last, 1);
        return true;
    }
    rec.cursorB = last;
    return false;
}

bool RestoreFinalY(EngineContext& ctx, const StemText& t) {
    StageRecord& rec = WordRecord(ctx);
    if (t.n >= 3 && t.endsWith("IE")) {
        // The change is kept even when the lookup fails: the rules then read the Y.
        DropStemLetter(ctx);
        rec.cursorB->symbol = 'Y';
        return LookupMainLexicon(ctx);
    }
    const AffixRule* rule = MatchedRule(ctx);
    const bool possessive = rule && std::strchr(rule->letters, '@');
    if (t.n < 2 || t.back(0) != 'I' || possessive || ctx.wordStage.noPrefix == 2) return false;
    PipelineNode* last = rec.cursorB;
    last->symbol = 'Y';
    if (LookupMainLexicon(ctx)) return true;
    last->symbol = 'I';
    return false;
}

// ELEGAN[CE, PERMANEN[CY: the T the suffix absorbed.
bool RestoreFinalT(EngineContext& ctx, const StemText& t) {
    const StageRecord& rec = WordRecord(ctx);
    const WordStageState& ws = ctx.wordStage;
    if (rec.cursorA == ws.nextFirstLetter && rec.cursorB == ws.nextEnd) return false;
    if (!(t.endsWith("AN") || t.endsWith("EN"))) return false;
    const PipelineNode* boundary = rec.cursorB->next;
    const PipelineNode* c = boundary ? boundary->next : nullptr;
    const PipelineNode* after = c ? c->next : nullptr;
    if (!IsLetterNode(boundary) || boundary->symbol != kBoundary || !IsLetterNode(c) || c->symbol != 'C') return false;
    if (!IsLetterNode(after) || after->symbol == 'R' || after->symbol == 'A' || after->symbol == kBoundary) return false;
    if (!AppendStemLetter(ctx, 'T')) return false;
    if (LookupMainLexicon(ctx)) return true;
    DropStemLetter(ctx);
    return false;
}

// A word may lose a suffix when, counting from its first letter, a letter that is not a consonant
// comes before the last letter and at least three letters stay. A prefix likewise, counting back
// from the stem's end.
bool StemAllowsStripping(const StemText& t, bool fromStart) {
    for (int i = 0; i < t.n; ++i) {
        const char c = fromStart ? t.s[i] : t.back(i);
        if (IsConsonant(c)) continue;
        const int reached = i < 2 ? 2 : i;
        return reached < t.n - 1;
    }
    return false;
}

// One stem lookup of the suffix loop. The silent-E repair comes before the plain stem, so that
// HOP[ING finds HOPE before HOP and US[ING finds USE before US.
bool LookUpSuffixStem(EngineContext& ctx) {
    if (SilentEApplies(ctx, StemText(ctx)) && TrySilentE(ctx, StemLookup::userThenMain)) return true;
    if (LookUpStem(ctx, StemLookup::userThenMain)) return true;
    return RestoreStem(ctx, 1);
}

// One stem lookup of the prefix loop. A stem whose E was tried and refused at the longer stem gets
// the E first again (UN[MAK[ING finds MAKE).
bool LookUpPrefixStem(EngineContext& ctx) {
    WordStageState& ws = ctx.wordStage;
    if (ws.silentEAdded) {
        if (!AppendStemLetter(ctx, 'E')) return false;
        if (LookupMainLexicon(ctx)) {
            ws.silentEAdded = 0;
            return true;
        }
        DropStemLetter(ctx);
    }
    if (LookupMainLexicon(ctx)) return true;
    return RestoreStem(ctx, 0);
}

bool StripSuffixes(EngineContext& ctx, int& strips) {
    StageRecord& rec = WordRecord(ctx);
    WordStageState& ws = ctx.wordStage;
    if (!StemAllowsStripping(StemText(ctx), true)) return false;
    const AffixRule* const* list = SuffixRuleList(rec.cursorB->symbol);
    bool first = true;
    while (list && strips < kStripLimit) {
        const AffixRule* rule = MatchAffix(ctx, rec.cursorA, rec.cursorB, list, false);
        if (!rule) break;
        ++strips;
        if (first && (rule->wordClass == 6 || rule->wordClass == 8 || rule->wordClass == 15)) {
            ws.wordClass = rule->wordClass;
            if (rule->wordClass == 8 && ws.nextStart) ws.nextStart->symbol = '%';
        }
        first = false;
        if (rule->lookupStem && LookUpSuffixStem(ctx)) return true;
        list = rule->continuation;
    }
    return false;
}

bool StripPrefixes(EngineContext& ctx, int& strips) {
    StageRecord& rec = WordRecord(ctx);
    if (ctx.wordStage.noPrefix == 2) return false;
    if (!StemAllowsStripping(StemText(ctx), false)) return false;
    const AffixRule* const* list = PrefixRuleList(rec.cursorA->symbol);
    while (list && strips < kStripLimit) {
        const AffixRule* rule = MatchAffix(ctx, rec.cursorB, rec.cursorA, list, true);
        if (!rule) break;
        ++strips;
        if (rule->lookupStem && LookUpPrefixStem(ctx)) return true;
        list = rule->continuation;
    }
    return false;
}

}  // namespace

const AffixRule* const* SuffixRuleList(int8_t letter) {
    return letter >= 'A' && letter <= 'Z' ? SuffixRuleTable[letter - 'A'] : nullptr;
}

const AffixRule* const* PrefixRuleList(int8_t letter) {
    return letter >= 'A' && letter <= 'Z' ? PrefixRuleTable[letter - 'A'] : nullptr;
}

const AffixRule* MatchAffix(EngineContext& ctx, PipelineNode* limit, PipelineNode* stemEdge,
                            const AffixRule* const* list, bool isPrefix) {
    if (!list || !stemEdge) return nullptr;
    StageRecord& rec = WordRecord(ctx);
    WordStageState& ws = ctx.wordStage;
    for (; *list; ++list) {
        const AffixRule* rule = *list;
        if (!rule->letters || !*rule->letters) return nullptr;
        PipelineNode* n = stemEdge;
        PipelineNode* lastMatched = nullptr;
        bool match = true;
        for (const char* c = rule->letters; *c; ++c) {
            if (!IsLetterNode(n) || n == limit || n->symbol != static_cast<int8_t>(*c)) {
                match = false;
                break;
            }
            lastMatched = n;
            n = isPrefix ? n->next : n->prev;
        }
        // The stem keeps at least two letters.
        if (!match || !lastMatched || !IsLetterNode(n) || n == limit) continue;
        if (!MatchContextPattern(ctx, rule->context, lastMatched, isPrefix ? kContextRightwards : kContextLeftwards))
            continue;
        // The affix goes behind a boundary; the stem keeps the letters up to it.
        PipelineNode* stemSide = isPrefix ? lastMatched->next : lastMatched->prev;
        PipelineNode* boundary =
            AllocNode(ctx, isPrefix ? lastMatched : stemSide, 1, NodeKind::Letter, kBoundary);
        if (!boundary) return nullptr;
        if (isPrefix) {
            rec.cursorA = stemSide;
        } else {
            rec.cursorB = stemSide;
            // An E refused at the longer stem no longer belongs at the stem's end.
            ws.silentEAdded = 0;
        }
        if (rule->code < 2) {
            if (ws.nextStart) ws.nextStart->SetStress(static_cast<unsigned>(rule->code < 0 ? 0 : rule->code));
        } else {
            ws.noPrefix = static_cast<uint8_t>(rule->code);
        }
        ws.matchedAffixRule = rule;
        return rule;
    }
    return nullptr;
}

bool RestoreStem(EngineContext& ctx, uint8_t isSuffix) {
    (void)isSuffix;  // the repairs read the matched rule, which tells suffix from prefix
    const StemText t(ctx);
    if (t.n < 1) return false;
    bool doubledTried = false;
    if (RestoreDoubledConsonant(ctx, t, doubledTried)) return true;
    if (!doubledTried && SilentEApplies(ctx, t) && TrySilentE(ctx, StemLookup::mainOnly)) return true;
    if (RestoreFinalY(ctx, StemText(ctx))) return true;
    return RestoreFinalT(ctx, StemText(ctx));
}

bool StripAffixesAndLookUp(EngineContext& ctx) {
    StageRecord& rec = WordRecord(ctx);
    if (!IsLetterNode(rec.cursorA) || !IsLetterNode(rec.cursorB)) return false;
    int strips = 0;
    if (StripSuffixes(ctx, strips)) return true;
    return StripPrefixes(ctx, strips);
}
