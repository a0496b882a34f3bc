// The liquid and glide courses: row choice by symbol pair, the three-point course of one formant
// written into its ring, and the R, L and Y cases that choose the rows.
#include "engine/synth/tables/liquid_trajectories.h"

#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/phonetic_rules/phonetic_rules.h"
#include "engine/synth/phonetic_rules/rule_context.h"

namespace {

// Writes the movement of the formants through a liquid or glide, and sets the formant targets of a
// consonant that stands before one. WriteTrajectories picks a row per formant from the
// neighbouring symbols, InterpolateTrajectory turns it into start, middle and end points in Hz,
// and WriteConsonantFormantTrack writes these as bytes into the track's ring. SetOnsetBeforeLiquid
// makes the matching choice one segment earlier. Rows can be relative to trackValue and
// steadyTarget, so both must be set before a course is computed.
int32_t RowKind(const TrajectoryRow& row, int i) { return i == 0 ? row.kind0 : (i == 1 ? row.kind1 : row.kind2); }
int32_t RowValue(const TrajectoryRow& row, int i) { return i == 0 ? row.value0 : (i == 1 ? row.value1 : row.value2); }

// A value in Hz as a ring byte of the track, held to the byte range.
int32_t TrackByte(int track, int32_t hz) { return AtMost(AtLeast(EncodeParameter(track, hz), 0), 255); }

// Point i (0 start, 1 middle, 2 end) of a row in Hz.
int32_t TrajectoryPoint(const SynthState& s, int track, const TrajectoryRow& row, int i) {
    const int32_t value = RowValue(row, i);
    const int32_t boundary = s.trackValue[track];
    const int32_t steady = s.records[track].steadyTarget;
    // Kind 1 is an offset, from the steady target for the end point and from the boundary value
    // for the others. Kind 2 is an offset from the lower of the two: boundary 400, steady 300 and
    // value -50 give 250. Other kinds hold plain Hz.
    switch (RowKind(row, i)) {
        case 1: return value + (i == 2 ? steady : boundary);
        case 2: {
            const int32_t v = (boundary < steady ? boundary : steady) + value;
            // Keeps F1 from falling too low: 199 becomes 204, while 200 stays.
            return (track == kTrackF1 && v < 200) ? 204 : v;
        }
        default: return value;
    }
}

// The second half of an affricate counts as its stop: z after J as D, s after C as T.
int8_t ClusterSymbol(int8_t symbol, int8_t before) {
    if (symbol == 'z' && before == 'J') return 'D';
    if (symbol == 's' && before == 'C') return 'T';
    return symbol;
}

void SetFormantSteady(RuleContext& k, const int32_t values[4]) {
    // Relies on F1 to F4 having consecutive track numbers, as the other formant loops do.
    for (int f = 0; f < 4; ++f) k.R(kTrackF1 + f).steadyTarget = values[f];
}

void InterpolateTableRows(EngineContext& ctx, const TrajectoryTable& table, int8_t a, int8_t b, int formants) {
    int32_t rows[4];
    SelectTrajectoryRows(rows, a, b, table);
    for (int f = 0; f < formants; ++f) {
        // When no condition matched, the index equals count, so each table needs a fallback entry
        // right after its conditioned rows.
        const TrajectoryEntry& entry = table.formant[f].entries[rows[f]];
        InterpolateTrajectory(ctx, kTrackF1 + f, &entry.row, 0);
    }
}

// R after a vowel: the r-coloured course of F1..F3 and the bandwidths of the vowel's end.
void WriteRAfterVowel(EngineContext& ctx, RuleContext& k) {
    const bool highEnd = SymbolIn(k.p, "AbEIy");
    const int f2Row = highEnd ? 0 : 1;
    const int f3Row = SymbolIn(k.p, "gckr34@|") ? 0 : 1;
    if (highEnd) {
        k.R(kTrackB1).steadyTarget = 60, k.R(kTrackB2).steadyTarget = 100, k.R(kTrackB3).steadyTarget = 156;
        // F2 gets a shorter left side than F1 and F3: at 24 frames it is 8 here and 6 in the other
        // case, against 12.
        k.R(kTrackF2).leftLength = k.duration / 3;
    } else {
        k.R(kTrackB1).steadyTarget = 94, k.R(kTrackB2).steadyTarget = 97, k.R(kTrackB3).steadyTarget = 130;
        k.R(kTrackF2).leftLength = k.duration / 4;
    }
    k.R(kTrackF1).leftLength = k.duration / 2;
    k.R(kTrackF3).leftLength = k.duration / 2;
    InterpolateTrajectory(ctx, kTrackF1, RColouredVowelRows[0].rows, 0);
    InterpolateTrajectory(ctx, kTrackF2, RColouredVowelRows[1].rows, f2Row);
    InterpolateTrajectory(ctx, kTrackF3, RColouredVowelRows[2].rows, f3Row);
}

// R at the start of a word: rows chosen by the consonant that ends the word before.
void WriteInitialR(EngineContext& ctx, RuleContext& k) {
    // With a blank before the R, the symbol kept in previousSymbol decides instead.
    const int8_t q = IsBlank(k.p) ? k.s.previousSymbol : k.p;
    int f2 = 4;
    // The first match wins, so a following E takes row 0 even after x or P; row 4 is the fallback.
    if (k.n == 'E') f2 = 0;
    else if (SymbolIn(q, "jlK") || SymbolIn(k.n, "ycg3")) f2 = 1;
    else if (q == 'x') f2 = 2;
    else if (q == 'P') f2 = 3;
    int f3 = 3;
    if (SymbolIn(q, "GJZ")) f3 = 0;
    else if (q == 'P') f3 = 1;
    else if (q == 'V') f3 = 2;
    int f4 = 3;
    if (q == '~') f4 = 0;
    else if (q == 'R') f4 = 1;
    else if (q == 'P') f4 = 2;
    InterpolateTrajectory(ctx, kTrackF1, InitialRRows[0].rows, 0);
    InterpolateTrajectory(ctx, kTrackF2, InitialRRows[1].rows, f2);
    InterpolateTrajectory(ctx, kTrackF3, InitialRRows[2].rows, f3);
    InterpolateTrajectory(ctx, kTrackF4, InitialRRows[3].rows, f4);
    // WriteTrajectories sets the mode of F1 to F3 only, so F4 is set here.
    k.R(kTrackF4).mode = TrackMode::kLeftTransition;
}

void WriteTrajectories(EngineContext& ctx) {
    RuleContext k(ctx);
    const int8_t beforeC = k.BeforeC();
    // The order of the tests counts: a vowel before R wins over a mark before it. Whatever the
    // first three cases leave goes to the last one, where anything but L uses the R table.
    if (k.c == 'R' && IsVowelPhoneme(k.p)) {
        WriteRAfterVowel(ctx, k);
    } else if (k.c == 'R' && (beforeC == '%' || beforeC == '&')) {
        WriteInitialR(ctx, k);
    } else if (k.c == 'Y' && IsVowelPhoneme(k.p)) {
        InterpolateTableRows(ctx, YTrajectoryTable, k.p, k.n, 4);
    } else {
        const int8_t q = IsBlank(k.p) ? k.s.previousSymbol : ClusterSymbol(k.p, k.SymbolBeforeP());
        const bool lateral = k.c == 'L';
        // The R table is searched with | in place of a following l. SetOnsetBeforeLiquid makes the
        // same swap; if only one did, the two could pick different rows.
        const int8_t b = (!lateral && k.n == 'l') ? static_cast<int8_t>('|') : k.n;
        InterpolateTableRows(ctx, lateral ? LTrajectoryTable : RTrajectoryTable, q, b, 4);
        k.R(kTrackF4).mode = TrackMode::kLeftTransition;
    }
    for (int t = kTrackF1; t <= kTrackF3; ++t) k.R(t).mode = TrackMode::kLeftTransition;
    // A quarter of the duration, but at least 2 frames: 20 gives 5 and 11 gives 2.
    const int32_t left = k.pDuration / 4 < 3 ? 2 : k.pDuration / 4;
    const int32_t right = k.duration / 4 < 3 ? 2 : k.duration / 4;
    for (int t = kTrackB1; t <= kTrackB3; ++t) {
        k.R(t).mode = TrackMode::kGlideThenBridge;
        k.R(t).leftLength = left;
        k.R(t).rightLength = right;
    }
}

// Works on the consonant before the liquid and sets its steady targets to the values where the
// liquid's course starts, so that the formants meet at the border. If a % or & followed by R comes
// next, fixed onsets replace the table.
void SetOnsetBeforeLiquid(EngineContext& ctx) {
    RuleContext k(ctx);
    const PipelineNode* after = k.AfterCNode();
    const int8_t afterC = NodeSymbol(after);
    if ((afterC == '%' || afterC == '&') && NodeSymbol(NeighbourAfter(after)) == 'R') {
        int32_t onset[4];
        FinalConsonantBeforeROnsets(k.c, onset);
        SetFormantSteady(k, onset);
        return;
    }
    const bool lateral = afterC == 'L';
    const PipelineNode* liquid = lateral ? after : k.nn;
    int8_t b = NodeSymbol(NeighbourAfter(liquid));
    if (!lateral && b == 'l') b = '|';
    const TrajectoryTable& table = lateral ? LTrajectoryTable : RTrajectoryTable;
    int32_t rows[4];
    // Seen from the consonant, c and p take the roles that p and the symbol before it have in
    // WriteTrajectories.
    SelectTrajectoryRows(rows, ClusterSymbol(k.c, k.p), b, table);
    int32_t onset[4];
    for (int f = 0; f < 4; ++f) onset[f] = table.formant[f].entries[rows[f]].row.value0;
    SetFormantSteady(k, onset);
}

}  // namespace

