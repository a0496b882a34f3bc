// Stopping an instance's worker before its record is freed: the full stop of tts_Stop, whatever
// the device, so that no worker runs, no device stays open and no text stays queued.
#include "engine/runtime/engine_instance.h"
#include "engine/runtime/speaking.h"

void StopInstanceWorker(EngineInstance& instance) { StopSpeech(instance); }
