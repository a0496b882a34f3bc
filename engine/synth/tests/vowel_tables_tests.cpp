// The per-vowel context tables on a small hand-packed fixture vowel: context ranks, the unpacking
// of bit-packed records, exception rows, the alternate retry, tables that point outside
// themselves, the direct writing of a vowel's tracks and the onset targets of a consonant; and the
// invariants of the shipped records.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/node_pool.h"
#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/tables/phoneme_targets.h"
#include "engine/synth/tests/segment_renderer.h"
#include "engine/synth/tables/vowel_tables.h"
#include "engine/synth/tests/segment_window.h"

namespace {

constexpr int kE = 11;       // table index of 'e'
constexpr int kSchwa = 0;    // '@'
constexpr int B = 0, D = 2, K = 7, P = 11, S = 14, T = 15, t = 29, Blank = 33;

int Bit(int prev, int next) { return next + 34 * prev; }

// Packs fields from the most significant bit on, as the tables store them.
struct BitPacker {
    std::vector<uint8_t> bytes;
    size_t bit = 0;
    explicit BitPacker(size_t n) : bytes(n, 0) {}
    void Put(uint32_t v, int width) {
        for (int i = width - 1; i >= 0; --i, ++bit)
            if ((v >> i) & 1u) bytes[bit / 8] |= static_cast<uint8_t>(0x80u >> (bit % 8));
    }
};

struct RecordSpec {
    uint32_t index[4];
    uint8_t onset[4];
    uint8_t offset[4];
    uint8_t bwStart[3], bwMiddle[3], bwEnd[3];  // raw fields: 6, 5 and 5 bits
    uint8_t exception;
};

// Codebook sizes 5, 9, 3, 2: index widths 3, 4, 2, 1, so the indexes cross a byte boundary.
constexpr int kSizes[4] = {5, 9, 3, 2};
constexpr int kWidths[4] = {3, 4, 2, 1};

std::vector<uint8_t> PackRecord(const RecordSpec& r) {
    BitPacker idx(4);
    for (int k = 0; k < 4; ++k) idx.Put(r.index[k], kWidths[k]);
    std::vector<uint8_t> out = idx.bytes;
    for (uint8_t v : r.onset) out.push_back(v);
    for (uint8_t v : r.offset) out.push_back(v);
    BitPacker bw(6);
    for (uint8_t v : r.bwStart) bw.Put(v, 6);
    for (uint8_t v : r.bwMiddle) bw.Put(v, 5);
    for (uint8_t v : r.bwEnd) bw.Put(v, 5);
    out.insert(out.end(), bw.bytes.begin(), bw.bytes.end());
    out.push_back(r.exception);
    return out;
}

// Codebook row i of formant k: points base + i, base + i + 10, ... and times a..d = k+1 .. k+4.
uint8_t PointOf(int k, int row, int point) { return static_cast<uint8_t>(40 * k + 3 * row + 10 * point + 20); }

struct Fixture {
    std::vector<uint8_t> bitmap = std::vector<uint8_t>(kVowelContextBitmapBytes, 0);
    std::vector<uint8_t> records;
    std::vector<uint8_t> header;
    std::vector<uint8_t> codebooks[4];
    std::vector<uint8_t> exceptions;
    std::vector<uint8_t> schwaBitmap = std::vector<uint8_t>(kVowelContextBitmapBytes, 0);
    std::vector<uint8_t> schwaRecords;
    VowelTableSet set{};

    // Records in rank order: B_T, B_t, B_blank, D_T (exception row 1), K_K (exception row 2, which
    // does not exist), T_P (an F1 index outside its codebook); then one exception record.
    std::vector<RecordSpec> specs = {
        {{4, 8, 2, 1}, {101, 102, 103, 104}, {111, 112, 113, 114}, {63, 1, 25}, {31, 0, 10}, {5, 17, 31}, 0},
        {{0, 0, 0, 0}, {120, 121, 122, 123}, {163, 131, 132, 133}, {10, 10, 10}, {10, 10, 10}, {10, 10, 10}, 0},
        {{1, 1, 1, 1}, {140, 141, 142, 143}, {150, 151, 152, 153}, {10, 10, 10}, {10, 10, 10}, {10, 10, 10}, 0},
        {{1, 2, 1, 0}, {60, 61, 62, 63}, {70, 71, 72, 73}, {12, 12, 12}, {8, 8, 8}, {8, 8, 8}, 1},
        {{2, 3, 1, 1}, {80, 81, 82, 83}, {90, 91, 92, 93}, {12, 12, 12}, {8, 8, 8}, {8, 8, 8}, 2},
        {{7, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 0},
        {{3, 5, 0, 1}, {201, 202, 203, 204}, {211, 212, 213, 214}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}, 0},
    };

