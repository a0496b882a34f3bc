// Stage 4 driver: phrase scanning, boundaries, comma breaks, random and punctuation pauses, the
// phoneme stepping and the transcription (see phrasing.h).
#include "engine/frontend/prosody/phrasing.h"

#include <initializer_list>

#include "engine/frontend/prosody/pitch_targets.h"
#include "engine/frontend/prosody/prosody_nodes.h"
#include "engine/core/command_executor.h"
#include "engine/core/node_pool.h"

namespace {

constexpr uint32_t kProsodyKindMask = 0x1C;
// A phrase is cut at this many scanned nodes or at phraseLookahead phonemes, whichever comes
// first. The node limit also bounds input that consists mostly of commands and markers.
constexpr int kScanNodeLimit = 240;
constexpr int kDefaultLookahead = 180;
constexpr int kStarvedLookahead = 70;
constexpr int kShortPhraseLookahead = 15;
constexpr int kFastSpeed = 19;
// Speed indices grow with the speaking rate, so indices 0 to 8, the slow end, allow pauses between
// words.
constexpr int kRandomPauseSpeedLimit = 9;
constexpr int kMaxPiece = 50;
constexpr int kShortPhrasePausePiece = 2;
constexpr uint8_t kPauseArg = '2';
constexpr uint32_t kPendingExplicitPause = 12;
constexpr uint32_t kShortPhraseOptionBit = kOptionShortPhrases >> 8;  // in the command's second byte

StageRecord& Rec(EngineContext& ctx) { return ctx.stageRecords[kProsodyRecord]; }

uint8_t Cls(const PipelineNode* marker) { return marker ? marker->arg : 0; }
// On a word marker the RelativeValues flag is read as a link to the neighbouring word, which bars
// some break rules. On a phoneme the same flag makes its explicit pitch and duration relative (see
// CarryPitchDuration).
bool Linked(const PipelineNode* marker) { return marker && marker->RelativeValues(); }

PipelineNode* InsertBefore(EngineContext& ctx, PipelineNode* where, NodeKind kind, uint8_t symbol) {
    return InsertNodeBefore(ctx, where, kind, symbol);
}

void Transcribe(EngineContext& ctx, uint8_t byte) {
    if (ctx.collectPhonemes && ctx.transcriptionSink) ctx.transcriptionSink(ctx, byte);
}

void TranscribePhoneme(EngineContext& ctx, const PipelineNode* n) {
    const uint8_t s = Sym(n);
    if (s == 'p' || s == 'Q') return;
    // A silent transcription (tts_Phoneme) carries no blanks; a spoken one shows the pauses.
    if (s == ' ' && !ctx.renderSamples) return;
    Transcribe(ctx, s);
    if (Has(n, pf::kVowel)) {
        if (n->Stress() >= 2) Transcribe(ctx, '1');
        else if (n->Stress() == 1) Transcribe(ctx, '2');
    }
}

// Frames computed ahead of rendering, with the look-ahead that stage 5 keeps before its render
// position (12 frames, 2 in short-phrase mode).
int32_t FramesAhead(EngineContext& ctx) {
    // With writeEnd 100 and renderPosition 60 the result is 28 frames, or 38 in short-phrase mode.
    // NextProsodyUnit compares it with 33 to decide whether to go on computing or to yield.
    const StageRecord& rec = Rec(ctx);
    const int32_t lookahead = (rec.optionsN & kOptionShortPhrases) ? 2 : 12;
    return ctx.writeEnd - lookahead - ctx.renderPosition;
}

// Marks the syllable of a stressed vowel: the vowel, its onset consonant and a preceding cluster.
void MarkStressedSyllable(EngineContext& ctx, PipelineNode* vowel) {
    // Walks back from the vowel one phoneme at a time and stops at the first one that cannot
    // belong to the onset, so a vowel after another vowel or after '~' marks itself alone.
    vowel->SetStressedSyllable(true);
    PipelineNode* p = PrevPhonemeOrPause(ctx, vowel);
    if (!p || !((Has(p, pf::kConsonant) || Sym(p) == 'Y') && Sym(p) != '~')) return;
    p->SetStressedSyllable(true);
    PipelineNode* pp = PrevPhonemeOrPause(ctx, p);
    const bool stopOrNasal = Has(p, pf::kStop) || Has(p, pf::kNasal);
    if (!pp || !Has(pp, pf::kConsonant) || Has(pp, pf::kSonorant)) return;
    // Two stops or nasals in a row do not form an onset, so the earlier one stays with the
    // preceding syllable. In S T vowel both consonants are marked, in K T vowel only the T.
    if (stopOrNasal && (Has(pp, pf::kStop) || Has(pp, pf::kNasal))) return;
    pp->SetStressedSyllable(true);
    PipelineNode* s = PrevPhonemeOrPause(ctx, pp);
    if (s && Sym(s) == 'S') s->SetStressedSyllable(true);
}

// Phoneme input that did not pass a word stage still carries its stress digits as nodes of their
// own after the vowels: a digit becomes the stress of the vowel before it and leaves the list.
// Returns whether the node was such a digit.
bool TakeStressDigit(EngineContext& ctx, PipelineNode* d, bool transcribe) {
    if (d->Kind() != NodeKind::Phoneme || !Has(d, pf::kStressMark)) return false;
    PipelineNode* vowel = PrevNode(ctx, d);
    if (vowel && vowel->Kind() == NodeKind::Phoneme && Has(vowel, pf::kSyllabic)) {
        const uint8_t s = Sym(d);
        // Stress is stored the other way round from the digits: '1' gives 2, '2' gives 1 and other
        // digits give 3. Levels 2 and 3 both go back out as '1' in the transcription.
        vowel->SetStress(s == '1' ? 2 : s == '2' ? 1 : 3);
        PipelineNode* marker = FindWordMarkerBack(ctx, vowel, 40);
        // Vowels of function words, whose marker is '%', keep their stress level but get no
        // stressed-syllable mark. A vowel with no marker within the search limit is treated as a
        // content word's.
        if (!marker || Sym(marker) != '%') MarkStressedSyllable(ctx, vowel);
        if (transcribe && Has(vowel, pf::kVowel)) Transcribe(ctx, vowel->Stress() >= 2 ? '1' : '2');
    }
    // A digit without a syllabic phoneme before it has no effect and is dropped here too. The
    // deleted node was the scan node, so the caller reads rec.scan again instead of using its old
    // pointer.
    DeleteWindowNode(ctx, d);
    return true;
}

// phonemeCount is left alone, because a phrase that was cut goes on counting in its next piece;
// SegmentPhrase clears it after a sentence end. Accent positions of -1 mean not seen, since 0 is a
// real position.
void ResetScan(ProsodyState& p) {
    p.nodesScanned = 0;
    p.phonemesCounted = 0;
    p.phonemesSinceNonPhoneme = 0;
    p.lastNonPhoneme = nullptr;
    p.phonemeSeen = 0;
    p.wordMarkerCount = 0;
    p.accentPos6 = p.accentPos7 = p.accentPos8 = -1;
    p.accentPos17 = 0;
}

// Picks the contour from the phoneme counts at which markers 6, 7 and 8 were met. An accent 6 at
// position 0 or a lone accent 7 at the phrase end has no phonemes on its far side and does not
// count. With 6 at 0, 7 at 5 and 9 phonemes, the result is contour 7; with 6 at 2 it is 16.
void ChooseContour(EngineContext& ctx, int state) {
    ProsodyState& p = ctx.prosody;
    const int p6 = p.accentPos6, p7 = p.accentPos7, p8 = p.accentPos8;
    int c;
    const auto p7Alone = [&] { return p7 == p.phonemeCount ? 0 : 7; };
    const auto p6Alone = [&] { return p6 == 0 ? 0 : 6; };
    if (p6 < 0 && p7 < 0) c = p8 >= 0 ? 8 : 0;
    else if (p6 < 0) c = p7Alone();
    else if (p7 < 0) c = p6Alone();
    else if (p6 < p7) c = p6 != 0 ? 16 : p7Alone();
    else c = p7 != 0 ? 15 : p6Alone();
    p.contourType = c;
    StageRecord& rec = Rec(ctx);
    if (state != 3 || !rec.scan || Sym(rec.scan) != '!') return;
    // Exclamation: the accent falls on the last stressed vowel before the mark.
    p.contourType = 19;
    // The accent position is the vowel's zero-based index. With 10 phonemes and 2 after the vowel,
    // accentPos6 is 7 and accentPos7 is (7 + 1) / 2 = 4. Without a stressed vowel the walk ends at
    // the handoff node and the position is held at 0 or above.
    int after = 0;
    for (PipelineNode* n = PrevNode(ctx, rec.scan); n; n = PrevNode(ctx, n)) {
        if (Has(n, pf::kVowel) && n->StressedSyllable()) break;
        if (Has(n, pf::kPhoneme)) ++after;
        if (n == rec.handoff) break;
    }
    int a6 = p.sentenceEndCount - after - 1;
    if (a6 < 0) a6 = 0;
    p.accentPos6 = a6;
    p.accentPos7 = a6 == 1 ? 0 : (a6 + 1) / 2;
}

// The phrase is cut before the last non-phoneme node; the scan node becomes the phrase's last.
void CutPhrase(EngineContext& ctx, PipelineNode* scanned) {
    ProsodyState& p = ctx.prosody;
    StageRecord& rec = Rec(ctx);
    PipelineNode* cut = p.lastNonPhoneme;
    PipelineNode* end = cut ? PrevNode(ctx, cut) : nullptr;
    // With no earlier node to cut at, the phrase ends at the scanned node, and its pending
    // phonemes must be counted now. In the other case they stay uncounted, because they open the
    // next phrase and are scanned again there.
    if (!cut || cut == rec.handoff || !end) {
        end = scanned;
        p.phonemeCount += p.phonemesSinceNonPhoneme;
    } else {
        // The marker at the cut belongs to the next phrase. Left in the list, it could attract a
        // break or boundary command beyond this phrase's end.
        if (p.wordMarkerCount > 0 && p.wordMarkers[p.wordMarkerCount - 1] == cut) --p.wordMarkerCount;
        // The nodes from the cut to here have already been sent to the transcription.
        // SegmentPhrase stays silent until it passes this node again, so they are not sent twice.
        p.transcribedUpTo = scanned;
    }
    // The new end has to be set before the boundaries are placed, since the pause loop in
    // InsertPhraseBoundaries runs until it reaches rec.scan.
    rec.scan = end;
    if (!p.boundariesPlaced && !p.phrasingOff) InsertPhraseBoundaries(ctx, 0);
}

// Applies the commands that shape phrasing while the scan passes them. Only 'C' ends the phrase,
// by setting state 1; the others change settings or insert a mark and let the scan go on.
void ScanCommand(EngineContext& ctx, PipelineNode* n, int& state) {
    ProsodyState& p = ctx.prosody;
    switch (Sym(n)) {
    case 'C':
        if (!p.boundariesPlaced && !p.phrasingOff) InsertPhraseBoundaries(ctx, 0);
        state = 1;
        break;
    case 'N':
        ctx.shortPhraseMode = (n->arg & kShortPhraseOptionBit) ? 1 : 0;
        p.phraseLookahead = ctx.shortPhraseMode ? kShortPhraseLookahead : kDefaultLookahead;
        break;
    case 'P':
        if ((n->value & 0xFF) == 0) p.phrasingOff = 1;
        else p.phrasingOff = 0;
        // The command first closes the running clause with a '\' mark, and the scan restarts at
        // that mark. Scanning it clears phonemeSeen, so the second visit to the command takes the
        // other branch rather than inserting another mark. That branch sets boundariesPlaced,
        // which keeps automatic boundaries out of the clause that follows.
        if (p.phonemeSeen && ctx.freeNodeCount > 3) {
            PipelineNode* pause = InsertBefore(ctx, n, NodeKind::Phoneme, '\\');
            if (pause) Rec(ctx).scan = pause;
        } else {
            p.boundariesPlaced = 1;
        }
        break;
    case 'v':
    case 'r':
        // The r command carries the speed index that the parser derived from the rate.
        p.randomPausesOn = (n->value & 0xFF) < kRandomPauseSpeedLimit;
        break;
    default:
        break;
    }
}

void ScanPausePunctuation(EngineContext& ctx, PipelineNode* n, int& state) {
    ProsodyState& p = ctx.prosody;
    const uint8_t s = Sym(n);
    if (s == '.' || s == '?' || s == '!') {
        // sentenceEndCount keeps the full count, while phonemeCount is cut back to the last
        // syllabic phoneme. Ten phonemes ending in a vowel and two consonants give 10 and 8.
        p.sentenceEndCount = p.phonemeCount;
        state = 3;
        for (PipelineNode* b = PrevNode(ctx, n); b && Has(b, pf::kPhoneme) && !Has(b, pf::kSyllabic);
             b = PrevNode(ctx, b))
            if (p.phonemeCount > 0) --p.phonemeCount;
    } else if (s == ',' && p.phrasingOff) {
        state = 5;
    }
    // Boundaries must be placed before the lines below clear the flag and the marker list, which
    // prepare the next clause. After a plain comma the state stays 0 and the same scan continues
    // with fresh word markers.
    if (!p.boundariesPlaced && !p.phrasingOff && s != '!')
        InsertPhraseBoundaries(ctx, s);
    p.phonemeSeen = 0;
    p.boundariesPlaced = 0;
    p.previousWordMarkerCount = p.wordMarkerCount;
    if (state == 0) p.wordMarkerCount = 0;
}

}  // namespace