// Onsets in Hz for F1 to F4, each chosen on its own, so a symbol can be special for one formant
// and default for the rest. P gives 300, 1916, 2688 and 3600; an unlisted symbol gives 300, 1000,
// 1300 and 2780.
void FinalConsonantBeforeROnsets(int8_t c, int32_t out[4]) {
    out[0] = c == 'K' ? 488 : 300;
    switch (c) {
        case 'x': out[1] = 1300; break;
        case 'X': out[1] = 1500; break;
        case 'K': out[1] = 1800; break;
        case 'j': case 'l': out[1] = 950; break;
        case 'P': case 'S': out[1] = 1916; break;
        case 's': out[1] = 1413; break;
        default: out[1] = 1000; break;
    }
    switch (c) {
        case 'G': case 'J': case 'Z': case 'z': out[2] = 1800; break;
        case 'P': out[2] = 2688; break;
        case 'K': out[2] = 2400; break;
        case 'X': case 'S': out[2] = 2500; break;
        default: out[2] = 1300; break;
    }
    switch (c) {
        case '~': out[3] = 2648; break;
        case 'R': case 'z': out[3] = 3022; break;
        case 'P': out[3] = 3600; break;
        default: out[3] = 2780; break;
    }
}

// Tests a against each pair's first symbol and b against that pair's list. A first symbol of 0
// ends the pairs early, and a b of 0 matches nothing.
bool TrajectoryConditionMatches(const TrajectoryEntry& entry, int8_t a, int8_t b) {
    for (const TrajectoryPair& pair : entry.pairs) {
        if (pair.first == 0) return false;
        if (pair.first == a && pair.following != nullptr && b != 0 && SymbolIn(b, pair.following)) return true;
    }
    return false;
}

