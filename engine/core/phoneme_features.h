// The phoneme alphabet (the 58 one-character phoneme codes with the word that shows each sound)
// and the PhonemeFeatureTable: six planes of 128 feature bits per symbol, built at compile time
// from each bit's member list. Lookups mask the symbol to 7 bits.
#pragma once

#include <array>
#include <cstdint>

// The 58 phoneme codes; the blank stands for silence.
inline constexpr char PhonemeAlphabet[] = "345@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz|~";
inline constexpr int kPhonemeCodeCount = 58;

// A phoneme code and the example word whose capitals mark its sound (null where none is shown).
struct PhonemeExample {
    char code;
    const char* word;
};
extern const PhonemeExample PhonemeExampleWords[kPhonemeCodeCount];

bool IsPhonemeCode(int8_t symbol);
// The 24 vowels and diphthongs, as stage 3's syllable rules and stage 5's phonetic rules see them.
inline constexpr char kVowelSymbols[] = "AIyfebEaOiv@3|owkrg4cuU5";
bool IsVowelSymbol(int8_t symbol);

// A feature is plane x 256 + bit mask; a negative code asks for the feature's absence.
using FeatureCode = int32_t;
namespace PhonemeFeature {
inline constexpr FeatureCode syllabic = 0x001;
inline constexpr FeatureCode sonorant = 0x002;
inline constexpr FeatureCode voiced = 0x004;
inline constexpr FeatureCode boundaryMark = 0x008;
inline constexpr FeatureCode nasal = 0x010;
inline constexpr FeatureCode stop = 0x020;
inline constexpr FeatureCode fricative = 0x040;
inline constexpr FeatureCode phoneme = 0x080;
inline constexpr FeatureCode pausePunctuation = 0x101;
inline constexpr FeatureCode stressMark = 0x102;
inline constexpr FeatureCode strongStressMark = 0x104;
inline constexpr FeatureCode consonant = 0x120;
inline constexpr FeatureCode pauseOrParenthesis = 0x140;  // the pauses and a closing parenthesis
inline constexpr FeatureCode vowel = 0x202;
inline constexpr FeatureCode frontLax = 0x220;     // 4 A E U a e i k |
inline constexpr FeatureCode velar = 0x280;
inline constexpr FeatureCode liquidGlide = 0x301;
inline constexpr FeatureCode rounded = 0x320;
inline constexpr FeatureCode frontGlide = 0x340;   // 5 A E I y
inline constexpr FeatureCode highOrFront = 0x401;  // 4 E U W Y b c h i u |
inline constexpr FeatureCode reduced = 0x440;      // 3 @ l m n |
}  // namespace PhonemeFeature

inline constexpr int kFeaturePlanes = 6;
inline constexpr int kFeaturePlaneSize = 128;

// The whole table, plane x 128 + symbol.
extern const std::array<uint8_t, kFeaturePlanes * kFeaturePlaneSize> PhonemeFeatureTable;

// The feature byte of a plane (0..5) for a symbol; the symbol is masked to 7 bits.
uint8_t PhonemeFeatureByte(int plane, int8_t symbol);
// Whether the symbol has the feature (or, for a negative code, lacks it). A code outside the six
// planes names a feature no symbol has.
bool PhonemeHasFeature(int8_t symbol, FeatureCode feature);