void ResetProsodyStage(EngineContext& ctx) {
    Rec(ctx).kindMask = kProsodyKindMask;
    ProsodyState& p = ctx.prosody;
    p = ProsodyState{};
    // State 3 stands for a finished sentence, so the first SegmentPhrase call starts from cleared
    // counts and a fresh intonation state.
    p.phraseState = 3;
    p.accentPos6 = p.accentPos7 = p.accentPos8 = -1;
    p.accentPos17 = 0;
    p.phraseLookahead = kDefaultLookahead;
    ctx.shortPhraseMode = 0;
    ctx.pipelineStarved = 0;
    ResetIntonationState(ctx);
}

// Scans forward from rec.scan until a phrase is complete. Returns 0 when more nodes are needed, 1
// at a 'C' command, 2 while an earlier phrase is still being stepped, 3 at a sentence end, 4 at a
// length cut and 5 at a comma with phrasing off. The counters live in ProsodyState, so a scan
// broken off with 0 resumes where it stopped.
int SegmentPhrase(EngineContext& ctx) {
    ProsodyState& p = ctx.prosody;
    StageRecord& rec = Rec(ctx);
    if (p.phraseState == 2) return 2;
    if (p.phraseState != 0) {
        // Takes back the allowance that RunProsodyStage added to an unfinished phrase. A piece of
        // 40 phonemes was raised by 14 to 54 and returns to 40 before the next piece adds its own.
        p.phonemeCount -= p.carriedCount;
        p.carriedCount = 0;
        const bool sentenceEnd = p.phraseState == 3 || p.phraseState == 5;
        ResetScan(p);
        if (sentenceEnd) {
            ResetIntonationState(ctx);
            p.phonemeCount = 0;
            p.boundariesPlaced = 0;
            p.firstBoundary = 1;
        }
        if (p.phonemeCount < 0) p.phonemeCount = 0;
        p.phraseState = 0;
    }
    // Commands at the window start are executed and passed.
    while (rec.current && rec.current->Kind() != NodeKind::Phoneme) {
        PipelineNode* n = rec.current;
        if (n->Kind() == NodeKind::Command) {
            ExecuteCommandNode(ctx, n);
            ctx.shortPhraseMode = 0;
            p.phraseLookahead = kDefaultLookahead;
            if (IsCommand(n, 'N')) {
                // An N command here is the settings prefix: its short-phrase option holds.
                ctx.shortPhraseMode = (n->arg & kShortPhraseOptionBit) ? 1 : 0;
                if (ctx.shortPhraseMode) p.phraseLookahead = kShortPhraseLookahead;
            }
        }
        PipelineNode* after = NextNode(ctx, n);
        // The scan may already be ahead of the window start from an earlier call, so it moves only
        // when it still stands on the passed node.
        if (rec.scan == n) rec.scan = after;
        rec.current = after;
        rec.handoff = after;
    }
    if (!rec.scan || !rec.current) return 0;

    int state = 0;
    while (rec.scan) {
        PipelineNode* n = rec.scan;
        ++p.nodesScanned;
        const bool transcribe = p.transcribedUpTo == nullptr;
        if (n == p.transcribedUpTo) p.transcribedUpTo = nullptr;
        if (TakeStressDigit(ctx, n, transcribe)) {
            if (!rec.scan) break;
            continue;
        }
        if (n->Kind() == NodeKind::Phoneme && Has(n, pf::kPhoneme)) {
            // Phonemes wait in this counter until the next non-phoneme node adds them to
            // phonemeCount. That lets CutPhrase leave an unfinished word out of the phrase.
            ++p.phonemesSinceNonPhoneme;
            ++p.phonemesCounted;
            p.phonemeSeen = 1;
            if (transcribe) TranscribePhoneme(ctx, n);
        } else if (n->KindMaskBit() & rec.kindMask) {
            p.phonemeCount += p.phonemesSinceNonPhoneme;
            p.phonemesSinceNonPhoneme = 0;
            p.lastNonPhoneme = n;
            if (n->Kind() == NodeKind::Command) {
                ScanCommand(ctx, n, state);
            } else if (n->Kind() == NodeKind::Phoneme) {
                const uint8_t s = Sym(n);
                if (transcribe && IsIn(s, "%&.?!,")) Transcribe(ctx, s);
                if (IsWordMarker(n) && p.wordMarkerCount < kMaxPhraseWordMarkers) {
                    // Accent markers record how many phonemes precede them, which ChooseContour
                    // later compares. Markers beyond the list's capacity are ignored for accents
                    // as well as for breaks.
                    switch (n->value) {
                    case 6: p.accentPos6 = p.phonemeCount; break;
                    case 7: p.accentPos7 = p.phonemeCount; break;
                    case 8: p.accentPos8 = p.phonemeCount; break;
                    case 17: p.accentPos17 = p.phonemeCount; break;
                    default: break;
                    }
                    p.wordMarkers[p.wordMarkerCount++] = n;
                }
                if (Has(n, pf::kPausePunctuation)) ScanPausePunctuation(ctx, n, state);
            }
        }
        if (state != 0) break;
        if (rec.scan != n) continue;  // a node was inserted before n: scan it first
        if (p.nodesScanned >= kScanNodeLimit || p.phonemesCounted >= p.phraseLookahead) {
            CutPhrase(ctx, n);
            state = 4;
            break;
        }
        PipelineNode* next = NextNode(ctx, n);
        if (!next) {
            // The window ends inside the phrase: the next nodes handed in become the scan node.
            rec.scan = nullptr;
            break;
        }
        rec.scan = next;
    }
    if (state == 0) return 0;
    ChooseContour(ctx, state);
    p.phraseState = state;
    return state;
}

