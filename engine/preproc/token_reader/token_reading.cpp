// Reading tokens from the TextRing: where a token ends, trimming and giving characters back,
// escape sequences as tokens of their own, and cutting tokens at letter/digit changes and at the
// dots inside letter runs.
#include <climits>
#include <cstring>

#include "engine/preproc/token_reader/normaliser_reader.h"
#include "engine/preproc/token_reader/reader_char_classes.h"

namespace {

constexpr int kEsc = 0x1B;

uint32_t ReaderClass(int c) { return ReaderCharClassTable[static_cast<uint8_t>(c)]; }

// Decimal value of the leading digits, saturated at the largest i32.
int32_t LeadingDigitsValue(const uint8_t* s, int n) {
    int64_t v = 0;
    for (int i = 0; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > INT32_MAX) return INT32_MAX;
    }
    return static_cast<int32_t>(v);
}

// Characters of one token as they are read.
struct TokenBuilder {
    uint8_t chars[NormaliserReader::kMaxTokenLength];
    uint8_t marks[NormaliserReader::kMaxTokenLength];
    int n = 0;
    int punctuation = 0;
    uint32_t prevClass = 0;
    // Set by a letter as first character and cleared for good by the first digit; digitRun is its
    // mirror, cleared by the first letter. After ab12 both are false.
    bool letterRun = false;
    bool digitRun = false;

    // Has no bounds check: the loop in ReadToken goes on only while n is below the limit and
    // stores at most one character per turn.
    void Store(int c, uint8_t mark) {
        chars[n] = static_cast<uint8_t>(c);
        marks[n] = mark;
        prevClass = ReaderClass(c);
        ++n;
    }
    bool AnyCut() const {
        for (int i = 0; i < n; ++i) {
            if (marks[i] != kNoCut) return true;
        }
        return false;
    }
};

}  // namespace

// Gives back the characters of an escape sequence that the ring's contents cut off, so that the
// next run reads it whole; when the text is complete (or the sequence absurdly long) it is dropped.
int NormaliserReader::GiveUpEscape(int consumed) {
    // `consumed` has to count each character from the ESC on, because one is given back for each.
    // Once the text is complete nothing can finish the sequence, and giving it back would make the
    // next run read it again.
    if (!inputComplete && consumed <= kMaxPendingEscape) {
        for (int i = 0; i < consumed; ++i) UnreadInputChar();
    }
    return -2;
}

// Appends one or more escape sequences to the list, or drops a lone ESC, and returns the first
// character after them for ReadToken to go on with; -2 means that the input ran out.
int NormaliserReader::ReadEscapeToken() {
    for (;;) {
        int consumed = 1;  // the ESC that brought us here
        int c;
        do {
            c = ReadInputChar();
            if (c == -2) return GiveUpEscape(consumed);
            ++consumed;
        } while (c == kEsc);
        if (c != '[') return c;  // a lone ESC is dropped

        uint8_t seq[kMaxPendingEscape + 2];
        int len = 0;
        seq[len++] = kEsc;
        seq[len++] = '[';
        bool tooLong = false;
        for (;;) {
            c = ReadInputChar();
            if (c == -2) return GiveUpEscape(consumed);
            ++consumed;
            // Reading goes on past a full buffer until the letter, so the surplus does not turn up
            // as text; the letter then overwrites the last stored character.
            if (len < static_cast<int>(sizeof seq)) seq[len++] = static_cast<uint8_t>(c); else tooLong = true;
            if (ReaderClass(c) & reader_class::kLetter) break;
        }
        if (tooLong) seq[len - 1] = static_cast<uint8_t>(c);  // keep the command letter
        TokenRecord* t = InsertTokenAfter(tail);
        if (t == nullptr) return PushScannerError(1);
        if (ReplaceStringBuffer(t->text, len) < 0) return PushScannerError(0);
        std::memcpy(t->text, seq, static_cast<size_t>(len));
        t->text[len] = 0;
        t->length = static_cast<int16_t>(len);
        // ReadToken does not hand these tokens out through `out`, so their bits are set here.
        SetTokenFeature(Bit(TokenFeature::NothingToRead), &t->features);
        SetTokenFeature(Bit(TokenFeature::EscapeSequence), &t->features);

        c = ReadInputChar();
        if (c == -2) return -2;
        if (c != kEsc) return c;
    }
}

