// tts_Phoneme, TranscribeSilently and SpeakAndTranscribe. The spoken transcription claims the
// instance's audio buffers under queueLock (speaking = kSpeakingTranscription), so that it and a
// playback worker never play through them at the same time.
#include "engine/runtime/interface/transcription.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/runtime/interface/byte_buffer.h"
#include "engine/core/engine_context.h"
#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/input/input_feeder.h"
#include "engine/runtime/input/input_splitter.h"
#include "engine/runtime/interface/instance_table.h"
#include "engine/runtime/job_context.h"
#include "engine/runtime/input/normaliser_feed.h"
#include "engine/core/scheduler.h"
#include "engine/runtime/interface/speaking.h"
#include "engine/runtime/output/wave_output.h"
#include "platform/text_encoding.h"

namespace {

using platform::CriticalSectionGuard;

// The limit holds for one buffer at a time, so the two waits at the end of a spoken transcription
// take at most 4 seconds together.
constexpr uint32_t kBufferDrainWaitMs = 2000;

// Ends the collected string and hands it over; null when it holds nothing.
char* TakeCollected(ByteBuffer& collector) {
    // The terminator goes through AppendByte like the text before it, so even an empty
    // transcription gets its NUL. The bytes then belong to the caller, who frees them with
    // std::free after the collector is gone.
    collector.AppendByte(0);
    return reinterpret_cast<char*>(collector.data);
}

// The sink receives only the context, so the buffer is found through transcriptionSinkData, which
// must point at a ByteBuffer.
void AppendToCollector(EngineContext& ctx, uint8_t byte) {
    static_cast<ByteBuffer*>(ctx.transcriptionSinkData)->AppendByte(byte);
}

}  // namespace

// The context keeps a bare pointer, so collector must outlive the run. Both jobs here declare the
// collector before the context, which is therefore destroyed first.
void CollectTranscriptionInto(EngineContext& ctx, ByteBuffer& collector) {
    ctx.transcriptionSink = AppendToCollector;
    ctx.transcriptionSinkData = &collector;
}

TtsStatus TranscribeSilently(const char* text, char** result) {
    *result = nullptr;
    std::unique_ptr<ByteBuffer> collector(new (std::nothrow) ByteBuffer);
    std::unique_ptr<EngineContext> job = NewJobContext();
    if (!collector || !job) return TTS_ERR_OUT_OF_MEMORY;
    EngineContext& ctx = *job;
    // Without a sound instance SetUpJob turns sample rendering off and leaves outData null. Since
    // preprocess is set it also creates the token reader, which is deleted after the loop.
    SetUpJob(ctx, {.preprocess = true, .transcription = collector.get()});

    const uint32_t length = uint32_t(std::strlen(text));
    uint32_t position = 0;
    BeginInputText(ctx, text, length, &position);
    for (;;) {
        ContinueInputText(ctx, text, length, &position);
        const int step = RunPipelineStep(ctx);
        // An ended step alone is not enough: the pipeline may have run dry while text is still to
        // be split or fed, and the next turn brings it more.
        if ((step & 1) != 0 && ctx.textRingDrained && ctx.inputComplete) break;
    }
    DeleteNormaliserReader(ctx);

    char* collected = TakeCollected(*collector);
    // Checked after the terminator was appended, so a failure of that last append counts too. A
    // partial string is freed and *result stays null.
    if (collector->failed) {
        std::free(collected);
        return TTS_ERR_OUT_OF_MEMORY;
    }
    *result = collected;
    return TTS_OK;
}

