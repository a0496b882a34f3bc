// One paragraph from work text to output: its in-band commands are set aside, the text is
// rewritten, cut into words and read word by word, and the readings are written out. A paragraph
// with more words than the word table holds is read in turns.
#include "engine/preproc/paragraph.h"

#include "engine/preproc/paragraph_phases.h"
#include "engine/preproc/string_helpers.h"

uint16_t NormaliseParagraph(NormaliserContext& context) {
    EscapeSequences escapes;
    ProtectEscapeSequences(context.workText, escapes);
    RewriteParagraphText(context.workText);
    if (context.workText.size() <= 1) {
        EmitWorkText(context);
        return 0;
    }
    while (true) {
        size_t rest = 0;
        if (CutParagraphWords(context, rest) == kParagraphOutOfMemory) return kParagraphOutOfMemory;
        context.paragraphContinues = rest != 0 || context.paragraphSplitForRoom ? 1 : 0;
        std::string remainder = rest != 0 ? TrimLeadingSpaces(context.workText.substr(rest - 1)) : std::string();
        ReadParagraphWords(context, escapes);
        ClearWordTable(context);
        context.paragraphContinues = 0;
        if (TrimTrailingSpaces(remainder).empty()) break;
        context.workText = std::move(remainder);
    }
    context.workText.clear();
    AppendUnrestoredSequences(context.workText, escapes);
    if (!context.workText.empty()) EmitWorkText(context);
    return 0;
}
