// The token reader that every job's text passes between the TextRing and the escape parser: it
// cuts the character stream into classified tokens, moves an expansion cursor over them that may
// give a token replacement text, announces quoted e-mail text, and writes the tokens out one
// character at a time into the parser. Apart from its intended rewrites it passes every
// character on unchanged and in order.
#pragma once

#include <cstdint>

#include "engine/preproc/token_reader/token_record.h"

struct EngineContext;

class NormaliserReader {
public:
    // Limits of the token list.
    static constexpr int kMaxListTokens = 210;
    static constexpr int kMaxTokenLength = 100;
    static constexpr int kCursorStepsPerRun = 10;
    static constexpr int kTokensKeptBehindCursor = 100;
    static constexpr int kMaxErrors = 10;
    // While the input may still grow, the cursor stays this many tokens short of the list's end,
    // so that the rules that look at the next tokens see them.
    static constexpr int kCursorLookAhead = 2;
    // An escape sequence cut off by the end of the ring's contents is read again whole on the
    // next run, provided it is no longer than this.
    static constexpr int kMaxPendingEscape = 256;

    // For tests: where written characters go instead of the owner's escape parser.
    using OutputSink = void (*)(void* user, uint8_t c);
    // The owner's escape parser, which the runtime installs beside `owner`: every written
    // character passes it on its way to stage 1.
    using ParserFeed = void (*)(EngineContext& owner, uint8_t c);

    explicit NormaliserReader(uint32_t mode);
    ~NormaliserReader();
    NormaliserReader(const NormaliserReader&) = delete;
    NormaliserReader& operator=(const NormaliserReader&) = delete;

    int Reset();
    int Run();
    // Writes out everything the reader holds at once (stop, jump, restart), ending phoneme input;
    // what cannot be written for lack of room in the command ring is written over it, since the
    // caller discards the rings afterwards.
    void FlushAll();

    int ReadTokens();
    int ReadToken(TokenRecord** out);
    int ReadEscapeToken();
    int SplitToken(TokenRecord* token);
    int AdvanceScannerToken();
    int ExpandToken(TokenRecord* token);
    int DetectInsertedText(TokenRecord* token);
    int FlushTokenListAsText(bool all);

    TokenRecord* InsertTokenAfter(TokenRecord* where);
    TokenRecord* InsertTokenBefore(TokenRecord* where);
    int InsertTextToken(TokenRecord* where, const char* text, int direction);
    TokenRecord* DeleteToken(TokenRecord* token, int direction);
    static int ReplaceStringBuffer(uint8_t*& buffer, int n);

    int ReadInputChar();
    void UnreadInputChar();
    int EmitOutputText(const uint8_t* text);
    int PushScannerError(uint32_t code);

    void SetOutputSink(OutputSink sink, void* user) {
        sink_ = sink;
        sinkUser_ = user;
    }

    EngineContext* owner = nullptr;
    ParserFeed feedParser = nullptr;
    uint32_t phonemeInput = 0;
    uint32_t endOfInput = 0;
    uint32_t inputComplete = 0;
    uint32_t mode = 0;
    TokenRecord* head = nullptr;
    TokenRecord* tail = nullptr;
    TokenRecord* current = nullptr;
    int32_t count = 0;
    uint16_t insideQuotedText = 0;
    uint16_t quotePrefixLength = 0;
    uint16_t quotedLineRun = 0;
    char quotePrefix[12] = {};
    uint32_t errorStack[kMaxErrors] = {};
    uint32_t errorCount = 0;
    // The list's head starts a line: nothing has been written since the text began, or the last
    // token written was a line feed.
    bool headAtLineStart = true;

private:
    TokenRecord* LinkNewToken(TokenRecord* where, bool after);
    bool WriteToken(TokenRecord* token, bool waitForRoom);
    void EmitByte(uint8_t c);
    bool OutputRoomFor(uint32_t bytes) const;
    int GiveUpEscape(int consumed);
    TokenRecord* LineStartBefore(TokenRecord* lineStart) const;
    void TreatQuotedLineStart(TokenRecord* token);
    bool CursorMayAdvance() const;

    OutputSink sink_ = nullptr;
    void* sinkUser_ = nullptr;
    bool overwriteRing_ = false;
};

// Token classification (feature bits, numbers, dates and times).
int ClassifyToken(TokenRecord* token);
int ClassifyNumberToken(TokenRecord* token);
