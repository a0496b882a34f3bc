// The instance table: open instances in the order of opening, looked up by their opaque handle.
// Records are shared so that a call in flight keeps its record alive while tts_Close unlinks it.
#include "engine/runtime/interface/instance_table.h"

namespace {

struct InstanceTableState {
    std::shared_ptr<EngineInstance> slots[kMaxInstances];
    uint32_t count = 0;
    TtsHandle lastHandle = 0;
};

// The table and its lock are not destroyed among the static objects: a program may leave main
// with instances open, and those stay as they are until the process ends (their workers may still
// be running). DestroyInstanceTable frees them.
InstanceTableState*& TableSlot() {
    static InstanceTableState* table = new InstanceTableState;
    return table;
}

InstanceTableState& Table() { return *TableSlot(); }

platform::CriticalSection*& LockSlot() {
    static platform::CriticalSection* lock = new platform::CriticalSection;
    return lock;
}

}  // namespace

platform::CriticalSection& InstanceTableLock() { return *LockSlot(); }

void DestroyInstanceTable() {
    delete TableSlot();
    TableSlot() = nullptr;
    delete LockSlot();
    LockSlot() = nullptr;
}

std::atomic<uint32_t>& InstanceCount() {
    static std::atomic<uint32_t> count{0};
    return count;
}

int FindInstance(TtsHandle handle) {
    if (handle == 0) return -1;
    std::lock_guard guard(InstanceTableLock());
    InstanceTableState& table = Table();
    for (uint32_t i = 0; i < table.count; ++i) {
        if (table.slots[i]->handle == handle) return int(i);
    }
    return -1;
}

std::shared_ptr<EngineInstance> AcquireInstance(TtsHandle handle) {
    std::lock_guard guard(InstanceTableLock());
    const int index = FindInstance(handle);
    return index < 0 ? nullptr : Table().slots[index];
}

uint32_t OpenInstanceCount() {
    std::lock_guard guard(InstanceTableLock());
    return Table().count;
}

TtsHandle InstanceHandleAt(uint32_t i) {
    std::lock_guard guard(InstanceTableLock());
    InstanceTableState& table = Table();
    return i < table.count ? table.slots[i]->handle : 0;
}

TtsHandle NextInstanceHandle() {
    InstanceTableState& table = Table();
    if (table.lastHandle == UINT32_MAX) return 0;  // every id has been handed out once
    return ++table.lastHandle;
}

void AppendInstance(std::shared_ptr<EngineInstance> instance) {
    InstanceTableState& table = Table();
    table.slots[table.count++] = std::move(instance);
}

std::shared_ptr<EngineInstance> RemoveInstanceAt(uint32_t index) {
    InstanceTableState& table = Table();
    std::shared_ptr<EngineInstance> removed = std::move(table.slots[index]);
    for (uint32_t i = index + 1; i < table.count; ++i) table.slots[i - 1] = std::move(table.slots[i]);
    --table.count;
    table.slots[table.count].reset();
    return removed;
}
