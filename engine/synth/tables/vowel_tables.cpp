// The per-vowel context tables: record lookup by the classes of a vowel's neighbours, the
// unpacking of the bit-packed records, and the direct writing of a vowel's formant and bandwidth
// frames from its record. Every index read from the tables is checked against the table it
// indexes; a record that points outside its tables counts as no record.
#include "engine/synth/tables/vowel_tables.h"

#include <bit>

#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/phonetic_rules/rule_context.h"
#include "engine/synth/tables/transition_curves.h"

namespace {

constexpr auto BuildClassTable() {
    struct Table {
        int8_t cls[128];
    } t{};
    for (int i = 0; i < 128; ++i) t.cls[i] = static_cast<int8_t>(VowelContextClassOf(static_cast<char>(i)));
    return t;
}
constexpr auto VowelContextClassTable = BuildClassTable();

// Neighbours whose alternate is tried when a context has no record.
constexpr struct {
    char symbol;
    char alternate;
} kContextAlternates[] = {{'D', 't'}, {'t', 'D'}, {'L', 'l'}, {'l', 'j'}, {'j', 'L'},
                          {'X', 'x'}, {'x', 'X'}, {'z', 'J'}, {'J', 'z'}};

int8_t AlternateOf(int8_t symbol) {
    for (const auto& a : kContextAlternates)
        if (a.symbol == symbol) return static_cast<int8_t>(a.alternate);
    return 0;
}

bool IsTableVowel(int8_t symbol) { return FindVowelIndex(symbol) >= 0; }
bool IsWordBoundary(const PipelineNode* node) { return node && (node->symbol == '%' || node->symbol == '&'); }

const PipelineNode* NextSegment(const PipelineNode* node) {
    for (const PipelineNode* n = node ? node->next : nullptr; n; n = n->next)
        if (n->Kind() == NodeKind::Segment) return n;
    return nullptr;
}

// Reads bit fields from the most significant bit of the first byte on.
class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint32_t Read(int width) {
        uint32_t v = 0;
        for (int i = 0; i < width; ++i, ++bit_) {
            const size_t byte = bit_ / 8;
            const uint32_t b = byte < bytes_.size() ? (bytes_[byte] >> (7 - bit_ % 8)) & 1u : 0u;
            v = (v << 1) | b;
        }
        return v;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t bit_ = 0;
};

// Smallest w with 2^w at least the codebook size.
int IndexWidth(uint32_t size) {
    int w = 0;
    while ((1u << w) < size) ++w;
    return w;
}

int RecordBytes(const VowelFormantTables& t, int vowelIndex) {
    if (vowelIndex < 2) return kSchwaRecordBytes;
    if (t.header.size() < kVowelCodebookHeaderBytes) return 0;
    return t.header[0] + kVowelRecordTailBytes;
}

// The codebook size the header declares (it sets the index width).
uint32_t DeclaredCodebookSize(const VowelFormantTables& t, int formant) {
    const auto& h = t.header;
    return formant == 3 ? h[7] : (uint32_t{h[1 + 2 * formant]} << 8) | h[2 + 2 * formant];
}

// The rows an index may name: those declared and actually present.
uint32_t CodebookRows(const VowelFormantTables& t, int formant) {
    const uint32_t declared = DeclaredCodebookSize(t, formant);
    const uint32_t rows = static_cast<uint32_t>(t.codebooks[formant].size() / kVowelCodebookRowBytes);
    return declared < rows ? declared : rows;
}

uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Writes ring frames of one track from a position on, never more than the segment holds.
class TrackCursor {
public:
    TrackCursor(TrackRing& ring, int32_t position, int32_t room) : ring_(ring), position_(position), room_(room) {}
    int32_t Written() const { return written_; }
    int32_t Room() const { return room_; }

