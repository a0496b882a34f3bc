// The phoneme alphabet and the feature table: its invariants and the 7-bit lookup.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/phoneme_features.h"

namespace {

// Checks run over all symbols of a feature plane and test rules between classes rather than a copy
// of the table, so an edit that breaks a rule shows up whichever symbol it touches. Symbols go
// through Sym into a signed byte, and a few named cases pin down single entries. The last test
// covers symbols with the high bit set and planes out of range.
int8_t Sym(int c) { return static_cast<int8_t>(c); }

int CountMembers(FeatureCode feature) {
    int n = 0;
    // Each lookup adds 1 or 0, so the sum is the number of symbols that have the feature.
    for (int s = 0; s < kFeaturePlaneSize; ++s) n += PhonemeHasFeature(Sym(s), feature);
    return n;
}

TEST(PhonemeFeatures, EveryCodeAndOnlyTheCodesAndBlankArePhonemes) {
    EXPECT_EQ(std::strlen(PhonemeAlphabet), static_cast<size_t>(kPhonemeCodeCount));
    for (int s = 0; s < kFeaturePlaneSize; ++s) {
        // The blank is a phoneme without being one of the codes, which is why the count below is
        // one higher than the code count.
        const bool code = IsPhonemeCode(Sym(s)) || s == ' ';
        EXPECT_EQ(PhonemeHasFeature(Sym(s), PhonemeFeature::phoneme), code) << s;
    }
    EXPECT_EQ(CountMembers(PhonemeFeature::phoneme), kPhonemeCodeCount + 1);
    // The example words must stay in the alphabet's order, because both are indexed by the same
    // number.
    for (int i = 0; i < kPhonemeCodeCount; ++i) EXPECT_EQ(PhonemeExampleWords[i].code, PhonemeAlphabet[i]);
}

TEST(PhonemeFeatures, ClassInvariants) {
    EXPECT_EQ(CountMembers(PhonemeFeature::syllabic), 27);
    for (int s = 0; s < kFeaturePlaneSize; ++s) {
        const int8_t sym = Sym(s);
        // A symbol may be neither, as marks are, but never both.
        EXPECT_FALSE(PhonemeHasFeature(sym, PhonemeFeature::vowel) && PhonemeHasFeature(sym, PhonemeFeature::consonant)) << s;
        // Every sound with a class is a phoneme; marks and punctuation are not.
        for (FeatureCode f : {PhonemeFeature::syllabic, PhonemeFeature::sonorant, PhonemeFeature::voiced, PhonemeFeature::nasal,
                              PhonemeFeature::stop, PhonemeFeature::fricative, PhonemeFeature::vowel, PhonemeFeature::consonant})
            EXPECT_TRUE(!PhonemeHasFeature(sym, f) || PhonemeHasFeature(sym, PhonemeFeature::phoneme)) << s << " " << f;
        // "Not A or B" states that A implies B: a nasal must also be sonorant, while a sonorant
        // need not be nasal.
        EXPECT_TRUE(!PhonemeHasFeature(sym, PhonemeFeature::nasal) || PhonemeHasFeature(sym, PhonemeFeature::sonorant)) << s;
        EXPECT_FALSE(PhonemeHasFeature(sym, PhonemeFeature::stop) && PhonemeHasFeature(sym, PhonemeFeature::fricative)) << s;
    }
}

TEST(PhonemeFeatures, NamedFeaturesAndAbsence) {
    struct Case { char symbol; FeatureCode feature; bool has; };
    // A negative code asks for the absence of a feature: 'a' lacks consonant, so the answer is
    // true, and 'T' has it, so it is false. The two rows for '2' show a stress mark that is not a
    // strong one.
    const Case cases[] = {
        {'M', PhonemeFeature::nasal, true},       {'q', PhonemeFeature::stop, true},
        {'%', PhonemeFeature::boundaryMark, true}, {']', PhonemeFeature::pausePunctuation, true},
        {'"', PhonemeFeature::strongStressMark, true}, {'2', PhonemeFeature::strongStressMark, false},
        {'2', PhonemeFeature::stressMark, true},   {'p', PhonemeFeature::vowel, true},
        {'W', PhonemeFeature::liquidGlide, true},  {'O', PhonemeFeature::rounded, true},
        {'a', -PhonemeFeature::consonant, true},   {'T', -PhonemeFeature::consonant, false},
        {' ', 0x302, true},                        {'s', 0x540, true},
    };
    for (const Case& c : cases) EXPECT_EQ(PhonemeHasFeature(Sym(c.symbol), c.feature), c.has) << c.symbol << " " << c.feature;
}

TEST(PhonemeFeatures, LookupsUseTheLowSevenBits) {
    for (int plane = 0; plane < kFeaturePlanes; ++plane) {
        // 0x80 | 'A' is 0xC1, negative as a signed byte. Its low seven bits are 0x41, so it must
        // read the entry of 'A' and not one before the table.
        EXPECT_EQ(PhonemeFeatureByte(plane, Sym(0x80 | 'A')), PhonemeFeatureByte(plane, Sym('A')));
        EXPECT_EQ(PhonemeFeatureByte(plane, Sym(-1)), PhonemeFeatureByte(plane, Sym(0x7F)));
    }
    // Planes outside the table give 0, which reads as no feature, both above and below the range.
    EXPECT_EQ(PhonemeFeatureByte(6, Sym('A')), 0);
    EXPECT_EQ(PhonemeFeatureByte(-1, Sym('A')), 0);
}

}  // namespace