// Returns 1 with a new token at the tail, 0 when the input ran out before one began, and the error
// result on failure. On 0, escape tokens may still have been added to the list.
int NormaliserReader::ReadToken(TokenRecord** out) {
    TokenBuilder b;
    int terminator = -1;       // the character that ended the token, when one was read
    bool terminatorRead = false;
    int pending = -1;          // a character handed over by the escape reader

    while (b.n < kMaxTokenLength) {
        int c = pending >= 0 ? pending : ReadInputChar();
        pending = -1;
        if (c == -2) {
            if (b.n > 0) break;
            return 0;
        }
        if (c == kEsc) {
            if (b.n > 0) {
                terminator = c;
                terminatorRead = true;
                break;
            }
            int r = ReadEscapeToken();
            if (r == -2) return 0;
            if (r == -1) return -1;
            c = r;
        }
        uint8_t uc = static_cast<uint8_t>(c);
        if (IsReaderSymbol(uc)) {
            if (b.n == 0) {
                b.Store(c, kNoCut);
            } else {
                // Goes back so that the next call meets the symbol at n == 0 and makes it a token
                // of its own; this one ends without a delimiter.
                UnreadInputChar();
            }
            break;
        }
        if (c == 0 || c == '\r') c = ' ';
        uint32_t cls = ReaderClass(c);
        if (c == '\n') {
            if (b.n > 0) {
                terminator = c;
                terminatorRead = true;
            } else {
                b.Store(c, kNoCut);
            }
            break;
        }
        // With no character stored yet this makes an empty token with just a delimiter, as the
        // second of two blanks does.
        if (cls & reader_class::kBreak) {
            terminator = c;
            terminatorRead = true;
            break;
        }
        uint8_t mark = kNoCut;
        if (c == '.' && b.letterRun) {
            // Whether the dot is inside or at the end is not known yet. A later letter leaves the
            // cut mark in use; otherwise the trim below takes the dot off together with its mark.
            b.Store(c, kCutAtDot);
            continue;
        }
        if (cls & reader_class::kPunctuation) {
            if (b.letterRun || b.digitRun) {
                terminator = c;
                terminatorRead = true;
                break;
            }
            ++b.punctuation;
        } else if (cls == reader_class::kDigit) {
            if (b.n == 0) {
                b.digitRun = true;
            } else if (b.punctuation > 0 || (b.prevClass & reader_class::kPunctuation)) {
                terminator = c;
                terminatorRead = true;
                break;
            }
            if (b.n > 0 && b.prevClass == reader_class::kLetter) mark = kCutBefore;
            b.letterRun = false;
        } else if (cls == reader_class::kLetter) {
            if (b.n == 0) {
                b.letterRun = true;
            } else if (b.punctuation > 0) {
                terminator = c;
                terminatorRead = true;
                break;
            }
            if (b.n > 0 && b.prevClass == reader_class::kDigit) mark = kCutBefore;
            // A digit run that meets a letter stops being a number: 5am keeps its cut mark and is
            // split, instead of getting the value 5.
            b.digitRun = false;
        }
        b.Store(c, mark);
    }

    // Trim a trailing run of blanks and clause punctuation: its first character terminates the
    // token, and everything read after it goes back to the ring.
    if (b.n > b.punctuation && b.n > 0 && (ReaderClass(b.chars[b.n - 1]) & reader_class::kTrimmed)) {
        int start = b.n;
        while (start > 0 && (ReaderClass(b.chars[start - 1]) & reader_class::kTrimmed)) --start;
        // For "word. " n is 5 and start 4, so just the blank goes back; for "x.. " n is 3 and
        // start 1, so the second dot and the blank do.
        int giveBack = (b.n - start - 1) + (terminatorRead ? 1 : 0);
        for (int i = 0; i < giveBack; ++i) UnreadInputChar();
        terminator = b.chars[start];
        terminatorRead = true;
        b.n = start;
    }

    TokenRecord* t = InsertTokenAfter(tail);
    if (t == nullptr) return PushScannerError(1);
    if (b.n > 0) {
        if (ReplaceStringBuffer(t->text, b.n) < 0) return PushScannerError(0);
        std::memcpy(t->text, b.chars, static_cast<size_t>(b.n));
        t->text[b.n] = 0;
        t->length = static_cast<int16_t>(b.n);
    }
    if (terminatorRead) {
        uint32_t cls = ReaderClass(terminator);
        if (cls == reader_class::kLetter || cls == reader_class::kDigit || (cls & reader_class::kGivenBack)) {
            UnreadInputChar();
        } else {
            t->delimiter = static_cast<uint8_t>(terminator);
        }
    }
    // Moves the $ of -$5 to the delimiter, so that the text is "-" and ExpandMinus can match it.
    if (t->delimiter == 0 && t->TextIs("-$")) {
        t->text[1] = 0;
        t->length = 1;
        t->delimiter = '$';
    }
    if (b.digitRun) {
        t->value = LeadingDigitsValue(b.chars, b.n);
        t->isWord = 0;
        t->isNumber = 1;
    } else if (b.AnyCut()) {
        // Without marks the token is simply not split, so a failure here is pushed as an error but
        // the token still counts as read.
        if (ReplaceStringBuffer(t->splitMarks, b.n) < 0) {
            PushScannerError(0);
        } else {
            std::memcpy(t->splitMarks, b.marks, static_cast<size_t>(b.n));
            t->splitMarks[b.n] = kNoCut;
        }
    }
    *out = t;
    return 1;
}

