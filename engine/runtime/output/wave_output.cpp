// The wave-out device of an instance and the playback worker. The device is opened by its first
// user and closed by the last (or by tts_Stop); the worker plays each text of the queue through
// two alternating buffers and hands `speaking` back under queueLock when the queue is empty.
#include "engine/runtime/output/wave_output.h"

#include <memory>

#include "engine/core/engine_context.h"
#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/input/input_feeder.h"
#include "engine/runtime/input/input_splitter.h"
#include "engine/runtime/job_context.h"
#include "engine/runtime/input/normaliser_feed.h"
#include "engine/core/scheduler.h"
#include "engine/runtime/interface/speaking.h"

namespace {

using platform::CriticalSectionGuard;
using platform::WaveResult;

// Every header is prepared with room for one block: 11000 bytes for 8-bit linear samples,
// 22000 for the other formats.
uint32_t PreparedHeaderBytes(uint16_t outputFormat) { return outputFormat == TTS_FORMAT_LINEAR8 ? 11000 : 22000; }

platform::WaveFormat DeviceFormat(const EngineInstance& instance) {
    platform::WaveFormat format;
    format.sampleRate = instance.sampleRate;
    format.encoding = static_cast<platform::WaveEncoding>(instance.outputFormat);
    return format;
}

// Leaves paused and wakes a worker waiting to run: used whenever the device closes.
void ClearPause(EngineInstance& instance) {
    instance.paused.store(0);
    instance.runEvent->Set();
}

}  // namespace

void WaveOutDoneProc(uintptr_t user, platform::WaveHeader* header) {
    EngineInstance& instance = *reinterpret_cast<EngineInstance*>(user);
    for (int i = 0; i < 2; ++i) {
        if (header == &instance.waveHeader[i]) instance.bufferFreeEvent[i]->Set();
    }
}

TtsStatus OpenWaveDevice(EngineInstance& instance) {
    if (instance.device == TTS_DEVICE_NONE || instance.device == TTS_DEVICE_PULL) return TTS_ERR_NOT_WAVE_DEVICE;
    CriticalSectionGuard lock(instance.waveLock);
    if (instance.waveOpenCount == 0 && !instance.waveOpen) {
        // A pause left over from an earlier run does not keep the new one from playing.
        ClearPause(instance);
        std::unique_ptr<platform::WaveOut> out;
        const WaveResult result = platform::WaveOutOpen(instance.device, DeviceFormat(instance), WaveOutDoneProc,
                                                        reinterpret_cast<uintptr_t>(&instance), out);
        if (result == WaveResult::Busy) return TTS_ERR_DEVICE_BUSY;
        if (result != WaveResult::Ok || !out) return TTS_ERR_WAVE_OPEN_FAILED;
        instance.waveOut = std::move(out);
        for (int i = 0; i < 2; ++i) {
            platform::WaveHeader& header = instance.waveHeader[i];
            header.data = instance.audioBuffer[i];
            header.length = PreparedHeaderBytes(instance.outputFormat);
            header.flags.store(0);
            header.user = uintptr_t(i);
            instance.bufferFreeEvent[i]->Set();
        }
        instance.waveOpen = 1;
        for (platform::WaveHeader& header : instance.waveHeader) instance.waveOut->Prepare(header);
    }
    ++instance.waveOpenCount;
    return TTS_OK;
}

bool CloseWaveDeviceLocked(EngineInstance& instance) {
    const bool wasOpen = instance.waveOpen && instance.waveOut;
    if (wasOpen) {
        instance.waveOut->Reset();
        for (platform::WaveHeader& header : instance.waveHeader) instance.waveOut->Unprepare(header);
        instance.waveOut->Close();
        instance.waveOut.reset();
    }
    instance.waveOpen = 0;
    for (auto& event : instance.bufferFreeEvent) event->Set();
    ClearPause(instance);
    return wasOpen;
}

