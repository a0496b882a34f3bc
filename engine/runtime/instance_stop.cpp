// Stopping an instance's worker before its record is freed: asks the worker to end, wakes every
// wait it may be in and joins it. The speaking code gives this its full form (stop, then release
// the wave device and empty the queue).
#include "engine/runtime/engine_instance.h"

void StopInstanceWorker(EngineInstance& instance) {
    instance.stopRequested.store(1);
    instance.paused.store(0);
    for (std::unique_ptr<platform::Event>* event :
         {&instance.runEvent, &instance.bufferFreeEvent[0], &instance.bufferFreeEvent[1],
          &instance.bufferSuppliedEvent}) {
        if (*event) (*event)->Set();
    }
    instance.speakingThread.Join();
}
