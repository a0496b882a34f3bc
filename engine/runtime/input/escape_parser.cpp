// The escape parser's state machine: text, after ESC, reading numbers. Plain characters are folded
// and passed into the CommandRing; a command letter hands the numbers to ExecuteEscapeCommand.
#include "engine/runtime/input/escape_parser.h"

#include "engine/core/engine_context.h"

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kDel = 0x7F;
// With this many nodes free the pipeline is nearly empty: a hint for stage 4.
constexpr int32_t kStarvedFreeNodes = 609;

// First and second ASCII character of each byte 192..255; blank for the two signs.
struct FoldPair {
    char first;
    char second;
};
constexpr FoldPair kLatin1FoldTable[64] = {
    {'A', 0}, {'A', 0}, {'A', 0}, {'A', 0}, {'A', 0}, {'O', 0}, {'A', 'e'}, {'S', 0},    // 192-199
    {'E', 'h'}, {'A', 'y'}, {'E', 'h'}, {'E', 0}, {'I', 0}, {'I', 0}, {'I', 0}, {'I', 0},  // 200-207
    {'D', 0}, {'N', 'j'}, {'O', 0}, {'O', 0}, {'O', 0}, {'O', 0}, {'O', 0}, {' ', 0},    // 208-215
    {'O', 0}, {'U', 0}, {'U', 0}, {'U', 0}, {'U', 0}, {'Y', 0}, {'t', 'h'}, {'s', 's'},  // 216-223
    {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'e', 'h'}, {'o', 0}, {'a', 'e'}, {'s', 's'},  // 224-231
    {'e', 'h'}, {'a', 'y'}, {'e', 'h'}, {'e', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'i', 0},  // 232-239
    {'t', 'h'}, {'n', 'y'}, {'o', 0}, {'o', 0}, {'o', 0}, {'o', 0}, {'o', 0}, {' ', 0},    // 240-247
    {'o', 0}, {'u', 0}, {'u', 0}, {'u', 0}, {'u', 0}, {'y', 0}, {'t', 'h'}, {'y', 0},    // 248-255
};

bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }

void StartNumbers(EscapeParserState& p) {
    for (int32_t& n : p.numbers) n = -1;
    p.numberIndex = 0;
    p.invalid = 0;
    p.numbersWritten = 0;
}

// Digits and ";" after the sixteenth number change nothing: the index rests at 16 and the count
// (17) voids the command.
void ReadNumberByte(EscapeParserState& p, uint8_t b) {
    p.numbersWritten = 1;
    if (p.numberIndex >= EscapeParserState::kMaxNumbers) return;
    int32_t& n = p.numbers[p.numberIndex];
    if (b == ';') {
        ++p.numberIndex;
        if (p.numberIndex < EscapeParserState::kMaxNumbers) p.numbers[p.numberIndex] = 0;
        return;
    }
    if (n < 0) n = 0;
    if (n >= EscapeParserState::kNumberCeiling) return;  // already void; stays saturated
    n = n * 10 + (b - '0');
    if (n > 255) {
        n = EscapeParserState::kNumberCeiling;
        p.invalid = 1;
    }
}

void FinishCommand(EngineContext& ctx, uint8_t letter) {
    EscapeParserState& p = ctx.parser;
    p.parserState = kParserText;
    const int count = p.numbersWritten ? p.numberIndex + 1 : 0;
    if (p.invalid || count > EscapeParserState::kMaxNumbers) return;
    ExecuteEscapeCommand(ctx, EscapeCommand{letter, count, p.numbers});
}

void PassTextChar(EngineContext& ctx, uint8_t b) {
    uint8_t second = b;
    const uint8_t first = FoldLatin1Char(&second);
    if (first == 0) return;
    ctx.commandRing.Put(first);
    if (second != 0) ctx.commandRing.Put(second);
}

}  // namespace

uint8_t FoldLatin1Char(uint8_t* byte) {
    const uint8_t b = *byte;
    if (b < 128) {
        *byte = 0;
        return b;
    }
    if (b < 192) {
        *byte = 0;
        return 0;
    }
    const FoldPair& pair = kLatin1FoldTable[b - 192];
    *byte = static_cast<uint8_t>(pair.second);
    return static_cast<uint8_t>(pair.first);
}

void ResetEscapeParser(EngineContext& ctx) {
    ctx.parser.BackToText();
}

void FeedEscapeParser(EngineContext& ctx, uint8_t c) {
    if (ctx.shortPhraseMode == 0 && ctx.freeNodeCount >= kStarvedFreeNodes) ctx.pipelineStarved = 1;
    if (c == '\r' || c == '\n' || c == '\t') {
        c = ' ';
    } else if ((c < 32 && c != kEsc) || c == kDel) {
        return;
    }
    ctx.escapeRing.Put(c);
    if (ctx.parser.escapeDraining) return;
    ctx.parser.escapeDraining = 1;
    while (ParseEscapeChar(ctx)) {
    }
    ctx.parser.escapeDraining = 0;
}

bool ParseEscapeChar(EngineContext& ctx) {
    const int next = ctx.escapeRing.Get();
    if (next < 0) return false;
    const uint8_t b = static_cast<uint8_t>(next);
    EscapeParserState& p = ctx.parser;
    if (b == kEsc) {
        p.parserState = kParserAfterEscape;
        return true;
    }
    switch (p.parserState) {
    case kParserAfterEscape:
        if (b == '[') {
            StartNumbers(p);
            p.parserState = kParserNumbers;
        } else {
            p.parserState = kParserText;  // the ESC and this byte are dropped
        }
        break;
    case kParserNumbers:
        if (IsDigit(b) || b == ';') {
            ReadNumberByte(p, b);
        } else {
            FinishCommand(ctx, b);
        }
        break;
    default:
        PassTextChar(ctx, b);
        break;
    }
    return true;
}
