// Intelligent preprocessing on any text, as tts_Speak runs it: the whole text through
// PreprocessText with a context of its own.
#include <string>

#include "engine/preproc/preprocess_text.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::TextOf(data, size);
    std::string output;
    PreprocessText(text.c_str(), output);
    // The output is text: no NUL byte ever reaches it.
    if (output.find('\0') != std::string::npos) __builtin_trap();
    return 0;
}
