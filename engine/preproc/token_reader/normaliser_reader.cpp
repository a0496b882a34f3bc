// The token reader's object: construction and reset, the run that the feeder calls, the list
// operations, the write-out of tokens into the escape parser and the error stack.
#include "engine/preproc/token_reader/normaliser_reader.h"

#include <cctype>
#include <cstring>
#include <new>

#include "engine/core/engine_context.h"

namespace {

// Room in the command ring beyond a token's own bytes, for what the parser forwards.
constexpr uint32_t kOutputSlack = 16;

uint32_t WrittenLength(const TokenRecord* token) {
    const uint8_t* s = token->expansion ? token->expansion : token->text;
    uint32_t n = s ? static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(s))) : 0;
    return n + (token->delimiter != 0 ? 1 : 0);
}

}  // namespace

bool TokenRecord::TextIs(const char* s) const {
    if (text == nullptr) return s[0] == '\0';
    return std::strcmp(reinterpret_cast<const char*>(text), s) == 0;
}

bool TokenRecord::TextIsIgnoringCase(const char* s) const {
    size_t n = std::strlen(s);
    if (text == nullptr || static_cast<size_t>(length) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(text[i]) != std::tolower(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

NormaliserReader::NormaliserReader(uint32_t initialMode) : mode(initialMode) {}

NormaliserReader::~NormaliserReader() {
    while (head != nullptr) DeleteToken(head, 1);
}

int NormaliserReader::Reset() {
    while (head != nullptr) DeleteToken(head, 1);
    current = nullptr;
    count = 0;
    insideQuotedText = 0;
    quotedLineRun = 0;
    quotePrefixLength = 0;
    quotePrefix[0] = '\0';
    errorCount = 0;
    headAtLineStart = true;
    return 1;
}

bool NormaliserReader::CursorMayAdvance() const {
    if (endOfInput && inputComplete) return true;
    // Keep the cursor kCursorLookAhead tokens short of the end while more text may come.
    int ahead = 0;
    for (const TokenRecord* t = current ? current->next : head; t != nullptr; t = t->next) {
        if (++ahead > kCursorLookAhead) return true;
    }
    return false;
}

int NormaliserReader::Run() {
    ReadTokens();
    if (endOfInput && inputComplete) {
        while (AdvanceScannerToken() != 0) {
        }
        FlushTokenListAsText(true);
        if (head == nullptr) return 1;
        // The command ring has no room for the rest: come back when stage 1 has read it.
        if (owner != nullptr) owner->textRingDrained = 0;
        return 10;
    }
    for (int i = 0; i < kCursorStepsPerRun && CursorMayAdvance(); ++i) {
        if (AdvanceScannerToken() == 0) break;
    }
    FlushTokenListAsText(false);
    return 10;
}

void NormaliserReader::FlushAll() {
    endOfInput = 1;
    inputComplete = 1;
    ReadTokens();
    while (AdvanceScannerToken() != 0) {
    }
    overwriteRing_ = true;
    FlushTokenListAsText(true);
    overwriteRing_ = false;
    phonemeInput = 0;
}

int NormaliserReader::ReadTokens() {
    int room = kMaxListTokens - count;
    if (room < 1) return 1;
    int made = 0;
    for (int i = 0; i < room; ++i) {
        TokenRecord* token = nullptr;
        if (ReadToken(&token) != 1) break;
        ++made;
        if (SplitToken(token) < 0) break;
        // After a cut the record holds the last piece, so a cut line start is not looked at.
        if (mode == 4 && token->prev != nullptr && token->prev->HasFeature(TokenFeature::LineFeed)) {
            DetectInsertedText(token);
        }
    }
    return made;
}

// Links a new record after `where` (or before it); with `where` null the list was empty and
// the record becomes its only token.
TokenRecord* NormaliserReader::LinkNewToken(TokenRecord* where, bool after) {
    auto* t = new (std::nothrow) TokenRecord();
    if (t == nullptr) return nullptr;
    ++count;
    if (where == nullptr) {
        head = tail = t;
        return t;
    }
    TokenRecord* prev = after ? where : where->prev;
    TokenRecord* next = after ? where->next : where;
    t->prev = prev;
    t->next = next;
    if (prev != nullptr) prev->next = t; else head = t;
    if (next != nullptr) next->prev = t; else tail = t;
    return t;
}

TokenRecord* NormaliserReader::InsertTokenAfter(TokenRecord* where) { return LinkNewToken(where, true); }

TokenRecord* NormaliserReader::InsertTokenBefore(TokenRecord* where) { return LinkNewToken(where, false); }

int NormaliserReader::InsertTextToken(TokenRecord* where, const char* text, int direction) {
    TokenRecord* t = direction == -1 ? InsertTokenBefore(where) : InsertTokenAfter(where);
    if (t == nullptr) return PushScannerError(0);
    int n = static_cast<int>(std::strlen(text));
    if (ReplaceStringBuffer(t->expansion, n) < 0) {
        DeleteToken(t, 1);
        return PushScannerError(0);
    }
    std::memcpy(t->expansion, text, static_cast<size_t>(n) + 1);
    t->delimiter = ' ';
    return 1;
}

TokenRecord* NormaliserReader::DeleteToken(TokenRecord* token, int direction) {
    if (token == nullptr) return nullptr;
    TokenRecord* prev = token->prev;
    TokenRecord* next = token->next;
    if (prev != nullptr) prev->next = next; else head = next;
    if (next != nullptr) next->prev = prev; else tail = prev;
    if (current == token) current = prev;
    delete token;
    --count;
    return direction == -1 ? prev : next;
}

int NormaliserReader::ReplaceStringBuffer(uint8_t*& buffer, int n) {
    delete[] buffer;
    buffer = nullptr;
    if (n > 0) {
        buffer = new (std::nothrow) uint8_t[static_cast<size_t>(n) + 1];
        if (buffer == nullptr) return -1;
        buffer[0] = 0;
    }
    return 1;
}

int NormaliserReader::ReadInputChar() {
    int c = owner != nullptr ? owner->textRing.Get() : -1;
    if (c < 0) {
        if (owner != nullptr) owner->textRingDrained = 1;
        endOfInput = 1;
        return -2;
    }
    return c;
}

void NormaliserReader::UnreadInputChar() {
    if (owner != nullptr) owner->textRing.Unget();
}

void NormaliserReader::EmitByte(uint8_t c) {
    if (sink_ != nullptr) {
        sink_(sinkUser_, c);
    } else if (owner != nullptr && feedParser != nullptr) {
        feedParser(*owner, c);
    }
}

int NormaliserReader::EmitOutputText(const uint8_t* text) {
    bool any = false;
    for (const uint8_t* p = text; *p != 0; ++p) {
        EmitByte(*p);
        any = true;
    }
    if (any && owner != nullptr) owner->stage1Starved = 0;
    return 0;
}

int NormaliserReader::PushScannerError(uint32_t code) {
    if (errorCount < kMaxErrors) errorStack[errorCount++] = code;
    return -1;
}

bool NormaliserReader::OutputRoomFor(uint32_t bytes) const {
    if (sink_ != nullptr || owner == nullptr) return true;
    return owner->commandRing.FreeSpace() >= bytes + kOutputSlack;
}

// Writes one token (replacement or text, then delimiter) and deletes it. With waitForRoom, a
// token that the command ring cannot take now is kept for a later run.
bool NormaliserReader::WriteToken(TokenRecord* token, bool waitForRoom) {
    uint32_t need = WrittenLength(token);
    if (!OutputRoomFor(need)) {
        if (waitForRoom) return false;
        owner->commandRing.read = owner->commandRing.write;  // discarded by the caller anyway
    }
    const uint8_t* s = token->expansion ? token->expansion : token->text;
    if (s != nullptr) EmitOutputText(s);
    if (token->delimiter != 0) {
        const uint8_t d[2] = {token->delimiter, 0};
        EmitOutputText(d);
    }
    headAtLineStart = token->IsLineFeedToken();
    DeleteToken(token, 1);
    return true;
}

int NormaliserReader::FlushTokenListAsText(bool all) {
    if (head == nullptr || current == nullptr) return 0;
    if (all) {
        while (head != nullptr) {
            if (!WriteToken(head, !overwriteRing_)) return 1;
        }
        current = nullptr;
        return 1;
    }
    TokenRecord* s = current;
    for (int i = 0; i < kTokensKeptBehindCursor && s->prev != nullptr; ++i) s = s->prev;
    while (head != s) {
        if (!WriteToken(head, true)) break;
    }
    return 1;
}
