// Raw and line-mode copying of a queued text into the TextRing. Line mode cuts up to 20 lines,
// decides for each how it is written, and writes the batch byte by byte; when the ring refuses a
// byte the batch stays pending with its decisions and the next call goes on from that byte.
#include "engine/runtime/input/input_splitter.h"

#include "engine/core/engine_context.h"

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kLf = '\n';
constexpr uint8_t kCr = '\r';
// Text lengths (terminating NUL included) from which lines are rewritten.
constexpr uint32_t kDotLineTextLength = 131;
constexpr uint32_t kLowerCaseTextLength = 41;
// Lines shorter than this get a sentence end when they lack one.
constexpr uint32_t kShortLineLength = 40;

bool IsUpper(uint8_t b) { return b >= 'A' && b <= 'Z'; }
bool IsLower(uint8_t b) { return b >= 'a' && b <= 'z'; }
bool IsLetter(uint8_t b) { return IsUpper(b) || IsLower(b); }
bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }

// Bytes that count as text besides letters and digits: signs that are spoken (cent, pound, yen,
// section, copyright, registered, plus-minus, pilcrow, fractions) and the accented letters.
bool CountsAsAlnum(uint8_t b) {
    switch (b) {
    case 162: case 163: case 165: case 167: case 169: case 174:
    case 177: case 182: case 188: case 189: case 190:
        return true;
    default:
        return IsLetter(b) || IsDigit(b) || b >= 192;
    }
}

bool IsSentenceEnd(uint8_t b) { return b == '.' || b == '!' || b == '?' || b == ',' || b == ';'; }

// Bytes of the escape sequence (ESC "[" up to and including the next letter) at text[i], never
// beyond end; 0 when none starts there.
uint32_t EscapeSequenceLength(const uint8_t* text, uint32_t i, uint32_t end) {
    if (i + 1 >= end || text[i] != kEsc || text[i + 1] != '[') return 0;
    uint32_t j = i + 2;
    while (j < end && !IsLetter(text[j])) ++j;
    return (j < end ? j + 1 : end) - i;
}

// Cuts the next line from lineIndex; false when the text has nothing more.
bool CutLine(const uint8_t* text, uint32_t length, uint32_t& index, InputLineDescriptor& line) {
    line = InputLineDescriptor{};
    line.start = index;
    uint32_t j = index;
    while (j < length) {
        const uint8_t b = text[j];
        if (b == kLf || b == kCr) {
            uint32_t end = j;
            ++j;
            if (j < length && text[j] == (b == kLf ? kCr : kLf)) ++j;
            while (end > line.start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
            line.length = end - line.start;
            index = j;
            return true;
        }
        const uint32_t escape = EscapeSequenceLength(text, j, length);
        if (escape != 0) {
            line.noAlnum = 0;
            if (escape >= 4 && text[j + 2] == '1' && text[j + 3] == 'I') line.noLowercase = 0;
            j += escape;
            continue;
        }
        if (IsLower(b) || b >= 128) line.noLowercase = 0;
        if (CountsAsAlnum(b)) line.noAlnum = 0;
        ++j;
    }
    // The unfinished rest of the text.
    uint32_t end = length;
    while (end > line.start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == 0)) --end;
    line.length = end - line.start;
    index = length;
    return line.length > 0;
}

void CutBatch(InputLines& in, const uint8_t* text, uint32_t length) {
    in.lineCount = 0;
    while (in.lineCount < InputLines::kMaxLines && in.lineIndex < length) {
        if (!CutLine(text, length, in.lineIndex, in.lines[in.lineCount])) break;
        ++in.lineCount;
    }
    in.nextLine = 0;
    in.linePlanned = 0;
    in.batchPending = in.lineCount > 0;
}

// Decides how the next line is written. lineHadText is read and changed here, once per line.
void PlanLine(InputLines& in, const uint8_t* text, uint32_t textLength) {
    const InputLineDescriptor& line = in.lines[in.nextLine];
    in.writeDot = in.writeBody = in.writeLower = in.writeSuffix = 0;
    if (line.length > 0 && line.noAlnum && textLength >= kDotLineTextLength) {
        in.writeDot = 1;
    } else if (line.length > 0) {
        in.lineHadText = 1;
        in.writeBody = 1;
        in.writeLower = line.noLowercase && textLength >= kLowerCaseTextLength;
        const uint8_t* bytes = text + line.start;
        const bool endsInEscape = line.length >= 4 && bytes[line.length - 4] == kEsc;
        in.writeSuffix = line.length < kShortLineLength && !IsSentenceEnd(bytes[line.length - 1]) && !endsInEscape;
    } else if (in.lineHadText) {
        in.writeDot = 1;
        in.lineHadText = 0;
    }
    in.phase = kLineDot;
    in.offset = 0;
    in.insideEscape = 0;
    in.linePlanned = 1;
}