// Rows are tried in order and the first match wins, so a narrow condition must stand before a
// wider one. Each formant is searched separately; without a match its result is count.
void SelectTrajectoryRows(int32_t out[4], int8_t a, int8_t b, const TrajectoryTable& table) {
    for (int f = 0; f < 4; ++f) {
        const TrajectoryRows& rows = table.formant[f];
        out[f] = rows.count;
        for (int32_t i = 0; i < rows.count; ++i) {
            if (TrajectoryConditionMatches(rows.entries[i], a, b)) {
                out[f] = i;
                break;
            }
        }
    }
}

void InterpolateTrajectory(EngineContext& ctx, int track, const TrajectoryRow* rows, int32_t row) {
    RuleContext k(ctx);
    const TrajectoryRow& r = rows[row];
    int32_t hz[3];
    for (int i = 0; i < 3; ++i) {
        hz[i] = TrajectoryPoint(k.s, track, r, i);
        // The cap comes before the encoding, so it holds for the ring bytes and for the targets
        // stored below.
        if (track == kTrackF3) hz[i] = AtMost(hz[i], 2950);
    }
    // Rounded to the nearest frame: 50 percent of 11 frames gives 6.
    const int32_t middleFrames = (k.duration * r.percent + 50) / 100;
    // A middle value of 0 marks a row without a middle point, whatever its kind, and the course
    // then runs straight from start to end.
    WriteConsonantFormantTrack(ctx, TrackByte(track, hz[1]), middleFrames, TrackByte(track, hz[0]),
                               TrackByte(track, hz[2]), track, r.value1 == 0);
    k.R(track).leftTarget = hz[0];
    k.R(track).rightTarget = hz[0];
}

