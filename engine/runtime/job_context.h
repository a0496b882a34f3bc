// The EngineContext of an output job (wave-out worker, caller-pull worker, file synthesis and the
// two transcriptions): allocated on the heap, pointed at the pipeline the jobs run, set up in one
// place, and the helpers every job loop shares (posted live changes, the block size of one second).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/engine_context.h"

struct ByteBuffer;
struct EngineInstance;

// A fresh context on the job pipeline; null when memory runs out.
std::unique_ptr<EngineContext> NewJobContext();

// Called on every new job context before the job sets it up: tests point it at a fake pipeline.
// Null leaves the engine's own pipeline.
using JobContextSetup = void (*)(EngineContext& ctx);
void UseJobContextSetup(JobContextSetup setup);

// What a job renders into and how it reads its text.
struct JobSetup {
    EngineInstance* markerOwner = nullptr;   // its callback hears the index markers; null: nobody
    const EngineInstance* sound = nullptr;   // rate and format of the samples; null: no samples
    uint8_t* outData = nullptr;              // one second of audio (AudioBlockBytes)
    uint8_t lineMode = 0;                    // line conditioning of the input
    bool preprocess = false;                 // the text passes the preprocessor's token reader
    ByteBuffer* transcription = nullptr;     // collects stage 4's transcription; null: none
};
// Sets the job up, brings the voice to its defaults and creates the token reader when the job
// preprocesses its text.
void SetUpJob(EngineContext& ctx, const JobSetup& setup);

// One second of audio in whole 10-millisecond frames: 200 bytes per 1/100 s for 16-bit samples,
// 100 for the 8-bit formats.
uint32_t AudioBlockBytes(uint32_t sampleRate, uint16_t outputFormat);

// The index-marker sink of the workers: reports a marker to the owner's IndexMarkerCallback.
void ReportIndexMarkerToOwner(EngineContext& ctx, uint32_t marker);

// Applies the speed, volume and pitch changes posted through the interface, in that order; each
// one locks its setting against in-band commands for the rest of the run.
void ApplyPostedChanges(EngineInstance& instance, EngineContext& ctx);
