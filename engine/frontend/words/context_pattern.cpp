// The context-pattern matcher of the letter-to-sound and affix rules and the PhonemeClassTable.
#include "engine/frontend/words/context_pattern.h"


#include "engine/core/node_pool.h"
#include "engine/core/phoneme_features.h"

namespace {

constexpr uint8_t kModeMask = 0x0C;
constexpr uint8_t kModeAll = 0x00;
constexpr uint8_t kModeAny = 0x04;
constexpr uint8_t kModeNone = 0x08;
constexpr uint8_t kModeNotAll = 0x0C;
constexpr uint8_t kRequiredBit = 0x08;
constexpr uint8_t kRunBit = 0x10;

constexpr uint8_t kItemClusterCounted = 0x20;
constexpr uint8_t kItemFirstSyllable = 0x40;
constexpr uint8_t kItemNotFirstSyllable = 0x60;
constexpr uint8_t kItemDoubledConsonant = 0x80;
constexpr uint8_t kItemOneVowel = 0xA0;
constexpr uint8_t kItemNotOneVowel = 0xC0;

const PipelineNode* Step(const EngineContext& ctx, const PipelineNode* node, int direction) {
    if (!node) return nullptr;
    return direction == kContextRightwards ? NextNode(ctx, node) : PrevNode(ctx, node);
}

int ListLength(const uint8_t* list) {
    int n = 0;
    while (list[n]) ++n;
    return n;
}

bool IsBoundary(const PipelineNode* n) { return PhonemeHasFeature(n->symbol, PhonemeFeature::boundaryMark); }

// A vowel for the syllable items: plane 2 bit 0x02, or a 'Y' that follows a consonant.
bool IsVowelForSyllable(const EngineContext& ctx, const PipelineNode* n) {
    if (PhonemeHasFeature(n->symbol, PhonemeFeature::vowel)) return true;
    if (n->symbol != 'Y') return false;
    const PipelineNode* before = PrevNode(ctx, n);
    return before && PhonemeHasFeature(before->symbol, PhonemeFeature::consonant);
}

// One node against the whole list, by mode.
bool TestNodeAgainstList(int8_t symbol, const uint8_t* list, uint8_t mode) {
    int matched = 0;
    const int count = ListLength(list);
    for (int i = 0; i < count; ++i)
        if (PatternSymbolMatches(symbol, list[i])) ++matched;
    switch (mode) {
        case kModeAll: return count > 0 && matched == count;
        case kModeAny: return matched > 0;
        case kModeNone: return matched == 0;
        default: return matched < count;
    }
}

// A symbol test item; on success `cursor` moves onto the last node tested.
bool TestSymbolItem(const EngineContext& ctx, uint8_t control, const uint8_t* list, const PipelineNode*& cursor,
                    int direction) {
    const uint8_t mode = control & kModeMask;
    if (!(control & kRunBit)) {
        const PipelineNode* n = Step(ctx, cursor, direction);
        if (!n || !TestNodeAgainstList(n->symbol, list, mode)) return false;
        cursor = n;
        return true;
    }
    const int run = (control & 3) + 2;
    const int listed = ListLength(list);
    const bool earlySuccess = (control & 0x1C) == 0x1C;
    int matches = 0;
    const PipelineNode* n = cursor;
    for (int i = 0; i < run; ++i) {
        n = Step(ctx, n, direction);
        if (!n) return false;
        const bool match = i < listed && PatternSymbolMatches(n->symbol, list[i]);
        if (match) ++matches;
        if (earlySuccess && !match) {
            cursor = n;
            return true;
        }
    }
    bool holds = false;
    switch (mode) {
        case kModeAll: holds = matches == run; break;
        case kModeAny: holds = matches > 0; break;
        case kModeNone: holds = matches == 0; break;
        default: holds = matches < run; break;
    }
    if (holds) cursor = n;
    return holds;
}

bool FirstSyllableHolds(const EngineContext& ctx, const PipelineNode* from, int direction) {
    for (const PipelineNode* n = Step(ctx, from, direction); n; n = Step(ctx, n, direction)) {
        if (IsBoundary(n)) return true;
        if (IsVowelForSyllable(ctx, n)) return false;
    }
    return true;  // the start of the text is a boundary
}

bool OneVowelHolds(const EngineContext& ctx, const PipelineNode* from, int direction) {
    int vowels = 0;
    for (const PipelineNode* n = Step(ctx, from, direction); n && !IsBoundary(n); n = Step(ctx, n, direction))
        if (IsVowelForSyllable(ctx, n)) ++vowels;
    return vowels == 1;
}

bool DoubledConsonantHolds(const EngineContext& ctx, const PipelineNode* from, int direction) {
    const PipelineNode* a = Step(ctx, from, direction);
    if (!a || !PhonemeHasFeature(a->symbol, PhonemeFeature::consonant)) return false;
    const PipelineNode* b = Step(ctx, a, direction);
    return b && b->symbol == a->symbol;
}

}  // namespace

bool MatchContextPattern(const EngineContext& ctx, const uint8_t* pattern, const PipelineNode* node, int direction,
                         const ContextWalkState& walk) {
    if (!pattern || !node) return pattern == nullptr || *pattern == 0;
    const PipelineNode* cursor = node;
    bool lastFailedAlternative = false;
    const uint8_t* p = pattern;
    while (*p) {
        const uint8_t control = *p++;
        const uint8_t* list = p;
        p += ListLength(list) + 1;
        bool required = false;
        bool holds = false;
        if (control < 0x20) {
            required = (control & kRequiredBit) != 0;
            holds = TestSymbolItem(ctx, control, list, cursor, direction);
        } else {
            switch (control) {
                case kItemClusterCounted: required = true; holds = walk.consonantCount >= 2; break;
                case kItemFirstSyllable: holds = FirstSyllableHolds(ctx, cursor, direction); break;
                case kItemNotFirstSyllable: required = true; holds = !FirstSyllableHolds(ctx, cursor, direction); break;
                case kItemDoubledConsonant: holds = DoubledConsonantHolds(ctx, cursor, direction); break;
                case kItemOneVowel: holds = OneVowelHolds(ctx, cursor, direction); break;
                case kItemNotOneVowel: required = true; holds = !OneVowelHolds(ctx, cursor, direction); break;
                default: return false;  // not a control of the language
            }
        }
        if (required) {
            if (!holds) return false;
            lastFailedAlternative = false;
        } else {
            if (holds) return true;
            lastFailedAlternative = true;
        }
    }
    return !lastFailedAlternative;
}
