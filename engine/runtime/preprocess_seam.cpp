// The stand-in for intelligent preprocessing until the preprocessor is linked in: the text passes
// through unchanged, so context mode 4 only adds its brackets around it.
#include "engine/runtime/preprocess_seam.h"

#include <cstring>
#include <new>

struct NormaliserContext {
    uint8_t unused = 0;
};

NormaliserContext* NewNormaliserContext() { return new (std::nothrow) NormaliserContext; }

void DeleteNormaliserContext(NormaliserContext* context) { delete context; }

int16_t PreprocessText(NormaliserContext&, const char* input, char* output) {
    std::memcpy(output, input, std::strlen(input) + 1);
    return 0;
}
