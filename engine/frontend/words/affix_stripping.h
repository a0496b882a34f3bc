// Affix stripping of stage 3: the suffix and prefix rules (a graph of rule lists compiled from
// affix_rules/affix_rules.txt), the matcher that strips one affix behind a '[' morph boundary, and
// the spelling repairs that find a stem in the main lexicon after an affix changed it (a doubled
// final consonant, a dropped silent E, Y changed to I, a T lost before -CE/-CY).
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

// When the silent-E repair is tried after a rule strips its suffix.
enum class SilentERepair : uint8_t {
    never = 0,
    always = 1,
    unlessItCG = 2,  // only when the stem does not end in IT, C or G
};

// One affix rule. A suffix's letters are stored from its last letter backwards ("GNI" is -ING), a
// prefix's in reading order. `context` is a context pattern tested from the last matched letter
// into the stem (leftwards for a suffix, rightwards for a prefix); null is always true.
// `code` below 2 goes into the word marker's stress field; 2..7 is the suffix class kept in
// WordStage.noPrefix (2 also forbids prefix stripping; the letter-to-sound rules see the class
// bit). Suffix class codes of the rule data: 2 -LING, 3 -S -ES -'S, 4 -ED -D, 5 -EST -IST,
// 6 -ING, 7 -ER -OR.
struct AffixRule {
    const char* letters;
    const uint8_t* context;
    uint8_t lookupStem;  // 1: look the stem up after stripping; 0: strip and go on
    uint8_t wordClass;   // 0, 6, 8 or 15: the word's class when this is the first suffix stripped
    int8_t code;
    SilentERepair silentE;
    const AffixRule* const* continuation;  // null-terminated; tried next on the shorter stem
    const char* name;                      // the rule's name in the rule source
};

// The rule lists by letter (null where a letter has none): suffix lists by the stem's last letter,
// prefix lists by its first. Each list is null-terminated.
extern const AffixRule* const* const SuffixRuleTable[26];
extern const AffixRule* const* const PrefixRuleTable[26];
const AffixRule* const* SuffixRuleList(int8_t letter);
const AffixRule* const* PrefixRuleList(int8_t letter);

// Every rule of the compiled data, for checks of the data.
extern const AffixRule AffixRules[];
extern const int AffixRuleCount;

// Tries the rules of the list in order against the stem that ends (suffix) or starts (prefix) at
// `stemEdge`, never reaching `limit` (the stem's other end): the stem keeps two letters. On a match
// the affix is split off behind a '[' Letter node, the word record's cursorB (suffix) or cursorA
// (prefix) moves onto the shorter stem, the rule's code is recorded and the rule is returned;
// null when no rule matches or a rule without letters is reached.
const AffixRule* MatchAffix(EngineContext& ctx, PipelineNode* limit, PipelineNode* stemEdge,
                            const AffixRule* const* list, bool isPrefix);

// Spelling repairs of the stem between the word record's cursors, each candidate looked up in the
// main lexicon; true when one is found (the stem is then phonemes).
bool RestoreStem(EngineContext& ctx, uint8_t isSuffix);
