// Stage 3: the word window (two words in hand), pronouncing a word through the lookup chain,
// stress digits and pending codes, and the word rules of the current word.
#include "engine/frontend/words/word_stage.h"

#include <cstring>

#include "engine/frontend/words/function_words.h"
#include "engine/frontend/words/main_lexicon.h"
#include "engine/frontend/words/phonological_rules.h"
#include "engine/frontend/words/user_lexicon.h"
#include "engine/frontend/words/word_nodes.h"
#include "engine/frontend/words/word_stage_seams.h"
#include "engine/core/node_pool.h"
#include "engine/core/phoneme_features.h"

// Turns words into phonemes while holding one word back, so that a word is finished only after the
// one behind it has been pronounced. In each step FindWordEnd moves scan to the following word,
// PronounceWord works on it through the next* fields of WordStageState, ApplyWordRules finishes
// the word between wordStart and wordEnd, and AdvanceWordWindow makes the next word the current
// one. RunWordStage repeats such steps until one hands something on or no word moves.
const char* const LetterNameTable[26] = {
    "A1", "BE1", "SE1", "DE1", "E1", "e1F", "JE1", "A1C", "I1", "JA1", "KA1", "e1L", "e1M",
    "e1N", "O1", "PE1", "KU1", "r1", "e1S", "TE1", "U1", "VE1", "Dv1BlU", "e1KS", "WI1", "ZE1",
};

namespace {

constexpr uint32_t kWordKinds = 0x06;
// Counts nodes since the end of the last word, across calls, until AdvanceWordWindow sets the
// count back to 0.
constexpr uint32_t kLookAheadLimit = 12;
constexpr int kClassKeyLetters = 97;
constexpr uint32_t kPendingCarried = 1u << 5;

StageRecord& WordRecord(EngineContext& ctx) { return ctx.stageRecords[kWordRecord]; }

bool IsStressMarkNode(const PipelineNode* n) {
    return n && PhonemeHasFeature(n->symbol, PhonemeFeature::stressMark);
}

bool IsBlankOrPause(const PipelineNode* n) { return n && (n->symbol == ' ' || IsPausePunctuationNode(n)); }

bool IsCapital(const PipelineNode* n) { return n && n->symbol >= 'A' && n->symbol <= 'Z'; }

// Frees the nodes from `first` through `last`; the node after them.
PipelineNode* DeleteRange(EngineContext& ctx, PipelineNode* first, PipelineNode* last) {
    // Fetched first, while `last` still exists.
    PipelineNode* after = NextNode(ctx, last);
    for (PipelineNode* n = first;;) {
        const bool atLast = n == last;
        PipelineNode* following = n->next;
        FreeNode(ctx, n, 1);
        if (atLast) break;
        n = following;
    }
    return after;
}

// Moves the capital mark from the letters to the marker. The first node loses its mark in any
// case; the marker gets 1 only when the walk runs out of nodes without meeting one, stress marks
// aside, whose caseMark is not 1.
void MarkCapitals(EngineContext& ctx, PipelineNode* marker) {
    PipelineNode* first = NextNode(ctx, marker);
    if (!first || first->caseMark != 1) return;
    first->caseMark = 0;
    for (PipelineNode* n = NextNode(ctx, first);; n = NextNode(ctx, n)) {
        if (!n) {
            marker->caseMark = 1;
            return;
        }
        if (IsStressMarkNode(n)) continue;
        if (n->caseMark != 1) return;
    }
}

// Marks the word with caseMark 2 when a number word was seen, or when an S stands before the
// boundary and a lone capital or AY is followed by a blank or pause. Clearing numberWordSeen uses
// the request up, so it serves one word.
void MarkLetterName(EngineContext& ctx, PipelineNode* marker) {
    bool byName = ctx.textRules.numberWordSeen != 0;
    if (!byName && marker->prev && marker->prev->symbol == 'S' && IsBoundaryMarkSymbol(marker->symbol)) {
        const PipelineNode* l1 = NextNode(ctx, marker);
        const PipelineNode* l2 = l1 ? NextNode(ctx, l1) : nullptr;
        if (IsCapital(l1) && l1->Kind() == NodeKind::Letter && IsBlankOrPause(l2)) byName = true;
        if (l1 && l1->symbol == 'A' && l2 && l2->symbol == 'Y' && IsBlankOrPause(NextNode(ctx, l2))) byName = true;
    }
    if (!byName) return;
    marker->caseMark = 2;
    ctx.textRules.numberWordSeen = 0;
}

// A single letter marked as read by its name takes the letter's name.
bool ApplyLetterName(EngineContext& ctx) {
    const StageRecord& rec = WordRecord(ctx);
    const WordStageState& ws = ctx.wordStage;
    // Only a stem of exactly one capital qualifies; a marked word of more letters goes on to the
    // other lookups.
    if (!ws.nextStart || ws.nextStart->caseMark != 2 || rec.cursorA != rec.cursorB || !IsCapital(rec.cursorA)) return false;
    StemPhonemes p;
    // A '1' is no symbol of its own but stresses the one before it: "KA1" becomes K and A with
    // stress 2 on A. No name starts with '1', so the index count - 1 is never negative.
    for (const char* c = LetterNameTable[rec.cursorA->symbol - 'A']; *c; ++c) {
        if (*c == '1') {
            p.stress[p.count - 1] = 2;
            p.anyPrimary = true;
        } else {
            p.symbol[p.count++] = *c;
        }
    }
    ReplaceStemWithPhonemes(ctx, p);
    return true;
}

}  // namespace

