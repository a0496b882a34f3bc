// Phoneme target tables and the loading of a segment's steady targets into the records.
#include "engine/synth/tables/phoneme_targets.h"

#include "engine/synth/phonetic_rules/phoneme_classes.h"

namespace {

constexpr char kPhonemeSymbols[] = "45AEIOUabcefgikruwy3@ov|jlLWYRpdhHBPDTtJCGKQqVFxXZSzsMmNn~ ";
static_assert(sizeof(kPhonemeSymbols) - 1 == kPhonemeCount);

struct IndexMap {
    uint8_t index[128];
};
constexpr IndexMap BuildIndexMap() {
    IndexMap map{};
    for (auto& i : map.index) i = kBlankPhoneme;
    for (int i = 0; i < kPhonemeCount; ++i) map.index[static_cast<uint8_t>(kPhonemeSymbols[i])] = static_cast<uint8_t>(i);
    return map;
}
constexpr IndexMap PhonemeIndexMap = BuildIndexMap();

// Release levels of AV, AF, AH and the AB target per stop B P D T G K Q: before a vowel, otherwise.
constexpr int32_t StopReleaseTable[7][2][4] = {
    {{50, 65, 40, 0}, {50, 60, 0, 58}},
    {{127, 60, 48, 60}, {127, 58, 48, 60}},
    {{50, 55, 0, 58}, {50, 52, 0, 0}},
    {{127, 54, 48, 56}, {127, 58, 48, 55}},
    {{51, 58, 0, 0}, {127, 56, 51, 0}},
    {{127, 57, 50, 0}, {127, 60, 50, 0}},
    {{0, 0, 0, 0}, {0, 255, 0, 0}},
};

// Steady targets of tracks 18..21 per voice.
constexpr int32_t VoiceGlottalDefaults[10][4] = {
    {17, 8, 0, 0}, {17, 8, 5, 0}, {17, 8, 0, 0}, {17, 8, 0, 0}, {17, 8, 0, 0},
    {17, 8, 0, 0}, {17, 8, 0, 0}, {17, 8, 5, 0}, {17, 8, 0, 0}, {17, 8, 0, 0},
};
constexpr int32_t VoiceF4Offset[10] = {};

int StopReleaseRow(int8_t symbol) {
    switch (symbol) {
        case 'B': return 0;
        case 'P': return 1;
        case 'D': return 2;
        case 'T': return 3;
        case 'G': return 4;
        case 'K': return 5;
        case 'Q': return 6;
        default: return -1;
    }
}

int8_t SymbolOf(const PipelineNode* node) { return node ? node->symbol : static_cast<int8_t>(' '); }

int SegmentClassOf(int8_t symbol) {
    if (IsVowelPhoneme(symbol)) return 0;
    if (IsStopOrNasal(symbol)) return 3;
    if (IsSonorantSymbol(symbol)) return 1;
    return 2;
}

int32_t ClampVoice(int32_t voice) { return voice < 0 ? 0 : (voice > 9 ? 9 : voice); }

void SetStopRelease(SynthState& s, const PhonemeTargets& row, int8_t cur, const PipelineNode* curNode,
                    const PipelineNode* prevNode, const PipelineNode* nextNode) {
    const int8_t prev = SymbolOf(prevNode);
    const int8_t next = SymbolOf(nextNode);
    const int nextCategory = PhonemeCategory(next);
    ParameterRecord* r = s.records;
    (void)row;
    if (cur == 't' || cur == 'J' || cur == 'C') {
        if (nextCategory == 8 || nextCategory == 9) return;
        s.releaseParams[0] = 127;
        s.releaseParams[1] = 127;
        s.releaseParams[2] = 51;
        if (nextCategory == 6 && cur == 'J') s.releaseParams[0] = s.releaseParams[1] = s.releaseParams[2] = 0;
        if (nextCategory == 6 && cur == 'C') {
            s.releaseParams[1] = 70;
            s.releaseParams[2] = 0;
        }
        s.rule.aspirationFrames = 127;
        s.rule.releaseMode = cur == 't' ? 127 : 1;
        return;
    }
    const int stopRow = StopReleaseRow(cur);
    if (stopRow < 0) return;
    const int32_t* half = StopReleaseTable[stopRow][IsVowelPhoneme(next) ? 0 : 1];
    for (int i = 0; i < 3; ++i) s.releaseParams[i] = half[i];
    r[kTrackAB].steadyTarget = half[3];
    if ((nextCategory == 8 || nextCategory == 9) && cur != 'Q' &&
        !(cur == 'K' && (IsNasalSymbol(next) || next == 'Q' || next == 't'))) {
        s.releaseParams[0] = s.releaseParams[1] = s.releaseParams[2] = 127;
        r[kTrackAB].steadyTarget = 0;
    }
    s.rule.aspirationFrames = IsVoicedSymbol(cur) ? 127 : static_cast<int32_t>(curNode->releaseFrames & 255u);

    int32_t mode = 0;
    if (IsStopOrNasal(next) && !IsNasalSymbol(next) && (!IsStopOrNasal(prev) || IsNasalSymbol(prev))) {
        if (cur == 'D') {
            mode = (prev == 'j' && (next == 'B' || next == 'G')) ? 1 : 0;
        } else if ((cur == 'K' && next == 'P') || (cur == 'P' && !IsVoicedSymbol(next))) {
            mode = 1;
            s.releaseParams[1] = 60;
            s.releaseParams[2] = 48;
        } else {
            mode = 127;
        }
    } else if (cur == 'K' && IsFricativeSymbol(next)) {
        mode = 1;
    } else if (cur == 'G') {
        mode = (IsVowelPhoneme(next) && nextNode && !nextNode->StressedSyllable()) ? 1 : 2;
    } else if (cur == 'T' && IsFricativeSymbol(next) && next != 'x') {
        mode = 127;
    } else if (cur == 'D' && IsSonorantSymbol(next) && !IsVowelPhoneme(next)) {
        mode = 127;
    } else if (cur == 'D' && prev == ' ') {
        mode = 2;
    } else if (cur == 'D' || IsLabialSymbol(cur) || next == 'p') {
        mode = 1;
    } else {
        mode = 2;
    }
    s.rule.releaseMode = mode;
}

}  // namespace