// Splits the scanned clause into pieces and gives each a 'P' command at its start. Inner breaks
// get a comma and value 3 through InsertCommaBreak, and the last piece gets a value chosen from
// the mark. With breaks at words 3 and 6 and a full stop, words 0 and 3 receive value 3 and word 6
// receives 1. Word pauses are added last, because they must see the commas already inserted.
void InsertPhraseBoundaries(EngineContext& ctx, uint8_t mark) {
    ProsodyState& p = ctx.prosody;
    StageRecord& rec = Rec(ctx);
    // Markers freed since the scan leave the list.
    int n = 0;
    for (int i = 0; i < p.wordMarkerCount; ++i)
        if (p.wordMarkers[i]) p.wordMarkers[n++] = p.wordMarkers[i];
    p.wordMarkerCount = n;
    PipelineNode* const* w = p.wordMarkers;
    const auto cls = [&](int i) -> int { return i >= 0 && i < n ? Cls(w[i]) : -1; };
    const auto first = [&](int i) -> uint8_t { return Sym(NextRealPhoneme(ctx, w[i])); };
    // Compares the last phoneme of word i, found by walking to the next word marker or pause mark,
    // with the given symbol.
    const auto endsIn = [&](int i, uint8_t s) {
        PipelineNode* lastPhoneme = nullptr;
        for (PipelineNode* x = NextNode(ctx, w[i]); x && !Has(x, pf::kBoundaryMark) && !Has(x, pf::kPausePunctuation);
             x = NextNode(ctx, x))
            if (Has(x, pf::kPhoneme)) lastPhoneme = x;
        return Sym(lastPhoneme) == s;
    };

    int lastBreak = 0;
    if (n > 4) {
        // The bounds keep two words before the first break and at least three markers from a
        // candidate to the end. With five words only index 2 is tried.
        for (int i = 2; i < n - 2;) {
            const int c = cls(i), prevC = cls(i - 1);
            const bool functionWord = Sym(w[i]) == '%' && !Linked(w[i]);
            const bool afterContent = Sym(w[i - 1]) == '&';
            int at = -1, advance = 3;
            // The class numbers match the rows of VowelDurationRuleSets. This case puts the break
            // between a content word and a following verb, negation or auxiliary, roughly between
            // subject and predicate.
            if (prevC == 0 && ((((c == 6 && !endsIn(i, '~')) || c == 9) && !Linked(w[i])) || c == 8 || c == 11 || c == 12)) {
                at = i;
            } else if (functionWord && afterContent && prevC != 6 && (c == 5 || (c == 14 && cls(i + 1) == 5))) {
                at = i;
            } else if (functionWord && afterContent) {
                bool hit = c == 13;
                if (!hit && !(cls(i - 2) == 10 || prevC == 6 || prevC == 15)) {
                    const uint8_t f = first(i);
                    hit = (c == 10 && !IsIn(f, "Tta")) || (c == 2 && !IsIn(f, "xB")) || (c == 3 && IsIn(f, "Fs"));
                }
                if (hit) {
                    const int nextC = cls(i + 1);
                    // An article followed by another article or a coordinating conjunction, or a
                    // preposition followed by such a conjunction, moves the break one word on. The
                    // advance grows with it, so the next candidate is again three words after the
                    // break.
                    if (((c == 10 || c == 3) && nextC == 14) || (c == 10 && nextC == 10)) {
                        at = i + 1;
                        advance = 4;
                    } else {
                        at = i;
                    }
                }
            } else if (prevC == 15 && !Linked(w[i]) && (c == 10 || c == 5 || c == 14)) {
                at = i;
            }
            if (at >= 0 && at < n) {
                InsertCommaBreak(ctx, lastBreak, ',', at);
                lastBreak = at;
                i += advance;
            } else {
                ++i;
            }
        }
    }

    if (ctx.freeNodeCount >= 3) {
        int value = 2;
        if (mark == '.' || mark == '!') value = 1;
        else if (mark == ',') value = 3;
        else if (mark == '?') value = 4;
        PipelineNode* where = n > 0 ? w[lastBreak] : rec.handoff;
        // A question word that opens the clause or its last piece gives the question the same
        // value as a full stop, 1 instead of 4, and the first phoneme of that word is marked as
        // stressed.
        if (mark == '?' && n > 0 && (cls(0) == 13 || cls(lastBreak) == 13)) {
            value = 1;
            PipelineNode* question = cls(0) == 13 ? w[0] : w[lastBreak];
            if (PipelineNode* f = NextRealPhoneme(ctx, question)) {
                f->SetStressedSyllable(true);
                f->SetStress(1);
            }
        }
        if (where) {
            if (PipelineNode* cmd = InsertBefore(ctx, where, NodeKind::Command, 'P')) {
                cmd->value = static_cast<uint32_t>(value);
                // The argument is 0 for the first boundary after a sentence end and 1 for those
                // after it. InsertCommaBreak shares the flag, so whichever places the first
                // boundary clears it.
                cmd->arg = p.firstBoundary ? 0 : 1;
                p.firstBoundary = 0;
            }
        }
    }
    p.boundariesPlaced = 1;

    // The settings prefix's speed command is carried out before this stage and never reaches the
    // phrase, so the stage's own rate also turns the pauses on: without it no slow speech set
    // through the interface had them.
    if (!(p.randomPausesOn || rec.speedIndex < kRandomPauseSpeedLimit) || n == 0) return;
    int speed = rec.speedIndex;
    bool previousContent = false;
    for (PipelineNode* x = w[0]; x; x = NextNode(ctx, x)) {
        // A rate command inside the phrase changes the speed for the words after it, so the pauses
        // follow the rate in force at each word.
        if (x->Kind() == NodeKind::Command && (Sym(x) == 'r' || Sym(x) == 'v')) speed = x->value & 0xFF;
        if (IsWordMarker(x)) {
            const bool function = Sym(x) == '%';
            PipelineNode* before = PrevPhonemeOrPause(ctx, x);
            if (function && previousContent && speed < kRandomPauseSpeedLimit && Sym(before) != ',' &&
                ctx.freeNodeCount >= 4) {
                // The choice is a fixed pattern, not a random draw. Each candidate uses the next
                // of 16 bits in the mask for its speed, and the counter moves on whether or not a
                // pause results. With the counter at 5, bit 5 decides.
                const int k = p.randomPauseCounter % 16;
                p.randomPauseCounter = (p.randomPauseCounter + 1) % 16;
                if ((RandomPauseMaskTable[speed < 0 ? 0 : speed] >> k) & 1u) InsertWordPause(ctx, x, speed);
            }
            previousContent = !function;
        }
        if (x == rec.scan) break;
    }
}

