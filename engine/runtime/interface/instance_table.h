// The process-wide table of open engine instances (at most four, in the order of opening), its
// lock, the count of constructed records and the handle check every tts_ function makes first.
// Handles are opaque non-zero ids, never reused; a handle not in the table answers -1000.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/tts.h"
#include "platform/critical_section.h"

inline constexpr uint32_t kMaxInstances = 4;

// Guards the table. It exists from the first use to the end of the process.
platform::CriticalSection& InstanceTableLock();

// Frees the table and its lock, once no instance remains at the end of the process or the
// library's unloading.
void DestroyInstanceTable();

// Number of constructed EngineInstance records.
std::atomic<uint32_t>& InstanceCount();

// Index of handle in the table, or -1.
int FindInstance(TtsHandle handle);

// The open instance behind handle, kept alive for the caller, or null (-1000).
std::shared_ptr<EngineInstance> AcquireInstance(TtsHandle handle);

// Number of open instances in the table.
uint32_t OpenInstanceCount();

// The handle in slot i, or 0.
TtsHandle InstanceHandleAt(uint32_t i);

// Table operations for tts_Open and tts_Close; the caller holds InstanceTableLock.
TtsHandle NextInstanceHandle();
void AppendInstance(std::shared_ptr<EngineInstance> instance);
std::shared_ptr<EngineInstance> RemoveInstanceAt(uint32_t index);
