// The phoneme classes that stage 5 tests on segment symbols (voiced, vowel, stop or nasal,
// stop, sonorant, fricative, nasal, labial, pause punctuation), as 128-entry membership tables.
#pragma once

#include <cstdint>
#include <string_view>

namespace synth_detail {
// Each predicate is one array lookup: the tables are built at compile time from strings of
// symbols, and InSymbolSet indexes them with a segment's symbol. Classes overlap and case matters,
// so callers combine tests: fricative but not voiced leaves F, S, X and s.
struct SymbolSet {
    bool member[128] = {};
};
constexpr SymbolSet MakeSymbolSet(std::string_view symbols) {
    SymbolSet set;
    for (char c : symbols) set.member[static_cast<uint8_t>(c) & 0x7F] = true;
    return set;
}
// q is voiced here and also a stop, so a stop test alone does not settle voicing.
inline constexpr SymbolSet VoicedSymbols =
    MakeSymbolSet("345@ABDEGIJLMNOQRUVWYZabcdefghijklmnopqrtuvwxyz|~");
inline constexpr SymbolSet VowelSymbols = MakeSymbolSet("345@AEIOUabcefgikopruvwy|");
// Wider than the stop and nasal sets together: Q and t are only here.
inline constexpr SymbolSet StopOrNasalSymbols = MakeSymbolSet("BCDGJKMNPQTmnqt~");
// Holds every vowel, but also H, which is not voiced; callers needing voiced sonorants must test
// both.
inline constexpr SymbolSet SonorantSymbols =
    MakeSymbolSet("345@AEHILMNORUWYabcdefghijklmnopruvwy|~");
inline constexpr SymbolSet FricativeSymbols = MakeSymbolSet("FSVXZsxz");
inline constexpr SymbolSet StopSymbols = MakeSymbolSet("BCDGJKPTq");
inline constexpr SymbolSet NasalSymbols = MakeSymbolSet("MNmn~");
inline constexpr SymbolSet LabialSymbols = MakeSymbolSet("BFMPVWhm");
inline constexpr SymbolSet PausePunctuationSymbols = MakeSymbolSet("!,.?\\]");
}  // namespace synth_detail

constexpr bool InSymbolSet(const synth_detail::SymbolSet& set, int8_t symbol) {
    // The mask keeps negative symbols in bounds: -1 becomes entry 127, which no class sets.
    return set.member[static_cast<uint8_t>(symbol) & 0x7F];
}
constexpr bool IsVoicedSymbol(int8_t s) { return InSymbolSet(synth_detail::VoicedSymbols, s); }
constexpr bool IsVowelPhoneme(int8_t s) { return InSymbolSet(synth_detail::VowelSymbols, s); }
constexpr bool IsStopOrNasal(int8_t s) { return InSymbolSet(synth_detail::StopOrNasalSymbols, s); }
constexpr bool IsSonorantSymbol(int8_t s) { return InSymbolSet(synth_detail::SonorantSymbols, s); }
constexpr bool IsFricativeSymbol(int8_t s) { return InSymbolSet(synth_detail::FricativeSymbols, s); }
constexpr bool IsStopSymbol(int8_t s) { return InSymbolSet(synth_detail::StopSymbols, s); }
constexpr bool IsNasalSymbol(int8_t s) { return InSymbolSet(synth_detail::NasalSymbols, s); }
constexpr bool IsLabialSymbol(int8_t s) { return InSymbolSet(synth_detail::LabialSymbols, s); }
constexpr bool IsPausePunctuation(int8_t s) { return InSymbolSet(synth_detail::PausePunctuationSymbols, s); }