void ResetWordStage(EngineContext& ctx) {
    WordRecord(ctx).kindMask = kWordKinds;
    ctx.wordStage = WordStageState{};
}

bool FindWordEnd(EngineContext& ctx) {
    StageRecord& rec = WordRecord(ctx);
    WordStageState& ws = ctx.wordStage;
    PipelineNode* p = ws.lookahead;
    // Without a look-ahead position there is nothing to search from.
    if (!p) {
        rec.scan = rec.last;
        return false;
    }
    for (;;) {
        if (p == rec.last) {
            // The position and the count are kept, so the next call goes on from here when more
            // nodes have arrived.
            ws.lookahead = p;
            rec.scan = p;
            return false;
        }
        p = p->next;
        ++ws.lookaheadCount;
        const bool command = p->Kind() == NodeKind::Command && p->symbol == 'C';
        if ((p->KindMaskBit() & rec.kindMask) || command || ws.lookaheadCount >= kLookAheadLimit) {
            ws.lookahead = p;
            rec.scan = p;
            return true;
        }
    }
}

void AdvanceWordWindow(EngineContext& ctx) {
    WordStageState& ws = ctx.wordStage;
    ws.wordStart = ws.nextStart;
    ws.wordEnd = ws.nextEnd;
    // The search for the following word starts at this word's last node; it must be copied before
    // nextEnd is cleared below.
    ws.lookahead = ws.nextEnd;
    ws.lookaheadCount = 0;
    ws.nextStart = ws.nextFirstLetter = ws.nextEnd = nullptr;
}

