// Pitch targets of stage 4 (see pitch_targets.h). All arithmetic is integer; every contour
// division has a positive divisor.
#include "engine/frontend/prosody/pitch_targets.h"

#include "engine/frontend/prosody/prosody_nodes.h"
#include "engine/frontend/prosody/segment_durations.h"
#include "engine/core/node_pool.h"

namespace {

// After the phrase-final tune is set, each further phoneme drops by this step until the floor; 60
// goes to 52, then to 46 rather than 44. The floor lies under kMinF0, so the tail may sink below
// the clamp used elsewhere.
constexpr int32_t kDecayStep = 8;
constexpr int32_t kDecayFloor = 46;
constexpr int32_t kMinF0 = 50;
constexpr int32_t kMaxF0 = 500;
constexpr uint32_t kPendingRaised = 12;
constexpr uint32_t kPendingFlatStart = 17;

StageRecord& Rec(EngineContext& ctx) { return ctx.stageRecords[kProsodyRecord]; }

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }
int32_t Positive(int32_t d) { return d > 0 ? d : 1; }

int32_t BoundaryValue(const StageRecord& rec) { return rec.phraseBoundary & 0xFF; }
// Only the low byte is replaced, so v must fit in 8 bits; the byte above it is read separately
// when the accent size is scaled.
void SetBoundaryValue(StageRecord& rec, int32_t v) { rec.phraseBoundary = (rec.phraseBoundary & ~0xFF) | v; }

int32_t VoiceRange(const StageRecord& rec) {
    // A voice outside 0..9 falls back to entry 0 instead of indexing past the table.
    const int v = rec.voice >= 0 && rec.voice < 10 ? rec.voice : 0;
    return PitchRangeByVoice[v];
}

// F0 from the phrase's contour at position n of N.
int32_t ContourF0(EngineContext& ctx, int32_t base, int32_t range) {
    ProsodyState& p = ctx.prosody;
    StageRecord& rec = Rec(ctx);
    const int32_t n = p.intonation.position;
    const int32_t N = p.phonemeCount > 0 ? p.phonemeCount : 1;
    int32_t R = range;
    const int32_t F = base + R;
    // With base 100, R 33, a 4 and N 10, position 1 gives 109, position 4 the peak 133 and
    // position 10 the base 100. Without an accent position the peak moves to N and the contour
    // only climbs.
    const auto rise = [&](int32_t a) {  // up to base + R at a, back to the base at N
        if (a <= 0) a = N;
        if (n <= a) return F + (n - a) * R / Positive(a);
        return F + (a - n) * R / Positive(N - a);
    };
    switch (p.contourType) {
    case 6: return rise(p.accentPos6);
    case 8:
        SetBoundaryValue(rec, 6);
        return rise(p.accentPos8);
    case 7: {
        // A valley: from base + R down to the base at a, then back up to base + R at N.
        const int32_t a = p.accentPos7 > 0 ? p.accentPos7 : N;
        if (n <= a) return F - R * n / Positive(a);
        return F + (n - N) * R / Positive(N - a);
    }
    case 19:
    case 15: {
        const int32_t a7 = p.accentPos7 > 0 ? p.accentPos7 : 1;
        // a6 is forced past a7 so that the fall, the rise and the last fall keep their order and
        // their divisors.
        const int32_t a6 = p.accentPos6 > a7 ? p.accentPos6 : a7 + 1;
        // Type 19 widens the swing unevenly: it starts at base + 6R, and after a7 climbs to base +
        // 4R. The two parts meet without a jump because both equal the base at a7.
        if (p.contourType == 19) R = n <= a7 ? R * 6 : R * 4;
        const int32_t top = base + R;
        SetBoundaryValue(rec, 6);
        if (n <= a7) return top - R * n / Positive(a7);
        if (n <= a6) return base + (n - a7) * R / Positive(a6 - a7);
        return top + (a6 - n) * R / Positive(N - a6);
    }
    case 16: {
        const int32_t a6 = p.accentPos6 > 0 ? p.accentPos6 : 1;
        const int32_t a7 = p.accentPos7 > a6 ? p.accentPos7 : a6 + 1;
        // Value 3 makes the final syllable add P / 8 in ComputePitchTarget.
        SetBoundaryValue(rec, 3);
        if (n <= a6) return F + (n - a6) * R / Positive(a6);
        if (n <= a7) return F - (n - a6) * R / Positive(a7 - a6);
        return base + (n - a7) * R / Positive(N - a7);
    }
    // A steady fall to the base: with base 120, R 39 and N 13, position 1 gives 156 and position
    // 13 gives 120.
    default: return F - n * R / N;
    }
}

