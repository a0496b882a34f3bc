// The main pronunciation lexicon: the built-in, read-only dictionary of English words with their
// pronunciation, stress and word class, packed by the lexicon generator, and its stage-3 lookup,
// which chooses between the two readings of a homograph by the neighbouring words.
#pragma once

#include <cstdint>

#include "engine/frontend/words/main_lexicon_format.h"

struct EngineContext;

struct MainLexiconData {
    const uint8_t* bytes;
    uint32_t size;
    const uint32_t (*groups)[kLexiconGroupCount + 1];  // per letter: group starts, then the letter's end
    uint32_t entryCount;
};

// The lexicon built from main_lexicon.tsv: a view of its constant data, which hold no pointers.
MainLexiconData BuiltinMainLexicon();

// The byte at a position of the entry data; 0 past its end.
uint8_t ReadMainLexiconByte(const MainLexiconData& lexicon, uint32_t position);

// One matching entry, decoded.
struct LexiconEntryView {
    uint32_t offset = 0;
    uint8_t wordClass = 0;
    uint8_t count = 0;           // stored codes; 0 for a class-only entry
    char codes[kLexiconMaxCodes + 1] = {};
    uint8_t letterToSound = 0;   // the byte of a class-only entry
};

// The entries stored for a word (upper-case letters, '@' for an apostrophe), in stored order; the
// number found (at most `max`).
int FindMainLexiconEntries(const MainLexiconData& lexicon, const char* word, int letters, LexiconEntryView* out,
                           int max);

// The homographs decided by context; of a pair the first entry is the verb reading.
extern const char StressShiftWordList[];

// Stage 3: looks the stem between the word record's cursorA and cursorB up; on success replaces it
// by Phoneme nodes with stress, sets the word's class and returns true.
bool LookupMainLexicon(EngineContext& ctx);
