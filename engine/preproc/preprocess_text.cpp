// The preprocessing driver: reads the input line by line (long lines in pieces), lets the mail
// reader classify each line, and gathers, flushes or writes lines as its code says.
#include "engine/preproc/preprocess_text.h"

#include <algorithm>
#include <memory>
#include <new>

#include "engine/preproc/paragraph.h"
#include "engine/preproc/paragraph_phases.h"
#include "engine/preproc/readers/mail_header.h"
#include "platform/gcc_false_positive.h"

namespace {

constexpr uint16_t kOutOfMemory = 0xFFFF;
// A paragraph is full when 2 x (kParagraphBudget - line length) <= its length.
constexpr size_t kParagraphBudget = 500;

void ResetContext(NormaliserContext& context, std::string& output) {
    context.output = &output;
    context.workText.clear();
    context.currentLine.clear();
    context.previousLine.clear();
    context.lineBeforePrevious.clear();
    context.mailSystem.clear();
    context.inHeader = 0;
    context.inQuotedBlock = 0;
    context.pendingHeaderKeyword = 0;
    context.messagesStarted = 0;
    context.messageMayStart = 1;
    context.pendingLongLine = PendingLongLine{};
    context.asteriskRun = 0;
    context.currentHeaderKeyword = 0;
    context.paragraphSplitForRoom = 0;
}

void RemoveCarriageReturns(std::string& line) { std::erase(line, '\r'); }

std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// The settings prefix, a first line of in-band commands alone, is written as it stands.
void WriteSettingsLine(NormaliserContext& context) {
    context.output->append(WithoutLineEnd(context.currentLine)).append("\r\n");
}

// The length of the next piece of a long line's remaining characters: up to the blank of the
// last ". " whose period lies within the first kMaxLineLength characters, else up to the last
// blank within them, else kMaxLineLength characters.
size_t LongLinePieceLength(std::string_view rest) {
    if (rest.size() <= kMaxLineLength) return rest.size();
    const std::string_view window = rest.substr(0, kMaxLineLength + 1);
    const size_t sentenceEnd = window.rfind(". ");
    if (sentenceEnd != std::string_view::npos && sentenceEnd < kMaxLineLength) return sentenceEnd + 2;
    const size_t blank = rest.substr(0, kMaxLineLength).rfind(' ');
    if (blank != std::string_view::npos) return blank + 1;
    return kMaxLineLength;
}

// "flush": a paragraph of more than one character is rewritten and written out.
uint16_t FlushParagraph(NormaliserContext& context) {
    if (context.workText.size() <= 1) return 0;
    return NormaliseParagraph(context);
}

bool ParagraphIsFull(const NormaliserContext& context) {
    const size_t line = context.currentLine.size();
    return line >= kParagraphBudget || 2 * (kParagraphBudget - line) <= context.workText.size();
}

void JoinLine(NormaliserContext& context) {
    context.workText += ' ';
    context.workText += context.currentLine;
}

// Writes text as a line of its own.
void EmitLine(NormaliserContext& context, std::string_view text) {
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    context.workText = text;
    SV_GCC_FALSE_POSITIVE_END
    EmitWorkText(context);
}

// The action of a mail code on the line in hand.
uint16_t ActOnMailCode(NormaliserContext& context, MailAction code) {
    uint16_t result = 0;
    switch (code) {
    case kMailMessageStart:
        result = FlushParagraph(context);
        if (result == kOutOfMemory) return result;
        EmitLine(context, "");
        EmitLine(context, "Start of Message.");
        return result;
    case kMailDropLine:
        return 0;
    case kMailVerbatimAfterEmpty:
        result = FlushParagraph(context);
        if (result == kOutOfMemory) return result;
        EmitLine(context, "");
        EmitLine(context, context.currentLine);
        return result;
    case kMailVerbatim:
        result = FlushParagraph(context);
        if (result == kOutOfMemory) return result;
        EmitLine(context, context.currentLine);
        return result;
    case kMailNormaliseAlone:
    case kMailHeaderEndNormaliseAlone:
        result = FlushParagraph(context);
        if (result == kOutOfMemory) return result;
        context.workText = context.currentLine;
        return NormaliseParagraph(context);
    default:
        JoinLine(context);
        return 0;
    }
}

}  // namespace