bool IsSyllabicNode(const PipelineNode* n) { return Has(n, pf::kSyllabic); }

// A vowel of a function word that a reader leaves without an accent (its word class copied from
// the lexicon): pronouns, modals, prepositions, possessives, conjunctions, articles and forms of BE,
// HAVE and DO. Content words (0, 6, 15), quantifiers (7), negation (8) and question words (13)
// keep their accents.
bool InUnaccentedWord(const PipelineNode* n) {
    if (!n) return false;
    switch (n->wordClass) {
    case 1: case 2: case 3: case 4: case 5: case 9: case 10: case 11: case 12: case 14: return true;
    default: return false;
    }
}

int ConsonantClass(const PipelineNode* n) {
    const uint8_t s = Sym(n);
    if (IsIn(s, "FSXsH")) return 1;
    if (IsIn(s, "PTKC")) return 2;
    if (IsIn(s, "VZxzJ")) return 3;
    return 4;
}

}  // namespace

int32_t ScaleQ15Pitch(int32_t a, int32_t b) {
    // The 64-bit product cannot overflow. Division truncates, so the factor 32766 turns a positive
    // a up to 32767 into a - 1, such as 40 into 39.
    return static_cast<int32_t>(static_cast<int64_t>(a) * b / 32767);
}

void ResetIntonationState(EngineContext& ctx) { ctx.prosody.intonation = IntonationState{}; }

void FindAccentContext(EngineContext& ctx) {
    IntonationState& in = ctx.prosody.intonation;
    StageRecord& rec = Rec(ctx);
    PipelineNode* cur = rec.current;
    if (!cur) return;
    if (Has(cur, pf::kBoundaryMark)) {
        in.nearEnd = 0;
        return;
    }
    if (Has(cur, pf::kPausePunctuation)) {
        in.decayF0 = 0;
        // Position, raised and flatStart are not cleared here; they last beyond the pause until
        // ResetIntonationState or, for flatStart, the test in ComputePitchTarget.
        in.boost = in.nearEnd = in.finalSyllable = in.onAccent = in.stressSeen = in.carriedRaise = 0;
        in.accentNode = nullptr;
        return;
    }
    if (!IsSyllabicNode(cur)) return;
    // The last phoneme with stress 2 or more before the pause becomes the nuclear accent: stresses
    // 2, 0, 3, 1 pick the 3. If the scan node or the list's end comes before a pause, the choice
    // stays open and the search is repeated at the next syllabic sound.
    if (!in.accentNode) {
        PipelineNode* candidate = nullptr;
        bool reachedPause = false;
        for (PipelineNode* n = cur; n; n = NextNode(ctx, n)) {
            if (Has(n, pf::kPausePunctuation)) {
                reachedPause = true;
                break;
            }
            if (n->Kind() == NodeKind::Phoneme && Has(n, pf::kPhoneme) && n->Stress() >= 2) candidate = n;
            if (n == rec.scan) break;
        }
        in.accentNode = reachedPause ? candidate : nullptr;
    }
    // A pause with no other syllabic sound before it means this is the last syllable. The flag
    // then stays set for the sounds that follow, until the pause clears it.
    if (MatchFeaturesAround(ctx, cur, 1, 9, pf::kPausePunctuation, pf::kSyllabic, 0)) {
        in.finalSyllable = 1;
        in.nearEnd = 1;
    } else if (MatchFeaturesAround(ctx, cur, 1, 10, pf::kBoundaryMark, pf::kSyllabic, 0)) {
        in.nearEnd = 1;
    }
    in.onAccent = cur == in.accentNode;
    PipelineNode* next = NextRealPhoneme(ctx, cur);
    if (next && Has(next, pf::kSonorant)) {
        PipelineNode* after = NextRealPhoneme(ctx, next);
        // A sonorant is passed over in favour of the sound after it, unless that sound is a
        // non-sonorant phoneme; then the sonorant itself is classed.
        if (!(after && Has(after, pf::kPhoneme) && !Has(after, pf::kSonorant))) next = after;
    }
    in.nextConsonantClass = ConsonantClass(next);
}

