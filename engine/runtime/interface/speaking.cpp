// tts_Speak and the functions built on it (tts_SpeakPhoneme, tts_SpeakFile), tts_Stop, tts_Pause,
// tts_Resume and the two callback registrations. tts_Speak queues a prepared text and, when no
// worker runs, opens the device and starts one; `speaking` changes hands only under queueLock, so
// a queued text is always taken by a running worker or starts a new one.
#include "engine/runtime/interface/speaking.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "engine/preproc/preprocess_text.h"
#include "engine/runtime/output/caller_pull.h"
#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/interface/instance_table.h"
#include "engine/runtime/interface/settings.h"
#include "engine/runtime/output/wave_output.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "platform/thread.h"

namespace {

using platform::CriticalSectionGuard;

// Preprocessed text is bracketed by N options 7 and 8 off before it and on again after it.
constexpr char kNormalisedTextOpen[] = "\x1B[7F\x1B[8F";
constexpr char kNormalisedTextClose[] = "\x1B[7N\x1B[8N";
// How long tts_Speak gives a running caller-pull worker to get ready for the next buffer.
constexpr uint32_t kPullReadyWaitMs = 100;
constexpr uint16_t kEndOfSpeechCallbackType = TTS_CALLBACK_END_OF_SPEECH;

// The bytes above 127 that intelligent preprocessing keeps: the Windows-1252 letters (the text
// rules read them as intelligent preprocessing off does), and the signs € ’ ¢ £ ¥ § © ® °.
constexpr uint8_t kKeptSigns[] = {0x80, 0x92, 0xA2, 0xA3, 0xA5, 0xA7, 0xA9, 0xAE, 0xB0};
constexpr uint8_t kKeptLetters[] = {0x8A, 0x8C, 0x8E, 0x9A, 0x9C, 0x9E, 0x9F};
constexpr uint8_t kFirstLatinLetter = 0xC0;
constexpr uint8_t kMultiplicationSign = 0xD7;
constexpr uint8_t kDivisionSign = 0xF7;

bool KeepsHighByte(uint8_t b) {
    if (b >= kFirstLatinLetter) return b != kMultiplicationSign && b != kDivisionSign;
    for (uint8_t kept : kKeptSigns)
        if (b == kept) return true;
    for (uint8_t kept : kKeptLetters)
        if (b == kept) return true;
    return false;
}

thread_local const EngineInstance* t_workerOf = nullptr;
thread_local bool t_stopAskedFromCallback = false;

bool OnOwnWorkerThread(const EngineInstance& instance) { return t_workerOf == &instance; }

TtsStatus Preprocess(std::unique_ptr<char[]>& prefixed, PreparedText& out) {
    std::string output;
    MaskHighCharacters(prefixed.get());
    const int16_t result = PreprocessText(prefixed.get(), output);
    prefixed.reset();
    if (result != 0) return TTS_ERR_OUT_OF_MEMORY;

    const size_t open = sizeof kNormalisedTextOpen - 1;
    const size_t body = output.size();
    const size_t close = sizeof kNormalisedTextClose - 1;
    const size_t total = open + body + close + 1;
    std::unique_ptr<char[]> text(new (std::nothrow) char[total]);
    if (!text) return TTS_ERR_OUT_OF_MEMORY;
    std::memcpy(text.get(), kNormalisedTextOpen, open);
    std::memcpy(text.get() + open, output.data(), body);
    std::memcpy(text.get() + open + body, kNormalisedTextClose, close + 1);
    out.text = std::move(text);
    out.length = uint32_t(total);
    return TTS_OK;
}

// Pushes a prepared text and, when no worker runs, starts one. Holds queueLock throughout, and
// stopLock around it: a stop in progress ends before a worker may start. The worker's own
// callbacks find it speaking, so they only queue and take no stopLock (a stop may be waiting for
// that very worker).
TtsStatus QueueAndStart(const std::shared_ptr<EngineInstance>& shared, PreparedText& prepared) {
    EngineInstance& instance = *shared;
    const bool pull = instance.device == TTS_DEVICE_PULL;
    bool waitForPullWorker = false;
    {
        std::unique_lock<platform::CriticalSection> stopping(instance.stopLock, std::defer_lock);
        if (!OnOwnWorkerThread(instance)) stopping.lock();
        if (instance.closing.load()) return TTS_ERR_INVALID_HANDLE;
        CriticalSectionGuard lock(instance.queueLock);
        // A spoken transcription is playing through the buffers.
        if (instance.speaking.load() == kSpeakingTranscription) return TTS_ERR_DEVICE_BUSY;
        TextQueue& queue = *instance.textQueue;
        if (!queue.Push(prepared.text.get(), prepared.length)) return TTS_ERR_OUT_OF_MEMORY;
        if (instance.speaking.load()) {
            waitForPullWorker = pull;
        } else {
            instance.stopRequested.store(kStopNone);
            instance.speedChangePending.store(0);
            instance.volumeChangePending.store(0);
            instance.pitchChangePending.store(0);
            if (!pull) {
                const TtsStatus opened = OpenWaveDevice(instance);
                if (opened != TTS_OK) {
                    queue.RemoveAt(queue.Count() - 1);
                    return opened;
                }
            } else {
                // A stale "ready" of the previous run must not be taken for the new worker's.
                instance.dataReadyEvent->Reset();
            }
            // The previous worker handed speaking back under this lock as its last act on the
            // instance, so it has ended or is just returning.
            instance.speakingThread.Join();
            const bool started = instance.speakingThread.Start([shared, pull] {
                if (pull) DataPullThreadProc(*shared);
                else PlaybackThreadProc(*shared);
            });
            if (!started) {
                queue.RemoveAt(queue.Count() - 1);
                lock.Leave();
                if (!pull) ReleaseWaveDevice(instance, false);
                return TTS_ERR_CREATE_THREAD;
            }
            instance.speaking.store(kSpeakingWorker);
            instance.speakingThread.SetPriority(platform::CurrentThreadPriority());
        }
    }
    if (waitForPullWorker) instance.dataReadyEvent->Wait(kPullReadyWaitMs);
    return TTS_OK;
}

// Asks the worker to end and wakes it from every wait. False when nothing runs on a wave device.
bool RequestStop(EngineInstance& instance, uint8_t asked) {
    if (instance.device == TTS_DEVICE_PULL) {
        instance.stopRequested.store(asked);
        instance.bufferSuppliedEvent->Set();
        return true;
    }
    CriticalSectionGuard lock(instance.waveLock);
    if (!instance.waveOpen && !instance.speaking.load()) return false;
    if (instance.waveOpen && instance.waveOut) instance.waveOut->Pause();
    instance.stopRequested.store(asked);
    instance.paused.store(0);
    instance.runEvent->Set();
    for (auto& event : instance.bufferFreeEvent) event->Set();
    return true;
}

// The part of a stop that follows the worker's end: the queue and the jump request are dropped,
// then the device closes (with the end-of-speech callback, called after waveLock, which may
// speak the next text).
void CloseAndEmpty(EngineInstance& instance) {
    {
        CriticalSectionGuard lock(instance.queueLock);
        instance.textQueue->Clear();
        instance.jumpPending.store(0);
    }
    if (instance.device != TTS_DEVICE_PULL) {
        EndOfSpeechCallback callback = nullptr;
        uintptr_t data = 0;
        {
            CriticalSectionGuard lock(instance.waveLock);
            if (CloseWaveDeviceLocked(instance)) {
                callback = instance.endCallback;
                data = instance.endCallbackData;
            }
            instance.waveOpenCount = 0;
        }
        if (callback != nullptr) callback(data);
    }
}

}  // namespace

