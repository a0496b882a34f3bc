// The state of one caller-pull run that its worker carries from step to step, and that a blocking
// tts_GetData carries on by itself on the caller's thread while the worker waits for that buffer
// (caller_pull.cpp). Index markers met on the caller's thread are held here, for the worker to
// report on its own thread before it goes on.
#pragma once

#include <cstdint>
#include <memory>

struct EngineContext;
class PullBlock;

// The text being spoken and how far the input splitter has read it.
struct CurrentText {
    const char* text = nullptr;
    uint32_t length = 0;
    uint32_t position = 0;
};

// Index markers in the order met; grows as needed and keeps its room for the next ones.
class HeldMarkers {
public:
    // False when no room could be found: the marker is lost, as on any allocation failure.
    bool Hold(uint32_t marker);
    uint32_t Count() const { return count_; }
    uint32_t At(uint32_t i) const { return markers_[i]; }
    void Clear() { count_ = 0; }

private:
    std::unique_ptr<uint32_t[]> markers_;
    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
};

struct PullRun {
    PullRun(EngineContext& context, PullBlock& block) : ctx(context), output(block) {}

    EngineContext& ctx;
    PullBlock& output;
    CurrentText input;
    // A jump taken from the instance and not yet carried out to its end.
    bool jumpActive = false;
    uint16_t jumpType = 0;
    int32_t jumpCount = 0;
    // The last pipeline step ended the text: once its samples are passed on, the next text starts.
    bool textSpoken = false;
    // Set while a blocking tts_GetData carries the run on; its index markers are held.
    bool drivenByCaller = false;
    HeldMarkers heldMarkers;
};