    void Ramp(int32_t count, int32_t from, int32_t to) {
        if (count <= 0) return;
        const int32_t n = Take(count);
        if (n == count) {
            WriteLinearRamp(ring_, position_, count, from, to);
        } else {
            for (int32_t i = 0; i < n; ++i)
                ring_[(position_ + i) & 255] = static_cast<uint8_t>(from + ((i + 1) * (to - from)) / count);
        }
        Advance(n);
    }
    void Shaped(int32_t count, int32_t from, int32_t to) {
        if (count <= 0) return;
        const int32_t n = Take(count);
        WriteShapedTransition(ring_, position_, count, n, from, to);
        Advance(n);
    }
    void Hold(int32_t count, int32_t value) {
        const int32_t n = Take(count);
        if (n <= 0) return;
        FillRingBytes(ring_, position_, n, value);
        Advance(n);
    }

private:
    int32_t Take(int32_t count) const { return count < room_ ? count : room_; }
    void Advance(int32_t n) {
        position_ += n;
        room_ -= n;
        written_ += n;
    }
    TrackRing& ring_;
    int32_t position_;
    int32_t room_;
    int32_t written_ = 0;
};

// What the writers of one vowel share.
struct VowelSpan {
    int32_t frames = 1;      // vowelFrames
    int32_t aspiration = 0;  // frames of the aspiration transition (0 when there is none)
    int8_t previous = ' ';   // the previous segment's own symbol
    int8_t current = ' ';
    int8_t next = ' ';
};

struct FormantSegment {
    int track = kTrackF1;
    uint8_t points[4] = {};
    int32_t times[4] = {};
    uint8_t onset = 0;
    uint8_t offset = 0;
    int32_t bandwidth[3] = {};  // start, middle, end in Hz (F1..F3)
};

int32_t BoundaryByte(const SynthState& s, int track) { return ClampByte(EncodeParameter(track, s.trackValue[track])); }

// The shaped transition over the aspiration frames, from the boundary (or, for F1 after a
// voiceless stop, the previous frame) to `target`.
void WriteAspirationTransition(SynthState& s, TrackCursor& cur, int track, const VowelSpan& v, int32_t target) {
    if (v.aspiration <= 0) return;
    int32_t from = BoundaryByte(s, track);
    if (track == kTrackF1 && SymbolIn(v.previous, "PTK")) from = s.rings[track][(s.trackWrite[track] - 1) & 255];
    cur.Shaped(v.aspiration, from, target);
}

// The bandwidth course of F1..F3: start, middle over half the vowel, end over a quarter, held.
void WriteBandwidthTrack(SynthState& s, int track, const VowelSpan& v, const int32_t hz[3]) {
    int32_t b[3];
    for (int i = 0; i < 3; ++i) b[i] = (hz[i] > 200 ? 200 : (hz[i] < 0 ? 0 : hz[i])) >> 1;
    ParameterRecord& r = s.records[track];
    TrackCursor cur(s.rings[track], s.trackWrite[track], AtLeast(r.length, 0));
    if (v.frames >= 8) cur.Hold(3, b[0]);
    cur.Shaped(AtMost(v.frames / 2, 20), b[0], b[1]);
    cur.Shaped(AtMost(v.frames / 4, kCurveCount - 1), b[1], b[2]);
    cur.Hold(cur.Room(), b[2]);
    s.trackWrite[track] += cur.Written();
    r.length -= cur.Written();
}

}  // namespace

int FindVowelIndex(int8_t symbol) {
    if (symbol == 0) return -1;
    for (int i = 0; i < kTableVowelCount; ++i)
        if (VowelIndexTable[i] == symbol) return i;
    return -1;
}

int FindVowelIndex(EngineContext& ctx) { return FindVowelIndex(NodeSymbol(OutputWindow(ctx).current)); }

int VowelContextClass(int8_t symbol) {
    if (symbol < 0) return -1;
    return VowelContextClassTable.cls[static_cast<uint8_t>(symbol)];
}

int CountContextEntries(const VowelTableSet& tables, int vowelIndex, int bytes) {
    if (vowelIndex < 0 || vowelIndex >= kTableVowelCount) return 0;
    const auto& bitmap = tables.vowel[vowelIndex].contextBitmap;
    const size_t n = AtMost(AtLeast(bytes, 0), AtMost(kVowelContextBitmapBytes, static_cast<int32_t>(bitmap.size())));
    int count = 0;
    for (size_t i = 0; i < n; ++i) count += std::popcount(bitmap[i]);
    return count;
}