void ReleaseWaveDevice(EngineInstance& instance, bool callEnd) {
    EndOfSpeechCallback callback = nullptr;
    uintptr_t data = 0;
    {
        CriticalSectionGuard lock(instance.waveLock);
        if (instance.waveOpenCount > 0) --instance.waveOpenCount;
        if (instance.waveOpenCount == 0 && instance.waveOpen) {
            CloseWaveDeviceLocked(instance);
            if (callEnd) {
                callback = instance.endCallback;
                data = instance.endCallbackData;
            }
        }
    }
    if (callback != nullptr) callback(data);
}

uint8_t SilenceByte(uint16_t outputFormat) {
    switch (outputFormat) {
        case TTS_FORMAT_LINEAR8: return 128;
        case TTS_FORMAT_MULAW: return 255;
        case TTS_FORMAT_ALAW: return 0xD5;
        default: return 0;
    }
}

uint32_t KeptLength(const uint8_t* data, uint32_t length, uint16_t outputFormat, uint32_t kept) {
    if (outputFormat == TTS_FORMAT_LINEAR16) {
        while (length >= 5 && length > kept && data[length - 1] == 0 && data[length - 2] == 0) length -= 2;
    } else {
        const uint8_t silence = SilenceByte(outputFormat);
        while (length >= 3 && length > kept && data[length - 1] == silence) --length;
    }
    return length;
}

void TrimTrailingSilence(EngineContext& ctx) {
    if (ctx.outData == nullptr) return;
    ctx.outLength = KeptLength(ctx.outData, ctx.outLength, ctx.outputFormat, 0);
}

void PlayFilledBuffer(EngineInstance& instance, EngineContext& ctx, int& current) {
    {
        // Under waveLock a stop either came first (nothing is written) or sets the free events
        // after the reset below, so the waits that follow always end.
        CriticalSectionGuard lock(instance.waveLock);
        if (instance.waveOpen && instance.waveOut && !instance.stopRequested.load()) {
            platform::WaveHeader& header = instance.waveHeader[current];
            header.length = ctx.outLength;
            instance.bufferFreeEvent[current]->Reset();
            if (instance.waveOut->Write(header) != WaveResult::Ok) instance.bufferFreeEvent[current]->Set();
        }
    }
    current ^= 1;
    instance.currentFreeEvent = instance.bufferFreeEvent[current].get();
    instance.currentFreeEvent->Wait();
    ctx.outData = instance.audioBuffer[current];
    ctx.outLength = 0;
}

void WaitForBothBuffers(EngineInstance& instance) {
    instance.bufferFreeEvent[0]->Wait();
    instance.bufferFreeEvent[1]->Wait();
}

