// The letter-to-sound walk: converts the Letter nodes of the word being pronounced, right to left,
// by the first fitting rule of each letter's list; counts syllables from the right to place the
// stress, and reduces unstressed vowels once the vowel to their left is known.
#include "engine/frontend/words/letter_to_sound.h"

#include "engine/frontend/words/context_pattern.h"
#include "engine/frontend/words/word_nodes.h"
#include "engine/frontend/words/word_stage_seams.h"
#include "engine/core/node_pool.h"
#include "engine/core/phoneme_features.h"

namespace {

bool Has(const PipelineNode* n, FeatureCode f) { return n && PhonemeHasFeature(n->symbol, f); }
bool IsConsonantSymbol(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::consonant); }
bool IsSyllabicSymbol(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::syllabic); }
bool IsStopOrNasal(int8_t s) { return PhonemeFeatureByte(2, s) & 0x01; }
bool IsVelar(const PipelineNode* n) { return n && (PhonemeFeatureByte(2, n->symbol) & 0x80); }
bool IsPalatal(const PipelineNode* n) { return n && (PhonemeFeatureByte(3, n->symbol) & 0x04); }
bool IsAlveolar(const PipelineNode* n) { return n && (PhonemeFeatureByte(2, n->symbol) & 0x04); }
bool IsLiquidOrGlide(const PipelineNode* n) { return n && (PhonemeFeatureByte(3, n->symbol) & 0x01); }
bool IsStop(const PipelineNode* n) { return n && (PhonemeFeatureByte(0, n->symbol) & 0x20); }
bool IsBoundary(const PipelineNode* n) { return n && IsBoundaryMarkSymbol(n->symbol); }
bool Is(const PipelineNode* n, char s) { return n && n->symbol == s; }

constexpr uint8_t kFirstSyllablePattern[] = {0x40, 0, 0};

StageRecord& WordRecordOf(EngineContext& ctx) { return ctx.stageRecords[kWordRecord]; }

// Deletes one node of the word, keeping the word's and the stem's pointers on live nodes.
void DeleteWordNode(EngineContext& ctx, PipelineNode* n, LetterToSoundState& st) {
    WordStageState& ws = ctx.wordStage;
    StageRecord& rec = WordRecordOf(ctx);
    PipelineNode* before = n->prev;
    if (n == rec.cursorA) {
        st.stemStartReached = true;
        rec.cursorA = nullptr;
    }
    if (n == rec.cursorB) rec.cursorB = nullptr;
    if (n == ws.nextEnd) ws.nextEnd = before;
    if (n == ws.nextFirstLetter) ws.nextFirstLetter = nullptr;
    if (n == st.candidate) st.candidate = nullptr;
    if (n == st.latestVowel) st.latestVowel = nullptr;
    FreeNode(ctx, n, 1);
}

const LetterRule* ChooseRule(EngineContext& ctx, const LetterToSoundState& st, const LetterRuleSet& set,
                             const LetterRuleList& list, PipelineNode* letter, PipelineNode*& start) {
    ContextWalkState walk;
    walk.consonantCount = st.consonantCount;
    for (uint32_t i = 0; i < list.count; ++i) {
        const LetterRule& r = set.Rule(list, i);
        if (!RuleFlagsMatch(st, set, r)) continue;
        PipelineNode* s = letter;
        if (!MatchLeftLetters(ctx, set, r, letter, s)) continue;
        if (!MatchContextPattern(ctx, set.Context(r), s, kContextLeftwards, walk)) continue;
        start = s;
        return &r;
    }
    return nullptr;
}

// Merges a prefix boundary into the stem (output control 0x10).
void MergePrefixBoundary(EngineContext& ctx, LetterToSoundState& st) {
    if (st.stemStartReached) return;
    StageRecord& rec = WordRecordOf(ctx);
    WordStageState& ws = ctx.wordStage;
    PipelineNode* stemStart = rec.cursorA;
    if (!stemStart || stemStart == ws.nextFirstLetter) return;
    PipelineNode* boundary = stemStart->prev;
    if (!boundary || boundary->Kind() != NodeKind::Letter || boundary->symbol != '[') return;
    PipelineNode* first = NextNode(ctx, ws.nextStart);
    if (!first) return;
    PipelineNode* second = first->next;
    if (Is(first, 'M') && Is(second, 'C')) return;
    if (Is(first, 'H') && Is(second, '[')) return;
    DeleteWordNode(ctx, boundary, st);
    rec.cursorA = first;
}