void MaskHighCharacters(char* text) {
    for (char* p = text; *p != '\0'; ++p) {
        const uint8_t b = static_cast<uint8_t>(*p);
        if (b >= 128 && !KeepsHighByte(b)) *p = ' ';
    }
}

TtsStatus PrepareSpeakText(const EngineInstance& instance, const char* text, PreparedText& out) {
    std::string converted;
    try {
        converted = platform::InterfaceTextToWindows1252(text);
    } catch (const std::bad_alloc&) {
        return TTS_ERR_OUT_OF_MEMORY;
    }
    std::unique_ptr<char[]> prefixed(new (std::nothrow) char[converted.size() + kSettingsPrefixRoom]);
    if (!prefixed) return TTS_ERR_OUT_OF_MEMORY;
    BuildSettingsPrefix(converted.c_str(), prefixed.get(), instance);
    if (instance.contextMode.load() == kContextModeIntelligent) return Preprocess(prefixed, out);
    out.length = uint32_t(std::strlen(prefixed.get()) + 1);
    out.text = std::move(prefixed);
    return TTS_OK;
}

size_t FindSpeakFileCut(const uint8_t* block, size_t length) {
    if (length < kSpeakFileBlockBytes) return length == 0 ? 0 : length - 1;
    auto isSentenceEnd = [](uint8_t b) { return b == '.' || b == '?' || b == '!'; };
    auto isBlank = [](uint8_t b) { return b == ' ' || b == '\t'; };
    size_t afterBlank = 0, blank = 0;
    for (size_t i = 7998; i >= 4001; --i) {
        const uint8_t next = block[i + 1];
        if (isSentenceEnd(block[i])) {
            if (next == '\r' || next == '\n') return i;
            if (afterBlank == 0 && isBlank(next)) afterBlank = i;
        }
        if (blank == 0 && isBlank(block[i])) blank = i;
    }
    if (afterBlank != 0) return afterBlank;
    if (blank != 0) return blank;
    return kSpeakFileBlockBytes - 1;
}

