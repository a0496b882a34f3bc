// The caller-pull worker's output block. The pipeline renders into blocks of one second, as the
// file and wave outputs do, and the trailing silence of each utterance is trimmed from its last
// block; bytes go on into the caller's buffer as soon as no trim can take them back. So the
// pulled bytes are the file's whatever the size of the caller's buffers, and a step renders no
// more than the caller's buffer has room for (besides silence held back).
#pragma once

#include <cstdint>
#include <memory>

struct EngineContext;

class PullBlock {
public:
    // The block for the context's rate and format; false when memory runs out. The context then
    // renders into the block.
    bool Attach(EngineContext& ctx);
    // The caller's next buffer, to be filled from its start.
    void GiveBuffer(uint8_t* buffer, uint32_t size);
    uint32_t Filled() const { return filled_; }

    // Before a pipeline step: the room the step may render into.
    void BeforeStep(EngineContext& ctx) const;
    // After a step: the rest of a frame that did not fit joins the block, and a full block, or
    // the last block of an utterance (trimmed), is to go on whole.
    void AfterStep(EngineContext& ctx, bool utteranceEnded);
    // Copies what may go on into the caller's buffer. True when the buffer is full: it is to be
    // handed back and a new one given before PassOn is called again.
    bool PassOn(EngineContext& ctx);
    // Drops the rendered bytes that have not been handed back, in the block and the caller's
    // buffer (a jump).
    void Drop(EngineContext& ctx);

private:
    // KeptLength of the block with nothing sent, kept from one step to the next: only the bytes
    // rendered since are looked at again.
    uint32_t KeptEnd(const EngineContext& ctx);
    void ForgetScan() { scanned_ = keptEnd_ = 0; }

    std::unique_ptr<uint8_t[]> block_;
    uint32_t blockBytes_ = 0;
    uint32_t sent_ = 0;          // block bytes already copied into the caller's buffer
    bool closing_ = false;       // the block goes on whole, then starts again empty
    uint8_t* buffer_ = nullptr;  // the caller's buffer
    uint32_t size_ = 0;
    uint32_t filled_ = 0;
    uint32_t scanned_ = 0;  // the block's length when last looked at ...
    uint32_t keptEnd_ = 0;  // ... and what its trailing silence left of it then
};