// A pause between words at a slow rate is silence alone, a Segment before the word marker. As a
// ')' pause mark it also lengthened the sounds before it and cut the transitions across it as at
// the end of a phrase: at the setting 50, 2.0 points more words lost than with the silence, at a
// slower measured pace.
void InsertWordPause(EngineContext& ctx, PipelineNode* marker, int speed) {
    PipelineNode* pause = InsertBefore(ctx, marker, NodeKind::Segment, ' ');
    if (!pause) return;
    pause->value = static_cast<uint32_t>(WordPauseFrames(speed));
    pause->arg = kPauseArg;
}

// Puts a pause mark before the given word and a 'P' command with value 3 before the start word of
// the piece it closes. A start outside the marker list inserts the mark alone, and with fewer than
// three free nodes nothing is inserted.
void InsertCommaBreak(EngineContext& ctx, int start, uint8_t symbol, int word) {
    ProsodyState& p = ctx.prosody;
    if (ctx.freeNodeCount < 3 || word < 0 || word >= p.wordMarkerCount) return;
    PipelineNode* marker = p.wordMarkers[word];
    PipelineNode* pause = InsertBefore(ctx, marker, NodeKind::Phoneme, symbol);
    if (!pause) return;
    PipelineNode* before = PrevRealPhoneme(ctx, pause);
    PipelineNode* after = NextRealPhoneme(ctx, marker);
    // A flap next to the new pause becomes its original stop again. This has to precede
    // AdjustAtPause, which recognises a stop by its symbol and would give a flap no release.
    for (PipelineNode* side : {before, after})
        if (side && Sym(side) == 't' && IsIn(side->origSymbol, "TD")) side->symbol = static_cast<int8_t>(side->origSymbol);
    AdjustAtPause(ctx, before, 0);
    AdjustAtPause(ctx, after, 1);
    if (start >= 0 && start < p.wordMarkerCount) {
        if (PipelineNode* cmd = InsertBefore(ctx, p.wordMarkers[start], NodeKind::Command, 'P')) {
            cmd->value = 3;
            cmd->arg = p.firstBoundary ? 0 : 1;
            p.firstBoundary = 0;
        }
    }
}