int FindContextEntryRank(const VowelTableSet& tables, int nextClass, int previousClass, int vowelIndex) {
    if (vowelIndex < 0 || vowelIndex >= kTableVowelCount) return -1;
    if (nextClass < 0 || nextClass >= kVowelContextClassCount || previousClass < 0 ||
        previousClass >= kVowelContextClassCount)
        return -1;
    const auto& bitmap = tables.vowel[vowelIndex].contextBitmap;
    const int bit = nextClass + kVowelContextClassCount * previousClass;
    if (static_cast<size_t>(bit / 8) >= bitmap.size()) return -1;
    const uint8_t byte = bitmap[bit / 8];
    if (((byte >> (bit % 8)) & 1) == 0) return -1;
    const uint8_t upTo = static_cast<uint8_t>(byte & ((2u << (bit % 8)) - 1u));
    return CountContextEntries(tables, vowelIndex, bit / 8) + std::popcount(upTo) - 1;
}

namespace {

// Whether exception row `exceptionByte` (1-based) of `rowLength` symbols lies inside the vowel's
// exception list and the rows its header counts.
bool ExceptionRowExists(const VowelTableSet& tables, int exceptionByte, int vowelIndex, int rowLength) {
    if (exceptionByte <= 0 || rowLength < 1 || vowelIndex < 0 || vowelIndex >= kTableVowelCount) return false;
    const VowelFormantTables& t = tables.vowel[vowelIndex];
    if (t.header.size() >= kVowelCodebookHeaderBytes && exceptionByte > t.header[8]) return false;
    const size_t start = static_cast<size_t>(exceptionByte - 1) * static_cast<size_t>(rowLength + 1);
    return start + static_cast<size_t>(rowLength) + 1 <= t.exceptionList.size();
}

}  // namespace

int FindExceptionEntry(const VowelTableSet& tables, int exceptionByte, int vowelIndex, int8_t farPrevious,
                       int8_t farNext, int rowLength) {
    if (!ExceptionRowExists(tables, exceptionByte, vowelIndex, rowLength)) return -1;
    const VowelFormantTables& t = tables.vowel[vowelIndex];
    const size_t start = static_cast<size_t>(exceptionByte - 1) * static_cast<size_t>(rowLength + 1);
    const auto row = t.exceptionList.subspan(start, static_cast<size_t>(rowLength) + 1);
    const int symbol = static_cast<uint8_t>((row[0] & 1) ? farNext : farPrevious);
    for (int i = 1; i <= rowLength; ++i) {
        if (row[i] == symbol) return -1;
        if (row[i] == symbol + 128) return CountContextEntries(tables, vowelIndex, kVowelContextBitmapBytes) + (row[0] >> 1);
    }
    return -1;
}

bool UnpackVowelRecord(const VowelTableSet& tables, int vowelIndex, int rank, VowelFormantRecord& out) {
    if (vowelIndex < 0 || vowelIndex >= kTableVowelCount || rank < 0) return false;
    const VowelFormantTables& t = tables.vowel[vowelIndex];
    const int size = RecordBytes(t, vowelIndex);
    if (size <= 0) return false;
    size_t slot = static_cast<size_t>(rank);
    if (!t.recordOfRank.empty()) {
        if (slot >= t.recordOfRank.size()) return false;
        slot = t.recordOfRank[slot];
    }
    if (slot >= t.records.size() / static_cast<size_t>(size)) return false;
    const auto rec = t.records.subspan(slot * static_cast<size_t>(size), static_cast<size_t>(size));
    out = VowelFormantRecord{};
    if (vowelIndex < 2) {
        out.schwa = true;
        for (int k = 0; k < 4; ++k) {
            out.points[k][0] = rec[k];
            out.times[k][0] = static_cast<uint8_t>(k % 2 == 0 ? rec[4 + k / 2] >> 4 : rec[4 + k / 2] & 15);
            out.onset[k] = rec[6 + k];
            out.offset[k] = rec[10 + k];
        }
        for (int k = 0; k < 3; ++k)
            out.bandwidthStart[k] = out.bandwidthMiddle[k] = out.bandwidthEnd[k] = rec[14 + k] * 2;
        out.exceptionByte = rec[17];
        return true;
    }
    const int n = t.header[0];
    int width[4];
    int bits = 0;
    for (int k = 0; k < 4; ++k) bits += width[k] = IndexWidth(DeclaredCodebookSize(t, k));
    if (bits > 8 * n) return false;
    BitReader indexes(rec.first(static_cast<size_t>(n)));
    for (int k = 0; k < 4; ++k) {
        const uint32_t index = indexes.Read(width[k]);
        if (index >= CodebookRows(t, k)) return false;
        out.codebookIndex[k] = static_cast<uint16_t>(index);
        const auto row = t.codebooks[k].subspan(index * kVowelCodebookRowBytes, kVowelCodebookRowBytes);
        for (int i = 0; i < 4; ++i) out.points[k][i] = row[i];
        out.times[k][0] = row[4] >> 4;
        out.times[k][1] = row[4] & 15;
        out.times[k][2] = row[5] >> 4;
        out.times[k][3] = row[5] & 15;
        out.onset[k] = rec[n + k];
        out.offset[k] = rec[n + 4 + k];
    }
    BitReader bandwidths(rec.subspan(static_cast<size_t>(n) + 8, 6));
    for (int k = 0; k < 3; ++k) out.bandwidthStart[k] = static_cast<int32_t>(bandwidths.Read(6)) * 8;
    for (int k = 0; k < 3; ++k) out.bandwidthMiddle[k] = (static_cast<int32_t>(bandwidths.Read(5)) * 12) & 511;
    for (int k = 0; k < 3; ++k) out.bandwidthEnd[k] = (static_cast<int32_t>(bandwidths.Read(5)) * 12) & 511;
    out.exceptionByte = rec[n + 14];
    return true;
}

