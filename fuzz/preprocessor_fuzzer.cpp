// Intelligent preprocessing on any text, through the runtime's entry into the preprocessor, with
// the output buffer sized as tts_Speak sizes it.
#include <cstring>
#include <memory>
#include <new>

#include "engine/runtime/preprocess_seam.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::TextOf(data, size);
    const size_t input = std::strlen(text.c_str()) + 1;
    const size_t outputSize = input >= 13500 ? input + 4000 : 13500;
    std::unique_ptr<char[]> output(new char[outputSize]());
    NormaliserContext* context = NewNormaliserContext();
    if (context == nullptr) return 0;
    PreprocessText(*context, text.c_str(), output.get());
    DeleteNormaliserContext(context);
    // The output stays a string within its buffer.
    if (std::memchr(output.get(), 0, outputSize) == nullptr) __builtin_trap();
    return 0;
}
