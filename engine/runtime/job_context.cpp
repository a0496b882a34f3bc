// Allocation of job contexts on the selected pipeline, and the live changes every worker applies
// at the top of its loop turn.
#include "engine/runtime/job_context.h"

#include <atomic>
#include <new>

#include "engine/runtime/input/normaliser_feed.h"
#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/interface/transcription.h"
#include "engine/runtime/stage_table.h"

namespace {

// A static inside a function is initialised on first use, so the setup can be registered from
// another file's static initialiser.
std::atomic<JobContextSetup>& Setup() {
    static std::atomic<JobContextSetup> setup{nullptr};
    return setup;
}

}  // namespace

std::unique_ptr<EngineContext> NewJobContext() {
    std::unique_ptr<EngineContext> ctx(new (std::nothrow) EngineContext(EngineStages()));
    if (ctx) {
        // The pointer is loaded once into a local, so a change to null on another thread cannot
        // come between the test and the call.
        if (const JobContextSetup setup = Setup().load()) setup(*ctx);
    }
    return ctx;
}

// Contexts that already exist are not touched; the new setup applies from the next NewJobContext
// on.
void UseJobContextSetup(JobContextSetup setup) { Setup().store(setup); }

void SetUpJob(EngineContext& ctx, const JobSetup& setup) {
    ctx.owner = setup.markerOwner;
    // Without an owner the sink already in the context stays in place.
    if (setup.markerOwner != nullptr) ctx.indexMarkerSink = ReportIndexMarkerToOwner;
    // A job without sound keeps the context's own rate, format and capacity; only renderSamples
    // tells it to produce no samples.
    if (setup.sound != nullptr) {
        ctx.sampleRate = setup.sound->sampleRate;
        ctx.outputFormat = setup.sound->outputFormat;
        ctx.outCapacity = AudioBlockBytes(setup.sound->sampleRate, setup.sound->outputFormat);
    }
    ctx.renderSamples = setup.sound != nullptr ? 1 : 0;
    ctx.lineMode = setup.lineMode;
    ctx.readerEnabled = setup.preprocess ? 1 : 0;
    ctx.collectPhonemes = setup.transcription != nullptr ? 1 : 0;
    if (setup.transcription != nullptr) CollectTranscriptionInto(ctx, *setup.transcription);
    ResetVoiceDefaults(ctx);
    ctx.outData = setup.outData;
    ctx.outLength = 0;
    if (setup.preprocess) CreateNormaliserReader(ctx);
}

uint32_t AudioBlockBytes(uint32_t sampleRate, uint16_t outputFormat) {
    const uint32_t bytesPerFrame = outputFormat == TTS_FORMAT_LINEAR16 ? 200 : 100;
    // The division comes first, so the block holds whole frames: 11025 Hz gives 110 frames, which
    // is 22000 bytes for 16-bit samples and 11000 for the 8-bit formats, not 22050 and 11025.
    return (sampleRate / 100) * bytesPerFrame;
}

void ReportIndexMarkerToOwner(EngineContext& ctx, uint32_t marker) {
    if (ctx.owner == nullptr) return;
    // The callback is read before the data stored ahead of it.
    const IndexMarkerCallback callback = ctx.owner->indexMarkerCallback.load(std::memory_order_acquire);
    const uintptr_t data = ctx.owner->indexMarkerData.load(std::memory_order_relaxed);
    if (callback != nullptr) callback(data, marker);
}

// Runs on the thread that drives the pipeline, between steps. The three settings are tested
// separately, so changes posted together all take effect in one call.
void ApplyPostedChanges(EngineInstance& instance, EngineContext& ctx) {
    // The flag is read before the value it announces.
    if (instance.speedChangePending.load(std::memory_order_acquire)) {
        ctx.speedLocked = 1;
        SetSpeed(ctx, instance.pendingSpeed.load(std::memory_order_relaxed));
        // Clearing the flag makes a posted value apply once; later turns skip it until another is
        // posted.
        instance.speedChangePending.store(0);
    }
    if (instance.volumeChangePending.load(std::memory_order_acquire)) {
        ctx.volumeLocked = 1;
        SetVolume(ctx, instance.pendingVolume.load(std::memory_order_relaxed));
        instance.volumeChangePending.store(0);
    }
    if (instance.pitchChangePending.load(std::memory_order_acquire)) {
        ctx.pitchLocked = 1;
        SetPitch(ctx, instance.pendingPitch.load(std::memory_order_relaxed));
        instance.pitchChangePending.store(0);
    }
}