// The schwa `@` is voiced at a full vowel's AV of 60 (it was 57): 3 steps under its neighbours, the
// vowel of "the" and "a" between content words was lost or merged ("the" right 406 of 517 on
// Harvard lists 21-72 instead of 397, "a" 70 of 156 instead of 66). 62 was no better.
const PhonemeTargets PhonemeTargetTables[kPhonemeCount] = {
    // symbol, category, F1, F2, F3, F4, B1, B2, B3, AV, AF, AH, A2, A3, A4, A5, A6, AB, FNZ
    {'4', 0, 276, 2148, 2640, 3488, 50, 112, 284, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'5', 3, 652, 1372, 2384, 3392, 120, 120, 104, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'A', 1, 468, 1940, 2528, 3584, 58, 102, 232, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'E', 0, 272, 2220, 2880, 3536, 50, 116, 238, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'I', 3, 688, 1140, 2688, 3616, 174, 86, 140, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'O', 2, 496, 1236, 2304, 3232, 54, 78, 118, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'U', 0, 280, 2020, 2368, 3328, 50, 106, 282, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'a', 1, 724, 1652, 2352, 3680, 176, 178, 274, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'b', 2, 372, 1412, 2112, 3296, 40, 60, 110, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'c', 2, 296, 980, 2096, 3168, 40, 104, 110, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'e', 1, 564, 1652, 2464, 3680, 96, 146, 244, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'f', 3, 740, 1468, 2336, 3632, 200, 108, 164, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'g', 2, 412, 636, 2640, 3328, 80, 110, 162, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'i', 1, 380, 1924, 2480, 3504, 46, 100, 184, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'k', 1, 424, 1612, 2080, 3424, 60, 106, 154, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'r', 3, 592, 916, 2512, 3376, 112, 82, 132, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'u', 2, 400, 1020, 2208, 3152, 58, 66, 116, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'w', 2, 556, 852, 2608, 3376, 86, 88, 136, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'y', 2, 416, 772, 2528, 3264, 80, 110, 140, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'3', 3, 440, 1164, 1456, 3376, 58, 86, 94, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'@', 3, 432, 1348, 2352, 3456, 48, 70, 128, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'o', 3, 680, 1100, 2640, 3584, 110, 94, 138, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'v', 3, 596, 1228, 2368, 3488, 76, 98, 168, 60, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'|', 1, 380, 1652, 2288, 3520, 56, 86, 120, 58, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'j', 4, 376, 796, 2848, 3888, 64, 60, 80, 57, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'l', 4, 404, 796, 2848, 3888, 64, 60, 80, 57, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'L', 4, 340, 1044, 2992, 3888, 70, 60, 60, 57, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'W', 4, 300, 628, 2336, 3488, 80, 60, 60, 57, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'Y', 4, 240, 2068, 3008, 3600, 40, 250, 400, 57, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'R', 4, 360, 964, 1296, 3600, 60, 70, 70, 57, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'p', 5, 428, 1500, 2496, 3600, 116, 60, 120, 58, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'d', 7, 448, 1444, 2448, 3600, 200, 120, 200, 48, 0, 54, 60, 60, 60, 60, 60, 0, 248},
    {'h', 7, 328, 596, 2096, 3488, 200, 120, 200, 57, 0, 51, 60, 60, 60, 60, 60, 0, 248},
    {'H', 7, 448, 1444, 2448, 3600, 300, 160, 300, 0, 0, 51, 60, 60, 60, 60, 60, 0, 248},
    {'B', 8, 200, 900, 2096, 3600, 200, 120, 140, 50, 0, 0, 0, 0, 0, 0, 0, 0, 248},
    {'P', 8, 300, 900, 2096, 3600, 200, 120, 140, 0, 0, 0, 0, 0, 0, 0, 0, 0, 248},
    {'D', 8, 200, 1796, 2688, 3600, 200, 140, 220, 50, 0, 0, 0, 52, 60, 70, 73, 0, 248},
    {'T', 8, 300, 1796, 2688, 3600, 200, 140, 220, 0, 0, 0, 0, 52, 60, 70, 73, 0, 248},
    {'t', 8, 200, 1596, 2688, 3600, 200, 140, 220, 42, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'J', 8, 300, 1852, 2800, 3200, 200, 110, 270, 50, 0, 0, 0, 63, 0, 0, 0, 0, 248},
    {'C', 8, 400, 1644, 2400, 3200, 200, 110, 270, 0, 0, 0, 0, 70, 66, 68, 58, 0, 248},
    {'G', 8, 248, 2004, 2208, 3600, 64, 106, 146, 50, 20, 0, 67, 55, 25, 42, 0, 0, 248},
    {'K', 8, 348, 1900, 2096, 3600, 64, 106, 146, 0, 20, 0, 62, 55, 25, 42, 0, 0, 248},
    {'Q', 8, 400, 1396, 2400, 3600, 140, 90, 110, 42, 0, 0, 60, 60, 60, 60, 60, 0, 248},
    {'q', 8, 400, 1324, 2272, 3792, 200, 140, 240, 50, 0, 0, 0, 60, 60, 60, 60, 0, 248},
    {'V', 6, 248, 1124, 2096, 3600, 80, 200, 200, 55, 55, 0, 0, 0, 0, 0, 0, 64, 248},
    {'F', 6, 400, 1124, 2096, 3600, 200, 120, 140, 0, 53, 0, 64, 0, 0, 0, 0, 55, 248},
    {'x', 6, 300, 1700, 2592, 3600, 160, 124, 200, 53, 55, 0, 0, 0, 0, 0, 60, 54, 248},
    {'X', 6, 400, 1700, 2592, 3600, 60, 124, 200, 0, 60, 50, 0, 0, 0, 0, 60, 54, 248},
    {'Z', 6, 300, 1500, 2496, 3600, 300, 140, 220, 52, 63, 0, 0, 0, 68, 68, 68, 0, 248},
    {'S', 6, 400, 1596, 2688, 3600, 200, 140, 220, 0, 66, 0, 0, 0, 75, 64, 78, 0, 248},
    {'z', 6, 400, 1644, 2400, 3200, 300, 110, 270, 47, 68, 0, 0, 70, 66, 68, 58, 0, 248},
    {'s', 6, 448, 1644, 2400, 3200, 200, 110, 270, 0, 68, 0, 0, 70, 66, 68, 58, 0, 248},
    {'M', 8, 520, 900, 2096, 2400, 160, 150, 140, 56, 0, 0, 60, 60, 60, 60, 60, 0, 448},
    {'m', 8, 520, 1044, 2096, 2400, 160, 150, 140, 56, 0, 0, 60, 60, 60, 60, 60, 0, 448},
    {'N', 8, 448, 1500, 2288, 3200, 100, 300, 100, 56, 0, 0, 60, 60, 60, 60, 60, 0, 448},
    {'n', 8, 344, 1068, 2496, 3360, 80, 218, 310, 56, 0, 0, 60, 60, 60, 60, 60, 0, 448},
    {'~', 8, 520, 1900, 2240, 3600, 160, 150, 146, 56, 0, 0, 60, 60, 60, 60, 60, 0, 448},
    {' ', 9, 400, 1396, 2400, 3600, 140, 90, 110, 0, 0, 0, 60, 60, 60, 60, 60, 0, 248},
};

