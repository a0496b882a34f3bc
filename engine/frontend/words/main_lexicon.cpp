// The main lexicon lookup: the scan of one group of one first letter, the homograph choice by the
// previous word's function-word class, and the replacement of the stem by the entry's phonemes.
#include "engine/frontend/words/main_lexicon.h"

#include <cstring>

#include "engine/frontend/words/word_nodes.h"
#include "engine/core/engine_context.h"
#include "engine/core/phoneme_features.h"

const char StressShiftWordList[] =
    "#ALLY#ABUSE#AFFIX#ADDICT#ALLIES#ADDRESS#ANIMATE#ASSOCIATE#ATTRIBUTE#ALTERNATE#AFFILIATE#"
    "APPROPRIATE#APPROXIMATE#BOW#COMBAT#CONDUCT#CONTENT#COMBINE#CONCERT#CONVERT#CONTEST#CONFINE#"
    "COMPACT#CONVICT#CONSOLE#CONTRAST#CONTRACT#CONFLICT#COMPOUND#COMPRESS#CONVERSE#CONSTRUCT#"
    "COORDINATE#DOVE#DETAIL#DESERT#DEFECT#DIGEST#DISCARD#DIFFUSE#DEFAULT#DISPATCH#DELEGATE#DECREASE#"
    "DISCOUNT#DUPLICATE#DISCHARGE#DELIBERATE#EXCUSE#ESCORT#EXPORT#EXPLOIT#EXTRACT#ESTIMATE#ELABORATE#"
    "FREQUENT#GRADUATE#HOUSE#IMPACT#INSERT#IMPORT#INSULT#INCLINE#IMPLANT#IMPRINT#INCENSE#INCREASE#"
    "INITIATE#IMPLEMENT#INTERCEPT#INTERCHANGE#LIVE#LEAD#MODERATE#OBJECT#OFFSET#PERMIT#POLISH#PRESENT#"
    "PRODUCE#PROJECT#PERFECT#PROCEED#PROTEST#PROGRESS#PREDICATE#REBEL#RELAY#RECAP#RECORD#REFUSE#"
    "REJECT#REFUND#REFILL#RECESS#REMAKE#REPLAY#RETAKE#RESUME#REBUILD#RECOUNT#REWRITE#SURVEY#SUBJECT#"
    "SEGMENT#SUSPECT#SEPARATE#SYNDICATE#SUBORDINATE#TEAR#TRANSPORT#TRANSPLANT#USE#UPSET#WIND#WOUND#";

// The pairs whose verb reading is the more frequent one in running text; every other pair reads
// as the noun (or adjective) when no word before it decides.
const char VerbDefaultWordList[] =
    "#COMBINE#CONFINE#CONVERT#COMPRESS#COORDINATE#DISCARD#IMPLEMENT#INITIATE#INTERCEPT#LEAD#LIVE#"
    "OFFSET#PERMIT#POLISH#PROCEED#PRODUCE#REBUILD#RECOUNT#REFUSE#REJECT#RESUME#REWRITE#USE#";

