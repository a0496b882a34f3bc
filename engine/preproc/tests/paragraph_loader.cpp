// Loading one paragraph into a context for tests of single readers and rules.
#include "engine/preproc/tests/paragraph_loader.h"

#include <string>

#include "engine/preproc/paragraph_phases.h"
#include "engine/preproc/preprocess_text.h"
#include "engine/preproc/word_tagging.h"

uint16_t LoadParagraph(NormaliserContext& context, std::string_view paragraph) {
    context = NormaliserContext{};
    context.workText = paragraph;
    RewriteParagraphText(context.workText);
    size_t rest = 0;
    return CutParagraphWords(context, rest);
}

void BeginWordReading(NormaliserContext& context, int i) {
    context.currentWord = context.words.text[i].substr(0, kMaxCurrentWordLength);
    context.replacementText = context.currentWord;
    context.candidateTag.clear();
    context.currentHadPeriod = 0;
}

void BeginDictionaryWordReading(NormaliserContext& context, int i) {
    BeginWordReading(context, i);
    StripWordPunctuation(context);
}