    Fixture() {
        for (int b : {Bit(B, T), Bit(B, t), Bit(B, Blank), Bit(D, T), Bit(K, K), Bit(T, P)})
            bitmap[b / 8] |= static_cast<uint8_t>(1u << (b % 8));
        for (const RecordSpec& r : specs) {
            const auto bytes = PackRecord(r);
            records.insert(records.end(), bytes.begin(), bytes.end());
        }
        header = {4, 0, kSizes[0], 0, kSizes[1], 0, kSizes[2], kSizes[3], 1, 2};
        for (int k = 0; k < 4; ++k)
            for (int row = 0; row < kSizes[k]; ++row) {
                for (int p = 0; p < 4; ++p) codebooks[k].push_back(PointOf(k, row, p));
                codebooks[k].push_back(static_cast<uint8_t>((k + 1) << 4 | (k + 2)));
                codebooks[k].push_back(static_cast<uint8_t>((k + 3) << 4 | (k + 4)));
            }
        // Row 1: compares the node after the next; K marks the exception, P is named as none.
        exceptions = {0x01, 'K' + 128, 'P'};
        // The schwa: one record for B_T.
        schwaBitmap[Bit(B, T) / 8] |= static_cast<uint8_t>(1u << (Bit(B, T) % 8));
        schwaRecords = {100, 120, 150, 200, 0x21, 0x43, 110, 130, 160, 210, 90, 110, 140, 220, 40, 50, 60, 0};
        Link();
    }
    void Link() {
        VowelFormantTables& e = set.vowel[kE];
        e.contextBitmap = bitmap;
        e.records = records;
        e.header = header;
        for (int k = 0; k < 4; ++k) e.codebooks[k] = codebooks[k];
        e.exceptionList = exceptions;
        set.vowel[kSchwa].contextBitmap = schwaBitmap;
        set.vowel[kSchwa].records = schwaRecords;
    }
};

VowelLookupContext Context(int8_t prev, int8_t next, int8_t farPrev = ' ', int8_t farNext = ' ', int v = kE) {
    VowelLookupContext c;
    c.vowelIndex = v;
    c.previous = prev;
    c.next = next;
    c.farPrevious = farPrev;
    c.farNext = farNext;
    return c;
}

TEST(VowelTables, IndexesAndContextClasses) {
    EXPECT_EQ(FindVowelIndex('@'), 0);
    EXPECT_EQ(FindVowelIndex('e'), kE);
    EXPECT_EQ(FindVowelIndex('c'), 23);
    EXPECT_EQ(FindVowelIndex('p'), -1);  // the reduced vowel has no tables
    EXPECT_EQ(FindVowelIndex('T'), -1);
    EXPECT_EQ(VowelContextClass('H'), 5);
    EXPECT_EQ(VowelContextClass('d'), 5);
    EXPECT_EQ(VowelContextClass('~'), 32);
    EXPECT_EQ(VowelContextClass(' '), 33);
    EXPECT_EQ(VowelContextClass('e'), -1);  // vowels have no class
    EXPECT_EQ(VowelContextClass(static_cast<int8_t>(-5)), -1);
}

TEST(VowelTables, RanksCountTheSetBitsBeforeTheContext) {
    Fixture f;
    struct Case {
        int prev, next, rank;
    } cases[] = {{B, T, 0}, {B, t, 1}, {B, Blank, 2}, {D, T, 3}, {K, K, 4}, {T, P, 5},
                 {B, D, -1}, {T, T, -1}, {Blank, Blank, -1}, {34, 0, -1}, {0, -1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(FindContextEntryRank(f.set, c.next, c.prev, kE), c.rank) << c.prev << " " << c.next;
    EXPECT_EQ(CountContextEntries(f.set, kE, 2), 1);  // bit 15 in byte 1
    EXPECT_EQ(CountContextEntries(f.set, kE, 145), 6);
    EXPECT_EQ(CountContextEntries(f.set, kE, 1000), 6);
    EXPECT_EQ(CountContextEntries(f.set, kE, -3), 0);
    EXPECT_EQ(CountContextEntries(f.set, 5, 145), 0);  // a vowel without tables
    EXPECT_EQ(FindContextEntryRank(f.set, T, B, 5), -1);
}

TEST(VowelTables, RecordsUnpackFromTheMostSignificantBit) {
    Fixture f;
    VowelFormantRecord r;
    ASSERT_TRUE(UnpackVowelRecord(f.set, kE, 0, r));
    EXPECT_FALSE(r.schwa);
    const uint32_t want[4] = {4, 8, 2, 1};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r.codebookIndex[k], want[k]);
        for (int p = 0; p < 4; ++p) EXPECT_EQ(r.points[k][p], PointOf(k, want[k], p));
        for (int n = 0; n < 4; ++n) EXPECT_EQ(r.times[k][n], k + 1 + n);
        EXPECT_EQ(r.onset[k], 101 + k);
        EXPECT_EQ(r.offset[k], 111 + k);
    }
    // Start fields 63, 1, 25 (x 8 Hz); middle 31, 0, 10 and end 5, 17, 31 (x 12 Hz).
    EXPECT_EQ(r.bandwidthStart[0], 504);
    EXPECT_EQ(r.bandwidthStart[1], 8);
    EXPECT_EQ(r.bandwidthStart[2], 200);
    EXPECT_EQ(r.bandwidthMiddle[0], 372);
    EXPECT_EQ(r.bandwidthMiddle[1], 0);
    EXPECT_EQ(r.bandwidthMiddle[2], 120);
    EXPECT_EQ(r.bandwidthEnd[0], 60);
    EXPECT_EQ(r.bandwidthEnd[1], 204);
    EXPECT_EQ(r.bandwidthEnd[2], 372);
    EXPECT_EQ(r.exceptionByte, 0);

    ASSERT_TRUE(UnpackVowelRecord(f.set, kSchwa, 0, r));
    EXPECT_TRUE(r.schwa);
    const uint8_t nibbles[4] = {2, 1, 4, 3};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r.points[k][0], f.schwaRecords[k]);
        EXPECT_EQ(r.times[k][0], nibbles[k]);
        EXPECT_EQ(r.onset[k], f.schwaRecords[6 + k]);
        EXPECT_EQ(r.offset[k], f.schwaRecords[10 + k]);
    }
    EXPECT_EQ(r.bandwidthEnd[2], 120);
}

