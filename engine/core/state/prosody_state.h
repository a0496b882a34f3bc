// The phrasing, pitch and duration state (stage 4), kept inside the EngineContext: how the last
// phrase scan ended, the phrase's word markers and accent positions, the stepping state, the
// explicit values of the phoneme being stepped, the neighbour snapshot, the intonation state of
// the pitch contour and the duration rules' working values. Everything here belongs to one job.
#pragma once

#include <cstdint>

struct PipelineNode;

// The phrase's nuclear accent and the phoneme's place in the pitch contour.
struct IntonationState {
    int32_t position = 0;        // phonemes stepped so far in the phrase (1 for the first)
    uint8_t boost = 0;           // the next F0 gets the accent peak added
    int32_t decayF0 = 0;         // F0 after the nuclear accent; 0 when not decaying
    uint8_t nearEnd = 0;         // a word or phrase end is near
    uint8_t finalSyllable = 0;   // the current syllable is the phrase's last
    uint8_t onAccent = 0;        // the current node is the nuclear accent
    uint8_t stressSeen = 0;      // a stressed syllable has been stepped in the phrase
    PipelineNode* accentNode = nullptr;
    int32_t nextConsonantClass = 4;  // 1 voiceless fricative, 2 voiceless stop, 3 voiced fricative or affricate, 4 other
    uint8_t raised = 0;          // pending code 12 seen on a marker
    uint8_t flatStart = 0;       // pending code 17 seen on a marker
    uint8_t carriedRaise = 0;    // the raise before a stressed vowel waits for the vowel's own word
};

// Features and neighbours of the phoneme being stepped. Absent neighbours read as blanks.
struct PhonemeSnapshot {
    uint8_t pausePunctuation = 0;
    uint8_t fricative = 0;
    uint8_t nasal = 0;
    uint8_t phoneme = 0;
    uint8_t sonorant = 0;
    uint8_t vowel = 0;
    uint8_t syllabic = 0;
    uint8_t stressedSyllable = 0;
    uint8_t symbol = ' ';
    PipelineNode* nextPhoneme = nullptr;   // next Phoneme node
    uint8_t nextPhonemeSymbol = ' ';
    PipelineNode* next1 = nullptr;         // next two real phonemes
    PipelineNode* next2 = nullptr;
    uint8_t next1Symbol = ' ';
    uint8_t next2Symbol = ' ';
    PipelineNode* prevNode = nullptr;      // previous Phoneme or Segment node
    uint8_t prevNodeSymbol = ' ';
    PipelineNode* prev1 = nullptr;         // two previous real phonemes
    PipelineNode* prev2 = nullptr;
    uint8_t prev1Symbol = ' ';
    uint8_t prev2Symbol = ' ';
    uint8_t nextStressed = 0;              // the next real phoneme is in a stressed syllable
    uint8_t next1Syllabic = 0;
    uint8_t prev1Syllabic = 0;
};

// Explicit pitch and duration of the phoneme being stepped (phoneme input).
struct ExplicitValues {
    int32_t pitch = 0;
    int32_t duration = 0;
    uint8_t pitchGiven = 0;
    uint8_t durationGiven = 0;
    uint8_t relative = 0;
    PipelineNode* node = nullptr;
    uint8_t symbol = 0;
};

// Working values of the duration rules for the current phoneme.
struct DurationState {
    int32_t inherent = 0;        // tenths of a frame
    int32_t minimum = 0;         // tenths of a frame
    int32_t percent = 100;
    int32_t factors[4] = {};
    int32_t factorCount = 0;
    int32_t lengtheningMode = 0; // 0 none, 1, 2: set by boundary markers
    uint8_t merged = 0;          // the consonant was merged with an identical previous one
};

inline constexpr int kMaxPhraseWordMarkers = 50;

struct ProsodyState {
    int32_t phraseState = 3;     // 0 scanning, 1 'C', 2 stepping, 3 sentence end, 4 cut, 5 ',' with phrasing off
    int32_t stepState = 1;       // 1 phrase start, 2 stepping, 3 last node reached
    int32_t endKind = 0;
    int32_t phonemeCount = 0;
    int32_t carriedCount = 0;
    int32_t sentenceEndCount = 0;
    int32_t contourType = 0;     // 0, 6, 7, 8, 15, 16 or 19
    int32_t accentPos6 = -1;
    int32_t accentPos7 = -1;
    int32_t accentPos8 = -1;
    int32_t accentPos17 = 0;
    uint8_t phrasingOff = 0;
    uint8_t randomPausesOn = 0;
    uint8_t firstBoundary = 1;
    PipelineNode* wordMarkers[kMaxPhraseWordMarkers] = {};
    int32_t wordMarkerCount = 0;
    int32_t previousWordMarkerCount = 0;
    int32_t phonemesSincePause = 0;
    int32_t stepsLeft = 0;
    int32_t phraseLookahead = 180;

    ExplicitValues explicitValues;

    // Scan counters.
    int32_t nodesScanned = 0;
    int32_t phonemesCounted = 0;
    int32_t phonemesSinceNonPhoneme = 0;
    PipelineNode* lastNonPhoneme = nullptr;
    uint8_t phonemeSeen = 0;
    uint8_t boundariesPlaced = 0;
    PipelineNode* transcribedUpTo = nullptr;  // after a cut: nodes up to here are transcribed already

    int32_t randomPauseCounter = 0;
    PhonemeSnapshot snapshot;
    IntonationState intonation;
    DurationState duration;
};