const int32_t VowelOffsetTable[19][8] = {
    {392, 1380, 1632, 3488, 52, 90, 122, 7},  // `4`
    {416, 1572, 1696, 3296, 86, 88, 138, 9},  // `5`
    {400, 2044, 2528, 3584, 44, 106, 242, 26},  // `A`
    {276, 2220, 2704, 3536, 50, 116, 262, 20},  // `E`
    {520, 1788, 2432, 3616, 62, 112, 174, 11},  // `I`
    {388, 820, 2384, 3232, 54, 92, 124, 24},  // `O`
    {336, 980, 2144, 3328, 32, 52, 112, 8},  // `U`
    {692, 1564, 2336, 3680, 84, 110, 162, 25},  // `a`
    {332, 940, 2192, 3296, 42, 114, 116, 22},  // `b`
    {520, 1196, 1568, 3168, 52, 62, 82, 11},  // `c`
    {572, 1572, 2432, 3680, 60, 98, 122, 20},  // `e`
    {520, 868, 2592, 3632, 66, 82, 136, 10},  // `f`
    {500, 1044, 1504, 3328, 42, 54, 78, 8},  // `g`
    {472, 1644, 2352, 3504, 50, 86, 122, 20},  // `i`
    {484, 1332, 1728, 3232, 50, 70, 84, 8},  // `k`
    {536, 1220, 1584, 3376, 52, 90, 82, 9},  // `r`
    {440, 1308, 2208, 3152, 60, 70, 116, 22},  // `u`
    {632, 1012, 2544, 3376, 82, 86, 132, 24},  // `w`
    {440, 1740, 2272, 3264, 48, 90, 130, 10},  // `y`
};