TEST(VowelTables, ExceptionRowsChooseByTheFarNeighbour) {
    Fixture f;
    struct Case {
        int e;
        int8_t farPrev, farNext;
        int rowLength, rank;
    } cases[] = {
        {1, ' ', 'K', 2, 6},    // marked: the exception record after the six context records
        {1, ' ', 'P', 2, -1},   // named as no exception
        {1, ' ', 'S', 2, -1},   // not in the row
        {1, 'K', 'S', 2, -1},   // bit 0 set: the node after the next is compared
        {0, ' ', 'K', 2, -1},   // no exception byte
        {1, ' ', 'K', 0, -1},   // no row length
        {2, ' ', 'K', 2, -1},   // beyond the rows the header counts
        {255, ' ', 'K', 2, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindExceptionEntry(f.set, c.e, kE, c.farPrev, c.farNext, c.rowLength), c.rank) << c.e << c.farNext;

    // A row of the previous neighbour: bit 0 clear, extra record number 3.
    f.exceptions = {0x06, 'S' + 128, 'K'};
    f.Link();
    EXPECT_EQ(FindExceptionEntry(f.set, 1, kE, 'S', 'K', 2), 9);
    EXPECT_EQ(FindExceptionEntry(f.set, 1, kE, 'K', 'S', 2), -1);
    // The header counts more rows than the list holds.
    f.header[8] = 3;
    f.Link();
    EXPECT_EQ(FindExceptionEntry(f.set, 2, kE, 'S', 'K', 2), -1);

    Fixture g;
    VowelFormantRecord r;
    ASSERT_TRUE(FindVowelRecord(g.set, Context('D', 'T', ' ', 'K'), r));
    EXPECT_EQ(r.onset[0], 201);  // the exception record
    EXPECT_EQ(r.codebookIndex[1], 5);
    ASSERT_TRUE(FindVowelRecord(g.set, Context('D', 'T', 'K', 'P'), r));
    EXPECT_EQ(r.onset[0], 60);  // the context's own record
}

TEST(VowelTables, AlternatesOfTheNextThenThePreviousNeighbour) {
    Fixture f;
    struct Case {
        int8_t prev, next;
        bool found;
        uint8_t onsetF1;
    } cases[] = {
        {'B', 'D', true, 120},  // no B_D: the alternate t of the next neighbour gives B_t
        {'t', 'T', true, 60},   // no t_T: the alternate D of the previous neighbour gives D_T
        {'B', 'S', false, 0},   // no alternate
        {'B', 'x', false, 0},   // x and X have no records either
        {'P', 'T', false, 0},   // a previous neighbour without an alternate
    };
    for (const Case& c : cases) {
        VowelFormantRecord r;
        EXPECT_EQ(FindVowelRecord(f.set, Context(c.prev, c.next), r), c.found) << c.prev << c.next;
        if (c.found) {
            EXPECT_EQ(r.onset[0], c.onsetF1) << c.prev << c.next;
        }
    }
}

TEST(VowelTables, IndexesAndRanksOutsideTheirTablesAreNoRecord) {
    Fixture f;
    VowelFormantRecord r;
    EXPECT_FALSE(UnpackVowelRecord(f.set, kE, 5, r));  // F1 index 7 of a five-row codebook
    EXPECT_FALSE(FindVowelRecord(f.set, Context('T', 'P'), r));
    EXPECT_FALSE(UnpackVowelRecord(f.set, kE, 7, r));   // past the last record
    EXPECT_FALSE(UnpackVowelRecord(f.set, kE, -1, r));
    EXPECT_FALSE(UnpackVowelRecord(f.set, 5, 0, r));     // a vowel without tables
    // K_K names exception row 2 of a list with one row: no record, whatever the neighbours.
    EXPECT_TRUE(UnpackVowelRecord(f.set, kE, 4, r));
    EXPECT_FALSE(FindVowelRecord(f.set, Context('K', 'K', ' ', 'K'), r));
    EXPECT_FALSE(FindVowelRecord(f.set, Context('K', 'K', ' ', 'P'), r));

    // A codebook shorter than its header says bounds the indexes too.
    f.codebooks[1].resize(6 * 8);
    f.Link();
    EXPECT_FALSE(UnpackVowelRecord(f.set, kE, 0, r));  // F2 index 8
    EXPECT_TRUE(UnpackVowelRecord(f.set, kE, 3, r));

    // Records cut short: the exception record, then D_T itself, lie beyond the record count.
    Fixture g;
    g.set.vowel[kE].records = std::span<const uint8_t>(g.records).first(6 * 19);
    EXPECT_FALSE(FindVowelRecord(g.set, Context('D', 'T', ' ', 'K'), r));
    g.set.vowel[kE].records = std::span<const uint8_t>(g.records).first(3 * 19 + 18);
    EXPECT_FALSE(FindVowelRecord(g.set, Context('D', 'T'), r));
    EXPECT_TRUE(FindVowelRecord(g.set, Context('B', 'T'), r));
}

// Records that several contexts share are stored once and found through the record of each rank;
// a rank past that list, or a record index past the records, is no record.
TEST(VowelTables, SharedRecordsAreReadThroughTheRecordOfEachRank) {
    const Fixture direct;
    Fixture f;
    const auto record = [&](int rank) { return f.records.begin() + rank * 19; };
    std::vector<uint8_t> shared(record(2), record(3));  // B_blank, then B_T
    shared.insert(shared.end(), record(0), record(1));
    const std::vector<uint16_t> recordOfRank = {1, 1, 0, 7};
    f.set.vowel[kE].records = shared;
    f.set.vowel[kE].recordOfRank = recordOfRank;
    const std::pair<int, int> reads[] = {{0, 0}, {1, 0}, {2, 2}};  // rank, rank of the same record in `direct`
    for (const auto& [rank, same] : reads) {
        VowelFormantRecord got, want;
        ASSERT_TRUE(UnpackVowelRecord(f.set, kE, rank, got)) << rank;
        ASSERT_TRUE(UnpackVowelRecord(direct.set, kE, same, want));
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(got.codebookIndex[k], want.codebookIndex[k]) << rank;
            EXPECT_EQ(got.onset[k], want.onset[k]) << rank;
            EXPECT_EQ(got.offset[k], want.offset[k]) << rank;
        }
        EXPECT_EQ(got.bandwidthEnd[2], want.bandwidthEnd[2]) << rank;
    }
    VowelFormantRecord r;
    EXPECT_FALSE(UnpackVowelRecord(f.set, kE, 3, r));  // record 7 of two
    EXPECT_FALSE(UnpackVowelRecord(f.set, kE, 4, r));  // past the ranks listed
}

