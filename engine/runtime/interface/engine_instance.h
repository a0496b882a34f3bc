// The EngineInstance: the record behind a handle. It owns the text queue, the instance's locks and
// events, its settings with the changes posted to a running worker, the wave-out device with its two
// buffers, the callbacks, the caller-pull exchange and the jump request. Fields that one thread
// writes and another polls without a lock are atomic; a writer stores a value before the flag that
// announces it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/core/voice_settings.h"
#include "engine/runtime/interface/text_queue.h"
#include "engine/runtime/tts.h"
#include "engine/runtime/output/wave_format.h"
#include "platform/critical_section.h"
#include "platform/event.h"
#include "platform/thread.h"
#include "platform/wave_out.h"

struct PullRun;

// Default words per minute of voices 0..9 (their pitch is VoicePitchTable).
inline constexpr uint16_t VoiceSpeedTable[10] = {150, 150, 150, 150, 150, 120, 150, 150, 150, 150};

inline constexpr uint32_t kAudioBufferBytes = 24000;

// Values of EngineInstance::pullState.
inline constexpr uint8_t kPullIdle = 0;
inline constexpr uint8_t kPullCalling = 1;
inline constexpr uint8_t kPullHeld = 2;
inline constexpr uint16_t kContextModeIntelligent = 4;

struct EngineInstance {
    EngineInstance();
    ~EngineInstance();
    EngineInstance(const EngineInstance&) = delete;
    EngineInstance& operator=(const EngineInstance&) = delete;

    // Creates the queue and the six events, sets the defaults and, for the first instance, loads the
    // user dictionary. False when the queue or an event is missing.
    bool Init();

    // The opaque id handed to the caller; never 0, never reused.
    TtsHandle handle = 0;

    // Texts waiting to be spoken; guarded by queueLock.
    std::unique_ptr<TextQueue> textQueue;
    // Guards textQueue and the hand-over of speaking between tts_Speak and the worker.
    platform::CriticalSection queueLock;
    // Guards waveOut, waveOpenCount, waveOpen, paused and the end-of-speech callback.
    platform::CriticalSection waveLock;
    // Held by a stop from its request until the queue is empty and the device closed, and by
    // tts_Speak (outside queueLock) while it may start a worker: no worker starts during a stop.
    platform::CriticalSection stopLock;
    // Set by tts_Close before its stop: no worker starts on the record any more.
    std::atomic<uint8_t> closing{0};

    std::unique_ptr<platform::Event> runEvent;  // created set; reset while paused
    std::atomic<uint8_t> paused{0};
    std::atomic<uint8_t> stopRequested{0};
    int32_t waveOpenCount = 0;  // users of the open wave device; under waveLock

    // Settings read by tts_Speak when it builds the settings prefix.
    std::atomic<uint16_t> voice{0};                // 0..9
    uint16_t sampleRate = 11025;                   // 11025 or 8000, fixed at open
    std::atomic<uint8_t> speaking{0};              // 1 while a worker thread exists
    platform::Thread speakingThread;               // the current worker

    std::unique_ptr<platform::Event> bufferFreeEvent[2];  // created set, one per audio buffer
    platform::Event* currentFreeEvent = nullptr;          // free event of the buffer being filled
    std::unique_ptr<platform::Event> dialogReadyEvent;    // created set

    std::atomic<uint16_t> pitch{kDefaultPitch};  // Hz, 50..400
    std::atomic<uint16_t> pendingPitch{0};    // posted for the running worker
    std::atomic<uint16_t> speed{kDefaultWordsPerMinute};  // words per minute, 50..250
    std::atomic<uint16_t> pendingSpeed{0};
    std::atomic<uint8_t> pitchChangePending{0};
    std::atomic<uint8_t> speedChangePending{0};
    std::atomic<uint8_t> volumeChangePending{0};
    std::atomic<uint16_t> volume{16};         // 0..16
    std::atomic<uint16_t> pendingVolume{0};

    uint16_t outputFormat = TTS_FORMAT_LINEAR16;  // 0..3, fixed at open
    int32_t device = TTS_DEVICE_DEFAULT;          // as given to tts_Open
    WaveFormatRecord waveFormat;                  // built at open; also the RIFF "fmt " chunk

    std::unique_ptr<platform::WaveOut> waveOut;       // null while no device is open; under waveLock
    platform::WaveHeader waveHeader[2];               // one per audio buffer
    uint8_t audioBuffer[2][kAudioBufferBytes] = {};

    // Under waveLock.
    EndOfSpeechCallback endCallback = nullptr;
    uintptr_t endCallbackData = 0;
    // Set by the caller, read by the worker: data is stored before the callback.
    std::atomic<IndexMarkerCallback> indexMarkerCallback{nullptr};
    std::atomic<uintptr_t> indexMarkerData{0};

    // The buffer of the pending tts_GetData; tts_GetData writes these under queueLock while the
    // worker waits, the worker only while the caller waits or has no buffer pending.
    uint32_t pullSize = 0;
    uint32_t pullDelivered = 0;
    uint8_t* pullBuffer = nullptr;
    PullCallback pullCallback = nullptr;
    std::unique_ptr<platform::Event> dataReadyEvent;       // created clear
    std::unique_ptr<platform::Event> bufferSuppliedEvent;  // created clear
    // kPullIdle, kPullCalling (a tts_GetData is in progress) or kPullHeld (a buffer given with a
    // callback is the worker's until it hands it back); a second tts_GetData meanwhile is busy.
    std::atomic<uint8_t> pullState{0};
    // While the worker waits for the next blocking tts_GetData buffer it lends its run, which that
    // call carries on on its own thread and either keeps lent (the buffer is full) or leaves to the
    // worker (pullRunLeftToWorker: the buffer is taken and the worker goes on filling it). Under
    // pullRunLock; the worker takes the run back under it before it touches the run again.
    platform::CriticalSection pullRunLock;
    PullRun* lentPullRun = nullptr;
    bool pullRunLeftToWorker = false;

    // A tts_Jump request not yet taken by the worker: type and count are stored before the flag.
    std::atomic<uint8_t> jumpPending{0};
    std::atomic<uint16_t> jumpType{0};
    std::atomic<int32_t> jumpCount{0};

    std::atomic<uint16_t> chr{TTS_CHR_NORMAL};   // 0..2
    std::atomic<uint16_t> contextMode{0};        // 0, or 4 = intelligent preprocessing
    uint8_t lineConditioning = 1;                // the workers let the input splitter tidy lines
    uint8_t workerNormaliser = 1;                // the workers create the token reader
    uint8_t waveOpen = 0;                        // 1 while waveOut is open; under waveLock
    std::atomic<TtsWindow> managerWindow{nullptr};  // pronunciation manager of this instance
};

// Stops the instance's speech and joins its worker so that nothing runs on the record any more.
// tts_Close calls it outside InstanceTableLock, after the record has left the table.
void StopInstanceWorker(EngineInstance& instance);