// Side 0 is the phoneme before the pause, where a stop gets a release node 'p'; side 1 is the
// phoneme after it, where 'd' turns into 'H'.
void AdjustAtPause(EngineContext& ctx, PipelineNode* node, int side) {
    if (!node) return;
    if (side == 0) {
        if (IsIn(Sym(node), "PTKBDG") && ctx.freeNodeCount > 0) {
            if (PipelineNode* release = AllocNode(ctx, node, 1, NodeKind::Phoneme, 'p')) {
                release->origSymbol = 0;
                release->vowelIndex = 0;
                // The release is one more phoneme in the sentence. The exclamation accent is
                // measured back from this total, so it would land one phoneme early without the
                // increment.
                ++ctx.prosody.sentenceEndCount;
            }
        }
    } else if (Sym(node) == 'd') {
        node->symbol = 'H';
    }
}

// Advances through the scanned phrase by one node. Returns 3 for a phoneme-kind node, 2 for
// another node, 4 to yield and 1 when the phrase is finished. stepState 1 means the current node
// is still to be taken, 2 means move on first, and 3 means the last node has been given out.
int NextProsodyUnit(EngineContext& ctx) {
    ProsodyState& p = ctx.prosody;
    StageRecord& rec = Rec(ctx);
    const auto clearBlankStress = [&](PipelineNode* end) {
        for (PipelineNode* x = rec.handoff; x && x != end; x = NextNode(ctx, x))
            if (x->Kind() == NodeKind::Segment && Sym(x) == ' ') x->SetStress(0);
    };
    if (p.phraseState != 2) {
        p.endKind = p.phraseState;
        p.stepState = 1;
        p.phraseState = 2;
    }
    if (p.stepState == 3) {
        PipelineNode* past = rec.scan ? NextNode(ctx, rec.scan) : nullptr;
        clearBlankStress(past);
        // The whole phrase is released to the next stage. Restoring phraseState from endKind then
        // tells SegmentPhrase how the phrase ended and whether to reset its counts.
        rec.handoff = rec.current = rec.scan = past;
        p.phraseState = p.endKind;
        p.stepState = 1;
        return 1;
    }
    PipelineNode* cur = rec.current;
    if (!cur) {
        p.stepState = 3;
        return NextProsodyUnit(ctx);
    }
    // Once a comma has been processed, everything before it is handed on without waiting for the
    // phrase end. stepState returns to 1 because current already points at the node after the
    // comma, which would otherwise be skipped.
    if (cur->Kind() == NodeKind::Phoneme && Sym(cur) == ',' && !ctx.shortPhraseMode && !p.phrasingOff &&
        p.stepState != 1) {
        clearBlankStress(cur);
        rec.handoff = cur;
        rec.current = NextNode(ctx, cur);
        p.stepState = 1;
        return 4;
    }
    // RunProsodyStage allows two steps per call. From the third on, the stage yields while fewer
    // than 33 frames are ready, and it does so before touching stepState or current, so no node is
    // lost.
    if (--p.stepsLeft < 0 && FramesAhead(ctx) < 33) return 4;
    if (p.stepState == 1) {
        p.stepState = 2;
    } else {
        rec.current = NextNode(ctx, cur);
        cur = rec.current;
        if (!cur) {
            p.stepState = 3;
            return NextProsodyUnit(ctx);
        }
    }
    // The last node is still returned as a unit of its own; the call after it ends the phrase.
    if (cur == rec.scan) p.stepState = 3;
    return cur->Kind() == NodeKind::Phoneme ? 3 : 2;
}

