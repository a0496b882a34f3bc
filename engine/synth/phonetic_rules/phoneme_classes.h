// The phoneme classes that stage 5 tests on segment symbols (voiced, vowel, stop or nasal, stop,
// sonorant, fricative, nasal, labial, pause punctuation), read from the PhonemeFeatureTable.
#pragma once

#include <cstdint>

#include "engine/core/phoneme_features.h"

namespace phoneme_class {
inline constexpr FeatureCode kStopOrNasal = 0x201;  // B C D G J K M N P Q T m n q t ~
inline constexpr FeatureCode kLabial = 0x210;       // B F M P V W h m
}  // namespace phoneme_class

inline bool IsVoicedSymbol(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::voiced); }
inline bool IsVowelPhoneme(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::vowel); }
inline bool IsStopOrNasal(int8_t s) { return PhonemeHasFeature(s, phoneme_class::kStopOrNasal); }
inline bool IsStopSymbol(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::stop); }
inline bool IsSonorantSymbol(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::sonorant); }
inline bool IsFricativeSymbol(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::fricative); }
inline bool IsNasalSymbol(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::nasal); }
inline bool IsLabialSymbol(int8_t s) { return PhonemeHasFeature(s, phoneme_class::kLabial); }
inline bool IsPausePunctuation(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::pausePunctuation); }