// Pronounces the word whose marker is at scan and leaves its bounds in nextStart, nextFirstLetter
// and nextEnd. It returns false only when scan is null; a command counts as a word of one node.
bool PronounceWord(EngineContext& ctx) {
    StageRecord& rec = WordRecord(ctx);
    WordStageState& ws = ctx.wordStage;
    PipelineNode* marker = rec.scan;
    if (!marker) return false;
    ws.nextStart = marker;
    ws.nextFirstLetter = nullptr;
    // A word without letters or phonemes ends at its own marker.
    ws.nextEnd = marker;
    ws.emphasis = ws.deemphasis = 0;

    const NodeKind kind = marker->Kind();
    if (kind != NodeKind::Letter && kind != NodeKind::Phoneme) return true;  // a command closed the look-ahead
    // MarkCapitals goes first, since the 2 of a letter name must replace the 1 of a capitalised
    // word.
    MarkCapitals(ctx, marker);
    MarkLetterName(ctx, marker);

    if (kind == NodeKind::Phoneme) {
        // A pronunciation made by stage 2: the phonemes and stress marks after the marker.
        for (PipelineNode* n = NextNode(ctx, marker); n && n->Kind() == NodeKind::Phoneme; n = NextNode(ctx, n)) {
            // A node of Phoneme kind that is neither phoneme nor stress mark ends the word, so
            // nextEnd stays before it.
            if (!PhonemeHasFeature(n->symbol, PhonemeFeature::phoneme) && !IsStressMarkNode(n)) break;
            ws.nextEnd = n;
        }
        ApplyStressDigits(ctx);
        return true;
    }

    // The leading marks are freed once read, so that they reach neither the class key nor the
    // lookups.
    for (PipelineNode* n = NextNode(ctx, marker); n && n->Kind() == NodeKind::Letter;) {
        if (n->symbol == '~') ws.emphasis = 1;
        else if (n->symbol == '`') ws.deemphasis = 1;
        else break;
        PipelineNode* following = NextNode(ctx, n);
        FreeNode(ctx, n, 1);
        n = following;
    }
    // The flags are needed before the lookup, because ReplaceStemWithPhonemes fixes the stress
    // level as it creates the nodes; ApplyPendingCode runs too late for that.
    if (marker->flags & kPendingCarried) {
        const uint32_t code = marker->value;
        if (code == 1 || code == 2 || code == 5) ws.deemphasis = 1;
        if (code == 9) ws.emphasis = 1;
    }
    // ApplyWordRules passes over a marker of any other kind.
    marker->SetKind(NodeKind::Phoneme);

    // Holds up to 97 letters, a '#' on either side and the NUL: the letters THE give "#THE#".
    char key[kClassKeyLetters + 3];
    int letters = 0;
    bool keyFits = true;
    for (PipelineNode* n = NextNode(ctx, marker); n && n->Kind() == NodeKind::Letter && n->symbol != '&';
         n = NextNode(ctx, n)) {
        if (!ws.nextFirstLetter) ws.nextFirstLetter = n;
        ws.nextEnd = n;
        // Letters past the 97th still belong to the word and move nextEnd, but the key is then
        // given up and the word gets class 0 and subclass 0.
        if (letters < kClassKeyLetters) key[1 + letters] = static_cast<char>(n->symbol);
        else keyFits = false;
        ++letters;
    }

    // These belong to one word and must not carry over from the one before.
    ws.forceLetterToSound = 0;
    ws.wordClass = 0;
    ws.noPrefix = 0;
    ws.silentEAdded = 0;
    if (keyFits) {
        key[0] = '#';
        key[1 + letters] = '#';
        key[2 + letters] = '\0';
        ClassifyFunctionWord(key, marker);
    } else {
        marker->SetFunctionWordClass(0);
        marker->SetFunctionWordSubclass(0);
    }

    if (ws.nextFirstLetter) {
        rec.cursorA = ws.nextFirstLetter;
        rec.cursorB = ws.nextEnd;
        // forceLetterToSound sends even a word that was found to the letter rules.
        if (!LookupWord(ctx) || ws.forceLetterToSound) ApplyLetterToSoundRules(ctx);
    }
    // Stored before ApplyStressDigits, because the pending code applied at its end may replace
    // arg.
    marker->arg = ws.wordClass;
    ApplyStressDigits(ctx);
    return true;
}

// A word whose stem no lookup found goes to the letter rules whole and in its own spelling: the
// boundaries that the failed affix attempts left are removed, no silent E is put back after the
// stem they tried, and the stem is the whole word again. The rules are derived from whole words;
// a boundary read the letters after it as a word of their own (KRINTANCE as KRINTAN + CE), and
// an E put back was sounded (ZOPING as ZOPEING).
void RejoinUnfoundWord(EngineContext& ctx) {
    WordStageState& ws = ctx.wordStage;
    StageRecord& rec = WordRecord(ctx);
    if (!ws.nextFirstLetter || !ws.nextEnd) return;
    for (PipelineNode* n = ws.nextFirstLetter; n;) {
        PipelineNode* next = n == ws.nextEnd ? nullptr : n->next;
        // A '[' at either end stays, since nextFirstLetter or nextEnd points to it.
        if (n->Kind() == NodeKind::Letter && n->symbol == '[' && n != ws.nextFirstLetter && n != ws.nextEnd)
            FreeNode(ctx, n, 1);
        n = next;
    }
    rec.cursorA = ws.nextFirstLetter;
    rec.cursorB = ws.nextEnd;
    ws.noPrefix = 0;
    ws.silentEAdded = 0;
}

// The order is the precedence: the user's own pronunciation beats a letter name, which beats the
// main lexicon. Later lookups run only when the earlier ones fail.
bool LookupWord(EngineContext& ctx) {
    if (ApplyUserPronunciation(ctx)) return true;
    if (ApplyLetterName(ctx)) return true;
    if (LookupMainLexicon(ctx)) return true;
    // False here does not mean that nothing was found: the letter rules run after stripping
    // succeeds too. Success only skips the rejoining, which would remove the affix boundaries.
    if (StripAffixesAndLookUp(ctx)) return false;
    RejoinUnfoundWord(ctx);
    return false;
}