class VowelTrackTest : public ::testing::Test {
protected:
    PipelineNode* Node(char symbol, uint32_t value, bool stressed) {
        EngineContext& c = *job.ctx;
        PipelineNode* n = AllocNode(c, &c.activeEnd, 0, NodeKind::Segment, static_cast<int8_t>(symbol));
        n->value = value;
        n->arg = 50;
        n->SetStressedSyllable(stressed);
        return n;
    }
    // Builds prev2 p c n next2 and points stage 5's window at p, c, n; the ring frames of the
    // current segment hold 0xEE.
    void Window(const char* five, uint32_t currentFrames = 20) {
        PipelineNode* nodes[5];
        for (int i = 0; i < 5; ++i) nodes[i] = Node(five[i], i == 2 ? currentFrames : 10, i == 2);
        PointOutputWindow(*job.ctx, nodes[0], nodes[1], nodes[2], nodes[3]);
        SetPhonemeTargets(*job.ctx);
        S().rule.aspirationFrames = 127;  // what a voiced previous segment leaves
        for (auto& ring : S().rings) std::memset(ring, 0xEE, sizeof ring);
    }
    SynthState& S() { return job.ctx->synth; }
    uint8_t Frame(int track, int i) { return S().rings[track][(S().trackWrite[track] + i) & 255]; }
    SegmentRenderer job;
    Fixture f;
};

TEST_F(VowelTrackTest, RecordWritesPointsAtTheirTimesAndEndsOnTheOffset) {
    Window(" BeT ", 20);
    const int32_t start[kTrackCount] = {S().trackWrite[kTrackF1], S().trackWrite[kTrackF2], S().trackWrite[kTrackF3],
                                        S().trackWrite[kTrackF4], S().trackWrite[kTrackB1]};
    const int32_t av = S().records[kTrackAV].steadyTarget;
    ASSERT_TRUE(BuildVowelFormantTracks(*job.ctx, f.set, kE));
    EXPECT_EQ(S().phonetic.vowelFrames, 20);
    // N = 19; times of F1 (a..d = 1..4): 2, 5, 11, 14.
    EXPECT_EQ(Frame(kTrackF1, 2), PointOf(0, 4, 0));
    EXPECT_EQ(Frame(kTrackF1, 5), PointOf(0, 4, 1));
    EXPECT_EQ(Frame(kTrackF1, 11), PointOf(0, 4, 2));
    EXPECT_EQ(Frame(kTrackF1, 14), PointOf(0, 4, 3));
    EXPECT_EQ(Frame(kTrackF1, 19), 111);  // the offset
    EXPECT_EQ(Frame(kTrackF1, 20), 0xEE);  // nothing past the segment
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Frame(kTrackF1 + k, 19), 111 + k);
    // The formant records only join the frames to the previous segment; the write positions stay
    // at the vowel's start. The bandwidth tracks moved on over the whole vowel.
    EXPECT_EQ(S().trackWrite[kTrackF1], start[0]);
    EXPECT_EQ(S().records[kTrackF1].length, 20);
    EXPECT_EQ(S().records[kTrackF1].mode, TrackMode::kLeftTransition);  // after B: F1 keeps its left transition
    EXPECT_EQ(S().records[kTrackF2].mode, TrackMode::kLeftTransition);  // frames written directly: the right target is the onset
    EXPECT_EQ(S().records[kTrackF2].rightTarget, 102 * 8 + 500);
    EXPECT_EQ(S().records[kTrackF1].rightTarget, 101 * 4);
    EXPECT_EQ(S().records[kTrackF1].steadyTarget, 111 * 4);
    EXPECT_EQ(S().trackValue[kTrackF2], 112 * 8 + 500);
    EXPECT_EQ(S().trackWrite[kTrackB1], start[4] + 20);
    EXPECT_EQ(S().records[kTrackB1].length, 0);
    EXPECT_EQ(S().records[kTrackB1].mode, TrackMode::kNothing);
    EXPECT_EQ(S().records[kTrackB1].steadyTarget, 60);  // end bandwidth 60 Hz
    EXPECT_EQ(S().rings[kTrackB2][(start[4] + 19) & 255], 100);  // end 204 Hz, at most 200, halved
    EXPECT_EQ(S().records[kTrackAV].steadyTarget, av);  // no F1 of 651 Hz or more
}