namespace {

constexpr int kMaxMatches = 8;
constexpr int kSuffixMax = 30;
constexpr int kLookBackNodes = 8;
constexpr uint8_t kPersonalPronounClass = 1;

bool CarriesPendingCode(const PipelineNode* marker, uint32_t code) {
    return marker && (marker->flags & (1u << 5)) && marker->value == code;
}

bool IsWordMarker(const PipelineNode* n) { return n && (n->symbol == '&' || n->symbol == '%'); }

// The letters after the stem up to the word's end, boundary marks skipped.
int CollectSuffix(const EngineContext& ctx, char* out) {
    const StageRecord& rec = ctx.stageRecords[kWordRecord];
    const PipelineNode* end = ctx.wordStage.nextEnd;
    int n = 0;
    if (!rec.cursorB || rec.cursorB == end) return 0;
    for (const PipelineNode* p = rec.cursorB->next; p && n < kSuffixMax; p = p->next) {
        if (!IsBoundaryMarkSymbol(p->symbol)) out[n++] = static_cast<char>(p->symbol);
        if (p == end) break;
    }
    out[n] = '\0';
    return n;
}

enum class Choice { Take, Next };

struct HomographContext {
    char key[kLexiconMaxWordLetters + 3];  // "#" + stem + "#"
    bool suffixStripped = false;
    bool readChecked = false;
};

// The reading of a pair when no word before it decides.
Choice DefaultReading(const char* key) { return std::strstr(VerbDefaultWordList, key) ? Choice::Take : Choice::Next; }

Choice ChooseByPreviousWord(const PipelineNode* prev, bool plural, const char* key) {
    if (!IsWordMarker(prev)) return DefaultReading(key);  // the phrase begins here
    const unsigned c = prev->FunctionWordClass();
    const unsigned s = prev->FunctionWordSubclass();
    if (c == 5 && s == 1 && !plural) return Choice::Take;
    switch (c) {
    case 1:
    case 3:
    case 15: return (s == 1 && !plural) ? Choice::Take : Choice::Next;
    case 5:
    case 8:
    case 12:
    case 14: return Choice::Next;
    case 6: return (s == 1 && plural) ? Choice::Take : Choice::Next;
    case 4: return (s == 2 || (s == 1 && !plural)) ? Choice::Next : Choice::Take;
    default: break;
    }
    // A personal pronoun (lexicon class 1) is the subject of the verb that follows it.
    if (prev->arg == kPersonalPronounClass) return Choice::Take;
    // Look back from the previous word for the word before it, within the phrase: an article
    // there makes a noun phrase; otherwise nothing decides.
    const PipelineNode* p = prev->prev;
    for (int i = 0; p && i < kLookBackNodes; ++i, p = p->prev) {
        if (p->Kind() == NodeKind::Sentinel || IsPausePunctuationNode(p)) break;
        if (IsWordMarker(p)) return p->FunctionWordClass() == 1 ? Choice::Next : DefaultReading(key);
    }
    return DefaultReading(key);
}

Choice ChooseHomograph(const EngineContext& ctx, HomographContext& h) {
    bool plural = false;
    if (h.suffixStripped) {
        char suffix[kSuffixMax + 1];
        CollectSuffix(ctx, suffix);
        if (!std::strcmp(suffix, "ING") || !std::strcmp(suffix, "ED") || !std::strcmp(suffix, "D")) return Choice::Take;
        plural = !std::strcmp(suffix, "S") || !std::strcmp(suffix, "ES");
    }
    const PipelineNode* prev = ctx.wordStage.wordStart;
    if (!h.suffixStripped && !h.readChecked && !std::strcmp(h.key, "#READ#")) {
        h.readChecked = true;
        if (prev) {
            const unsigned c = prev->FunctionWordClass();
            if (c == 12 || c == 13 || (c == 2 && prev->FunctionWordSubclass() == 1)) return Choice::Next;
        }
    }
    if (!std::strstr(StressShiftWordList, h.key)) return Choice::Take;
    if (!std::strcmp(h.key, "#SUBJECT#")) {
        const PipelineNode* after = ctx.wordStage.nextEnd ? ctx.wordStage.nextEnd->next : nullptr;
        if (after && after->symbol == ':') return Choice::Next;
    }
    return ChooseByPreviousWord(prev, plural, h.key);
}

void TakeEntry(EngineContext& ctx, const LexiconEntryView& e, bool wholeWord) {
    WordStageState& ws = ctx.wordStage;
    if (e.wordClass != 0 && !ws.emphasis) {
        if (wholeWord && e.wordClass != 6 && e.wordClass != 15 && ws.nextStart) ws.nextStart->symbol = '%';
        if (ws.wordClass == 0) ws.wordClass = e.wordClass;
    }
    if (e.count == 0) {
        ws.forceLetterToSound = e.letterToSound;
        return;
    }
    StemPhonemes p;
    bool pendingZero = false;
    uint8_t pendingStress = 0;
    for (int i = 0; i < e.count; ++i) {
        const char c = e.codes[i];
        if (c == '1') {
            pendingStress = 2;
            continue;
        }
        if (c == '2') {
            pendingStress = 1;
            continue;
        }
        if (c == '0') {
            pendingZero = true;
            continue;
        }
        const int k = p.count++;
        p.symbol[k] = c;
        p.stress[k] = pendingStress;
        if (pendingStress == 2) p.anyPrimary = true;
        pendingStress = 0;
        if (pendingZero && PhonemeHasFeature(static_cast<int8_t>(c), PhonemeFeature::syllabic)) {
            p.noDefault[k] = true;
            pendingZero = false;
        }
    }
    ApplyDefaultStress(p);
    ReplaceStemWithPhonemes(ctx, p);
}

}  // namespace