// Moves each stress digit onto the syllabic node before it and frees the digit: '1' gives stress
// 2, '2' gives 1 and '"' gives 3. After any other node the digit is dropped without effect.
void ApplyStressDigits(EngineContext& ctx) {
    WordStageState& ws = ctx.wordStage;
    PipelineNode* marker = ws.nextStart;
    if (!marker) return;
    for (PipelineNode* n = marker; n && n != ws.nextEnd;) {
        PipelineNode* digit = n->next;
        const int8_t s = digit->symbol;
        if (digit->Kind() == NodeKind::Phoneme && (s == '1' || s == '2' || s == '"')) {
            if (IsSyllabicNode(n)) n->SetStress(s == '1' ? 2 : s == '2' ? 1 : 3);
            // A digit that closed the word hands the end back to its vowel, so nextEnd never
            // points to the freed node. The loop then stays on n, so a second digit would act on
            // the same vowel.
            if (digit == ws.nextEnd) ws.nextEnd = n;
            FreeNode(ctx, digit, 1);
            continue;
        }
        n = digit;
    }
    // A word marked '%' gets no stressed syllables marked. The test sees the marker before
    // ApplyPendingCode below may change it.
    if (marker->symbol != '%') {
        for (PipelineNode* n = marker;; n = n->next) {
            if (n->Stress() && n != marker) MarkStressedSyllable(ctx, n);
            if (n == ws.nextEnd || !n->next) break;
        }
    }
    ApplyPendingCode(ctx);
}

void ApplyPendingCode(EngineContext& ctx) {
    StageRecord& rec = WordRecord(ctx);
    WordStageState& ws = ctx.wordStage;
    PipelineNode* marker = ws.nextStart;
    if (!marker || !(marker->flags & kPendingCarried)) return;
    switch (marker->value) {
    case 1:
        // Has no effect on a word pronounced with none in hand, when scan and handoff are equal.
        if (rec.scan != rec.handoff) marker->symbol = '$';
        break;
    // Makes the word a function word of class 1. Both arg and wordClass are set, because arg was
    // copied from wordClass earlier.
    case 2:
        marker->symbol = '%';
        marker->arg = 1;
        ws.wordClass = 1;
        break;
    case 3:
        marker->symbol = '&';
        marker->arg = 0;
        ws.wordClass = 0;
        break;
    case 5:
        marker->SetKind(NodeKind::Phoneme);
        marker->symbol = ' ';
        marker->value = 4;
        marker->arg = ';';
        break;
    case 9: ws.emphasis = 1; break;
    case 11: {
        PipelineNode* blank = AllocNode(ctx, marker, 1, NodeKind::Phoneme, ' ');
        if (blank) {
            // When the marker was the whole word, the new blank becomes its end; otherwise it
            // would lie outside the word. If no node is left, only arg changes.
            blank->value = 8;
            if (ws.nextEnd == marker) ws.nextEnd = blank;
        }
        marker->arg = ';';
        break;
    }
    default: break;
    }
}

