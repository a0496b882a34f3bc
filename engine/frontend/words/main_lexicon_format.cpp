// The main lexicon's packed entry format: key and code geometry, encoder and the group packing.
#include "engine/frontend/words/main_lexicon_format.h"

#include <algorithm>

#include "engine/core/phoneme_features.h"

namespace {

// Bit position of each code slot in a 3-byte group: slot a starts a group, d ends it.
enum CodeSlot { kSlotA = 0, kSlotB = 1, kSlotC = 2, kSlotD = 3 };

// Where code i lies: the byte offset from the key's last byte (the byte that holds the first
// code) and the slot.
void CodePlace(KeyEnd end, int i, int& byte, int& slot) {
    // The first code's slot and the offset of the group that holds it.
    static constexpr int kSlotByte[4] = {0, 0, 1, 2};
    // The two shorter key ends leave free bits in the last key byte, and the codes start there:
    // bits 6-7 after Letter1, where slot B begins, and bits 2-7 after Letter2, which slot D fills.
    int firstSlot = kSlotA;
    if (end == KeyEnd::Letter1) firstSlot = kSlotB;
    if (end == KeyEnd::Letter2) firstSlot = kSlotD;
    const int n = firstSlot + i;
    slot = n % 4;
    // Subtracting the first slot's own offset makes byte 0 the key's last byte. For Letter2 and i
    // = 1, n is 4, so the slot is A and the byte is 3 + 0 - 2 = 1.
    byte = (n / 4) * 3 + kSlotByte[slot] - kSlotByte[firstSlot];
}

}  // namespace

KeyEnd LexiconKeyEnd(int furtherLetters) {
    if (furtherLetters % 3 == 1) return KeyEnd::Letter1;
    if (furtherLetters % 3 == 2) return KeyEnd::Letter2;
    return KeyEnd::Full;
}

// Three letters take 15 bits in two bytes, and one or two left over take a byte each. Four further
// letters give 2 + 1 = 3 bytes, and the maximum of 20 gives 12 + 2 = 14, which is
// kLexiconMaxKeyBytes.
int LexiconKeyBytes(int furtherLetters) {
    return 2 * (furtherLetters / 3) + furtherLetters % 3;
}

// The mask keeps only letter bits, because after a partial triple the rest of that byte already
// belongs to a phoneme code. A full triple leaves just bit 7 unused.
uint8_t LexiconKeyEndMask(KeyEnd end) {
    switch (end) {
    case KeyEnd::Letter1: return 0x1F;
    case KeyEnd::Letter2: return 0x03;
    case KeyEnd::Full: break;
    }
    return 0x7F;
}

int LexiconEntryLength(int furtherLetters, int codeCount) {
    const int key = LexiconKeyBytes(furtherLetters);
    if (codeCount == 0) return key + kLexiconClassOnlyLength;
    // The table's value counts the head byte and one byte after the last code, which stays 0. A
    // Full key with one code gives 3: head, code byte, zero byte.
    return key + LexiconEntryLengthTable[static_cast<int>(LexiconKeyEnd(furtherLetters))][codeCount];
}

// `out` needs room for LexiconKeyBytes(count) bytes. They are cleared first because the letters
// are ORed in, and a bad letter returns -1 with the key partly written.
int PackLexiconKey(const char* letters, int count, uint8_t* out) {
    if (count < 0 || count > kLexiconMaxFurtherLetters) return -1;
    const int bytes = LexiconKeyBytes(count);
    for (int i = 0; i < bytes; ++i) out[i] = 0;
    for (int k = 0; k < count; ++k) {
        const int c = static_cast<unsigned char>(letters[k]) - 64;
        if (c < 0 || c > 26) return -1;
        const int b = 2 * (k / 3);
        switch (k % 3) {
        case 0: out[b] |= static_cast<uint8_t>(c); break;
        case 1:
            // The middle letter straddles both bytes: its upper three bits go to bits 5-7, its
            // lower two to bits 0-1 of the next. "ATS" (1, 20, 19) packs to 0xA1, 0x4C.
            out[b] |= static_cast<uint8_t>((c >> 2) << 5);
            out[b + 1] |= static_cast<uint8_t>(c & 3);
            break;
        default: out[b + 1] |= static_cast<uint8_t>(c << 2); break;
        }
    }
    return bytes;
}