void NoteVowelStress(EngineContext& ctx, LetterToSoundState& st, const uint32_t* resultFlags, PipelineNode* vowel,
                     int weight) {
    WordStageState& ws = ctx.wordStage;
    if (st.finalSyllable && st.consonantCount > 0) --st.consonantCount;
    if (resultFlags[1] & kFlags2NoReduction) st.mayReduce = false;
    if (st.candidate) AdjustReducedVowel(ctx, st, false);

    bool candidate = true;
    unsigned stress = 0;
    if (ws.forceLetterToSound && !st.stemStartReached && st.patternVowels < 4) {
        const unsigned code = (st.stressPattern >> (2 * st.patternVowels)) & 3u;
        ++st.patternVowels;
        if (code == 1) candidate = false;
        if (code == 2) stress = 1;
        if (code == 3) {
            stress = st.primaryLevel;
            st.primaryAssigned = true;
        }
    } else if (st.primaryAssigned) {
        if (!st.secondPass && !st.syllableStressed) stress = 1;
    } else {
        if (st.syllableCount == 1 && st.consonantCount > 1) st.syllableCount = 2;
        st.syllableCount += weight + 1;
        if (st.syllableCount > 2) {
            stress = st.primaryLevel;
            st.primaryAssigned = true;
        }
    }
    if (stress) vowel->SetStress(stress);

    const PipelineNode* right = vowel->next;
    const bool consonantFollows = Has(right, PhonemeFeature::consonant) && right != ws.nextStart;
    if (stress) candidate = false;
    if (st.finalSyllable && IsVelar(right)) candidate = false;
    if (vowel->symbol == 'U' && IsBoundary(vowel->prev)) candidate = false;
    if (!consonantFollows && vowel->symbol != 'o' && vowel->symbol != 'a') candidate = false;
    if (IsReducedVowel(vowel->symbol)) candidate = false;
    if (resultFlags[0] & kResult1KeepVowel) candidate = false;
    if (candidate) {
        st.candidate = vowel;
        st.mayReduce = true;
    }
    st.syllableStressed = stress != 0;
    st.consonantCount = 0;
    st.carried = 0;
    st.latestVowel = vowel;
    st.finalSyllable = false;
}

// Inserts the rule's output after `pos` and updates the counts; the output after its control bytes.
void InsertOutput(EngineContext& ctx, LetterToSoundState& st, const uint32_t* resultFlags, const char* out,
                  PipelineNode* pos, bool wordEndDeleted, unsigned boundaryStress, int weight, bool& gaveVowel) {
    WordStageState& ws = ctx.wordStage;
    bool first = true;
    gaveVowel = false;
    for (const char* p = out; *p; ++p) {
        const int8_t c = static_cast<int8_t>(*p);
        if (IsConsonantSymbol(c) && c == st.previousOutput) continue;
        PipelineNode* n = AllocNode(ctx, pos, 1, NodeKind::Phoneme, c);
        if (!n) return;  // the pool is empty: the scheduler's threshold keeps this from happening
        n->caseMark = 0;
        if (first && wordEndDeleted) ws.nextEnd = n;
        first = false;
        const int8_t right = st.previousOutput;
        st.previousOutput = c;
        if (!IsSyllabicSymbol(c)) {
            if (c == '[') {
                if (boundaryStress == 1) st.syllableStressed = true;
                continue;
            }
            const bool sBeforeT = c == 'S' && right == 'T' && (st.flags2 & 0x400);
            const bool beforeBoundary = right == '[';
            const bool cluster = st.consonantCount == 1 &&
                                 ((IsStopOrNasal(c) && right == 'R') || ((c == 'K' || c == 'G') && right == 'W'));
            if (!sBeforeT && !beforeBoundary && !cluster) ++st.consonantCount;
        } else {
            gaveVowel = true;
            NoteVowelStress(ctx, st, resultFlags, n, weight);
            weight = 0;
        }
    }
}