void ComputePitchTarget(EngineContext& ctx) {
    ProsodyState& p = ctx.prosody;
    IntonationState& in = p.intonation;
    StageRecord& rec = Rec(ctx);
    PipelineNode* cur = rec.current;
    if (!cur) return;
    if (!Has(cur, pf::kPhoneme)) {
        if (IsWordMarker(cur)) {
            if (cur->value == kPendingRaised) in.raised = 1;
            if (cur->value == kPendingFlatStart) in.flatStart = 1;
        }
        // Once a stress has been heard, the next non-phoneme node ends the flat start. If it
        // survives into the final syllable, the final tune and the decay are both skipped.
        if (in.stressSeen && !in.finalSyllable) in.flatStart = 0;
        return;
    }
    ++in.position;
    cur->voiceQualityMode = static_cast<uint8_t>(ctx.voiceQuality);
    const int32_t base = rec.pitch;
    int32_t F;
    if (ctx.voiceQuality == 1) {
        F = 0;
    } else if (ctx.voiceQuality == 2) {
        F = base;
    } else if (in.decayF0 != 0) {
        // Zero means no decay is running; the floor keeps a running one from ever reaching zero by
        // itself.
        F = in.decayF0 - kDecayStep;
        if (F < kDecayFloor) F = kDecayFloor;
        in.decayF0 = F;
    } else {
        const int32_t range = VoiceRange(rec);
        F = ContourF0(ctx, base, ScaleQ15Pitch(base / 3, range));
        if (in.raised) F = F * 108 / 100;
        // P is a quarter of F, Q a quarter of P, and S three quarters of P, the size of an accent.
        // F 156 gives P 38, Q 9 and S 29; before the first stress S becomes 22 or 30.
        const int32_t P = ScaleQ15Pitch(F, range) / 4;
        const int32_t Q = P / 4;
        int32_t S = P - P / 4;
        if (!in.stressSeen) {
            if (((rec.phraseBoundary >> 8) & 0xFF) == 1 || in.flatStart) S -= S / 4;
            else S += S / 16;
        }
        // This enlarges S for every phoneme computed while that accent is selected, not just for
        // the accent itself; the clamps below bound the result.
        if (in.accentNode && in.accentNode->Stress() == 3) S *= 8;

        PipelineNode* const nextReal = NextRealPhoneme(ctx, cur);
        const bool isAccent = cur == in.accentNode;
        // Read after ContourF0, because contours 8, 15 and 19 set the value to 6 and so take the
        // nuclear accent out of the two steps meant for it.
        const bool accentCounts = BoundaryValue(rec) != 6;
        // The rise before a stressed vowel belongs to that vowel's own word, and to a voiced sound:
        // the last sound of the word before it (the n of "an hour") keeps its level, and a voiceless
        // onset (the t of "ten") has no pitch to carry it, so the raise goes onto the vowel.
        const bool carried = in.carriedRaise;
        // The old value is saved first, so a raise is carried over exactly one phoneme.
        in.carriedRaise = 0;
        // A stressed vowel takes a pitch accent unless it belongs to a function word ("his", "in"),
        // which a reader leaves low; the nuclear accent is always one.
        const auto accented = [&](const PipelineNode* n) {
            return n && n->Stress() >= 2 && (n == in.accentNode || !InUnaccentedWord(n));
        };
        const bool raiseOnVowel = IsWordMarker(NextPhoneme(ctx, cur)) || !Has(cur, pf::kVoiced);
        if (accented(nextReal) && !isAccent && raiseOnVowel) in.carriedRaise = 1;
        else if (accented(nextReal) && !isAccent) in.boost = 1;
        // A stressed vowel that opens the phrase has no earlier sound to prepare its rise, so it
        // gets the boost itself.
        if (in.position == 1 && Has(cur, pf::kVowel) && cur->StressedSyllable()) in.boost = 1;
        if (p.accentPos17 > 0 && in.position >= p.accentPos17 && in.finalSyllable) in.boost = 1;

        if (nextReal && nextReal == in.accentNode && accentCounts && !raiseOnVowel) {
            F += S;
            if (nextReal->Stress() == 3) F += 2 * S;
        }
        if (carried && isAccent && accentCounts) {
            F += S;
            if (cur->Stress() == 3) F += 2 * S;
        }
        if (cur->Stress() == 1) {
            F += S / 2;
        } else if (cur->Stress() >= 2) {
            // Set after S was scaled, so the first stressed sound still uses the size from before
            // the first stress.
            in.stressSeen = 1;
            // Covers the other accented vowels, and the nuclear one when the boundary value is 6.
            // Stress 3 adds 9S in total.
            if (!(isAccent && accentCounts) && accented(cur)) {
                F += S;
                if (cur->Stress() == 3) F += 8 * S;
            }
            if (isAccent) {
                cur->SetRelativeValues(true);
                in.boost = 0;
            }
        }
        // Must follow the clearing of boost above, or a nuclear vowel would lose the P carried
        // over from its onset.
        if (carried && accented(cur)) in.boost = 1;
        if (in.boost) {
            F += P;
            in.boost = 0;
        }

        // Segment corrections.
        PipelineNode* after = nextReal;
        if (Has(cur, pf::kVoiced)) {
            const bool beforeWeak = !cur->StressedSyllable() && after && !after->StressedSyllable() &&
                                    !Has(after, pf::kVowel);
            if (isAccent || beforeWeak) F -= Has(cur, pf::kSonorant) ? 3 : 8;
        }
        PipelineNode* before = PrevRealPhoneme(ctx, cur);
        if (IsIn(Sym(cur), "TPK") && (!before || IsBlank(before)) &&
            Has(after, pf::kVowel))
            F += 20;
        // The snapshot must already have been taken for this same current node, since prev1 is
        // read from it and not searched for again.
        if (Sym(cur) == 'N' && p.snapshot.prev1 && Has(p.snapshot.prev1, pf::kVowel) &&
            p.snapshot.prev1->Stress() == 0 && after && IsIn(Sym(after), "Tq")) {
            PipelineNode* end = NextPhoneme(ctx, after);
            if (!end || IsWordMarker(end) || Has(end, pf::kPausePunctuation)) {
                PipelineNode* following = NextRealPhoneme(ctx, after);
                if (!Has(following, pf::kSonorant) || (Has(following, pf::kVowel) && following->StressedSyllable()))
                    F -= 55;
            }
        }

        if (!in.finalSyllable) {
            if (Has(cur, pf::kHighVowel)) F += 3;
            F = Clamp(F, kMinF0, kMaxF0);
        } else if (!in.flatStart) {
            const int32_t b = BoundaryValue(rec);
            if (b == 1) {
                F -= Q;
                PipelineNode* nextNode = NextPhoneme(ctx, cur);
                if (isAccent && Has(cur, pf::kVowel) && Has(nextNode, pf::kPausePunctuation)) F -= 22;
            } else if (b == 3) {
                F += P / 8;
            } else if (b == 4 || b == 5) {
                // Replaces everything computed so far: base 120 gives 240 - 15 = 225.
                F = 2 * base - base / 8;
            }
            F = Clamp(F, kMinF0, kMaxF0);
            // Starts the decay, so the final tune is applied once and the following phonemes step
            // down from it: 225, 217, 209.
            in.decayF0 = F;
        } else {
            F = Clamp(F, kMinF0, kMaxF0);
        }
    }
    // Halving fits the pitch into a byte, 510 becoming 255, and loses odd values: 225 is stored as
    // 112. The clamp also covers the flat voice, whose base was not limited above.
    cur->arg = static_cast<uint8_t>(Clamp(F, 0, 510) / 2);
}

void ComputePitchAndDuration(EngineContext& ctx) {
    // The accent search comes first because the pitch step uses its accent node and final-syllable
    // flag, and because at a pause it stops the decay.
    FindAccentContext(ctx);
    ComputePitchTarget(ctx);
    ComputeSegmentDuration(ctx);
}
