// A caller pulling a text with blocking tts_GetData calls and jumping about in it: the first
// bytes are steps (a buffer size or a jump with its type and count), the rest is the text. Each
// input ends with a stop, so every worker is gone before the next.
#include <string>
#include <vector>

#include "engine/runtime/tts.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr int kSteps = 12;
constexpr uint16_t kJumpTypes[] = {TTS_JUMP_CHARACTERS, TTS_JUMP_WORDS, TTS_JUMP_SENTENCES, TTS_JUMP_RESTART,
                                   TTS_JUMP_SKIP};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TtsHandle h = fuzz::SharedInstance<TTS_DEVICE_PULL>();
    fuzz::ByteReader in(data, size);
    uint8_t steps[kSteps * 2];
    for (uint8_t& s : steps) s = in.Next();
    const std::string text = in.Rest();
    if (tts_Speak(h, text.c_str()) != TTS_OK) __builtin_trap();
    std::vector<uint8_t> buffer(16000);
    for (int i = 0; i < kSteps; ++i) {
        const uint8_t op = steps[2 * i], arg = steps[2 * i + 1];
        if (op < 160) {
            const uint32_t bytes = 400 + 2 * uint32_t(op) * 48;  // 400 to 15664, even
            uint32_t got = 0;
            const TtsStatus status = tts_GetData(h, buffer.data(), bytes, &got, nullptr);
            if (got > bytes) __builtin_trap();
            if (status != TTS_OK) break;
        } else {
            const uint16_t type = kJumpTypes[op % 5];
            const int32_t count = int32_t(arg) - 128;
            const TtsStatus status = tts_Jump(h, type, count);
            if (status != TTS_OK && status != TTS_ERR_JUMP_PENDING && status != TTS_ERR_NOT_SPEAKING) __builtin_trap();
        }
    }
    tts_Stop(h);
    return 0;
}