const int32_t TrackCurveDefaults[kTrackCount] = {2, 4, 2, 3, 3, 3, 3, 3, 3, 6, 6, 6, 5, 5, 5, 6, 12, 12, 2, 2, 2, 2};

const int32_t TrackWeightTable[4][4] = {
    {16400, 24600, 16400, 11480},
    {8200, 16400, 8200, 11480},
    {16400, 24600, 16400, 16400},
    {21320, 21320, 16400, 16400},
};

int32_t SegmentFrames(const PipelineNode& node) {
    return node.value > static_cast<uint32_t>(kMaxSegmentFrames) ? kMaxSegmentFrames : static_cast<int32_t>(node.value);
}

int PhonemeIndex(int8_t symbol) { return PhonemeIndexMap.index[static_cast<uint8_t>(symbol) & 0x7F]; }

int PhonemeCategory(int8_t symbol) { return PhonemeTargetTables[PhonemeIndex(symbol)].category; }

SegmentWindow OutputWindow(EngineContext& ctx) {
    const StageRecord& r = ctx.stageRecords[kOutputRecord];
    return {r.handoff, r.current, r.scan};
}

void SetPhonemeTargets(EngineContext& ctx) {
    SynthState& s = ctx.synth;
    const SegmentWindow w = OutputWindow(ctx);
    const int8_t cur = SymbolOf(w.current);
    const int c = PhonemeIndex(cur);
    const PhonemeTargets& row = PhonemeTargetTables[c];
    ParameterRecord* r = s.records;

    s.rule.previousClass = s.rule.segmentClass;
    s.rule.segmentClass = SegmentClassOf(cur);
    s.releaseParams[0] = s.releaseParams[1] = s.releaseParams[2] = 0;
    s.rule.breathLevel = 51;
    s.rule.aspirationLevel = 51;

    const int32_t voice = ClampVoice(ctx.stageRecords[kOutputRecord].voice);
    r[kTrackF1].steadyTarget = row.f1;
    r[kTrackF2].steadyTarget = row.f2;
    r[kTrackF3].steadyTarget = row.f3;
    r[kTrackF4].steadyTarget = row.f4 + VoiceF4Offset[voice];
    r[kTrackB1].steadyTarget = row.b1;
    r[kTrackB2].steadyTarget = row.b2;
    r[kTrackB3].steadyTarget = row.b3;
    r[kTrackAV].steadyTarget = row.av;
    r[kTrackF0].steadyTarget = 2 * (w.current ? w.current->arg : 0);
    for (int i = 0; i < 4; ++i) r[kTrackGlottalShape + i].steadyTarget = VoiceGlottalDefaults[voice][i];

    r[kTrackAF].steadyTarget = row.af;
    r[kTrackAH].steadyTarget = row.ah;
    r[kTrackA2].steadyTarget = row.a2;
    r[kTrackA3].steadyTarget = row.a3;
    r[kTrackA4].steadyTarget = row.a4;
    r[kTrackA5].steadyTarget = row.a5;
    r[kTrackA6].steadyTarget = row.a6;
    r[kTrackAB].steadyTarget = row.ab;
    if (c < 19) {
        for (int i = 0; i < 7; ++i) s.vowelOffsetTargets[i] = VowelOffsetTable[c][i];
        s.rule.vowelOffsetTime = VowelOffsetTable[c][7];
    }
    if (c >= 30) SetStopRelease(s, row, cur, w.current, w.previous, w.next);

    r[kTrackFNZ].steadyTarget = row.fnz;

    const int prevClass = s.rule.previousClass & 3;
    const int curClass = s.rule.segmentClass & 3;
    const int32_t length = w.current ? SegmentFrames(*w.current) : 0;
    for (int t = 0; t < kTrackCount; ++t) {
        r[t].mode = TrackMode::kLeftThenGlide;
        r[t].rightLength = TrackCurveDefaults[t];
        r[t].length = length;
        s.trackWeight[t] = TrackWeightTable[prevClass][curClass];
    }
    r[kTrackAttenuationCode].mode = TrackMode::kSteady;
    r[kTrackVoiceCode].mode = TrackMode::kSteady;

    const int n = PhonemeIndex(SymbolOf(w.next));
    const PhonemeTargets& nextRow = PhonemeTargetTables[n];
    s.nextTargets[kTrackF1] = nextRow.f1;
    s.nextTargets[kTrackF2] = nextRow.f2;
    s.nextTargets[kTrackF3] = nextRow.f3;
    if (n >= 34) {
        s.nextTargets[kTrackB1] = nextRow.b1;
        s.nextTargets[kTrackB2] = nextRow.b2;
        s.nextTargets[kTrackB3] = nextRow.b3;
    }
}
