// The clean-up of a newly cut word before it is tagged.
#include "engine/preproc/new_word_scan.h"

#include <string>

#include "engine/preproc/paragraph_phases.h"

uint16_t ScanNewWord(NormaliserContext& context, size_t, size_t&) {
    WordTable& words = context.words;
    const int w = context.wordCount;
    words.leading[w] = "    ";
    return 0;
}
