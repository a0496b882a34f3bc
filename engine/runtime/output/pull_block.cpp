// The caller-pull output block: rendering in one-second blocks with the trailing silence of each
// utterance trimmed as in the file output, and the copy into the caller's buffers of what no trim
// can take back any more.
#include "engine/runtime/output/pull_block.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/runtime/output/wave_output.h"
#include "engine/core/engine_context.h"
#include "engine/runtime/job_context.h"
#include "engine/runtime/tts.h"

bool PullBlock::Attach(EngineContext& ctx) {
    blockBytes_ = AudioBlockBytes(ctx.sampleRate, ctx.outputFormat);
    // Room for the spill of one frame past the block's end.
    block_.reset(new (std::nothrow) uint8_t[blockBytes_ + sizeof ctx.spill]);
    if (!block_) return false;
    ctx.outData = block_.get();
    ctx.outCapacity = blockBytes_;
    ctx.outLength = 0;
    ctx.spillLength = 0;
    sent_ = 0;
    closing_ = false;
    ForgetScan();
    return true;
}

void PullBlock::GiveBuffer(uint8_t* buffer, uint32_t size) {
    buffer_ = buffer;
    size_ = size;
    filled_ = 0;
}

void PullBlock::BeforeStep(EngineContext& ctx) const {
    const uint64_t room = uint64_t(ctx.outLength) + (size_ - filled_);
    ctx.outCapacity = uint32_t(std::min<uint64_t>(room, blockBytes_));
}

void PullBlock::AfterStep(EngineContext& ctx, bool utteranceEnded) {
    const uint32_t spill = std::min<uint32_t>(ctx.spillLength, blockBytes_ + sizeof ctx.spill - ctx.outLength);
    std::memcpy(block_.get() + ctx.outLength, ctx.spill, spill);
    ctx.outLength += spill;
    ctx.spillLength = 0;
    if (ctx.outLength >= blockBytes_) closing_ = true;
    if (utteranceEnded && ctx.outLength > 0) {
        TrimTrailingSilence(ctx);
        closing_ = true;
    }
}

// The block only grows between its starts (which forget the scan), so the bytes before the length
// last looked at are as they were: a scan of the new bytes that reaches that length goes on as
// the scan then did. A 16-bit block grows by whole samples.
uint32_t PullBlock::KeptEnd(const EngineContext& ctx) {
    const uint32_t length = ctx.outLength;
    const uint32_t unit = ctx.outputFormat == TTS_FORMAT_LINEAR16 ? 2 : 1;
    if (length < scanned_ || (length - scanned_) % unit != 0) ForgetScan();
    const uint32_t end = KeptLength(block_.get(), length, ctx.outputFormat, scanned_);
    if (end > scanned_) keptEnd_ = end;
    scanned_ = length;
    return keptEnd_;
}

bool PullBlock::PassOn(EngineContext& ctx) {
    // What a scan that stops at the bytes already sent keeps: the kept end, or all sent so far.
    const uint32_t ready = closing_ || sent_ >= ctx.outLength ? ctx.outLength : std::max(KeptEnd(ctx), sent_);
    const uint32_t n = std::min(ready - sent_, size_ - filled_);
    std::memcpy(buffer_ + filled_, block_.get() + sent_, n);
    filled_ += n;
    sent_ += n;
    if (closing_ && sent_ == ctx.outLength) {
        ctx.outLength = 0;
        sent_ = 0;
        closing_ = false;
        ForgetScan();
    }
    return filled_ == size_;
}

void PullBlock::Drop(EngineContext& ctx) {
    ctx.outLength = 0;
    ctx.spillLength = 0;
    sent_ = 0;
    closing_ = false;
    filled_ = 0;
    ForgetScan();
}
