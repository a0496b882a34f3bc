// Stopping an instance's worker before its record is freed: the full stop of tts_Stop, whatever
// the device, so that no worker runs, no device stays open and no text stays queued, and no
// tts_Speak still in flight on the record starts another.
#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/interface/speaking.h"

void StopInstanceWorker(EngineInstance& instance) {
    // A tts_Speak that started a worker before this holds stopLock until it has, so the stop
    // below comes after it and ends that worker; a later one sees the mark and starts none.
    instance.closing.store(1);
    StopSpeech(instance);
}