VowelLookupContext BuildVowelLookupContext(const PipelineNode* previous, const PipelineNode* vowel,
                                           const PipelineNode* next, int vowelIndex) {
    VowelLookupContext lc;
    lc.vowelIndex = vowelIndex;
    if (vowel == nullptr) return lc;
    const int8_t c = vowel->symbol;
    const bool stressed = vowel->StressedSyllable();
    int8_t p = NodeSymbol(previous);
    int8_t n = NodeSymbol(next);
    lc.farPrevious = NodeSymbol(NeighbourBefore(previous));
    lc.farNext = NodeSymbol(NeighbourAfter(next));
    const PipelineNode* before = NeighbourBefore(vowel);
    const PipelineNode* after = NeighbourAfter(vowel);
    const bool boundaryBefore = IsWordBoundary(before);
    const bool boundaryAfter = IsWordBoundary(after);
    const int8_t afterBoundary = boundaryAfter ? NodeSymbol(NeighbourAfter(after)) : ' ';

    if (IsTableVowel(p)) {
        lc.previousIsVowel = true;
        p = SymbolIn(p, "AEIaeiy|") ? 'Y' : SymbolIn(p, "OUbuf") ? 'W' : SymbolIn(p, "34kcgr5") ? 'R' : ' ';
    } else if (p == 'n') {
        p = 'N';
    }
    if (IsTableVowel(n)) n = SymbolIn(c, "3krg4c5") ? 'R' : SymbolIn(c, "bfOU") ? 'W' : SymbolIn(c, "@vow") ? ' ' : 'Y';

    if (SymbolIn(c, "AIy") && boundaryAfter) {
        if (!SymbolIn(afterBoundary, "RLWYdHt") && !(c == 'I' && !stressed)) n = ' ';
    } else if (n == 'n') {
        n = 'N';
    }
    if (stressed && !SymbolIn(c, "@|5") && boundaryAfter && afterBoundary == 'N') n = ' ';
    if (c == 'E' && p == 'M' && n == ' ' && boundaryAfter && afterBoundary == 'M') n = 'M';
    // A word in capitals is spelled or stressed apart: its vowels see no neighbour across its marks.
    if (boundaryBefore && before->caseMark == 1) p = ' ';
    if (boundaryAfter && after->caseMark == 1) n = ' ';

    if (boundaryBefore && IsFricativeSymbol(p) && p != 'Z' && p != 'S' && stressed &&
        (SymbolIn(c, "AIy") || IsNasalSymbol(NodeSymbol(after)) || c == 'e' || p == 'X') &&
        !(p == 's' && c == '3') && !(p == 'V' && c == 'a'))
        p = ' ';
    if (c == 'v' && before && before->symbol == '&' && n == 'N') p = ' ';
    if (!stressed && SymbolIn(c, "@p|") && n == 'q' && NodeSymbol(NextSegment(next)) == ' ') n = 'T';
    if (c == 'E' && p == 'Z' && n == 'Y' && NodeSymbol(NextSegment(next)) == '@') lc.vowelIndex = FindVowelIndex('i');
    // A vowel closes toward /n/ on the row of `n`, which moves it only in its last 50 ms (the
    // phonetic rules' closing); the row of `N` keeps the alveolar onset after the nasal.
    if (n == 'N') n = 'n';
    lc.previous = p;
    lc.next = n;
    return lc;
}