// The stress bit (flags1 bit 14) describes the nearest syllable to the right, as the carried bits
// describe its vowel: a rule that gave a vowel sets it exactly when the walk stressed that syllable
// (its own no-candidate bit, which keeps a vowel the rule gives as it stands, stays out of flags1),
// and it carries across the consonants to the next vowel, so a vowel rule learns the walk's stress.
void SetFlagsFromRule(EngineContext& ctx, LetterToSoundState& st, const uint32_t* resultFlags, PipelineNode* pos,
                      bool gaveVowel) {
    const uint32_t r1 = resultFlags[0];
    const uint32_t r2 = resultFlags[1];
    if (r1 == kFlags1NothingRight) {
        st.flags1 = kFlags1NothingRight;
    } else {
        uint32_t f = r1 & ~kFlagsNeverStored;
        if (gaveVowel) f = st.syllableStressed ? f | kFlags1StressedRight : f & ~kFlags1StressedRight;
        st.flags1 = f | st.carried;
    }
    st.carried = st.flags1 & kFlags1Carried;
    st.flags2 = (r2 & ~kFlagsNeverStored) | (st.flags2 & kFlags2BoundaryPassed) | st.suffixBits;
    if (st.carried && st.syllableCount > 0) st.consonantCount = 0;
    if (pos && pos->Kind() == NodeKind::Letter && pos->symbol == '[') {
        if (ctx.wordStage.forceLetterToSound) st.flags2 |= kFlags2BoundaryPassed;
        else if (st.syllableStressed || !st.candidate) st.flags1 |= kFlags1StressedRight;
    }
}

// Converts the letter at pos by its rule; the walk position before the matched letters.
PipelineNode* ConvertLetter(EngineContext& ctx, LetterToSoundState& st, const LetterRuleSet& set, PipelineNode* pos) {
    WordStageState& ws = ctx.wordStage;
    const LetterRuleList* list = LetterRuleListFor(set, pos->symbol);
    PipelineNode* before = pos->prev;
    if (!list) {
        DeleteWordNode(ctx, pos, st);
        return before;
    }
    PipelineNode* start = pos;
    const LetterRule* rule = ChooseRule(ctx, st, set, *list, pos, start);
    if (!rule) {  // a list without its catch-all: the letter is dropped
        DeleteWordNode(ctx, pos, st);
        return before;
    }
    const unsigned boundaryStress = pos->symbol == '[' ? pos->Stress() : 0;
    const bool wordEndDeleted = pos == ws.nextEnd;
    PipelineNode* walk = start->prev;
    for (PipelineNode* n = start; n;) {
        PipelineNode* next = n == pos ? nullptr : n->next;
        DeleteWordNode(ctx, n, st);
        n = next;
    }
    if (wordEndDeleted) ws.nextEnd = walk;

    const char* out = set.Output(*rule);
    int weight = 0;
    if (static_cast<uint8_t>(*out) == kLetterOutputMergeBoundary) {
        MergePrefixBoundary(ctx, st);
        ++out;
    }
    if (*out && IsLetterOutputControl(*out) && static_cast<int8_t>(*out) < 16) {
        weight = static_cast<int8_t>(*out);
        st.finalSyllable = false;
        st.consonantCount = 0;
        ++out;
    }
    bool gaveVowel = false;
    const uint32_t* resultFlags = set.ResultFlags(*rule);
    InsertOutput(ctx, st, resultFlags, out, walk, wordEndDeleted, boundaryStress, weight, gaveVowel);
    SetFlagsFromRule(ctx, st, resultFlags, walk, gaveVowel);
    return walk;
}

// A stem phoneme met by the walk (step over it, noting its stress). Returns the next position.
PipelineNode* PassStemNode(EngineContext& ctx, LetterToSoundState& st, PipelineNode* pos) {
    st.stemStartReached = true;
    const unsigned s = pos->Stress();
    if (s) st.syllableStressed = true;
    if (s >= 2 || (s == 1 && ctx.wordStage.deemphasis)) st.primaryAssigned = true;
    st.flags1 = 0;
    PipelineNode* left = pos->prev;
    if (left && left->Kind() == NodeKind::Letter && left->symbol == '[') {
        if (!Has(pos, PhonemeFeature::consonant)) {
            st.flags1 = 2;
            if (Has(pos, PhonemeFeature::vowel) && !IsReducedVowel(pos->symbol)) st.flags1 = 0x4002;
        } else {
            ++st.consonantCount;
        }
        st.flags2 |= kFlags2BoundaryPassed;
    }
    return left;
}