TEST_F(VowelTrackTest, AspirationFramesLeadIntoTheFirstPoint) {
    Window(" DeT ", 20);
    S().rule.aspirationFrames = 5;
    ASSERT_TRUE(BuildVowelFormantTracks(*job.ctx, f.set, kE));
    EXPECT_EQ(S().phonetic.vowelFrames, 15);
    // Five shaped frames from the boundary; then N = 14 and F1 times 2, 3, 8, 10 after them.
    EXPECT_NE(Frame(kTrackF1, 0), PointOf(0, 1, 0));
    EXPECT_EQ(Frame(kTrackF1, 5 + 2), PointOf(0, 1, 0));
    EXPECT_EQ(Frame(kTrackF1, 5 + 3), PointOf(0, 1, 1));
    EXPECT_EQ(Frame(kTrackF1, 19), 70);
    EXPECT_EQ(S().records[kTrackF2].mode, TrackMode::kNothing);  // not after a direct write with aspiration 127
    EXPECT_EQ(S().records[kTrackF2].leftTarget, 61 * 8 + 500);
}

TEST_F(VowelTrackTest, OpenF1LowersVoicingShortVowelsSmoothAndOneFrameVowelsWriteOneFrame) {
    Window(" Bet ", 20);
    const int32_t av = S().records[kTrackAV].steadyTarget;
    ASSERT_TRUE(BuildVowelFormantTracks(*job.ctx, f.set, kE));  // F1 offset 652 Hz
    EXPECT_EQ(S().records[kTrackAV].steadyTarget, av - 3);

    // Six frames: points 32, 42, 52, 62 meet their neighbours half-way (37, 47, 57, 57); times
    // forced into order from the end give frames 0, 0, 1, 2.
    Window(" BeT ", 6);
    ASSERT_TRUE(BuildVowelFormantTracks(*job.ctx, f.set, kE));
    EXPECT_EQ(Frame(kTrackF1, 0), 37);
    EXPECT_EQ(Frame(kTrackF1, 1), 57);
    EXPECT_EQ(Frame(kTrackF1, 2), 57);
    EXPECT_EQ(Frame(kTrackF1, 5), 111);

    Window(" BeT ", 1);
    ASSERT_TRUE(BuildVowelFormantTracks(*job.ctx, f.set, kE));
    for (int k = kTrackF1; k <= kTrackF4; ++k) {
        EXPECT_NE(Frame(k, 0), 0xEE) << k;
        EXPECT_EQ(Frame(k, 1), 0xEE) << k;
    }
    EXPECT_EQ(S().records[kTrackB3].length, 0);
}

// /ju/ reaches its glide two frames after the consonant and holds it to its first point (the
// tongue is in place during the consonant); a monophthong ramps from the boundary over the whole
// first fifth. Shipped records, 20 frames after M: the first point at frame 4.
TEST_F(VowelTrackTest, JuReachesItsGlideAtOnce) {
    for (const char* five : {" MUT ", " MbT "}) {
        Window(five, 20);
        S().trackValue[kTrackF2] = 1000;
        S().trackValue[kTrackF1] = 300;
        ASSERT_TRUE(BuildVowelFormantTracks(*job.ctx, ShippedVowelTables(), FindVowelIndex(five[2]))) << five;
        const bool glide = five[2] == 'U';
        EXPECT_GT(Frame(kTrackF2, 4), EncodeParameter(kTrackF2, 1000) + 20) << five;
        EXPECT_EQ(Frame(kTrackF2, 1) == Frame(kTrackF2, 4), glide) << five;
        EXPECT_EQ(Frame(kTrackF2, 2) == Frame(kTrackF2, 4), glide) << five;
    }
}

// After the murmur of /n/ (F2 1500 Hz) the F2 of /u/ and /ʊ/ starts on the alveolar locus, over
// the vowel's first point, and falls to it; a front vowel still rises out of the murmur.
TEST_F(VowelTrackTest, RoundedBackVowelFallsFromTheLocusOfN) {
    for (const char* five : {" NbT ", " NuT ", " NeT "}) {
        Window(five, 20);
        S().trackValue[kTrackF2] = 1500;
        ASSERT_TRUE(BuildVowelFormantTracks(*job.ctx, ShippedVowelTables(), FindVowelIndex(five[2]))) << five;
        const bool back = five[2] != 'e';
        EXPECT_EQ(Frame(kTrackF2, 0) > Frame(kTrackF2, 4), back) << five;
        EXPECT_EQ(Frame(kTrackF2, 0) > EncodeParameter(kTrackF2, 1500) + 10, back) << five;
    }
}

TEST_F(VowelTrackTest, NoRecordLeavesTracksAndTargetsUnchanged) {
    for (const char* five : {" BeS ", " TeP ", " BeK ", " KeK "}) {
        Window(five, 20);
        auto before = std::make_unique<SynthState>(S());
        EXPECT_FALSE(BuildVowelFormantTracks(*job.ctx, f.set, kE)) << five;
        EXPECT_EQ(std::memcmp(before->rings, S().rings, sizeof S().rings), 0) << five;
        EXPECT_EQ(std::memcmp(before->trackWrite, S().trackWrite, sizeof S().trackWrite), 0) << five;
        for (int t = 0; t < kTrackCount; ++t) {
            EXPECT_EQ(before->records[t].mode, S().records[t].mode) << five << t;
            EXPECT_EQ(before->records[t].steadyTarget, S().records[t].steadyTarget) << five << t;
            EXPECT_EQ(before->records[t].length, S().records[t].length) << five << t;
            EXPECT_EQ(before->trackValue[t], S().trackValue[t]) << five << t;
        }
    }
}

