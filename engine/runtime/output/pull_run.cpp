// The index markers a caller-pull run holds while a blocking tts_GetData carries it on.
#include "engine/runtime/output/pull_run.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kFirstMarkerRoom = 16;

}  // namespace

bool HeldMarkers::Hold(uint32_t marker) {
    if (count_ == capacity_) {
        const uint32_t room = std::max(kFirstMarkerRoom, capacity_ * 2);
        std::unique_ptr<uint32_t[]> grown(new (std::nothrow) uint32_t[room]);
        if (!grown) return false;
        if (count_ > 0) std::memcpy(grown.get(), markers_.get(), count_ * sizeof(uint32_t));
        markers_ = std::move(grown);
        capacity_ = room;
    }
    markers_[count_++] = marker;
    return true;
}