// Finishes the current word and returns the node where the hand-over goes on. Stress reduction
// comes first, then the phonological rules, then the removal of boundaries and numbering of
// vowels, so the numbers count what the rules left.
PipelineNode* ApplyWordRules(EngineContext& ctx) {
    StageRecord& rec = WordRecord(ctx);
    WordStageState& ws = ctx.wordStage;
    PipelineNode* marker = ws.wordStart;
    if (!marker || !ws.wordEnd) return rec.scan;
    // Only words and pronunciations have word rules; a command that closed the look-ahead passes.
    if (marker->Kind() != NodeKind::Phoneme) return NextNode(ctx, ws.wordEnd);
    if (IsPausePunctuationNode(marker)) return NextNode(ctx, marker);

    if (rec.skimLevel != 0) {
        const unsigned cls = marker->arg;
        bool keep = false;
        // Words of these four classes are counted and one in skimLevel is kept; words of other
        // classes are dropped. At level 3, from a counter of 0, the counter goes 1, 2, 0, so the
        // third such word stays.
        if (cls == 0 || cls == 6 || cls == 8 || cls == 15) {
            ws.skimCounter = (ws.skimCounter + 1) % static_cast<uint32_t>(rec.skimLevel);
            keep = ws.skimCounter == 0;
        }
        if (!keep) {
            PipelineNode* after = DeleteRange(ctx, marker, ws.wordEnd);
            // The nodes are gone, so the window must not point to them.
            ws.wordStart = ws.wordEnd = nullptr;
            return after;
        }
    }

    const bool functionWord = marker->symbol == '%';
    // A marker value of 13 keeps the word out of both reductions and the phonological rules, but
    // not out of the tagging and marking below.
    if (functionWord && marker->value != 13) ReduceFunctionWordStress(ctx);
    if (functionWord || marker->arg == 15) TagVowelsWithWordClass(ctx);
    if (functionWord) MarkFunctionWordSyllables(ctx);

    const bool rulesOn = (rec.optionsN & kOptionRulesOnPhonemeInput) != 0 || rec.inputMode == 0;
    if (rulesOn && marker->value != 13) {
        for (PipelineNode* n = NextNode(ctx, marker); n;) {
            const bool atEnd = n == ws.wordEnd;
            PipelineNode* reached = ApplyPhonologicalRules(ctx, n);
            // The rules may return a node beyond n, and the walk resumes after it. atEnd was noted
            // before the call, so the walk stops after the last node whatever comes back.
            if (atEnd || !reached || reached == ws.wordEnd) break;
            n = NextNode(ctx, reached);
        }
    }

    uint8_t vowel = 0;
    for (PipelineNode* n = marker; n;) {
        const bool atEnd = n == ws.wordEnd;
        PipelineNode* following = atEnd ? nullptr : n->next;
        if (n->symbol == '[' && n != marker) {
            // The end moves back before the '[' is freed, since previousLastSymbol and the return
            // value are read from wordEnd. A '[' that is the marker itself stays.
            if (atEnd) ws.wordEnd = n->prev;
            FreeNode(ctx, n, 1);
        } else if (PhonemeHasFeature(n->symbol, PhonemeFeature::vowel)) {
            // Vowels are numbered from 1 within the word.
            n->vowelIndex = ++vowel;
        }
        n = following;
    }

    if (functionWord && marker->value != 13) ReduceFunctionWordVowels(ctx);
    ws.previousLastSymbol = ws.wordEnd->symbol;
    return NextNode(ctx, ws.wordEnd);
}

namespace {

// One step of the word window. `progressed` tells whether a word moved through the window.
bool RunWordStep(EngineContext& ctx, bool& progressed) {
    StageRecord& rec = WordRecord(ctx);
    WordStageState& ws = ctx.wordStage;
    progressed = false;
    BeginStageWindow(ctx, rec);
    // Equal positions mean an empty window, as at the start or after punctuation was passed on.
    if (rec.handoff == rec.scan) {
        // No word in hand: the word at scan becomes the current word.
        ws.wordStart = ws.wordEnd = nullptr;
        if (!PronounceWord(ctx)) return EndStageWindow(ctx);
        AdvanceWordWindow(ctx);
    }
    if (FindWordEnd(ctx)) {
        // The following word is pronounced first, so it already stands as phonemes when the rules
        // run on the current one.
        PronounceWord(ctx);
        PipelineNode* after = ApplyWordRules(ctx);
        rec.current = rec.handoff = after;
        // Read before AdvanceWordWindow clears nextEnd. Afterwards handoff stands before the word
        // in hand and scan after it, so the next step does not pronounce that word again.
        rec.scan = ws.nextEnd ? NextNode(ctx, ws.nextEnd) : nullptr;
        AdvanceWordWindow(ctx);
        progressed = true;
        return EndStageWindow(ctx);
    }
    // The following token is not complete: pause punctuation before it may go on.
    bool passedWord = false;
    while (rec.handoff && IsPausePunctuationNode(rec.handoff)) {
        // A pause clears the last sound, so it does not carry over to the word after the pause.
        ws.previousLastSymbol = 0;
        if (rec.handoff == ws.wordEnd) passedWord = true;
        rec.handoff = NextNode(ctx, rec.handoff);
    }
    // Making scan equal to handoff sends the next step through the branch for an empty window.
    if (passedWord) {
        // The current word went on with the punctuation: no word is in hand any more.
        rec.current = rec.scan = rec.handoff;
        ws.wordStart = ws.wordEnd = ws.lookahead = nullptr;
        ws.lookaheadCount = 0;
    }
    return EndStageWindow(ctx);
}

}  // namespace

bool RunWordStage(EngineContext& ctx) {
    // A word that skimming deleted hands nothing on; the run goes on with the next word, so that
    // the scheduler never takes a deleted word for a stage without input.
    for (;;) {
        bool progressed = false;
        if (RunWordStep(ctx, progressed)) return true;
        // Without this exit, a step that moved no word would be repeated forever.
        if (!progressed) return false;
    }
}