// The next body byte with lower-casing outside escape sequences; `inside` is the escape state after it.
uint8_t BodyByte(const InputLines& in, const uint8_t* line, uint32_t length, uint8_t& inside) {
    const uint8_t b = line[in.offset];
    inside = in.insideEscape;
    if (!in.writeLower) return b;
    if (inside) {
        if (IsLetter(b)) inside = 0;
        return b;
    }
    if (b == kEsc && in.offset + 1 < length && line[in.offset + 1] == '[') {
        inside = 1;
        return b;
    }
    return IsUpper(b) ? static_cast<uint8_t>(b + ('a' - 'A')) : b;
}

// Writes the rest of the planned line; false when the ring refused a byte.
bool WriteLine(EngineContext& ctx, const uint8_t* text, bool& wrote) {
    InputLines& in = ctx.input;
    const InputLineDescriptor& line = in.lines[in.nextLine];
    const uint8_t* bytes = text + line.start;
    while (in.phase != kLineDone) {
        uint8_t out = 0;
        uint8_t inside = in.insideEscape;
        bool pending = true;
        switch (in.phase) {
        case kLineDot:
            pending = in.writeDot && in.offset == 0;
            out = '.';
            break;
        case kLineBody:
            pending = in.writeBody && in.offset < line.length;
            if (pending) out = BodyByte(in, bytes, line.length, inside);
            break;
        case kLineSuffix:
            pending = in.writeSuffix && in.offset < 2;
            out = in.offset == 0 ? ' ' : '.';
            break;
        default:
            pending = in.offset == 0;
            out = kLf;
            break;
        }
        if (!pending) {
            ++in.phase;
            in.offset = 0;
            continue;
        }
        if (!ctx.textRing.Put(out)) return false;
        wrote = true;
        in.insideEscape = inside;
        ++in.offset;
    }
    return true;
}

// Writes the pending batch from where it stopped; false when the ring is full.
bool WriteBatch(EngineContext& ctx, const uint8_t* text, uint32_t length, bool& wrote) {
    InputLines& in = ctx.input;
    while (in.nextLine < in.lineCount) {
        if (!in.linePlanned) PlanLine(in, text, length);
        if (!WriteLine(ctx, text, wrote)) return false;
        ++in.nextLine;
        in.linePlanned = 0;
    }
    in.batchPending = 0;
    return true;
}

void RestartText(InputLines& in) {
    in.lineIndex = 0;
    in.lineCount = 0;
    in.nextLine = 0;
    in.batchPending = 0;
    in.linePlanned = 0;
}

void FinishText(EngineContext& ctx, bool& wrote) {
    if (!ctx.inputComplete && ctx.textRing.PutEndMarker()) {
        ctx.inputComplete = 1;
        wrote = true;
    }
}

void SplitRaw(EngineContext& ctx, const uint8_t* text, uint32_t length, uint32_t* position) {
    uint32_t at = *position;
    bool wrote = false;
    while (at < length && ctx.textRing.Put(text[at])) {
        ++at;
        wrote = true;
    }
    if (at >= length) FinishText(ctx, wrote);
    if (wrote) ctx.textRingDrained = 0;
    *position = at;
}

void SplitLines(EngineContext& ctx, const uint8_t* text, uint32_t length, uint32_t* position) {
    InputLines& in = ctx.input;
    if (*position == 0) RestartText(in);
    bool wrote = false;
    if (!in.batchPending && in.lineIndex < length) CutBatch(in, text, length);
    const bool batchWritten = !in.batchPending || WriteBatch(ctx, text, length, wrote);
    if (batchWritten && in.lineIndex >= length) FinishText(ctx, wrote);
    if (wrote) ctx.textRingDrained = 0;
    *position = in.lineIndex;
}

}  // namespace

void SplitInputText(EngineContext& ctx, const char* text, uint32_t length, uint32_t* position) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    if (*position == 0) ctx.inputComplete = 0;
    if (ctx.lineMode) {
        SplitLines(ctx, bytes, length, position);
    } else {
        SplitRaw(ctx, bytes, length, position);
    }
}