// Phase 0 saves the values given in the input before ComputePitchAndDuration runs, and phase 1
// applies them to its result. Both bytes are read as signed, so a relative duration byte of 0xFB
// is -5 and turns 12 computed frames into 7.
void CarryPitchDuration(EngineContext& ctx, int phase) {
    ExplicitValues& e = ctx.prosody.explicitValues;
    PipelineNode* cur = Rec(ctx).current;
    if (!cur) return;
    if (phase == 0) {
        e = ExplicitValues{};
        e.node = cur;
        e.symbol = Sym(cur);
        if (cur->Kind() != NodeKind::Phoneme || !(Has(cur, pf::kPhoneme) || Has(cur, pf::kPausePunctuation))) return;
        e.duration = static_cast<int8_t>(cur->value & 0xFF);
        e.pitch = static_cast<int8_t>(cur->arg);
        // Zero means that no value was given. This is why phase 1 turns an absolute pitch of 1
        // into 0, as the input has no other way to ask for 0.
        e.durationGiven = e.duration != 0;
        e.pitchGiven = e.pitch != 0;
        e.relative = cur->RelativeValues();
        if (e.symbol == ' ' && e.duration > 50) e.duration = 50;
        return;
    }
    // Values saved for one node must not be applied to another if the current node has changed in
    // between.
    if (e.node != cur) return;
    if (e.durationGiven) {
        int32_t d = e.duration;
        if (e.relative) {
            d += static_cast<int32_t>(cur->value & 0xFF);
            d = d < 2 ? 2 : d > 60 ? 60 : d;
        }
        cur->value = static_cast<uint32_t>(d < 0 ? 0 : d);
    }
    if (e.pitchGiven) {
        int32_t f = e.pitch;
        if (e.relative) {
            f += cur->arg;
            f = f < 25 ? 25 : f > 100 ? 100 : f;
        } else if (f == 1) {
            f = 0;
        }
        cur->arg = static_cast<uint8_t>(f < 0 ? 0 : f);
    }
}

