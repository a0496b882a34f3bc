// tts_SaveFile and the file synthesis job: headers, the synchronous pipeline loop over one text
// and the writes, which report every failure (a full device included) as a write error.
#include "engine/runtime/output/file_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/input/input_feeder.h"
#include "engine/runtime/input/input_splitter.h"
#include "engine/runtime/interface/instance_table.h"
#include "engine/runtime/job_context.h"
#include "engine/runtime/input/normaliser_feed.h"
#include "engine/core/scheduler.h"
#include "engine/runtime/interface/speaking.h"
#include "engine/runtime/tts.h"
#include "engine/runtime/output/wave_output.h"

namespace {

void PutLittle32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t((v >> (8 * i)) & 0xFF);
}

// The big-endian byte order of the .snd header.
void PutBig32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t((v >> (8 * (3 - i))) & 0xFF);
}

// Copies exactly four characters; the terminating zero of a literal such as "RIFF" stays out of
// the file.
void PutTag(uint8_t* out, const char tag[4]) { std::memcpy(out, tag, 4); }

// Writes all bytes, resuming after interruptions and partial writes.
bool WriteAll(int fd, const uint8_t* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 counts as a failure too, since retrying it could loop forever. A
        // length of 0 never gets here and succeeds without a system call.
        if (n <= 0) return false;
        data += n;
        length -= size_t(n);
    }
    return true;
}

// Writes at the descriptor's current offset, so the caller positions it first. Every type but
// TTS_FILE_RIFF_WAVE gets the .snd header, so raw output must not come here.
bool WriteHeader(int fd, const EngineInstance& instance, uint16_t type, uint32_t dataBytes) {
    if (type == TTS_FILE_RIFF_WAVE) {
        uint8_t header[kRiffHeaderBytes];
        WriteRiffHeader(instance.waveFormat, dataBytes, header);
        return WriteAll(fd, header, sizeof header);
    }
    uint8_t header[kSndHeaderBytes];
    WriteSndHeader(instance.outputFormat, instance.sampleRate, dataBytes, header);
    return WriteAll(fd, header, sizeof header);
}

// The descriptor must be open for writing. A file with a header is written from offset 0 and its
// header rewritten there, so it must stand at offset 0, be seekable and not append; raw samples
// are written from wherever the descriptor stands.
bool UsableOutputDescriptor(int fd, uint16_t type) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return false;
    if (type == TTS_FILE_RAW) return true;
    // Seeking by 0 from the current position moves nothing and returns the offset. It gives -1 on
    // a pipe, so one comparison tests both seekability and the start position.
    return (flags & O_APPEND) == 0 && ::lseek(fd, 0, SEEK_CUR) == 0;
}

uint32_t HeaderBytes(uint16_t type) { return type == TTS_FILE_RIFF_WAVE ? kRiffHeaderBytes : kSndHeaderBytes; }

// Sizes in the headers are 32-bit; a larger total is given as the largest that fits.
uint32_t HeaderSize(int64_t bytes, uint32_t headerExtra) {
    // With headerExtra 38 the limit is 4294967257, so the later addition of 38 in WriteRiffHeader
    // reaches exactly UINT32_MAX instead of wrapping round.
    const int64_t limit = int64_t(UINT32_MAX) - headerExtra;
    return uint32_t(bytes > limit ? limit : bytes);
}

}  // namespace