void FinishPass(EngineContext& ctx, LetterToSoundState& st) {
    if ((st.stemStartReached || st.secondPass) && st.latestVowel) {
        if (!st.primaryAssigned) {
            st.latestVowel->SetStress(st.primaryLevel);
            st.primaryAssigned = true;
            if (st.latestVowel == st.candidate) st.candidate = nullptr;
        }
    }
    if (st.candidate) AdjustReducedVowel(ctx, st, true);
}

void Walk(EngineContext& ctx, LetterToSoundState& st, const LetterRuleSet& set, PipelineNode* pos) {
    WordStageState& ws = ctx.wordStage;
    while (pos && pos != ws.nextStart) {
        if (pos->Kind() == NodeKind::Letter) {
            pos = ConvertLetter(ctx, st, set, pos);
        } else if (st.secondPass) {
            break;
        } else {
            pos = PassStemNode(ctx, st, pos);
        }
    }
    if (!pos || pos == ws.nextStart) st.stemStartReached = true;
    FinishPass(ctx, st);
}

}  // namespace

bool IsLetterOutputControl(char byte) {
    const uint8_t b = static_cast<uint8_t>(byte);
    return b != 0 && (b < 32 || b > 127);
}

uint32_t SuffixClassBit(unsigned code) {
    switch (code) {
        case 2: return 0x80;
        case 3: return 0x100;
        case 4: return 0x200;
        case 5: return 0x400;
        case 6: return 0x1000;
        case 7: return 0x800;
        default: return 0;
    }
}

const LetterRuleList* LetterRuleListFor(const LetterRuleSet& set, int8_t symbol) {
    if (symbol < '@' || symbol > '[') return nullptr;
    return &set.lists[symbol - '@'];
}

bool RuleFlagsMatch(const LetterToSoundState& st, const LetterRuleSet& set, const LetterRule& rule) {
    const uint32_t* condition = set.ConditionFlags(rule);
    const uint32_t c1 = condition[0];
    const uint32_t c2 = condition[1];
    if (c1 & kFlagsNeverStored) return (st.flags1 & c1) == 0 && (st.flags2 & c2) == 0;
    if (c2 & kFlagsNeverStored) return (st.flags1 & c1) != 0 || (st.flags2 & c2 & ~kFlagsNeverStored) != 0;
    return (st.flags1 & c1) == c1 && (st.flags2 & c2) == c2;
}

bool MatchLeftLetters(const EngineContext& ctx, const LetterRuleSet& set, const LetterRule& rule, PipelineNode* letter,
                      PipelineNode*& start) {
    start = letter;
    const char* l = set.LeftLetters(rule);
    PipelineNode* n = letter;
    for (; *l; ++l) {
        n = PrevNode(ctx, n);
        if (!n || n->Kind() != NodeKind::Letter || n->symbol != static_cast<int8_t>(*l)) return false;
    }
    start = n;
    return true;
}

