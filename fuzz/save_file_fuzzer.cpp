// tts_SaveFile on any text in every file type and output format: the first byte picks the type,
// the second the format, the rest is the text.
#include <sys/mman.h>
#include <unistd.h>

#include "engine/runtime/tts.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ByteReader in(data, size);
    const uint16_t type = in.Next() % 3;
    const uint16_t format = in.Next() % 4;
    const std::string text = in.Rest();
    TtsHandle h = 0;
    if (tts_Open(TTS_DEVICE_NONE, TTS_OPEN_FORMAT(format % 2, format), &h) != TTS_OK) __builtin_trap();
    const int fd = ::memfd_create("save_file_fuzzer", MFD_CLOEXEC);
    const TtsStatus status = tts_SaveFile(h, fd, text.c_str(), type);
    if (status != TTS_OK && status != TTS_ERR_OUT_OF_MEMORY) __builtin_trap();
    ::close(fd);
    tts_Close(h);
    return 0;
}
