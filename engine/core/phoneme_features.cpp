// The phoneme alphabet and the PhonemeFeatureTable. Each feature bit is written as the string of
// its member symbols; the table is assembled from those strings at compile time.
#include "engine/core/phoneme_features.h"

#include <array>

namespace {

// One row per feature bit. Plane and bit together form the FeatureCode, so the row {2, 0x20} is
// the one that code 0x220 asks about.
struct FeatureMembers {
    int plane;
    uint8_t bit;
    const char* members;
};

// A blank inside a member string is the blank symbol (silence).
constexpr FeatureMembers kFeatureMembers[] = {
    {0, 0x01, "345@AEIOUabcefgiklmnoruvwy|"},
    {0, 0x02, "345@AEHILMNORUWYabcdefghijklmnopruvwy|~"},
    {0, 0x04, "345@ABDEGIJLMNOQRUVWYZabcdefghijklmnopqrtuvwxyz|~"},
    {0, 0x08, "%&["},
    {0, 0x10, "MNmn~"},
    {0, 0x20, "BCDGJKPTq"},
    {0, 0x40, "FSVXZsxz"},
    {0, 0x80, " 345@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz|~"},
    {1, 0x01, "!,.?\\]"},
    {1, 0x02, "\"12"},
    {1, 0x04, "\"1"},
    {1, 0x08, "CJ"},
    {1, 0x10, "@p|"},
    {1, 0x20, "BCDFGHJKLMNPQRSTVWXZdhjqstxz~"},
    {1, 0x40, "!),.?\\]"},
    {1, 0x80, "!),.?\\]"},
    {2, 0x01, "BCDGJKMNPQTmnqt~"},
    {2, 0x02, "345@AEIOUabcefgikopruvwy|"},
    {2, 0x04, "DNSTZnqt"},
    {2, 0x08, "3R"},
    {2, 0x10, "BFMPVWhm"},
    {2, 0x20, "4AEUaeik|"},
    {2, 0x40, "Ljl"},
    {2, 0x80, "GK~"},
    {3, 0x01, "LRWYhjl"},
    {3, 0x02, " HQd"},
    {3, 0x04, "CJYsz"},
    {3, 0x08, "EUY"},
    {3, 0x10, "45AEIOUabcefgikruwy"},
    {3, 0x20, "OUWbcghuwy"},
    {3, 0x40, "5AEIy"},
    {3, 0x80, "@aeipuw|"},
    {4, 0x01, "4EUWYbchiu|"},
    {4, 0x02, "45cgkr"},
    {4, 0x04, "OUbf"},
    {4, 0x08, "!,.?\\]"},
    {4, 0x10, "Xx"},
    {4, 0x20, "Hdh"},
    {4, 0x40, "3@lmn|"},
    {4, 0x80, "CPT"},
    {5, 0x01, "CHKLMNPQTW"},
    {5, 0x02, "NR"},
    {5, 0x04, "CPRSTW"},
    {5, 0x08, "BCDFGPTW"},
    {5, 0x10, "BCFGP"},
    {5, 0x20, "LNR"},
    {5, 0x40, "CFHKPSTYs"},
    {5, 0x80, "LQR"},
};

// Starts from zeros and ORs each row's bit into its members, so rows of one plane add up. 'M' is
// in the plane 0 rows 0x02, 0x04, 0x10 and 0x80, which gives the byte 0x96.
constexpr std::array<uint8_t, kFeaturePlanes * kFeaturePlaneSize> BuildFeatureTable() {
    std::array<uint8_t, kFeaturePlanes * kFeaturePlaneSize> table{};
    for (const FeatureMembers& f : kFeatureMembers) {
        for (const char* p = f.members; *p; ++p) {
            // Going through unsigned char avoids a negative index, and the mask keeps the symbol
            // inside its own plane of 128 bytes.
            const int symbol = static_cast<unsigned char>(*p) & 0x7F;
            table[f.plane * kFeaturePlaneSize + symbol] |= f.bit;
        }
    }
    return table;
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; constexpr alone would
// keep it local to this source.
constexpr std::array<uint8_t, kFeaturePlanes * kFeaturePlaneSize> PhonemeFeatureTable = BuildFeatureTable();

// The entries stand in the same order as PhonemeAlphabet, so one index serves both. The word can
// be null, as for 'Q', so check it before use.
const PhonemeExample PhonemeExampleWords[kPhonemeCodeCount] = {
    {'3', "hURt"}, {'4', "hEAR"}, {'5', "fIRE"},    {'@', "Upon"},   {'A', "hAte"},  {'B', "BoB"},
    {'C', "CHurCH"}, {'D', "DaD"}, {'E', "hEAt"},   {'F', "FiFe"},   {'G', "GaG"},   {'H', "Had"},
    {'I', "hIde"},  {'J', "JuDGe"}, {'K', "CaKe"},  {'L', "LuLL"},   {'M', "MoM"},   {'N', "NuN"},
    {'O', "hOpe"},  {'P', "PiPe"}, {'Q', nullptr},  {'R', "RoaR"},   {'S', "SauCe"}, {'T', "ToT"},
    {'U', "hUge"},  {'V', "ValVe"}, {'W', "Wet"},   {'X', "THin"},   {'Y', "Yet"},   {'Z', "ZooS"},
    {'a', "hAt"},   {'b', "hOOp"}, {'c', "lURe"},   {'d', "beHind"}, {'e', "hEAd"},  {'f', "hOW"},
    {'g', "lORd"},  {'h', nullptr}, {'i', "hIt"},   {'j', "paL"},    {'k', "hAIr"},  {'l', "littLE"},
    {'m', nullptr}, {'n', "cottON"}, {'o', "hOt"},  {'p', nullptr},  {'q', "buTTon"}, {'r', "hARd"},
    {'s', "SHuSH"}, {'t', "buTTer"}, {'u', "hOOk"}, {'v', "hUt"},    {'w', "lAW"},   {'x', "THen"},
    {'y', "ahOY"},  {'z', "meaSure"}, {'|', "wishEs"}, {'~', "siNG"},
};

// The count leaves out the string's terminator, so symbol 0 is no phoneme code. Neither is the
// blank, although the table gives it the phoneme bit.
bool IsPhonemeCode(int8_t symbol) {
    for (int i = 0; i < kPhonemeCodeCount; ++i)
        if (PhonemeAlphabet[i] == static_cast<char>(symbol)) return true;
    return false;
}

// This set is not the same as the vowel feature 0x202: 'p' has that feature but is missing here.
bool IsVowelSymbol(int8_t symbol) {
    if (symbol == 0) return false;
    for (const char* v = kVowelSymbols; *v; ++v)
        if (*v == static_cast<char>(symbol)) return true;
    return false;
}

uint8_t PhonemeFeatureByte(int plane, int8_t symbol) {
    if (plane < 0 || plane >= kFeaturePlanes) return 0;
    return PhonemeFeatureTable[plane * kFeaturePlaneSize + (static_cast<uint8_t>(symbol) & 0x7F)];
}

// The bits above the low byte select the plane and the low byte is the mask; a mask of several
// bits matches if one of them is set. For 'M' and -0x202, the plane 2 byte is 0x11, mask 0x02
// finds nothing, and the answer is true.
bool PhonemeHasFeature(int8_t symbol, FeatureCode feature) {
    const bool absence = feature < 0;
    // Widened before negation, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const int64_t magnitude = absence ? -static_cast<int64_t>(feature) : feature;
    const int64_t plane = magnitude >> 8;
    // The plane is checked before it is narrowed to int. Beyond the last plane the feature counts
    // as not present, so the negative form of such a code is true for every symbol.
    const bool present = plane < kFeaturePlanes &&
                         (PhonemeFeatureByte(static_cast<int>(plane), symbol) & (magnitude & 0xFF)) != 0;
    return absence ? !present : present;
}