int ReadLongLinePiece(NormaliserContext& context, std::string& line) {
    PendingLongLine& pending = context.pendingLongLine;
    if (pending.readOffset == 0 || pending.readOffset >= pending.text.size()) {
        pending = PendingLongLine{};
        line.clear();
        return 0;
    }
    const std::string_view rest = std::string_view(pending.text).substr(pending.readOffset);
    const size_t length = LongLinePieceLength(rest);
    line.assign(rest.substr(0, length));
    pending.readOffset += length;
    if (pending.readOffset >= pending.text.size()) pending = PendingLongLine{};
    return int(line.size());
}

int ReadInputLine(NormaliserContext& context, const char*& input, std::string& line) {
    const char* end = input;
    while (*end != '\0' && *end != '\n') ++end;
    if (*end == '\n') ++end;
    const std::string_view whole(input, size_t(end - input));
    input = end;
    if (whole.size() <= kMaxLineLength) {
        line.assign(whole);
        RemoveCarriageReturns(line);
        return int(line.size());
    }
    PendingLongLine& pending = context.pendingLongLine;
    pending.text.assign(whole);
    const size_t length = LongLinePieceLength(whole);
    line.assign(whole.substr(0, length));
    pending.readOffset = length;
    RemoveCarriageReturns(line);
    return int(line.size());
}

uint16_t NormaliseMailLine(NormaliserContext& context) {
    // A line of in-band commands alone inside the text joins the paragraph without its line end
    // (the commands stay in place between the words), and the mail reader does not see it.
    if (IsEscapeOnlyLine(context.currentLine)) {
        context.currentLine = WithoutLineEnd(context.currentLine);
        JoinLine(context);
        return 0;
    }
    const MailAction code = ClassifyMailLine(context);
    std::string& work = context.workText;
    if (context.currentLine.size() > 1 && !ParagraphIsFull(context)) return ActOnMailCode(context, code);

    // An empty line ends the paragraph; so does a line that would overfill it, which is then
    // acted on by its code like any other line.
    if (context.currentLine.size() <= 1) {
        if (work.empty()) {
            EmitLine(context, context.currentLine);
            return 0;
        }
        if (NormaliseParagraph(context) == kOutOfMemory) return kOutOfMemory;
        work = context.currentLine;
        return NormaliseParagraph(context);
    }
    // A line that joins the text goes on with the sentence the full paragraph left open.
    if (!work.empty()) {
        context.paragraphSplitForRoom = code == kMailBodyText ? 1 : 0;
        const uint16_t result = NormaliseParagraph(context);
        context.paragraphSplitForRoom = 0;
        if (result == kOutOfMemory) return kOutOfMemory;
    }
    return ActOnMailCode(context, code);
}

int16_t PreprocessText(NormaliserContext& context, const char* input, std::string& output) {
    int16_t result = 0;
    try {
        ResetContext(context, output);
        bool firstLine = true;
        while (true) {
            const int length = context.pendingLongLine.readOffset != 0
                                   ? ReadLongLinePiece(context, context.currentLine)
                                   : ReadInputLine(context, input, context.currentLine);
            if (length <= 0) break;
            const bool settingsLine = firstLine && IsEscapeOnlyLine(context.currentLine);
            firstLine = false;
            if (settingsLine) {
                WriteSettingsLine(context);
                continue;
            }
            if (NormaliseMailLine(context) == kOutOfMemory) {
                result = -1;
                break;
            }
        }
        if (result == 0 && context.workText.size() > 1) {
            context.currentLine.clear();
            if (NormaliseMailLine(context) == kOutOfMemory) result = -1;
        }
    } catch (const std::bad_alloc&) {
        result = -1;
    }
    context.pendingLongLine = PendingLongLine{};
    context.output = nullptr;
    return result;
}

int16_t PreprocessText(const char* input, std::string& output) {
    std::unique_ptr<NormaliserContext> context(new (std::nothrow) NormaliserContext);
    if (!context) return -1;
    return PreprocessText(*context, input, output);
}