void AdjustReducedVowel(EngineContext& ctx, LetterToSoundState& st, bool final) {
    PipelineNode* v = st.candidate;
    st.candidate = nullptr;
    if (!v) return;
    WordStageState& ws = ctx.wordStage;
    PipelineNode* p = v->prev;
    PipelineNode* n1 = v == ws.nextEnd ? nullptr : NextNode(ctx, v);
    PipelineNode* n2 = (!n1 || n1 == ws.nextEnd) ? nullptr : NextNode(ctx, n1);
    bool mayReduce = st.mayReduce;
    st.mayReduce = false;

    if (v->symbol == 'U') {
        v->symbol = 'b';
        if (!IsAlveolar(p) && !IsLiquidOrGlide(p)) {
            const bool noGlide = p && (Is(p, 'C') || Is(p, 'J') || Is(p, 'Y') || Is(p, 's') || Is(p, 'z') ||
                                       Has(p, PhonemeFeature::vowel) || Is(p, 'X'));
            if (!noGlide) {
                PipelineNode* y = AllocNode(ctx, v, 0, NodeKind::Phoneme, 'Y');
                if (y) y->flags = (y->flags & ~(1u << 5)) | (v->flags & (1u << 5));
            }
            return;
        }
        if (Is(p, 'S') && n1) {
            if (Is(n1, 'R') || (!Is(n1, 'L') && !final)) p->symbol = 's';
        } else if (v->Stress() == 0 && !final) {
            const bool n1Boundary = IsBoundary(n1);
            const bool n1Open = n1 && !Has(n1, PhonemeFeature::pausePunctuation) && n1->symbol != ' ';
            if ((n1 && !n1Boundary && (n1Open || Is(p, 'N'))) || (n1Boundary && Is(p, 'N'))) {
                if (Is(p, 'D')) p->symbol = 'J';
                else if (Is(p, 'T')) p->symbol = 'C';
                else if (Is(p, 'Z')) p->symbol = 'z';
                else if (Is(p, 'N')) AllocNode(ctx, v, 0, NodeKind::Phoneme, 'Y');
            }
        }
        if (Is(p, 'H')) mayReduce = false;
    }
    if (!mayReduce) return;

    if (p && p->Kind() == NodeKind::Letter && p->symbol == 'E') {
        const PipelineNode* pp = p->prev;
        if (pp && pp->Kind() == NodeKind::Letter && pp->symbol == 'L' && !Is(v, 'v') && !Is(v, 'a') && !Is(v, 'e') &&
            !MatchContextPattern(ctx, kFirstSyllablePattern, p, kContextLeftwards))
            p->symbol = 'Y';
    }
    const bool firstSyllable = MatchContextPattern(ctx, kFirstSyllablePattern, v, kContextLeftwards);
    const bool n1Consonant = Has(n1, PhonemeFeature::consonant);
    if (Is(v, 'O') && !firstSyllable && n1Consonant && (n1 == ws.nextEnd || IsBoundary(n2)) &&
        !ws.forceLetterToSound)
        return;
    if (firstSyllable && n1Consonant && !st.secondPass && !ws.forceLetterToSound) {
        const bool n2Consonant = Has(n2, PhonemeFeature::consonant);
        const bool onsetCluster = (IsStop(n1) && Is(n2, 'R')) || (Is(n1, 'K') && Is(n2, 'W'));
        const bool oBetweenKN = Is(v, 'o') && Is(p, 'K') && Is(n1, 'N') && p && IsBoundary(p->prev);
        if (n2Consonant && n2->symbol != n1->symbol && !onsetCluster && !oBetweenKN) {
            st.flags1 |= kFlags1StressedRight;
            return;
        }
        if (Is(v, 'b') || (Is(v, 'O') && n2 && n2->symbol != '[')) return;
    }
    if (IsReducedVowel(v->symbol)) return;
    switch (v->symbol) {
        case 'E': case 'I': case 'i': v->symbol = '|'; break;
        case 'e': v->symbol = (Is(n1, 'L') || Is(n1, 'R')) ? '@' : '|'; break;
        case 'g': case 'k': case 'r': v->symbol = '3'; break;
        default:
            if (!IsPalatal(n1) && !IsVelar(n1)) v->symbol = (IsPalatal(p) && Is(n1, 'S')) ? '|' : '@';
            else v->symbol = IsBoundary(p) ? '@' : '|';
            break;
    }
}

void ApplyLetterToSoundRulesWith(EngineContext& ctx, const LetterRuleSet& set) {
    WordStageState& ws = ctx.wordStage;
    StageRecord& rec = WordRecordOf(ctx);
    if (!ws.nextStart || !ws.nextEnd || ws.nextEnd == ws.nextStart) return;
    LetterToSoundState st;
    st.primaryLevel = PrimaryStressLevel(ctx);
    st.stressPattern = ws.forceLetterToSound;
    st.suffixBits = SuffixClassBit(ws.noPrefix);
    st.flags2 = st.suffixBits;

    PipelineNode* stemEnd = rec.cursorB ? rec.cursorB : ws.nextEnd;
    const bool suffixLetters = stemEnd != ws.nextEnd;
    Walk(ctx, st, set, stemEnd);

    if (suffixLetters && ws.nextEnd && ws.nextEnd != ws.nextStart) {
        const bool primary = st.primaryAssigned;
        st = LetterToSoundState{};
        st.primaryLevel = PrimaryStressLevel(ctx);
        st.stressPattern = ws.forceLetterToSound;
        st.suffixBits = SuffixClassBit(ws.noPrefix);
        st.flags2 = st.suffixBits;
        st.primaryAssigned = primary;
        st.secondPass = true;
        st.stemStartReached = true;
        Walk(ctx, st, set, ws.nextEnd);
    }
    ws.nextFirstLetter = ws.nextEnd && ws.nextEnd != ws.nextStart ? NextNode(ctx, ws.nextStart) : nullptr;
}

void ApplyLetterToSoundRules(EngineContext& ctx) { ApplyLetterToSoundRulesWith(ctx, LetterRuleTable()); }