TEST_F(VowelTrackTest, SchwaRecordWritesBoundaryOnsetValueOffset) {
    Window(" B@T ", 20);
    const uint8_t boundary = static_cast<uint8_t>(EncodeParameter(kTrackF1, S().trackValue[kTrackF1]));
    ASSERT_TRUE(BuildVowelFormantTracks(*job.ctx, f.set, kSchwa));
    EXPECT_EQ(Frame(kTrackF1, 0), boundary);
    // F1 nibble 2: time ((2 + 3) * 5 * 19 + 50) / 100 = 5 frames from the onset 110 to the value 100.
    EXPECT_EQ(Frame(kTrackF1, 5), 100);
    EXPECT_EQ(Frame(kTrackF1, 19), 90);  // the offset
    EXPECT_EQ(S().records[kTrackF1].steadyTarget, 90 * 4);
    EXPECT_EQ(S().rings[kTrackB1][(S().trackWrite[kTrackB1] - 1) & 255], 40);  // B1 byte 40 (80 Hz), held
}

// A schwa that opens a phrase starts from the tongue at rest: F2 at the uniform tube's 1500 Hz
// from its first frame, where the record's onset and value are 130 and 120; the offset ramp into
// the next consonant and F1 stay the record's. After a consonant the record's F2 holds. A stop
// released before the pause (aspiration 1) leaves no glide from the pause's formants.
TEST_F(VowelTrackTest, SchwaAfterAPauseStartsAtTheTractAtRest) {
    constexpr uint8_t kRestF2 = (1500 - 500) / 8;
    // The B_T record again for blank_T, the next rank.
    f.schwaBitmap[Bit(Blank, T) / 8] |= static_cast<uint8_t>(1u << (Bit(Blank, T) % 8));
    const std::vector<uint8_t> record = f.schwaRecords;
    f.schwaRecords.insert(f.schwaRecords.end(), record.begin(), record.end());
    f.Link();
    for (int32_t aspiration : {127, 1}) {
        Window("  @T ", 20);
        S().rule.aspirationFrames = aspiration;
        ASSERT_TRUE(BuildVowelFormantTracks(*job.ctx, f.set, kSchwa));
        for (int i : {0, 4}) EXPECT_EQ(Frame(kTrackF2, i), kRestF2) << aspiration << " " << i;
        EXPECT_EQ(Frame(kTrackF1, 0), 110) << aspiration;  // F1's onset, then its value
        EXPECT_EQ(Frame(kTrackF1, 5), 100) << aspiration;
    }
    Window("  @T ", 20);
    ASSERT_TRUE(BuildVowelFormantTracks(*job.ctx, f.set, kSchwa));
    EXPECT_EQ(Frame(kTrackF2, 19), 110);  // the offset

    Window(" B@T ", 20);
    ASSERT_TRUE(BuildVowelFormantTracks(*job.ctx, f.set, kSchwa));
    EXPECT_EQ(Frame(kTrackF2, 4), 120);
}

TEST_F(VowelTrackTest, ConsonantBeforeAVowelTakesItsOnsets) {
    Window("  BeT", 8);  // c = B, n = e, the segment after it T
    ASSERT_TRUE(SetVowelOnsetTargets(*job.ctx, f.set, kE));
    EXPECT_EQ(S().records[kTrackF1].steadyTarget, 101 * 4);
    EXPECT_EQ(S().records[kTrackF2].steadyTarget, 102 * 8 + 500);
    EXPECT_EQ(S().records[kTrackF4].steadyTarget, 104 * 16);

    Window("  SeT", 8);
    const int32_t f2 = S().records[kTrackF2].steadyTarget;
    EXPECT_FALSE(SetVowelOnsetTargets(*job.ctx, f.set, kE));
    EXPECT_EQ(S().records[kTrackF2].steadyTarget, f2);
}

// Builds a node list from `symbols` (% and & are word marks, ^ a word mark in capitals, ~ the
// input's 'z' command) and looks up the vowel at position `at` between its neighbouring segments.
VowelLookupContext Rewrite(const char* symbols, int at, bool stressed = true) {
    SegmentRenderer job;
    EngineContext& c = *job.ctx;
    std::vector<PipelineNode*> nodes;
    for (const char* q = symbols; *q; ++q) {
        const bool mark = *q == '%' || *q == '&' || *q == '^';
        const NodeKind kind = *q == '~' ? NodeKind::Command : mark ? NodeKind::Phoneme : NodeKind::Segment;
        PipelineNode* n = AllocNode(c, &c.activeEnd, 0, kind, static_cast<int8_t>(*q == '^' ? '&' : *q == '~' ? 'z' : *q));
        n->caseMark = *q == '^' ? 1 : 0;
        nodes.push_back(n);
    }
    PipelineNode* vowel = nodes[at];
    vowel->SetStressedSyllable(stressed);
    PipelineNode* prev = vowel->prev;
    while (prev && prev->Kind() != NodeKind::Segment) prev = prev->prev;
    PipelineNode* next = vowel->next;
    while (next && next->Kind() != NodeKind::Segment) next = next->next;
    return BuildVowelLookupContext(prev, vowel, next, FindVowelIndex(vowel->symbol));
}

