// Segment preparation and the advance of the track write positions.
#include "engine/synth/tracks/segment_writer.h"

#include "engine/synth/fixed_point.h"
#include "engine/synth/tracks/parameter_tracks.h"
#include "engine/synth/phonetic_rules/phoneme_classes.h"
#include "engine/synth/phonetic_rules/phonetic_rules.h"
#include "engine/synth/tables/phoneme_targets.h"
#include "engine/synth/tracks/sound_frames.h"

namespace {

// Turns the current segment of the window into frames on every track and then moves the write
// positions. Preparation fills one ParameterRecord per track from phoneme targets, rules, voicing,
// attenuation and voice, and hands the records to WriteParameterTrack. The advance then decodes
// each track's last byte into trackValue, which becomes the boundary target of the next segment,
// so segments must be written in order. The frame bitsets use the same 256-frame wrap as the
// rings.
constexpr int32_t VoiceFormantScale[10] = {};
// 4090 encodes to 255 on the F4 track (4090 >> 4), the largest value a byte holds; 4096 would wrap
// to 0.
constexpr int32_t VoiceF4Limit[10] = {4090, 4090, 4090, 4090, 4090, 4090, 4090, 4090, 4090, 4090};

// A missing neighbour counts as a pause.
int8_t SymbolOf(const PipelineNode* node) { return node ? node->symbol : static_cast<int8_t>(' '); }

// Until the phonetic rules set them, every track's boundary targets are its value at the
// boundary, so each segment starts where the previous one ended.
void SetBoundaryTargetsFromTrackValues(SynthState& s) {
    for (int t = 0; t < kTrackCount; ++t) {
        s.records[t].leftTarget = s.trackValue[t];
        s.records[t].rightTarget = s.trackValue[t];
        s.records[t].leftLength = 0;
    }
}

// Describes the neighbourhood to the phonetic rules: f[1] to f[4] the previous class, f[5] to f[9]
// the following context, f[10] a stressed next segment. s.rule must already hold the classes of
// this segment.
void SetRuleFlags(EngineContext& ctx, const SegmentWindow& w) {
    SynthState& s = ctx.synth;
    uint8_t* f = s.ruleFlags;
    for (int i = 0; i < 11; ++i) f[i] = 0;
    const int8_t cur = SymbolOf(w.current);
    const int8_t prev = SymbolOf(w.previous);
    const int8_t next = SymbolOf(w.next);
    f[10] = w.next && w.next->StressedSyllable();
    f[0] = IsVoicedSymbol(cur);
    switch (s.rule.previousClass) {
        case 0: f[1] = 1; break;
        case 3: f[2] = 1; break;
        case 1: f[3] = 1; break;
        default: f[4] = 1; break;
    }
    // f[3] can thus be set together with f[1] or f[2].
    if ((f[2] && IsNasalSymbol(prev)) || f[1]) f[3] = 1;
    if (s.rule.segmentClass != 0) {
        const bool stop = IsStopSymbol(cur);
        // Set for a stop directly before a pause, stop or nasal, or for a current node that
        // carries the mark.
        if ((stop && (next == ' ' || IsStopOrNasal(next))) || (w.current && w.current->Mark())) f[5] = 1;
        switch (PhonemeCategory(next)) {
            case 0: f[6] = 1; break;
            case 1: f[7] = 1; break;
            case 3: f[8] = 1; break;
            case 2: f[9] = 1; break;
            default: break;
        }
    }
}

int32_t AtLeastZero(int32_t v) { return v < 0 ? 0 : v; }

}  // namespace

// Frame 300 maps to 300 & 255 = 44, which is bit 4 of byte 5.
bool FrameBit(const uint8_t (&bits)[32], int32_t frame) {
    const uint32_t n = static_cast<uint32_t>(frame) & 255u;
    return (bits[n >> 3] >> (n & 7u)) & 1u;
}

void SetFrameBit(uint8_t (&bits)[32], int32_t frame, bool on) {
    const uint32_t n = static_cast<uint32_t>(frame) & 255u;
    const uint8_t m = static_cast<uint8_t>(1u << (n & 7u));
    bits[n >> 3] = on ? static_cast<uint8_t>(bits[n >> 3] | m) : static_cast<uint8_t>(bits[n >> 3] & ~m);
}

