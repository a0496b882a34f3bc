// Construction, set-up and destruction of an EngineInstance. The first instance constructed loads
// the user dictionary; the last one destroyed frees it.
#include "engine/runtime/interface/engine_instance.h"

#include <cstring>
#include <new>

#include "engine/frontend/words/user_lexicon.h"
#include "engine/runtime/interface/engine_module.h"
#include "engine/runtime/interface/instance_table.h"
#include "engine/runtime/interface/user_lexicon_seam.h"

namespace {

constexpr const char* kHelpFile = "mrvs_en.hlp";

std::unique_ptr<platform::Event> NewEvent(bool initiallySet) {
    return std::unique_ptr<platform::Event>(new (std::nothrow) platform::Event(initiallySet));
}

// At the end of the process, or when the library is unloaded: with no instance left, the
// process-wide tables and locks go; with instances still open (a program that left main without
// closing them, whose workers may still run) everything stays as it is until the process ends.
struct ProcessStateRelease {
    ~ProcessStateRelease() {
        if (InstanceCount().load() != 0) return;
        DestroyUserLexiconTable();
        DestroyUserLexiconLock();
        DestroyInstanceTable();
    }
};
ProcessStateRelease processStateRelease;

}  // namespace

EngineInstance::EngineInstance() {
    platform::CriticalSectionGuard guard(UserLexiconLock());
    InstanceCount().fetch_add(1);
}

EngineInstance::~EngineInstance() {
    // Nothing may run on the record any more: the worker is joined before its events go.
    speakingThread.Join();
    platform::CriticalSectionGuard guard(UserLexiconLock());
    if (InstanceCount().fetch_sub(1) == 1) FreeUserLexicon();
}

bool EngineInstance::Init() {
    textQueue.reset(new (std::nothrow) TextQueue);
    runEvent = NewEvent(true);
    bufferFreeEvent[0] = NewEvent(true);
    bufferFreeEvent[1] = NewEvent(true);
    dialogReadyEvent = NewEvent(true);
    dataReadyEvent = NewEvent(false);
    bufferSuppliedEvent = NewEvent(false);
    currentFreeEvent = bufferFreeEvent[0].get();

    voice.store(0);
    volume.store(16);
    pitch.store(VoicePitchTable[0]);
    speed.store(VoiceSpeedTable[0]);
    chr.store(TTS_CHR_NORMAL);
    contextMode.store(0);
    speaking.store(0);
    endCallback = nullptr;
    endCallbackData = 0;
    indexMarkerData.store(0);
    indexMarkerCallback.store(nullptr);
    jumpType.store(0);
    jumpCount.store(0);
    jumpPending.store(0);

    {
        platform::CriticalSectionGuard guard(UserLexiconLock());
        if (InstanceCount().load() == 1) SelectUserLexicon(platform::SettingsStore::User(), LoadUserLexiconFile);
        MakeEnginePath(kHelpFile, HelpFilePath);
    }
    lineConditioning = 1;
    workerNormaliser = 1;

    return textQueue && runEvent && bufferFreeEvent[0] && bufferFreeEvent[1] && dialogReadyEvent &&
           dataReadyEvent && bufferSuppliedEvent;
}