TEST(VowelTables, NeighboursAreRewrittenBeforeTheLookup) {
    struct Case {
        const char* symbols;
        int at;
        bool stressed;
        char previous, next;
    } cases[] = {
        {"BaeT", 2, true, 'Y', 'T'},    // a vowel before: its off-glide
        {"BOeT", 2, true, 'W', 'T'},
        {"BreT", 2, true, 'R', 'T'},
        {"B@eT", 2, true, ' ', 'T'},
        {"BneT", 2, true, 'N', 'T'},    // syllabic n counts as N
        {"B3aT", 1, true, 'B', 'R'},    // a vowel after: by the current vowel
        {"BbaT", 1, true, 'B', 'W'},
        {"BvaT", 1, true, 'B', ' '},
        {"BeaT", 1, true, 'B', 'Y'},
        {"BA&BT", 1, true, 'B', ' '},   // A I y before a word mark
        {"BA&RT", 1, true, 'B', 'R'},
        {"BA~&BT", 1, true, 'B', ' '},  // the command before the next word's mark is looked past
        {"BA~&RT", 1, true, 'B', 'R'},
        {"BI&BT", 1, false, 'B', 'B'},
        {"Ben", 1, true, 'B', 'n'},     // before N or n: the row of n
        {"Be&NT", 1, true, 'B', ' '},   // stressed, before a word mark and N
        {"Be&NT", 1, false, 'B', 'n'},
        {"B^eT", 2, true, ' ', 'T'},    // a word in capitals: no neighbour across its marks
        {"Be^T", 1, true, 'B', ' '},
        {"F&AT", 2, true, ' ', 'T'},    // a fricative before a word mark
        {"S&AT", 2, true, 'S', 'T'},
        {"s&3T", 2, true, 's', 'T'},
        {"F&AT", 2, false, 'F', 'T'},
        {"F&eT", 2, true, ' ', 'T'},
        {"B&vN", 2, true, ' ', 'n'},    // v between a content-word mark and N
        {"B%vN", 2, true, 'B', 'n'},
        {"B@q ", 1, false, 'B', 'T'},   // unstressed schwa before q and a blank
        {"B@qB", 1, false, 'B', 'q'},
    };
    for (const Case& c : cases) {
        const VowelLookupContext lc = Rewrite(c.symbols, c.at, c.stressed);
        EXPECT_EQ(lc.previous, c.previous) << c.symbols << " " << c.stressed;
        EXPECT_EQ(lc.next, c.next) << c.symbols << " " << c.stressed;
    }
    EXPECT_TRUE(Rewrite("BaeT", 2).previousIsVowel);
    EXPECT_FALSE(Rewrite("BneT", 2).previousIsVowel);
    EXPECT_EQ(Rewrite("ZEY@", 1).vowelIndex, FindVowelIndex('i'));  // E after Z before Y and @
    const VowelLookupContext far = Rewrite("KBeTP", 2);
    EXPECT_EQ(far.farPrevious, 'K');
    EXPECT_EQ(far.farNext, 'P');
    const VowelLookupContext farPastCommands = Rewrite("K~BeT~P", 3);
    EXPECT_EQ(farPastCommands.farPrevious, 'K');
    EXPECT_EQ(farPastCommands.farNext, 'P');
}

// The shipped records: one for every vowel in every context, laid out as the measurements say.
class ShippedVowelTablesTest : public ::testing::Test {
protected:
    const VowelTableSet& tables = ShippedVowelTables();
    VowelFormantRecord Record(char vowel, char previous, char next) {
        VowelFormantRecord r;
        EXPECT_TRUE(FindVowelRecord(tables, Context(previous, next, ' ', ' ', FindVowelIndex(static_cast<int8_t>(vowel))), r))
            << vowel << previous << next;
        return r;
    }
    int Hz(const VowelFormantRecord& r, int formant, int point) {
        return ScaleParameter(kTrackF1 + formant, r.points[formant][r.schwa ? 0 : point]);
    }
    int Onset(const VowelFormantRecord& r, int formant) { return ScaleParameter(kTrackF1 + formant, r.onset[formant]); }
    int Offset(const VowelFormantRecord& r, int formant) { return ScaleParameter(kTrackF1 + formant, r.offset[formant]); }
};

TEST_F(ShippedVowelTablesTest, EveryVowelHasARecordInEveryContext) {
    for (int v = 0; v < kTableVowelCount; ++v) {
        EXPECT_EQ(CountContextEntries(tables, v, kVowelContextBitmapBytes), kVowelContextClassCount * kVowelContextClassCount)
            << VowelIndexTable[v];
        for (const char* p = VowelContextClassSymbols; *p; ++p) {
            const VowelFormantRecord r = Record(VowelIndexTable[v], *p, 'D');
            EXPECT_EQ(r.schwa, v < 2);
            EXPECT_GT(Hz(r, 1, 1), Hz(r, 0, 1) + 200) << VowelIndexTable[v] << *p;
            EXPECT_GT(Hz(r, 2, 1), Hz(r, 1, 1) + 150) << VowelIndexTable[v] << *p;
        }
    }
}

TEST_F(ShippedVowelTablesTest, HvdMiddlesAreTheMeasuredVowels) {
    // Hillenbrand et al. (1995), men, steady state: F1, F2 (F3 for the r-coloured vowel); /ɑ/ and
    // /ɔ/ from Peterson and Barney (1952), men (/ɔ/ F1 raised 50 Hz, away from /oʊ/); /æ/ opened
    // 110 Hz over their mean (770/1660), so that its track in running speech, pulled down by the
    // consonants, peaks near it; /u/ at an F2 of 1250 in its middle, which only the alveolars'
    // pull raises further (at 1100 its middle dipped under both of its ends elsewhere).
    const struct {
        char vowel;
        int f1, f2;
    } hvd[] = {{'E', 342, 2322}, {'i', 427, 2034}, {'e', 580, 1799}, {'a', 770, 1660}, {'o', 730, 1090},
               {'w', 620, 840},  {'u', 469, 1122}, {'b', 378, 1250},  {'v', 623, 1200}};
    for (const auto& m : hvd) {
        const VowelFormantRecord r = Record(m.vowel, 'H', 'D');
        EXPECT_NEAR(Hz(r, 0, 1), m.f1, 40) << m.vowel;
        EXPECT_NEAR(Hz(r, 1, 1), m.f2, 120) << m.vowel;
        EXPECT_EQ(r.onset[1], r.points[1][0]) << m.vowel;  // h carries the vowel's own formants
    }
    EXPECT_LT(Hz(Record('3', 'H', 'D'), 2, 1), 1800);
    EXPECT_GT(Hz(Record('a', 'B', 'D'), 0, 1), Hz(Record('e', 'B', 'D'), 0, 1) + 80);  // bad and bed apart
}