namespace {

// The text being fed into the pipeline: a queue entry, which stays queued until it has wholly
// entered the TextRing.
struct CurrentText {
    const char* text = nullptr;
    uint32_t length = 0;
    uint32_t position = 0;
};

void RemoveFirstText(EngineInstance& instance) {
    CriticalSectionGuard lock(instance.queueLock);
    instance.textQueue->RemoveAt(0);
}

enum class RunEnd { QueueEmpty, Stopped };

// The loop of one run: texts one after another until the queue is empty or a stop is asked.
RunEnd PlayQueuedTexts(EngineInstance& instance, EngineContext& ctx, int& current) {
    CurrentText input;
    bool utteranceInProgress = false;
    for (;;) {
        if (instance.paused.load()) instance.runEvent->Wait();
        if (instance.stopRequested.load()) return RunEnd::Stopped;
        ApplyPostedChanges(instance, ctx);

        if (ctx.stage1Starved && ctx.textRingDrained && ctx.inputComplete) {
            CriticalSectionGuard lock(instance.queueLock);
            TextQueue& queue = *instance.textQueue;
            if (queue.Count() == 0) {
                if (!utteranceInProgress) return RunEnd::QueueEmpty;
            } else {
                input.text = queue.TextAt(0);
                input.length = queue.LengthAt(0);
                input.position = 0;
                ctx.inputComplete = 0;
                lock.Leave();
                SplitInputText(ctx, input.text, input.length, &input.position);
                if (ctx.inputComplete) RemoveFirstText(instance);
                FeedText(ctx, true);
                utteranceInProgress = true;
            }
        } else if (!ctx.inputComplete && ctx.textRing.FreeSpace() > kSplitFreeSpace) {
            SplitInputText(ctx, input.text, input.length, &input.position);
            if (ctx.inputComplete) RemoveFirstText(instance);
        } else if (ctx.stage1Starved) {
            FeedText(ctx, false);
            utteranceInProgress = true;
        }

        const int step = RunPipelineStep(ctx);
        const bool ended = (step & 1) != 0;
        if (ctx.outLength >= ctx.outCapacity || (ended && ctx.outLength > 0)) {
            if (ended) TrimTrailingSilence(ctx);
            PlayFilledBuffer(instance, ctx, current);
        }
        if (ended) {
            // The whole utterance is heard before the next text starts.
            utteranceInProgress = false;
            WaitForBothBuffers(instance);
        }
    }
}

void SetUpPlaybackContext(EngineInstance& instance, EngineContext& ctx) {
    SetUpJob(ctx, {.markerOwner = &instance,
                   .sound = &instance,
                   .outData = instance.audioBuffer[0],
                   .lineMode = instance.lineConditioning,
                   .preprocess = instance.workerNormaliser != 0});
    instance.currentFreeEvent = instance.bufferFreeEvent[0].get();
}

// Empties the queue and hands speaking back; the worker's last act on the instance.
void EndWorker(EngineInstance& instance, bool dropQueue) {
    CriticalSectionGuard lock(instance.queueLock);
    if (dropQueue) instance.textQueue->Clear();
    instance.speaking.store(0);
}

// The end of a stopped run. tts_Stop closes the device and empties the queue, unless the stop was
// asked from this worker's own callback: then nobody waits for it and the worker does it, and goes
// on (true) with a text queued meanwhile. Otherwise speaking is handed back in the same lock.
bool EndStoppedRun(EngineInstance& instance, const WorkerThreadMark& mark) {
    const bool fromCallback = mark.StopAskedFromCallback();
    if (fromCallback) FinishStopAskedFromCallback(instance);
    CriticalSectionGuard lock(instance.queueLock);
    if (fromCallback && GoesOnAfterStopFromCallback(instance)) return true;
    instance.speaking.store(0);
    return false;
}

// One run of the worker on a fresh context, until the queue is empty or a stop; true when the
// worker goes on with a text queued after a stop asked from its own callback.
bool RunPlayback(EngineInstance& instance) {
    WorkerThreadMark mark(instance);
    std::unique_ptr<EngineContext> job = NewJobContext();
    if (!job) {
        ReleaseWaveDevice(instance, true);
        EndWorker(instance, true);
        return false;
    }
    EngineContext& ctx = *job;
    SetUpPlaybackContext(instance, ctx);
    int current = 0;

    for (;;) {
        if (PlayQueuedTexts(instance, ctx, current) == RunEnd::Stopped) {
            FlushNormaliser(ctx);
            DeleteNormaliserReader(ctx);
            return EndStoppedRun(instance, mark);
        }
        // End of the run: the last index markers, then the device goes back (and with the last
        // user the end-of-speech callback), all while this worker still counts as speaking.
        if (ctx.drainState == kDrainWaiting) FinishDrain(ctx);
        ReleaseWaveDevice(instance, true);

        CriticalSectionGuard lock(instance.queueLock);
        if (instance.stopRequested.load()) {
            lock.Leave();
            DeleteNormaliserReader(ctx);
            return EndStoppedRun(instance, mark);
        }
        if (instance.textQueue->Count() == 0) {
            instance.speaking.store(0);
            lock.Leave();
            DeleteNormaliserReader(ctx);
            return false;
        }
        // A text came while the run was ending: the same worker speaks it on a device opened again.
        if (OpenWaveDevice(instance) != TTS_OK) {
            instance.textQueue->Clear();
            instance.speaking.store(0);
            lock.Leave();
            DeleteNormaliserReader(ctx);
            return false;
        }
    }
}

}  // namespace

void PlaybackThreadProc(EngineInstance& instance) {
    while (RunPlayback(instance)) {
    }
}