// Inserts the silence of a pause mark as blank segments before the current node. A length of 0
// selects the node's own absolute duration if it has one, otherwise the default for its symbol.
void InsertPunctuationPause(EngineContext& ctx, int length) {
    ProsodyState& p = ctx.prosody;
    StageRecord& rec = Rec(ctx);
    PipelineNode* cur = rec.current;
    if (!cur) return;
    const uint8_t s = Sym(cur);
    const int speed = rec.speedIndex;
    if (s == ')' && speed >= 6) return;
    const auto piece = [&](int frames) {
        if (PipelineNode* n = InsertBefore(ctx, cur, NodeKind::Segment, ' ')) {
            n->value = static_cast<uint32_t>(frames);
            n->arg = kPauseArg;
        }
    };
    if (length == 0 && p.explicitValues.node == cur && p.explicitValues.durationGiven && !p.explicitValues.relative)
        length = p.explicitValues.duration;
    if (!ctx.shortPhraseMode) {
        int len;
        bool split;
        if (length != 0) {
            len = length < 30 ? 30 : length > 80 ? 80 : length;
            split = true;
        } else {
            split = s == '.' || s == '!' || s == '?';
            len = (s == '.' || s == '!') ? 39 : s == ',' ? 10 : s == '?' ? 9 : s == '\\' ? 4 : s == ']' ? 12 : 8;
        }
        // Pieces hold at most 50 frames, and a split remainder is divided one third to two thirds.
        // A full stop's 39 frames become 13 and 26, and an explicit 80 becomes 50, 10 and 20. A
        // remainder of 1 to 3 frames is raised to 4, so 52 gives 50 and 4.
        while (len >= 4 && ctx.freeNodeCount >= 3) {
            // A remainder too short to split stays one piece, so no pause is under 2 frames.
            if (split && len < kMaxPiece && len >= 6) {
                piece(len / 3);
                piece(len * 2 / 3);
                split = false;
            } else {
                piece(len < kMaxPiece ? len : kMaxPiece);
            }
            len -= kMaxPiece;
            if (len >= 1 && len <= 3) len = 4;
        }
    } else if (s == ']' && length == 0) {
        piece(12);
    } else {
        // Short-phrase mode: two short pieces whatever the mark. Every speed takes the pauses
        // above, scaled by the rate's pause percentage: without them the sentences of fast speech
        // ran into each other.
        piece(kShortPhrasePausePiece);
        piece(kShortPhrasePausePiece);
    }
    // The new segments changed the neighbours of the current node, so the context is captured
    // again.
    SnapshotPhonemeContext(ctx);
}

