// The runtime's entry into intelligent preprocessing: the rewriting of a whole text into plain
// speakable words that tts_Speak and tts_SaveFile run when the context mode is 4. The
// preprocessor owns NormaliserContext and PreprocessText; until it is linked in, the
// implementation beside this header copies the text through unchanged.
#pragma once

#include <cstdint>

struct NormaliserContext;

// One working context for one PreprocessText call; null when memory runs out.
NormaliserContext* NewNormaliserContext();
void DeleteNormaliserContext(NormaliserContext* context);

// Rewrites the NUL-terminated input into output, which the caller fills with zeros and sizes to
// at least 13500 bytes and at least strlen(input) + 4001. 0 when the whole input was processed,
// -1 when it stopped early for lack of memory; the output so far stays valid in both cases.
int16_t PreprocessText(NormaliserContext& context, const char* input, char* output);