bool FindVowelRecord(const VowelTableSet& tables, const VowelLookupContext& lc, VowelFormantRecord& out) {
    const int v = lc.vowelIndex;
    const int cp = VowelContextClass(lc.previous);
    const int cn = VowelContextClass(lc.next);
    if (v < 0 || cp < 0 || cn < 0) return false;
    int rank = FindContextEntryRank(tables, cn, cp, v);
    // Two rounds of alternates of the next neighbour, then two of the previous one.
    for (int8_t alt = AlternateOf(lc.next), round = 0; rank < 0 && alt != 0 && alt != lc.next && round < 2;
         alt = AlternateOf(alt), ++round)
        rank = FindContextEntryRank(tables, VowelContextClass(alt), cp, v);
    for (int8_t alt = AlternateOf(lc.previous), round = 0;
         rank < 0 && alt != 0 && alt != lc.previous && round < 2; alt = AlternateOf(alt), ++round)
        rank = FindContextEntryRank(tables, cn, VowelContextClass(alt), v);
    if (rank < 0 || !UnpackVowelRecord(tables, v, rank, out)) return false;
    if (out.exceptionByte != 0) {
        const auto& header = tables.vowel[v].header;
        const int rowLength = header.size() >= kVowelCodebookHeaderBytes ? header[9] : 0;
        // An exception byte naming a row the tables do not hold makes the record unusable.
        if (!ExceptionRowExists(tables, out.exceptionByte, v, rowLength)) return false;
        const int exception = FindExceptionEntry(tables, out.exceptionByte, v, lc.farPrevious, lc.farNext, rowLength);
        if (exception >= 0) return UnpackVowelRecord(tables, v, exception, out);
    }
    return true;
}

