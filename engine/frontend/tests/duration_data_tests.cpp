// Invariants of the duration data: every phoneme timed, the published rows kept, no matrix cell
// empty or out of range, and the measured matrix cells in place.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/frontend/prosody/duration_tables.h"
#include "engine/core/phoneme_features.h"

namespace {

// Reads the duration data straight from its tables, without timing any phoneme string: the
// inherent and minimum length of each phoneme, the matrices byte by byte, the index that picks a
// vowel's matrix, and the vowel rule sets. The tests share no state and can run in any order. Some
// pin exact numbers, so retuning those rows or cells means changing them here too; others hold
// only bounds.
TEST(DurationData, EveryPhonemeHasAnInherentAtLeastItsMinimum) {
    for (const char* p = PhonemeAlphabet; *p; ++p) {
        const SegmentDuration d = SegmentDurationFor(static_cast<uint8_t>(*p));
        SCOPED_TRACE(*p);
        // Its row is 0 and 0, so the lower bound of 2 below would fail on it.
        if (*p == 'Q') continue;  // the glottal onset mark takes no time of its own
        EXPECT_GE(d.inherent, d.minimum);
        EXPECT_GE(d.minimum, 2);
        EXPECT_LE(d.inherent, 55);
    }
}

TEST(DurationData, PublishedRowsAreKept) {
    struct Row { char s; int inherent, minimum; };
    const Row rows[] = {{' ', 10, 3}, {'@', 12, 3}, {'|', 11, 5}, {'A', 19, 7}, {'y', 28, 7}, {'f', 24, 7}, {'S', 13, 7},
                        {'T', 7, 4},  {'P', 9, 4},  {'N', 6, 4},  {'n', 17, 7}, {'t', 3, 3},  {'p', 7, 3}, {'Q', 0, 0}};
    for (const Row& r : rows) {
        const SegmentDuration d = SegmentDurationFor(static_cast<uint8_t>(r.s));
        EXPECT_EQ(d.inherent, r.inherent) << r.s;
        EXPECT_EQ(d.minimum, r.minimum) << r.s;
    }
}

TEST(DurationData, EveryMatrixCellIsFilledAndInRange) {
    for (int m = 0; m < kDurationMatrixCount; ++m) {
        const int size = DurationMatrixSize(m);
        // A row is 20 bytes, one per code, so 160 bytes make 8 rows and the 240 of matrices 29 and
        // 30 make 12.
        EXPECT_EQ(size, (m == 29 || m == 30) ? 240 : 160) << m;
        for (int i = 0; i < size; ++i) {
            const int v = DurationMatrixByte(m, i);
            EXPECT_GE(v, 2) << "matrix " << m << " byte " << i;
            EXPECT_LE(v, 55) << "matrix " << m << " byte " << i;
        }
    }
    // Byte 160 is one past the end of matrix 0. A read out of range gives 0, which no filled cell
    // can hold, as the loop above demands at least 2.
    EXPECT_EQ(DurationMatrixByte(0, 160), 0);
    EXPECT_EQ(DurationMatrixByte(38, 0), 0);
}

TEST(DurationData, MeasuredMatrixCells) {
    const int a = VowelMatrixIndex('a');
    // Stops the test here, since with another index the reads below would compare a different
    // matrix.
    ASSERT_EQ(a, 4);
    const int codes[] = {0, 3, 5, 6, 13};
    const int row0[] = {17, 11, 15, 16, 13};
    const int row2[] = {22, 15, 23, 28, 19};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(DurationMatrixByte(a, codes[i]), row0[i]) << codes[i];
        // Row 2 starts at 2 x 20 = 40, so code 13 reads byte 53 and expects 19, against 13 in row
        // 0.
        EXPECT_EQ(DurationMatrixByte(a, 40 + codes[i]), row2[i]) << codes[i];
    }
    const int schwa = VowelMatrixIndex('@');
    ASSERT_EQ(schwa, 22);
    // Byte 100 is row 5, code 0: it stands at 13 while the other codes of that row stay within 4
    // to 7.
    EXPECT_EQ(DurationMatrixByte(schwa, 100), 13);
    for (int code = 1; code < 20; ++code) {
        EXPECT_GE(DurationMatrixByte(schwa, 100 + code), 4);
        EXPECT_LE(DurationMatrixByte(schwa, 100 + code), 7);
    }
    for (int code = 0; code < 20; ++code) {
        const int v = DurationMatrixByte(34, code);
        if (code <= 12) {
            EXPECT_GE(v, 6) << code;
            EXPECT_LE(v, 8) << code;
        } else {
            EXPECT_EQ(v, 4) << code;
        }
    }
    // Inside a word (row 1) an R or L after a voiced stop or a fricative is a short glide, shorter
    // than after a vowel; after /p t k/ a frame longer, the stop's aspiration overlapping it.
    for (const int m : {32, 34}) {
        for (const int code : {9, 10}) {
            EXPECT_GE(DurationMatrixByte(m, 20 + code), 3) << m << " " << code;
            EXPECT_LE(DurationMatrixByte(m, 20 + code), 4) << m << " " << code;
        }
        EXPECT_EQ(DurationMatrixByte(m, 20 + 8), 4) << m;
        EXPECT_LT(DurationMatrixByte(m, 20 + 10), DurationMatrixByte(m, 20 + 0)) << m;
    }
}

TEST(DurationData, VowelIndexCoversEveryVowelButTheRelease) {
    for (const char* p = PhonemeAlphabet; *p; ++p) {
        const bool vowel = PhonemeHasFeature(static_cast<int8_t>(*p), PhonemeFeature::vowel);
        if (*p == 'p') {
            EXPECT_EQ(VowelMatrixIndex('p'), -1);
            continue;
        }
        // Checked both ways: a vowel without an index fails, and so does any other symbol that has
        // one.
        EXPECT_EQ(VowelMatrixIndex(static_cast<uint8_t>(*p)) >= 0, vowel) << *p;
    }
}

TEST(DurationData, RuleSetsAreWellFormed) {
    // Sets 0 and 6 must stay empty; the loop below then reads no rule from them.
    EXPECT_EQ(VowelDurationRuleSets[0].count, 0);
    EXPECT_EQ(VowelDurationRuleSets[6].count, 0);
    for (const DurationRuleSet& set : VowelDurationRuleSets) {
        for (int r = 0; r < set.count; ++r) {
            const DurationRule& rule = set.rules[r];
            // The count is stored apart from the string, so editing one without the other fails
            // here.
            EXPECT_EQ(std::strlen(rule.phonemes), rule.matchCount);
            EXPECT_GT(rule.result, 0);
            EXPECT_LE(rule.result, 10);
            // The pointer may be null only when the rule has no conditions.
            EXPECT_TRUE(rule.conditionCount == 0 || rule.conditions != nullptr);
        }
    }
}

}  // namespace