// The order matters: boundary defaults come before the rules that may replace them, the flags
// before the rules that read them, and the adjustments below after the rules, so that they have
// the last word.
void PreparePhoneme(EngineContext& ctx) {
    SynthState& s = ctx.synth;
    ParameterRecord* r = s.records;
    const SegmentWindow w = OutputWindow(ctx);
    const StageRecord& record = ctx.stageRecords[kOutputRecord];

    SetPhonemeTargets(ctx);
    SetBoundaryTargetsFromTrackValues(s);
    ResetPhonemeTargets(ctx);
    SetRuleFlags(ctx, w);
    ApplyPhoneticRules(ctx);

    const int8_t cur = SymbolOf(w.current);
    if (!IsVoicedSymbol(cur)) {
        r[kTrackF0].mode &= ~TrackMode::kRightTransition;
        // Saved before it is zeroed; WriteSegment restores it as the track value so that the next
        // segment does not start its F0 from 0.
        s.savedF0 = r[kTrackF0].steadyTarget;
        r[kTrackF0].steadyTarget = 0;
    }
    if (!w.current || w.current->arg == 0) {
        r[kTrackAV].leftTarget = 0;
        r[kTrackAV].rightTarget = 0;
        r[kTrackF0].mode &= ~TrackMode::kRightTransition;
        // Takes the AV level before the next line clears it, so a segment with arg 0 moves its
        // level to AH, 5 higher.
        r[kTrackAH].steadyTarget = r[kTrackAV].steadyTarget + 5;
        r[kTrackAV].steadyTarget = 0;
    }
    // F0 is not blended back into a predecessor that is unvoiced or has arg 0.
    if (!IsVoicedSymbol(SymbolOf(w.previous)) || !w.previous || w.previous->arg == 0) r[kTrackF0].mode &= ~TrackMode::kLeftTransition;

    const int32_t attenuation = record.attenuation;
    for (int t = kTrackAV; t <= kTrackAH; ++t) {
        r[t].leftTarget = AtLeastZero(r[t].leftTarget - attenuation);
        r[t].rightTarget = AtLeastZero(r[t].rightTarget - attenuation);
        r[t].steadyTarget = AtLeastZero(r[t].steadyTarget - attenuation);
    }

    // Clamped to 0..9 because it indexes the ten-entry voice tables.
    const int32_t voice = record.voice < 0 ? 0 : (record.voice > 9 ? 9 : record.voice);
    if (voice != 0) {
        for (int t = kTrackF1; t <= kTrackF4; ++t)
            r[t].steadyTarget += ScaleQ15(r[t].steadyTarget, VoiceFormantScale[voice]);
        if (r[kTrackF4].steadyTarget > VoiceF4Limit[voice]) r[kTrackF4].steadyTarget = VoiceF4Limit[voice];
    }
    // The voice goes into the upper four bits of the byte: voice 3 adds 48. The attenuation below
    // is packed the same way.
    r[kTrackVoiceCode].steadyTarget |= voice << 4;
    r[kTrackAttenuationCode].steadyTarget |= (attenuation & 15) << 4;

    // After a sound the reshaping room becomes 0, so the first segment drops its left transitions
    // and leaves the sound's frames alone.
    if (s.rebaseSegmentStarts) {
        for (int t = 0; t < kTrackCount; ++t) s.trackSegmentStart[t] = s.trackWrite[t];
        s.rebaseSegmentStarts = 0;
    }
    for (int t = 0; t < kTrackCount; ++t) WriteParameterTrack(ctx, t);
}

// Record lengths may differ per track, so writeEnd is the lowest position, up to which every track
// is filled, and writeMax the highest, which the room tests use.
void AdvanceTracks(EngineContext& ctx) {
    SynthState& s = ctx.synth;
    int32_t lowest = INT32_MAX;
    int32_t highest = INT32_MIN;
    for (int t = 0; t < kTrackCount; ++t) {
        s.trackWrite[t] += s.records[t].length;
        const int32_t p = s.trackWrite[t];
        s.trackValue[t] = ScaleParameter(t, s.rings[t][static_cast<uint32_t>(p - 1) & 255u]);
        // Limits later left transitions to the lookahead: at p = 100 with lookahead 12, frames
        // before 88 may already have been rendered.
        if (s.trackSegmentStart[t] < p - s.frameLookahead) s.trackSegmentStart[t] = p - s.frameLookahead;
        if (p < lowest) lowest = p;
        if (p > highest) highest = p;
    }
    ctx.writeEnd = lowest;
    s.writeMax = highest;
    SetFrameBit(s.segmentEndBits, ctx.writeEnd - 1, true);
}

// Brings all tracks to writeEnd, giving up frames that single tracks had written beyond it, and
// sets silence as the boundary value.
void ResetTrackTargets(EngineContext& ctx) {
    SynthState& s = ctx.synth;
    s.rule = RuleWords{};
    for (auto& f : s.ruleFlags) f = 0;
    for (auto& p : s.releaseParams) p = 0;
    for (int t = 0; t < kTrackCount; ++t) {
        s.trackSegmentStart[t] = ctx.writeEnd - s.frameLookahead;
        s.trackWrite[t] = ctx.writeEnd;
        s.trackValue[t] = ScaleParameter(t, SilenceParameterSet[t]);
    }
    s.previousSymbol = ' ';
    s.writeMax = ctx.writeEnd;
}

void WriteSegment(EngineContext& ctx) {
    SynthState& s = ctx.synth;
    const SegmentWindow w = OutputWindow(ctx);
    if (SymbolOf(w.current) != ' ') {
        if (s.startState == 0) s.startState = 4;
        else if (s.startState == 1) s.startState = 2;
    }
    PreparePhoneme(ctx);
    AdvanceTracks(ctx);
    // Must follow AdvanceTracks, which has just set this value from the zeroed F0 bytes.
    if (!IsVoicedSymbol(SymbolOf(w.current))) s.trackValue[kTrackF0] = s.savedF0;
    if (w.current && w.current->voiceQualityMode == 1) {
        s.savedF0 = 100;
        s.trackValue[kTrackF0] = 100;
    }
}