// The record stays as the last piece and keeps its delimiter; the other pieces are inserted before
// it. The marks at 2 and 4 of ab12cd make the pieces ab and 12, and the record is left with cd.
int NormaliserReader::SplitToken(TokenRecord* token) {
    ClassifyToken(token);
    if (token->isWord == 0 || token->splitMarks == nullptr) return 1;

    uint8_t buffer[kMaxTokenLength + 1];
    int used = 0;
    TokenRecord* firstPiece = nullptr;
    int taken = 0;  // characters of the token that pieces have taken
    int result = 1;
    for (int i = 0; i < token->length; ++i) {
        uint8_t mark = token->splitMarks[i];
        if (mark != kNoCut) {
            TokenRecord* piece = InsertTokenBefore(token);
            if (piece == nullptr) {
                result = PushScannerError(0);
                break;
            }
            if (used > 0) {
                if (ReplaceStringBuffer(piece->text, used) < 0) {
                    result = PushScannerError(0);
                    break;
                }
                std::memcpy(piece->text, buffer, static_cast<size_t>(used));
                piece->text[used] = 0;
                piece->length = static_cast<int16_t>(used);
            }
            if (firstPiece == nullptr) firstPiece = piece;
            used = 0;
            // Moves on only after the piece has its text, so when a record or buffer cannot be had
            // the characters stay with the record.
            taken = i;
            if (mark == kCutAtDot) {
                piece->delimiter = '.';
                taken = i + 1;
                continue;
            }
        }
        buffer[used++] = token->text[i];
    }
    if (firstPiece == nullptr) return result;

    // The record keeps what no piece has taken.
    int rest = token->length - taken;
    uint8_t* restText = nullptr;
    if (rest > 0) {
        if (ReplaceStringBuffer(restText, rest) < 0) return PushScannerError(0);
        std::memcpy(restText, token->text + taken, static_cast<size_t>(rest));
        restText[rest] = 0;
    }
    delete[] token->text;
    token->text = restText;
    token->length = static_cast<int16_t>(rest);
    delete[] token->splitMarks;
    // Null marks make a second SplitToken return early instead of cutting the shortened text at
    // the old positions.
    token->splitMarks = nullptr;
    // The record still carries the bits of the whole token, and each piece needs its own, such as
    // Number for the 12 of ab12cd.
    for (TokenRecord* t = token;; t = t->prev) {
        ClassifyToken(t);
        if (t == firstPiece) break;
    }
    return result;
}