void WriteRiffHeader(const WaveFormatRecord& format, uint32_t dataBytes, uint8_t out[kRiffHeaderBytes]) {
    PutTag(out + 0, "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 46 header bytes less 8 is 38.
    // For 1000 data bytes the field holds 1038.
    PutLittle32(out + 4, 38u + dataBytes);
    PutTag(out + 8, "WAVE");
    PutTag(out + 12, "fmt ");
    PutLittle32(out + 16, kWaveFormatRecordBytes);
    WriteWaveFormat(format, out + 20);
    PutTag(out + 38, "data");
    PutLittle32(out + 42, dataBytes);
}

uint32_t SndEncoding(uint16_t outputFormat) {
    switch (outputFormat) {
        case TTS_FORMAT_LINEAR16: return 3;
        case TTS_FORMAT_LINEAR8: return 2;
        case TTS_FORMAT_MULAW: return 1;
        default: return 27;
    }
}

void WriteSndHeader(uint16_t outputFormat, uint32_t sampleRate, uint32_t dataBytes, uint8_t out[kSndHeaderBytes]) {
    PutTag(out + 0, ".snd");
    PutBig32(out + 4, kSndHeaderBytes);
    PutBig32(out + 8, dataBytes);
    PutBig32(out + 12, SndEncoding(outputFormat));
    PutBig32(out + 16, sampleRate);
    PutBig32(out + 20, 1);
}

// Works in place and is its own inverse for 16-bit samples, so each block must pass through
// exactly once. An odd last byte of 16-bit data is left alone.
void ConvertToSndOrder(uint8_t* data, uint32_t length, uint16_t outputFormat) {
    if (outputFormat == TTS_FORMAT_LINEAR16) {
        for (uint32_t i = 0; i + 1 < length; i += 2) {
            const uint8_t low = data[i];
            data[i] = data[i + 1];
            data[i + 1] = low;
        }
    } else if (outputFormat == TTS_FORMAT_LINEAR8) {
        for (uint32_t i = 0; i < length; ++i) data[i] = uint8_t(data[i] ^ 0x80);  // value - 128
    }
}

// Alternates between feeding text and running one pipeline step, and empties the buffer into fd
// whenever it is full or an utterance ends. The total counts bytes after trimming, so it matches
// what is in the file.
int64_t SynthesizeToFile(int fd, const char* text, uint8_t* buffer, const EngineInstance& instance, uint16_t type) {
    std::unique_ptr<EngineContext> job = NewJobContext();
    if (!job) return kSynthesisNoMemory;
    EngineContext& ctx = *job;
    SetUpJob(ctx, {.sound = &instance, .outData = buffer, .lineMode = 1, .preprocess = true});

    const uint32_t length = uint32_t(std::strlen(text));
    uint32_t position = 0;
    BeginInputText(ctx, text, length, &position);

    int64_t total = 0;
    for (;;) {
        ContinueInputText(ctx, text, length, &position);
        const int step = RunPipelineStep(ctx);
        const bool ended = (step & 1) != 0;
        // An utterance may end with an empty buffer when its last block was just written; then
        // there is nothing to trim or write.
        if (ctx.outLength >= ctx.outCapacity || (ended && ctx.outLength > 0)) {
            // Trimming comes before the conversion because it looks for the rendered silence byte:
            // 128 in 8-bit linear, which ConvertToSndOrder turns into 0. Blocks that fill up in
            // mid-utterance keep their silence.
            if (ended) TrimTrailingSilence(ctx);
            if (type == TTS_FILE_SND) ConvertToSndOrder(ctx.outData, ctx.outLength, ctx.outputFormat);
            if (!WriteAll(fd, ctx.outData, ctx.outLength)) {
                // The reader is deleted on this exit as on the normal one, while the context still
                // exists.
                DeleteNormaliserReader(ctx);
                return kSynthesisWriteFailed;
            }
            total += ctx.outLength;
            ctx.outLength = 0;
        }
        // The end of an utterance is not the end of the text: the loop goes on until all input has
        // been read and the text ring is drained as well.
        if (ended && ctx.textRingDrained && ctx.inputComplete) break;
    }
    DeleteNormaliserReader(ctx);
    return total;
}

// Checks all arguments and prepares the text and buffer before the first byte is written, so those
// errors leave the file untouched. The descriptor stays open and belongs to the caller.
TTS_API TtsStatus tts_SaveFile(TtsHandle handle, int fd, const char* text, uint16_t type) {
    std::shared_ptr<EngineInstance> instance = AcquireInstance(handle);
    if (!instance) return TTS_ERR_INVALID_HANDLE;
    if (type > TTS_FILE_SND) return TTS_ERR_INVALID_HEADER_FORMAT;
    if (text == nullptr) return TTS_ERR_INVALID_PARAMETER;
    if (!UsableOutputDescriptor(fd, type)) return TTS_ERR_INVALID_FILE_HANDLE;

    PreparedText prepared;
    const TtsStatus status = PrepareSpeakText(*instance, text, prepared);
    if (status != TTS_OK) return status;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kFileSampleBufferBytes]());
    if (!buffer) return TTS_ERR_OUT_OF_MEMORY;

    const bool withHeader = type != TTS_FILE_RAW;
    // The data size is unknown until synthesis ends, so a header with size 0 holds the place. A
    // later failure returns with that header still in the file.
    if (withHeader && !WriteHeader(fd, *instance, type, 0)) return TTS_ERR_WRITE;

    const int64_t total = SynthesizeToFile(fd, prepared.text.get(), buffer.get(), *instance, type);
    // Must be tested before the general negative check, which would report it as a write error.
    if (total == kSynthesisNoMemory) return TTS_ERR_OUT_OF_MEMORY;
    if (total < 0) return TTS_ERR_WRITE;

    if (withHeader) {
        const uint32_t headerBytes = HeaderBytes(type);
        // Only the RIFF header stores a sum with 38 added; .snd stores the data size alone and can
        // use the full 32-bit range.
        const uint32_t dataBytes = HeaderSize(total, type == TTS_FILE_RIFF_WAVE ? 38 : 0);
        if (::lseek(fd, 0, SEEK_SET) != 0) return TTS_ERR_WRITE;
        if (!WriteHeader(fd, *instance, type, dataBytes)) return TTS_ERR_WRITE;
        // Leaves the descriptor just behind the last sample, at 1046 for 1000 bytes of RIFF data.
        // It uses total, not dataBytes, so a capped header size does not shift it.
        if (::lseek(fd, off_t(headerBytes) + off_t(total), SEEK_SET) < 0) return TTS_ERR_WRITE;
    }
    return TTS_OK;
}