TtsStatus SpeakAndTranscribe(const char* text, char** result, EngineInstance& instance) {
    *result = nullptr;
    {
        // The test and the claim share one hold of queueLock; otherwise a worker could start
        // between them and play through the same buffers.
        CriticalSectionGuard lock(instance.queueLock);
        if (instance.speaking.load() != kSpeakingNone) {
            lock.Leave();
            ReleaseWaveDevice(instance, false);
            return TTS_ERR_DEVICE_BUSY;
        }
        // A stop left over from an earlier run would end the loop below on its first turn.
        instance.stopRequested.store(0);
        instance.speaking.store(kSpeakingTranscription);
    }
    // The way out when allocation fails. Speaking is cleared last, so the instance stays claimed
    // until the device reference has been given back.
    auto release = [&instance] {
        WaitForBothBuffers(instance);
        ReleaseWaveDevice(instance, false);
        CriticalSectionGuard lock(instance.queueLock);
        instance.speaking.store(kSpeakingNone);
    };
    std::unique_ptr<ByteBuffer> collector(new (std::nothrow) ByteBuffer);
    std::unique_ptr<EngineContext> job = NewJobContext();
    if (!collector || !job) {
        release();
        return TTS_ERR_OUT_OF_MEMORY;
    }
    EngineContext& ctx = *job;
    // No marker owner is given, so index markers are not reported to the instance, and without
    // preprocess there is no token reader to delete at the end.
    SetUpJob(ctx, {.sound = &instance, .outData = instance.audioBuffer[0], .transcription = collector.get()});
    instance.currentFreeEvent = instance.bufferFreeEvent[0].get();
    int current = 0;

    FeedString(ctx, text);
    for (;;) {
        // A stop is noticed between pipeline steps. The job still returns TTS_OK, with the
        // transcription collected so far.
        if (instance.stopRequested.load()) break;
        const int step = RunPipelineStep(ctx);
        const bool ended = (step & 1) != 0;
        // A block is played when it is full, or part-filled at the end of the text; an empty last
        // block is not played.
        if (ctx.outLength >= ctx.outCapacity || (ended && ctx.outLength > 0)) {
            if (ended) TrimTrailingSilence(ctx);
            PlayFilledBuffer(instance, ctx, current);
        }
        if (ended) break;
    }
    *result = TakeCollected(*collector);
    // The buffers are given some time to play out before the device goes back.
    instance.bufferFreeEvent[0]->Wait(kBufferDrainWaitMs);
    instance.bufferFreeEvent[1]->Wait(kBufferDrainWaitMs);
    ReleaseWaveDevice(instance, false);
    CriticalSectionGuard lock(instance.queueLock);
    instance.speaking.store(kSpeakingNone);
    return TTS_OK;
}

TTS_API TtsStatus tts_Phoneme(TtsHandle handle, const char* text, char* out, int32_t outSize, uint32_t* needed) {
    if (!AcquireInstance(handle)) return TTS_ERR_INVALID_HANDLE;
    if (text == nullptr || needed == nullptr) return TTS_ERR_INVALID_PARAMETER;
    std::string converted;
    try {
        converted = platform::InterfaceTextToWindows1252(text);
    } catch (const std::bad_alloc&) {
        return TTS_ERR_OUT_OF_MEMORY;
    }
    char* transcription = nullptr;
    if (TranscribeSilently(converted.c_str(), &transcription) != TTS_OK) return TTS_ERR_OUT_OF_MEMORY;
    // The count includes the NUL: a transcription of 5 characters reports 6, also when out is null
    // and only the size is asked for.
    const uint32_t count = uint32_t(std::strlen(transcription) + 1);
    *needed = count;
    TtsStatus status = TTS_OK;
    if (out != nullptr) {
        // The sign is tested before the cast, since -1 would become 4294967295 and pass as a huge
        // buffer.
        if (outSize >= 0 && uint32_t(outSize) >= count) {
            std::memcpy(out, transcription, count);
        } else {
            if (outSize > 0) {
                // A short buffer gets what fits and a NUL: with outSize 4, three characters are
                // copied and out[3] ends them. A size of 0 or less writes nothing.
                std::memcpy(out, transcription, size_t(outSize) - 1);
                out[outSize - 1] = '\0';
            }
            status = TTS_ERR_BUFFER_TOO_SMALL;
        }
    }
    std::free(transcription);
    return status;
}