namespace {

// Frames over which /ju/ reaches its glide from the consonant before it. The tongue takes the
// position of /j/ during the consonant, and at the release F2 and F3 reach the glide within some
// 20 ms; ramped over the whole first fifth of the vowel (60 ms after /m/), the glide was a peak of
// one frame.
constexpr int32_t kGlideOnsetFrames = 2;

// Writes one formant track of a vowel from its four points; returns the frames written.
int32_t WriteFormantTrackSegment(SynthState& s, const FormantSegment& seg, const VowelSpan& v) {
    const int k = seg.track;
    ParameterRecord& r = s.records[k];
    TrackCursor cur(s.rings[k], s.trackWrite[k], AtLeast(r.length, 0));
    int32_t pts[4];
    for (int i = 0; i < 4; ++i) pts[i] = seg.points[i];
    // Short vowels (unless after a liquid or glide): each point meets its neighbour half-way.
    if (v.frames < 8 && !IsLiquidGlide(v.previous)) {
        const int32_t orig[4] = {pts[0], pts[1], pts[2], pts[3]};
        for (int i = 0; i < 4; ++i) pts[i] = (orig[i] + orig[i < 3 ? i + 1 : 2]) / 2;
    }
    WriteAspirationTransition(s, cur, k, v, pts[0]);
    // After a pause the tongue is in place before the voice starts: no glide from the pause's
    // neutral formants (a rising F1 at the onset is the release of a stop).
    int32_t from = v.aspiration > 0 || IsBlank(v.previous) ? pts[0] : BoundaryByte(s, k);
    // At the release of /n/ the F2 of /u/ and /ʊ/ starts on the alveolar locus and falls; ramped
    // from the murmur's lower F2 it rose into the vowel, no alveolar cue ("new" was lost).
    if (k == kTrackF2 && v.previous == 'N' && SymbolIn(v.current, "bu")) from = AtLeast(from, seg.onset);

    // Point times in order from the end; the last three frames lead into the next segment.
    const int32_t last = v.frames - 1;
    int32_t t[4];
    for (int i = 0; i < 4; ++i) t[i] = seg.times[i];
    t[3] = AtMost(t[3], last - 3);
    for (int i = 2; i >= 0; --i) t[i] = AtMost(t[i], t[i + 1] - 1);
    t[0] = AtLeast(t[0], 0);
    for (int i = 1; i < 4; ++i) t[i] = AtLeast(t[i], t[i - 1]);

    const int32_t first = t[0] + 1;  // frames 0 .. t1
    const int32_t ramp = AtMost(first, v.current == 'U' ? kGlideOnsetFrames : 20);
    cur.Ramp(ramp, from, pts[0]);
    cur.Hold(first - ramp, pts[0]);
    for (int i = 0; i < 3; ++i) cur.Ramp(t[i + 1] - t[i], pts[i], pts[i + 1]);
    cur.Ramp(AtMost(last - t[3], 20), pts[3], seg.offset);
    cur.Hold(cur.Room(), seg.offset);

    if (k != kTrackF4) WriteBandwidthTrack(s, k + 4, v, seg.bandwidth);
    return cur.Written();
}

// A schwa that opens a phrase has no consonant before it: the tongue starts from rest, the tract a
// uniform tube, whose second resonance lies at 1500 Hz for a man's 17.5 cm (Stevens and House
// 1963; Fant 1960). The table's 1300 Hz is the schwa between consonants, which pull its F1 down
// and with a higher F2 turn it to /ɪ/ or /ɝ/; at a phrase's start F1 keeps its 520 Hz, and at
// 1300 Hz the vowel was heard as the back /oʊ/ or /ʌ/ ("a young man" as "oh yeah man", "a thin
// layer" as "but in later").
constexpr int32_t kSchwaAtRestF2 = (1500 - 500) / 8;  // the F2 track's byte coding

// Writes one formant track of a schwa: boundary frame, ramp from the onset to the record's value,
// ramp to the offset; returns the frames written. After a pause, `@` holds kSchwaAtRestF2 until
// its offset ramp.
int32_t WriteSchwaFormantTrack(SynthState& s, int k, int32_t value, int32_t time, int32_t onset, int32_t offset,
                               int32_t bandwidthHz, const VowelSpan& v) {
    ParameterRecord& r = s.records[k];
    TrackCursor cur(s.rings[k], s.trackWrite[k], AtLeast(r.length, 0));
    if (IsBlank(v.previous) && v.current == '@' && k == kTrackF2) onset = value = kSchwaAtRestF2;
    WriteAspirationTransition(s, cur, k, v, onset);
    cur.Hold(1, IsBlank(v.previous) ? onset : BoundaryByte(s, k));  // after a pause: in place
    const int32_t ramp = AtMost(AtLeast(time, 0), 20);
    cur.Ramp(ramp, onset, value);
    const int32_t rest = v.frames - 1 - ramp;
    if (v.current == '@' && v.next == 'j') {
        cur.Hold(cur.Room(), value);
    } else {
        cur.Ramp(rest, value, offset);
        cur.Hold(cur.Room(), rest > 0 ? offset : value);
    }
    if (k != kTrackF4) {
        const int b = k + 4;
        ParameterRecord& br = s.records[b];
        TrackCursor bw(s.rings[b], s.trackWrite[b], AtLeast(br.length, 0));
        const int32_t target = (bandwidthHz < 0 ? 0 : bandwidthHz) >> 1;
        const int32_t from = VowelOpensOnOwnBandwidths(v.previous) ? AtMost(target, 255) : BoundaryByte(s, b);
        bw.Ramp(AtMost(v.frames / 2, 20), from, AtMost(target, 255));
        bw.Hold(bw.Room(), AtMost(target, 255));
        s.trackWrite[b] += bw.Written();
        br.length -= bw.Written();
    }
    return cur.Written();
}

struct TransitionContext {
    int8_t q = ' ';  // previous segment
    int8_t s = ' ';  // the node before it, past a boundary mark
    int32_t qDuration = 0;
    bool previousIsVowel = false;
    int8_t current = ' ';
    int32_t duration = 0;
    int8_t previousSymbol = ' ';  // the segment before the previous one
};

// Prepares the records of one formant track and its bandwidth track for the regular write, which
// only joins the frames written here to the previous segment.
void SetTrackTransition(SynthState& s, int k, int32_t onset, int32_t offset, int32_t bandwidth, int32_t written,
                        const TransitionContext& tc) {
    ParameterRecord& r = s.records[k];
    const bool f1 = k == kTrackF1;
    const int8_t q = tc.q;
    const int32_t qd = tc.qDuration;
    TrackMode m = TrackMode::kLeftTransition;
    if (tc.previousIsVowel || SymbolIn(q, "PTK") || (!f1 && SymbolIn(q, "mn~BDG"))) m = TrackMode::kNothing;
    if (m == TrackMode::kLeftTransition) {
        switch (q) {
            case 'L':
                if (f1) r.leftLength = qd + 1;
                break;
            case 'W':
                if (k <= kTrackF3) r.leftLength = qd + 1;
                break;
            case 'M':
                if (k == kTrackF2) m = TrackMode::kNothing;
                else if (f1) r.leftLength = qd;
                break;
            case 'N':
                if (f1) r.leftLength = qd;
                break;
            case 'R':
                if (k == kTrackF4) {
                    if (!IsVoicedSymbol(tc.s)) r.leftLength = qd;
                    else if (IsFricativeSymbol(tc.s) ? SymbolIn(tc.s, "u4cg") : IsStopSymbol(tc.s)) r.leftLength = qd / 2;
                    else m = TrackMode::kNothing;
                } else if (f1 && IsNasalSymbol(tc.s)) {
                    r.leftLength = qd + 1;
                } else {
                    r.leftLength = qd / 2;
                }
                break;
            case 'Y':
                if (IsTableVowel(tc.s) && !SymbolIn(tc.s, "5AEIy")) m = TrackMode::kNothing;
                break;
            case 'j':
                if ((f1 && IsTableVowel(tc.s)) || k == kTrackF3) r.leftLength = qd;
                break;
            default: break;
        }
        if (q == 'L' && IsStopSymbol(tc.previousSymbol)) r.leftLength = AtLeast(qd / 3, 2);
    }
    const int32_t boundary = s.trackValue[k];
    if (IsVowelPhoneme(q)) {
        m = TrackMode::kLinearBridge;
        r.leftLength = SymbolIn(q, "@p|") ? 1 : AtLeast(qd / 3, 2);
        r.rightLength = SymbolIn(tc.current, "@p|") ? 0 : AtLeast(tc.duration / 3, 2);
    } else if (s.trackWrite[k] + written != s.trackWrite[kTrackFNZ] && s.rule.aspirationFrames == 127) {
        r.rightTarget = onset;
        m = TrackMode::kLeftTransition;
        // A glide or L leans into the vowel over its own frames (the lengths set above): the
        // left target is the vowel's onset, not the glide's own value, which moved nothing.
        if (SymbolIn(q, "LW")) r.leftTarget = onset;
    } else if (!(f1 && q == 'j')) {
        r.leftTarget = r.rightTarget = onset;
    } else {
        r.leftTarget = AtLeast(boundary > onset + 100 ? onset - 100 : onset, 250);
    }
    if (f1 && q == 't') r.leftTarget = AtLeast(r.leftTarget - 100 - (boundary > onset ? 50 : 0), 250);
    if (f1 && q == 'R' && IsNasalSymbol(tc.s)) r.leftTarget -= 20;
    if (q == 'R' && IsTableVowel(tc.s) && k <= kTrackF3) m = TrackMode::kNothing;

    r.mode = m;
    r.steadyTarget = offset;
    s.trackValue[k] = offset;
    if (k <= kTrackF3) {
        ParameterRecord& b = s.records[k + 4];
        b.mode = TrackMode::kNothing;
        b.leftTarget = b.rightTarget = b.steadyTarget = bandwidth;
        s.trackValue[k + 4] = bandwidth;
    }
}

// Point time in frames of a codebook nibble: offsets and steps per point.
constexpr int32_t kPointTimeBase[4] = {10, 20, 50, 65};
constexpr int32_t kPointTimeStep[4] = {1, 2, 2, 2};

int8_t SymbolBeforeSkippingBoundary(const PipelineNode* node) {
    const PipelineNode* b = NeighbourBefore(node);
    if (b && IsBoundaryMark(b->symbol)) b = NeighbourBefore(b);
    return NodeSymbol(b);
}

}  // namespace

