// tts_Phoneme on any text, into an output buffer whose size the first byte picks.
#include <string>
#include <vector>

#include "engine/runtime/tts.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TtsHandle h = fuzz::SharedInstance<TTS_DEVICE_NONE>();
    fuzz::ByteReader in(data, size);
    const int32_t outSize = in.Next();
    const std::string text = in.Rest();
    std::vector<char> out(size_t(outSize) + 1, '\x7F');
    uint32_t needed = 0;
    const TtsStatus status = tts_Phoneme(h, text.c_str(), out.data(), outSize, &needed);
    if (status != TTS_OK && status != TTS_ERR_BUFFER_TOO_SMALL && status != TTS_ERR_OUT_OF_MEMORY) __builtin_trap();
    // Nothing is written beyond the size given.
    if (out[size_t(outSize)] != '\x7F') __builtin_trap();
    return 0;
}
