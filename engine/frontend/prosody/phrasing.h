// Stage 4: phrasing and pauses. Scans a phrase of phonemes, word markers and punctuation, places
// the phrase boundaries and comma breaks, chooses the intonation contour, then steps the phrase
// phoneme by phoneme, giving each its pitch and duration and turning it into a Segment node;
// punctuation becomes pause segments. It also collects the phoneme transcription.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

// Bit k set: a random short pause at counter value k, by speed index 0..8.
inline constexpr uint16_t RandomPauseMaskTable[9] = {0xbf7f, 0xbde7, 0xbdab, 0xadcb, 0xac6b,
                                                     0xac6a, 0xac4a, 0x2c4a, 0x284a};
// Frames of silence of a random pause between words at speed index 0..8: the slower, the longer.
inline constexpr int kSlowestWordPauseFrames = 16;
constexpr int WordPauseFrames(int speed) { return kSlowestWordPauseFrames - (speed < 0 ? 0 : speed); }

// The stage's entries: one step of the pipeline and the reset.
bool RunProsodyStage(EngineContext& ctx);
void ResetProsodyStage(EngineContext& ctx);

// The steps, exposed for the stage's tests.
int SegmentPhrase(EngineContext& ctx);
int NextProsodyUnit(EngineContext& ctx);
void ProsodyStep(EngineContext& ctx);
void CarryPitchDuration(EngineContext& ctx, int phase);
void InsertPhraseBoundaries(EngineContext& ctx, uint8_t mark);
void InsertWordPause(EngineContext& ctx, PipelineNode* marker, int speed);
void InsertCommaBreak(EngineContext& ctx, int start, uint8_t symbol, int word);
void AdjustAtPause(EngineContext& ctx, PipelineNode* node, int side);
void InsertPunctuationPause(EngineContext& ctx, int length);