bool PackLexiconKey(const char* letters, int count, std::vector<uint8_t>& out) {
    uint8_t buffer[kLexiconMaxKeyBytes];
    const int n = PackLexiconKey(letters, count, buffer);
    // A failed key leaves `out` empty, but so does a count of 0, which succeeds; only the return
    // value tells them apart.
    out.assign(buffer, buffer + (n > 0 ? n : 0));
    return n >= 0;
}

char LexiconCodeSymbol(uint8_t code) {
    code &= 0x3F;
    if (code >= 27 && code <= 32) return static_cast<char>('0' + (code - 27));
    return static_cast<char>(code + 64);
}

int LexiconSymbolCode(char symbol) {
    if (symbol >= '0' && symbol <= '5') return 27 + (symbol - '0');
    const int code = static_cast<unsigned char>(symbol) - 64;
    // Characters 91 to 96 would land on codes 27..32, which the digits own, so they are refused.
    // This keeps the mapping reversible with LexiconCodeSymbol.
    if (code < 0 || code > 63 || (code >= 27 && code <= 32)) return -1;
    if (!IsPhonemeCode(static_cast<int8_t>(symbol))) return -1;
    return code;
}

// Mirrors WriteCode bit for bit, so a change to one slot's layout must be made in both. `i` is not
// checked here; the caller must keep it below the entry's code count.
uint8_t ReadLexiconCode(const uint8_t* keyLast, KeyEnd end, int i) {
    int byte = 0, slot = 0;
    CodePlace(end, i, byte, slot);
    const uint8_t* p = keyLast + byte;
    switch (slot) {
    case kSlotA: return p[0] & 0x3F;
    case kSlotB: return static_cast<uint8_t>(((p[0] >> 6) << 4) | (p[1] & 0x0F));
    case kSlotC: return static_cast<uint8_t>(((p[0] >> 4) << 2) | (p[1] & 0x03));
    default: return static_cast<uint8_t>(p[0] >> 2);
    }
}

namespace {

// Codes are ORed in, so their bits must still be zero and `code` must fit in six bits. That also
// preserves the letter bits that share the key's last byte.
void WriteCode(uint8_t* keyLast, KeyEnd end, int i, uint8_t code) {
    int byte = 0, slot = 0;
    CodePlace(end, i, byte, slot);
    uint8_t* p = keyLast + byte;
    switch (slot) {
    case kSlotA: p[0] |= code; break;
    case kSlotB:
        p[0] |= static_cast<uint8_t>((code >> 4) << 6);
        p[1] |= static_cast<uint8_t>(code & 0x0F);
        break;
    case kSlotC:
        p[0] |= static_cast<uint8_t>((code >> 2) << 4);
        p[1] |= static_cast<uint8_t>(code & 0x03);
        break;
    default: p[0] |= static_cast<uint8_t>(code << 2); break;
    }
}

}  // namespace

bool PackLexiconEntry(const LexiconSourceEntry& entry, std::vector<uint8_t>& out) {
    const int letters = static_cast<int>(entry.word.size());
    if (letters < 1 || letters > kLexiconMaxWordLetters) return false;
    if (entry.word[0] < 'A' || entry.word[0] > 'Z' || entry.wordClass > 15) return false;
    const int count = static_cast<int>(entry.codes.size());
    // Stress marks count towards this limit, since each one takes a code of its own. The limit
    // also lets the count fit the head byte's low four bits.
    if (count > kLexiconMaxCodes) return false;
    std::vector<uint8_t> key;
    // The first letter is only checked, not stored: PackedLexicon's group offsets already tell it.
    if (!PackLexiconKey(entry.word.data() + 1, letters - 1, key)) return false;

    const int length = LexiconEntryLength(letters - 1, count);
    std::vector<uint8_t> e(static_cast<size_t>(length) + 4, 0);  // slack for the code writer
    // Class 3 with five codes gives 0x35.
    e[0] = static_cast<uint8_t>((entry.wordClass << 4) | count);
    std::copy(key.begin(), key.end(), e.begin() + 1);
    const KeyEnd end = LexiconKeyEnd(letters - 1);
    // The key's last byte (for a full key, the first byte after it).
    const size_t keyLast = key.size() + (end == KeyEnd::Full ? 1 : 0);
    if (count == 0) {
        // Both cases come to index key.size() + 1, the byte right after the key, because keyLast
        // is already one further on for a Full key.
        e[keyLast + (end == KeyEnd::Full ? 0 : 1)] = entry.letterToSound;
    }
    for (int i = 0; i < count; ++i) {
        const int code = LexiconSymbolCode(entry.codes[static_cast<size_t>(i)]);
        if (code < 0) return false;
        WriteCode(&e[keyLast], end, i, static_cast<uint8_t>(code));
    }
    // Nothing may spill past the entry's length.
    for (size_t i = static_cast<size_t>(length); i < e.size(); ++i)
        if (e[i] != 0) return false;
    // `out` is touched only here, so a rejected entry leaves it unchanged.
    out.insert(out.end(), e.begin(), e.begin() + length);
    return true;
}