WorkerThreadMark::WorkerThreadMark(EngineInstance& instance) {
    t_workerOf = &instance;
    t_stopAskedFromCallback = false;
}

WorkerThreadMark::~WorkerThreadMark() {
    t_workerOf = nullptr;
    t_stopAskedFromCallback = false;
}

bool WorkerThreadMark::StopAskedFromCallback() const { return t_stopAskedFromCallback; }

void FinishStopAskedFromCallback(EngineInstance& instance) { CloseAndEmpty(instance); }

bool GoesOnAfterStopFromCallback(EngineInstance& instance) {
    TextQueue& queue = *instance.textQueue;
    if (queue.Count() == 0) return false;
    // A stop from another thread (tts_Stop, tts_Close) stays asked: it waits for this worker and
    // empties the queue itself.
    uint8_t asked = kStopFromCallback;
    if (!instance.stopRequested.compare_exchange_strong(asked, kStopNone)) return false;
    instance.speedChangePending.store(0);
    instance.volumeChangePending.store(0);
    instance.pitchChangePending.store(0);
    if (instance.device != TTS_DEVICE_PULL && OpenWaveDevice(instance) != TTS_OK) {
        queue.Clear();
        return false;
    }
    return true;
}

void StopSpeech(EngineInstance& instance) {
    if (OnOwnWorkerThread(instance)) {
        // From the worker's own callback: the worker cannot wait for itself.
        RequestStop(instance, kStopFromCallback);
        t_stopAskedFromCallback = true;
        return;
    }
    // No worker starts until this stop is complete, so the worker joined below is the one asked to
    // end, and no new one finds the device paused or reads the texts emptied here.
    CriticalSectionGuard stopping(instance.stopLock);
    if (!RequestStop(instance, kStopAwaited)) return;
    // The worker hands speaking back under queueLock as its last act on the instance; it needs
    // that lock to end, so it is not held while waiting.
    while (instance.speaking.load() != 0) platform::Sleep(1);
    instance.speakingThread.Join();
    CloseAndEmpty(instance);
}

TTS_API TtsStatus tts_Speak(TtsHandle handle, const char* text) {
    std::shared_ptr<EngineInstance> instance = AcquireInstance(handle);
    if (!instance) return TTS_ERR_INVALID_HANDLE;
    if (instance->device == TTS_DEVICE_NONE) return TTS_ERR_NOT_WAVE_DEVICE;
    if (text == nullptr) return TTS_ERR_INVALID_PARAMETER;
    PreparedText prepared;
    const TtsStatus status = PrepareSpeakText(*instance, text, prepared);
    if (status != TTS_OK) return status;
    return QueueAndStart(instance, prepared);
}

TTS_API TtsStatus tts_SpeakPhoneme(TtsHandle handle, const char* phonemes) {
    std::shared_ptr<EngineInstance> instance = AcquireInstance(handle);
    if (!instance) return TTS_ERR_INVALID_HANDLE;
    if (instance->device == TTS_DEVICE_NONE) return TTS_ERR_NOT_WAVE_DEVICE;
    if (phonemes == nullptr) return TTS_ERR_INVALID_PARAMETER;
    std::string text;
    try {
        text = std::string("\x1B[1I") + phonemes + "\x1B[0I";
    } catch (const std::bad_alloc&) {
        return TTS_ERR_OUT_OF_MEMORY;
    }
    const bool intelligent = instance->contextMode.load() == kContextModeIntelligent;
    if (intelligent) tts_SetCtx(handle, 0);
    const TtsStatus status = tts_Speak(handle, text.c_str());
    if (intelligent) tts_SetCtx(handle, 1);
    return status;
}