// Writes the aspirated frames first, if there are any, then the start frame, one or two ramps and
// a held tail. The points are ring bytes here, no longer Hz.
void WriteConsonantFormantTrack(EngineContext& ctx, int32_t middle, int32_t middleFrames, int32_t start, int32_t end,
                                int track, bool noMiddle) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    TrackRing& ring = s.rings[track];
    const int32_t previous = TrackByte(track, s.trackValue[track]);
    const int32_t a = s.rule.aspirationFrames;
    const bool aspirated = a >= 1 && a <= 126;
    int32_t pos = s.trackWrite[track];
    if (aspirated) {
        // F1 stays at the start value through the aspiration unless p is P, T or K; the other
        // tracks glide there from their previous value.
        const bool fromStart = track == kTrackF1 && (!SymbolIn(k.p, "PTK") || start == previous);
        WriteShapedTransition(ring, pos, AtMost(a, 20), a, fromStart ? start : previous, start);
        pos += a;
        // A single aspirated frame is taken out of the segment by moving the stored write
        // position. With more frames only the local pos moves.
        if (a == 1) {
            s.trackWrite[track] += 1;
            k.R(track).length -= 1;
        }
    }
    // At least the start frame, as the vowel tables count it.
    const int32_t frames = AtLeast(k.duration - (aspirated ? a : 0), 1);
    s.phonetic.vowelFrames = frames;

    FillRingBytes(ring, pos, 1, start);
    int32_t written = 1;
    int32_t last = end;
    if (noMiddle) {
        const int32_t count = AtMost(frames - 1, 20);
        WriteLinearRamp(ring, pos + 1, count, start, end);
        written += AtLeast(count, 0);
    } else {
        const int32_t toMiddle = AtLeast(middleFrames - 1, 1);
        const int32_t first = AtMost(toMiddle, 20);
        // With 12 frames and the middle at 6, the start frame, 5 frames to the middle and 6 to the
        // end fill the segment exactly.
        const int32_t rest = frames - toMiddle - 1;
        WriteLinearRamp(ring, pos + 1, first, start, middle);
        written += first;
        if (rest > 0) {
            // Starts where the first ramp stopped, so capping that ramp leaves no gap. With 60
            // frames and the middle at 30, 1 + 20 + 20 = 41 frames are written and 19 hold the end
            // value.
            WriteLinearRamp(ring, pos + written, AtMost(rest, 20), middle, end);
            written += AtMost(rest, 20);
        } else {
            // No frame is left after the middle, so the course stops there and the end value isn't
            // used.
            last = middle;
        }
    }
    // The ramps reach at most 21 frames into the segment; the rest of a long segment holds the
    // last point, so that no frame of the segment keeps an old ring byte.
    if (frames > written) FillRingBytes(ring, pos + written, frames - written, last);
}

// With onsetOnly the current segment is the consonant before the liquid and only its steady
// targets change; otherwise it is the liquid or glide itself and the rings are written.
void ApplyRColouredVowel(EngineContext& ctx, bool onsetOnly) {
    if (onsetOnly) SetOnsetBeforeLiquid(ctx);
    else WriteTrajectories(ctx);
}
