// The speaking side of the interface as the other output files see it: the text preparation that
// tts_Speak and tts_SaveFile share, the block cutting of tts_SpeakFile, the stop of an instance,
// and the mark by which a worker thread knows a stop asked from its own callbacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/runtime/tts.h"

struct EngineInstance;

// Values of EngineInstance::speaking: no worker, a worker thread runs, or a spoken transcription
// plays through the instance's audio buffers (no worker may start meanwhile).
inline constexpr uint8_t kSpeakingNone = 0;
inline constexpr uint8_t kSpeakingWorker = 1;
inline constexpr uint8_t kSpeakingTranscription = 2;

// Values of EngineInstance::stopRequested: none, asked from the worker's own callback (nobody
// waits for the worker), or asked by a thread that waits for the worker to end.
inline constexpr uint8_t kStopNone = 0;
inline constexpr uint8_t kStopFromCallback = 1;
inline constexpr uint8_t kStopAwaited = 2;

// Blanks every byte of 128 or more for intelligent preprocessing, except the Windows-1252
// letters and the signs the preprocessor or the text rules read (€ ’ ¢ £ ¥ § © ® °).
void MaskHighCharacters(char* text);

// A text ready to queue or synthesise: the settings prefix, the caller's text in Windows-1252 and,
// with intelligent preprocessing, the preprocessor's output in its brackets. length counts the NUL.
struct PreparedText {
    std::unique_ptr<char[]> text;
    uint32_t length = 0;
};
// -1014 when memory runs out.
TtsStatus PrepareSpeakText(const EngineInstance& instance, const char* text, PreparedText& out);

// tts_SpeakFile's blocks: the blocks read are at most this long, a file at most kSpeakFileMaxBytes.
inline constexpr size_t kSpeakFileBlockBytes = 8000;
inline constexpr size_t kSpeakFileMaxBytes = 100000;
// The index of the last byte to speak of a block of `length` bytes: the whole of a short block; in
// a full block a sentence end before a line break, else before a blank or tab, else the last blank
// or tab, searched between indexes 4001 and 7998; else the whole block.
size_t FindSpeakFileCut(const uint8_t* block, size_t length);

// Stops the instance: the worker is asked to end, woken from every wait and joined, the wave
// device is closed (with the end-of-speech callback) and the queue emptied. Called on the worker's
// own thread (from one of its callbacks), it only asks; the worker then does the rest as it ends.
void StopSpeech(EngineInstance& instance);

// Marks the calling thread as the worker of instance for the lifetime of the mark.
class WorkerThreadMark {
public:
    explicit WorkerThreadMark(EngineInstance& instance);
    ~WorkerThreadMark();
    WorkerThreadMark(const WorkerThreadMark&) = delete;
    WorkerThreadMark& operator=(const WorkerThreadMark&) = delete;
    // True when a stop was asked on this thread, from one of the worker's callbacks.
    bool StopAskedFromCallback() const;
};

// What a worker that was stopped from its own callback does as it ends: closes the wave device
// (with the end-of-speech callback) and empties the queue, as tts_Stop would have.
void FinishStopAskedFromCallback(EngineInstance& instance);

// Called under queueLock by a worker stopped from its own callback, after
// FinishStopAskedFromCallback, where it would hand speaking back. Nobody held stopLock meanwhile,
// so a text may have been queued since (by a caller, or by the end-of-speech callback): true when
// one was and no stop from another thread has come, and the worker speaks it from a fresh start on
// a wave device opened again; false when the worker ends (the texts are dropped when the device
// fails to open, and left to a waiting stop, which empties the queue).
bool GoesOnAfterStopFromCallback(EngineInstance& instance);