TEST_F(ShippedVowelTablesTest, ConsonantsShapeTheTransitions) {
    // Rounded vowels are fronted between alveolars (Stevens and House 1963).
    EXPECT_GT(Hz(Record('b', 'D', 'D'), 1, 1), Hz(Record('b', 'B', 'B'), 1, 1) + 200);
    // F2 starts low after labials, high after alveolars before back vowels.
    EXPECT_LT(Onset(Record('o', 'B', 'D'), 1), Onset(Record('o', 'D', 'D'), 1) - 300);
    // F1 starts low after a voiced stop, the voicing cue; after a voiceless one the rise is spent
    // in the aspiration.
    EXPECT_LT(Onset(Record('o', 'B', 'D'), 0), 400);
    EXPECT_LT(Onset(Record('o', 'D', 'D'), 0), Onset(Record('o', 'T', 'D'), 0) - 200);
    // /æ/ keeps an open F1 up to a voiceless obstruent (falling into it, it ended as /ɛ/: "last"
    // heard as "less"); before a voiced one F1 still falls, the voicing cue.
    for (const char voiceless : {'S', 'T', 'K', 'P'}) EXPECT_GE(Offset(Record('a', 'B', voiceless), 0), 600) << voiceless;
    EXPECT_LT(Offset(Record('a', 'B', 'Z'), 0), Offset(Record('a', 'B', 'S'), 0) - 80);
    // The velar pinch: F3 close above F2 at the onset before front vowels.
    const VowelFormantRecord gi = Record('E', 'G', 'D');
    EXPECT_LE(Onset(gi, 2) - Onset(gi, 1), 300);
    EXPECT_GT(Onset(gi, 1), 2000);
    // Where F2 is low (back vowels, the schwas) the pinch leaves F3 above the region of /r/: a
    // velar beside "go", "caught", "book" or "the" must not sound r-coloured.
    for (const char vowel : {'O', 'w', 'u', 'b', 'o', 'v', '@', '|'})
        for (const char velar : {'K', 'G', '~'}) {
            EXPECT_GE(Onset(Record(vowel, velar, 'D'), 2), 2100) << vowel << velar;
            EXPECT_GE(Offset(Record(vowel, 'D', velar), 2), 2100) << vowel << velar;
        }
    // The r-coloured vowels keep their low F3 up to a velar, and most of it up to an alveolar,
    // whose landing still raises it a little; F2 takes the alveolar's full landing.
    EXPECT_LT(Offset(Record('r', 'D', 'K'), 2), 1900);
    for (const char vowel : {'3', 'r', 'g', 'k', 'c'})
        for (const char alveolar : {'D', 'T', 'N', 'Z', 'S'}) {
            const VowelFormantRecord r = Record(vowel, 'B', alveolar);
            EXPECT_LT(Offset(r, 2), 2050) << vowel << alveolar;
            EXPECT_GT(Offset(r, 2), Hz(r, 2, 3)) << vowel << alveolar;
        }
    EXPECT_GT(Offset(Record('3', 'B', 'D'), 1), Offset(Record('3', 'B', 'P'), 1) + 250);
    // R lowers the third formant where the vowel starts; diphthongs move.
    EXPECT_LT(Onset(Record('E', 'R', 'D'), 2), 2100);
    const VowelFormantRecord ai = Record('I', 'B', 'T');
    EXPECT_GT(Hz(ai, 1, 3), Hz(ai, 1, 0) + 300);
    // F1 falls less than F2 rises: the open onset is kept into the glide.
    EXPECT_LT(Hz(ai, 0, 3), Hz(ai, 0, 0) - 80);
}

TEST_F(ShippedVowelTablesTest, OpenBackVowelsStayApartInEveryContext) {
    // /ɔ/ ("all", "saw") has a lower F1 and a clearly lower F2 than /ɑ/ ("hot"), F2 about 160 Hz
    // apart in the middle (120 at least beside any consonant), F1 about 100 (80 at least); a /ɔ/
    // half-way to /ɑ/ in F2 is heard as /ɑ/.
    for (const char* p = VowelContextClassSymbols; *p; ++p)
        for (const char* n = VowelContextClassSymbols; *n; ++n) {
            const VowelFormantRecord ao = Record('w', *p, *n), aa = Record('o', *p, *n);
            EXPECT_GE(Hz(aa, 0, 1) - Hz(ao, 0, 1), 80) << *p << *n;
            EXPECT_GE(Hz(aa, 1, 1) - Hz(ao, 1, 1), 120) << *p << *n;
        }
}

TEST_F(ShippedVowelTablesTest, BackVowelOffsetsStayWhereMenSpeakThem) {
    // F2 of a man's /u/, /ʊ/, /ɔ/ and /oʊ/ stays above about 750 Hz up to the consonant, and an
    // alveolar after the vowel raises it; a vowel offset pulled far under that merges F2 into F1.
    for (const char vowel : {'b', 'u', 'w', 'O'}) {
        for (const char* p = VowelContextClassSymbols; *p; ++p)
            for (const char* n = VowelContextClassSymbols; *n; ++n)
                EXPECT_GE(Hz(Record(vowel, *p, *n), 1, 3), 750) << vowel << *p << *n;
        EXPECT_GT(Hz(Record(vowel, 'B', 'T'), 1, 3), Hz(Record(vowel, 'B', 'P'), 1, 3) + 150) << vowel;
    }
}

}  // namespace