uint8_t ReadMainLexiconByte(const MainLexiconData& lexicon, uint32_t position) {
    return position < lexicon.size ? lexicon.bytes[position] : 0;
}

int FindMainLexiconEntries(const MainLexiconData& lexicon, const char* word, int letters, LexiconEntryView* out,
                           int max) {
    if (letters < 1 || letters > kLexiconMaxWordLetters || word[0] < 'A' || word[0] > 'Z') return 0;
    uint8_t key[kLexiconMaxKeyBytes];
    const int keyBytes = PackLexiconKey(word + 1, letters - 1, key);
    if (keyBytes < 0) return 0;
    const int letter = word[0] - 'A';
    const int group = letters - 1;
    const uint32_t start = lexicon.groups[letter][group];
    const uint32_t end = lexicon.groups[letter][group + 1];
    if (start >= end || end > lexicon.size || end > lexicon.groups[letter][kLexiconGroupCount]) return 0;
    const KeyEnd keyEnd = LexiconKeyEnd(group);
    const uint8_t mask = LexiconKeyEndMask(keyEnd);
    // The step to the next entry of this group, by phoneme count.
    uint32_t step[16];
    for (int count = 0; count < 16; ++count) step[count] = static_cast<uint32_t>(LexiconEntryLength(group, count));
    const int fullKeyBytes = keyBytes > 0 ? keyBytes - 1 : 0;  // compared whole; the last under the mask
    int found = 0;
    for (uint32_t pos = start; pos < end && found < max;) {
        const uint8_t head = lexicon.bytes[pos];
        const int count = head & 15;
        const uint32_t length = step[count];
        if (pos + length > end) break;  // a damaged group ends the scan
        // Every entry is longer than its head and key, so the key bytes lie inside the group.
        const uint8_t* entryKey = lexicon.bytes + pos + 1;
        // Most entries differ in their first byte: that one is looked at before the call.
        const bool match = (fullKeyBytes == 0 || entryKey[0] == key[0]) &&
                           std::memcmp(entryKey, key, static_cast<size_t>(fullKeyBytes)) == 0 &&
                           (keyBytes == 0 || ((entryKey[keyBytes - 1] ^ key[keyBytes - 1]) & mask) == 0);
        if (match) {
            LexiconEntryView& v = out[found++];
            v.offset = pos;
            v.wordClass = static_cast<uint8_t>(head >> 4);
            v.count = static_cast<uint8_t>(count);
            // The key's last byte, or for a full key the first byte after it.
            const uint32_t keyLast = pos + static_cast<uint32_t>(keyBytes) + (keyEnd == KeyEnd::Full ? 1u : 0u);
            if (count == 0) {
                v.letterToSound = ReadMainLexiconByte(lexicon, keyLast + (keyEnd == KeyEnd::Full ? 0u : 1u));
            } else {
                for (int i = 0; i < count; ++i)
                    v.codes[i] = LexiconCodeSymbol(ReadLexiconCode(lexicon.bytes + keyLast, keyEnd, i));
                v.codes[count] = '\0';
            }
        }
        pos += length;
    }
    return found;
}

bool LookupMainLexicon(EngineContext& ctx) {
    const StageRecord& rec = ctx.stageRecords[kWordRecord];
    WordStageState& ws = ctx.wordStage;
    HomographContext h;
    char* stem = h.key + 1;
    const int n = CollectStemLetters(ctx, stem, kLexiconMaxWordLetters + 1);
    if (n < 1 || n > kLexiconMaxWordLetters) return false;
    h.key[0] = '#';
    h.key[n + 1] = '#';
    h.key[n + 2] = '\0';
    h.suffixStripped = rec.cursorB != ws.nextEnd;
    const bool wholeWord = rec.cursorA == ws.nextFirstLetter && !h.suffixStripped;

    LexiconEntryView matches[kMaxMatches];
    const int found = FindMainLexiconEntries(BuiltinMainLexicon(), stem, n, matches, kMaxMatches);
    int remembered = -1;
    for (int i = 0; i < found; ++i) {
        if (CarriesPendingCode(ws.nextStart, 4)) {
            remembered = i;
            ws.nextStart->flags &= ~(1u << 5);
            continue;
        }
        if (matches[i].wordClass == 6 && ChooseHomograph(ctx, h) == Choice::Next) continue;
        TakeEntry(ctx, matches[i], wholeWord);
        return true;
    }
    if (remembered < 0) return false;
    TakeEntry(ctx, matches[remembered], wholeWord);
    return true;
}
