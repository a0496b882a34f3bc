// The output phase of a paragraph and the writing of the work text as one output line.
#include <string>

#include "engine/preproc/paragraph.h"
#include "engine/preproc/paragraph_phases.h"
#include "engine/preproc/string_helpers.h"

namespace {

// "-s " becomes "'s " (the plural of a letter or number written with a dash), except in " o-s ".
void MendDashPlurals(std::string& text) {
    RewriteAll(text, "-'-s ", "'s ");
    for (size_t at = text.find("-s "); at != std::string::npos; at = text.find("-s ", at + 1)) {
        if (at >= 2 && text.compare(at - 2, 5, " o-s ") == 0) continue;
        text[at] = '\'';
    }
    RewriteAll(text, "((", "(");
}

}  // namespace

void WriteRebuiltText(NormaliserContext& context, std::string& rebuilt, EscapeSequences& escapes) {
    MendDashPlurals(rebuilt);
    if (context.workText.starts_with(". ..") && rebuilt.starts_with(". . ")) RewriteAll(rebuilt, ". . ", ". ");
    RestoreEscapeSequences(rebuilt, escapes);
    if (!context.paragraphContinues) AppendUnrestoredSequences(rebuilt, escapes);
    // The work text is cut anew only after the whole paragraph is written.
    std::string paragraph = std::move(context.workText);
    context.workText = TrimTrailingSpaces(rebuilt);
    EmitWorkText(context);
    context.workText = std::move(paragraph);
}

void EmitWorkText(NormaliserContext& context) {
    std::string& text = context.workText;
    if (context.output == nullptr) {
        text.clear();
        return;
    }
    std::string& output = *context.output;
    std::string_view rest = text;
    while (rest.size() > kOutputColumns) {
        const size_t blank = rest.substr(1, kOutputColumns).rfind(' ');
        if (blank != std::string_view::npos) {
            output.append(rest.substr(0, blank + 1));
            output += ' ';
            rest.remove_prefix(blank + 2);
        } else {
            output.append(rest.substr(0, kOutputColumns));
            output += ' ';
            rest.remove_prefix(kOutputColumns);
        }
    }
    const bool hasLineEnd = rest.find('\n') != std::string_view::npos;
    for (size_t k = 0; k < rest.size(); ++k) {
        if (rest[k] == '\r' && k + 1 < rest.size() && rest[k + 1] == '\n') continue;
        if (rest[k] == '\n') output += '\r';
        output += rest[k];
    }
    if (!hasLineEnd) output += "\r\n";
    text.clear();
}