// The order matters: the context and the given values are captured first, then pitch and duration
// are computed, and the given values are applied last so that they override or shift the result.
void ProsodyStep(EngineContext& ctx) {
    ProsodyState& p = ctx.prosody;
    // A reused node may still hold its previous owner's mark: only a flap's stop is kept; the
    // merged-pair mark is set afresh by the duration rules.
    if (PipelineNode* n = Rec(ctx).current; Has(n, pf::kPhoneme) && !(Sym(n) == 't' && IsIn(n->origSymbol, "TD")))
        n->origSymbol = 0;
    SnapshotPhonemeContext(ctx);
    CarryPitchDuration(ctx, 0);
    ComputePitchAndDuration(ctx);
    PipelineNode* cur = Rec(ctx).current;
    if (!cur) return;
    if (IsWordMarker(cur) && cur->value == kPendingExplicitPause) {
        // The number of phonemes since the last such pause serves as its length in frames, held
        // between 30 and 80. Twenty phonemes give 30 frames, in pieces of 10 and 20. With no
        // phonemes the length is 0 and the default applies.
        InsertPunctuationPause(ctx, p.phonemesSincePause);
        p.phonemesSincePause = 0;
    } else if (Has(cur, pf::kPausePunctuation)) {
        InsertPunctuationPause(ctx, 0);
    } else if (Has(cur, pf::kPhoneme)) {
        // From here on the node is a finished segment with its frames and pitch. Word markers and
        // pause marks keep their kind.
        cur->SetKind(NodeKind::Segment);
        ++p.phonemesSincePause;
        CarryPitchDuration(ctx, 1);
    }
}

// Runs the stage once: scans for a phrase if none is in progress, then steps through it until it
// ends or the stage yields. Returns true if nodes were handed on or the stepping yielded.
bool RunProsodyStage(EngineContext& ctx) {
    ProsodyState& p = ctx.prosody;
    StageRecord& rec = Rec(ctx);
    BeginStageWindow(ctx, rec);
    p.stepsLeft = 2;
    if (!ctx.shortPhraseMode && ctx.pipelineStarved && rec.speedIndex < kFastSpeed) p.phraseLookahead = kStarvedLookahead;
    const int r = SegmentPhrase(ctx);
    if (r == 1 || r == 4) {
        // A phrase that ended without a sentence mark is made to look longer, so the contour does
        // not treat its last phoneme as the end of the sentence. SegmentPhrase removes the
        // allowance before the next piece.
        p.carriedCount = p.phonemeCount / 4 + 4;
        p.phonemeCount += p.carriedCount;
    }
    // A new phrase is stepped from its first node. Result 2 is left out because a phrase already
    // in progress must keep its place.
    if (r == 1 || r == 3 || r == 4 || r == 5) rec.current = rec.handoff;
    if (r >= 1 && r <= 5 && !ctx.shortPhraseMode) ctx.pipelineStarved = 0;
    bool yielded = false;
    while (r != 0) {
        const int unit = NextProsodyUnit(ctx);
        if (unit == 2) {
            if (rec.current) ExecuteCommandNode(ctx, rec.current);
        } else if (unit == 3) {
            ProsodyStep(ctx);
        } else {
            yielded = unit == 4;
            break;
        }
    }
    const bool handed = EndStageWindow(ctx);
    return handed || yielded;
}