bool BuildVowelFormantTracks(EngineContext& ctx, const VowelTableSet& tables, int vowelIndex) {
    RuleContext k(ctx);
    SynthState& s = k.s;
    if (k.cn == nullptr || vowelIndex < 0 || vowelIndex >= kTableVowelCount) return false;
    const VowelLookupContext lc = BuildVowelLookupContext(k.pn, k.cn, k.nn, vowelIndex);
    const int32_t aspiration = s.rule.aspirationFrames;
    const bool aspirated = aspiration >= 1 && aspiration <= 126;
    s.phonetic.vowelFrames = AtLeast(k.duration - (aspirated ? aspiration : 0), 1);

    VowelFormantRecord rec;
    if (!FindVowelRecord(tables, lc, rec)) return false;

    VowelSpan span;
    span.frames = s.phonetic.vowelFrames;
    // After a pause the vowel opens from a glottal onset with the tongue in place: the release of
    // a stop before the pause ("kept | a", "smoke | a") is over before the silence, and its frame
    // is no glide from the pause's neutral formants (F1 rising from 400 Hz at the onset is the
    // release of a dental: "a" heard as "the").
    span.aspiration = aspirated && !IsBlank(k.p) ? AtMost(aspiration, 20) : 0;
    span.previous = k.p;
    span.current = k.c;
    span.next = k.n;
    TransitionContext tc;
    tc.q = k.p;
    tc.s = SymbolBeforeSkippingBoundary(k.pn);
    tc.qDuration = k.pDuration;
    tc.previousIsVowel = lc.previousIsVowel;
    tc.current = k.c;
    tc.duration = k.duration;
    tc.previousSymbol = s.previousSymbol;

    bool openF1 = rec.onset[0] * 4 >= 651 || rec.offset[0] * 4 >= 651;
    for (int i = 0; i < (rec.schwa ? 1 : 4); ++i) openF1 = openF1 || rec.points[0][i] * 4 >= 651;

    const int32_t last = span.frames - 1;
    for (int f = 0; f < 4; ++f) {
        const int track = kTrackF1 + f;
        const int32_t bandwidthEnd = f < 3 ? (rec.schwa ? rec.bandwidthEnd[f] : AtMost(rec.bandwidthEnd[f], 200)) : 0;
        int32_t written;
        if (rec.schwa) {
            const int32_t time = ((rec.times[f][0] + 3) * 5 * last + 50) / 100;
            written = WriteSchwaFormantTrack(s, track, rec.points[f][0], time, rec.onset[f], rec.offset[f],
                                             f < 3 ? rec.bandwidthEnd[f] : 0, span);
        } else {
            FormantSegment seg;
            seg.track = track;
            for (int i = 0; i < 4; ++i) {
                seg.points[i] = rec.points[f][i];
                seg.times[i] = ((kPointTimeStep[i] * rec.times[f][i] + kPointTimeBase[i]) * last + 50) / 100;
            }
            seg.onset = rec.onset[f];
            seg.offset = rec.offset[f];
            if (f < 3) {
                seg.bandwidth[0] = rec.bandwidthStart[f];
                seg.bandwidth[1] = rec.bandwidthMiddle[f];
                seg.bandwidth[2] = rec.bandwidthEnd[f];
            }
            written = WriteFormantTrackSegment(s, seg, span);
        }
        SetTrackTransition(s, track, ScaleParameter(track, rec.onset[f]), ScaleParameter(track, rec.offset[f]),
                           bandwidthEnd, written, tc);
    }
    if (openF1) k.R(kTrackAV).steadyTarget -= 3;
    return true;
}

bool BuildVowelFormantTracks(EngineContext& ctx, int vowelIndex) {
    return BuildVowelFormantTracks(ctx, ShippedVowelTables(), vowelIndex);
}

bool SetVowelOnsetTargets(EngineContext& ctx, const VowelTableSet& tables, int vowelIndex) {
    RuleContext k(ctx);
    if (k.cn == nullptr || k.nn == nullptr) return false;
    const VowelLookupContext lc = BuildVowelLookupContext(k.cn, k.nn, NextSegment(k.nn), vowelIndex);
    VowelFormantRecord rec;
    if (!FindVowelRecord(tables, lc, rec)) return false;
    for (int f = 0; f < 4; ++f) k.R(kTrackF1 + f).steadyTarget = ScaleParameter(kTrackF1 + f, rec.onset[f]);
    return true;
}

bool SetVowelOnsetTargets(EngineContext& ctx, int vowelIndex) {
    return SetVowelOnsetTargets(ctx, ShippedVowelTables(), vowelIndex);
}