TTS_API TtsStatus tts_SpeakFile(TtsHandle handle, const char* path) {
    if (!AcquireInstance(handle)) return TTS_ERR_INVALID_HANDLE;
    if (path == nullptr) return TTS_ERR_INVALID_PARAMETER;
    // Only a regular file is read, and opening a FIFO or a device neither waits nor reads it.
    const int fd = platform::OpenRegularFileForReading(path);
    if (fd < 0) return TTS_ERR_FILE_OPEN;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return TTS_ERR_FILE_OPEN;
    }
    if (info.st_size > off_t(kSpeakFileMaxBytes)) {
        ::close(fd);
        return TTS_ERR_FILE_TOO_LARGE;
    }
    TtsStatus status = TTS_OK;
    uint8_t block[kSpeakFileBlockBytes + 1];
    for (;;) {
        size_t filled = 0;
        while (filled < kSpeakFileBlockBytes) {
            const ssize_t n = ::read(fd, block + filled, kSpeakFileBlockBytes - filled);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            filled += size_t(n);
        }
        if (filled == 0) break;
        // A NUL would end the text early: it is read as a blank.
        std::replace(block, block + filled, uint8_t{0}, uint8_t{' '});
        const size_t cut = FindSpeakFileCut(block, filled);
        if (cut + 1 < filled) ::lseek(fd, off_t(cut + 1) - off_t(filled), SEEK_CUR);
        block[cut + 1] = '\0';
        status = tts_Speak(handle, reinterpret_cast<const char*>(block));
        if (status != TTS_OK || filled < kSpeakFileBlockBytes) break;
    }
    ::close(fd);
    return status;
}

TTS_API TtsStatus tts_Stop(TtsHandle handle) {
    std::shared_ptr<EngineInstance> instance = AcquireInstance(handle);
    if (!instance) return TTS_ERR_INVALID_HANDLE;
    if (instance->device == TTS_DEVICE_NONE) return TTS_ERR_NOT_WAVE_DEVICE;
    StopSpeech(*instance);
    return TTS_OK;
}

TTS_API TtsStatus tts_Pause(TtsHandle handle) {
    std::shared_ptr<EngineInstance> instance = AcquireInstance(handle);
    if (!instance) return TTS_ERR_INVALID_HANDLE;
    if (instance->device == TTS_DEVICE_NONE || instance->device == TTS_DEVICE_PULL) return TTS_ERR_NOT_WAVE_DEVICE;
    CriticalSectionGuard lock(instance->waveLock);
    // Once a stop has been asked the worker must not be held again.
    if (instance->waveOpen && instance->waveOut && !instance->stopRequested.load()) {
        instance->paused.store(1);
        instance->runEvent->Reset();
        instance->waveOut->Pause();
    }
    return TTS_OK;
}

TTS_API TtsStatus tts_Resume(TtsHandle handle) {
    std::shared_ptr<EngineInstance> instance = AcquireInstance(handle);
    if (!instance) return TTS_ERR_INVALID_HANDLE;
    if (instance->device == TTS_DEVICE_NONE || instance->device == TTS_DEVICE_PULL) return TTS_ERR_NOT_WAVE_DEVICE;
    CriticalSectionGuard lock(instance->waveLock);
    if (instance->waveOpen && instance->waveOut && instance->paused.load()) {
        instance->paused.store(0);
        instance->runEvent->Set();
        instance->waveOut->Restart();
    }
    return TTS_OK;
}

TTS_API TtsStatus tts_CallBack(TtsHandle handle, uint16_t type, EndOfSpeechCallback callback, uintptr_t data) {
    std::shared_ptr<EngineInstance> instance = AcquireInstance(handle);
    if (!instance) return TTS_ERR_INVALID_HANDLE;
    if (instance->device == TTS_DEVICE_NONE || instance->device == TTS_DEVICE_PULL) return TTS_ERR_NOT_WAVE_DEVICE;
    if (type != kEndOfSpeechCallbackType) return TTS_ERR_INVALID_CALLBACK_TYPE;
    CriticalSectionGuard lock(instance->waveLock);
    instance->endCallback = callback;
    instance->endCallbackData = callback != nullptr ? data : 0;
    return TTS_OK;
}

TTS_API TtsStatus tts_IndexMarkerCallBack(TtsHandle handle, IndexMarkerCallback callback, uintptr_t data) {
    std::shared_ptr<EngineInstance> instance = AcquireInstance(handle);
    if (!instance) return TTS_ERR_INVALID_HANDLE;
    if (instance->device == TTS_DEVICE_NONE) return TTS_ERR_NOT_WAVE_DEVICE;
    // The data is stored before the callback that reads it.
    instance->indexMarkerData.store(callback != nullptr ? data : 0, std::memory_order_relaxed);
    instance->indexMarkerCallback.store(callback, std::memory_order_release);
    return TTS_OK;
}