bool PackLexicon(const std::vector<LexiconSourceEntry>& entries, PackedLexicon& out, std::string* failed) {
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Letter, then length, then word; entries of one word keep their order (verb before noun).
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const std::string& x = entries[a].word;
        const std::string& y = entries[b].word;
        if (x[0] != y[0]) return x[0] < y[0];
        if (x.size() != y.size()) return x.size() < y.size();
        return x < y;
    });
    out.bytes.clear();
    size_t next = 0;
    for (int letter = 0; letter < kLexiconLetters; ++letter) {
        for (int group = 0; group < kLexiconGroupCount; ++group) {
            // Offsets are recorded even for empty groups, so a group always ends where the next
            // one starts, and equal offsets mean it holds nothing.
            out.groups[letter][group] = static_cast<uint32_t>(out.bytes.size());
            while (next < order.size()) {
                const LexiconSourceEntry& e = entries[order[next]];
                // `next` stays put on a word that fits no group, such as an empty, overlong or
                // lower-case one. Nothing after it is packed, and the check after the loops
                // reports it.
                if (e.word.empty() || e.word[0] != 'A' + letter ||
                    static_cast<int>(e.word.size()) - 1 != group)
                    break;
                if (!PackLexiconEntry(e, out.bytes)) {
                    if (failed) *failed = e.word;
                    return false;
                }
                ++next;
            }
        }
        out.groups[letter][kLexiconGroupCount] = static_cast<uint32_t>(out.bytes.size());
    }
    if (next != order.size()) {
        if (failed) *failed = entries[order[next]].word;
        return false;
    }
    return true;
}

// PronunciationToLexiconCodes asks this only about symbols that are already known to be syllabic.
bool IsReducedVowelSymbol(char symbol) {
    return (PhonemeFeatureByte(4, static_cast<int8_t>(symbol)) & 0x40) != 0;
}

bool IsSyllabicSymbol(char symbol) {
    return PhonemeHasFeature(static_cast<int8_t>(symbol), PhonemeFeature::syllabic);
}

bool PronunciationToLexiconCodes(const std::string& pronunciation, std::string& codes) {
    codes.clear();
    // Phonemes with the stress each digit gives them.
    std::string phonemes;
    std::string stress;  // '0' none, '1' primary, '2' secondary
    for (char ch : pronunciation) {
        if (ch == '1' || ch == '2') {
            if (phonemes.empty()) return false;
            // The digit belongs to the phoneme just before it, whether or not that is a vowel, and
            // a second digit replaces the first.
            stress.back() = ch;
            continue;
        }
        // '0' to '2' have codes but are stress marks, so they cannot stand as phonemes here, while
        // '3' to '5' can.
        if (LexiconSymbolCode(ch) < 0 || (ch >= '0' && ch <= '2')) return false;
        phonemes.push_back(ch);
        stress.push_back('0');
    }
    // The vowel that default stress would choose: the first full vowel, else the first reduced one.
    int chosen = -1;
    for (size_t i = 0; i < phonemes.size() && chosen < 0; ++i)
        if (IsSyllabicSymbol(phonemes[i]) && !IsReducedVowelSymbol(phonemes[i])) chosen = static_cast<int>(i);
    for (size_t i = 0; i < phonemes.size() && chosen < 0; ++i)
        if (IsSyllabicSymbol(phonemes[i])) chosen = static_cast<int>(i);
    const size_t primaries = static_cast<size_t>(std::count(stress.begin(), stress.end(), '1'));
    for (size_t i = 0; i < phonemes.size(); ++i) {
        // A lone '1' on the chosen vowel carries no information. If E and O are both full vowels,
        // "LE1TO" becomes "LETO", but "LETO1" becomes "LET1O". With two primaries both marks are
        // kept.
        const bool redundant = primaries == 1 && static_cast<int>(i) == chosen;
        if (stress[i] == '2' || (stress[i] == '1' && !redundant)) codes.push_back(stress[i]);
        codes.push_back(phonemes[i]);
    }
    return true;
}
