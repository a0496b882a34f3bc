// The quoted-text detector: runs of three or more lines that begin with the same quote
// characters (quoted e-mail text) have their quote prefixes blanked and are announced before and
// after the block.
#include <cstring>

#include "engine/preproc/token_reader/normaliser_reader.h"

namespace {

constexpr char QuotePrefixCharacters[] = "!@#%*+|><:";
constexpr char kStartOfQuotedText[] = ". Attention: start of quoted text.  ";
constexpr char kEndOfQuotedText[] = ". Attention: end of quoted text.  ";
constexpr int kPrefixScan = 5;

bool IsQuoteChar(uint8_t c) { return c != 0 && std::strchr(QuotePrefixCharacters, c) != nullptr; }

bool FollowsLineFeed(const TokenRecord* t) { return t->prev != nullptr && t->prev->HasFeature(TokenFeature::LineFeed); }

}  // namespace

// Blanks the quote prefix of a quoted line's first token, or marks a token that is no longer
// than the prefix and writes it as blanks, so the prefix is never read out.
void NormaliserReader::TreatQuotedLineStart(TokenRecord* token) {
    if (token->length > quotePrefixLength) {
        std::memset(token->text, ' ', quotePrefixLength);
        return;
    }
    SetTokenFeature(Bit(TokenFeature::LongPunctuation), &token->features);
    SetTokenFeature(Bit(TokenFeature::NothingToRead), &token->features);
    if (token->length > 0 && ReplaceStringBuffer(token->expansion, token->length) >= 0) {
        std::memset(token->expansion, ' ', static_cast<size_t>(token->length));
        token->expansion[token->length] = 0;
    }
}

// The first token of the line before the one that `lineStart` begins, or null when that line's
// start has already been written out.
TokenRecord* NormaliserReader::LineStartBefore(TokenRecord* lineStart) const {
    TokenRecord* t = lineStart->prev;  // the line feed that ends the line before
    if (t == nullptr) return nullptr;
    for (t = t->prev; t != nullptr; t = t->prev) {
        if (FollowsLineFeed(t)) return t;
        if (t == head) return headAtLineStart ? t : nullptr;
    }
    return nullptr;
}

int NormaliserReader::DetectInsertedText(TokenRecord* token) {
    // The start of the line: its first characters and, for a short token, its delimiter.
    char s[kPrefixScan + 2] = {};
    int sLen = 0;
    int q = -1, m = -1;
    if (token->text == nullptr) {
        quotedLineRun = 0;
        quotePrefix[0] = '\0';
    } else {
        for (int i = 0; i < token->length && sLen < kPrefixScan; ++i) s[sLen++] = static_cast<char>(token->text[i]);
        if (token->length < kPrefixScan && token->delimiter != 0) s[sLen++] = static_cast<char>(token->delimiter);
        const int storedLen = static_cast<int>(std::strlen(quotePrefix));
        bool agrees = true;
        for (int i = 0; i < sLen; ++i) {
            agrees = agrees && i < storedLen && quotePrefix[i] == s[i];
            if (IsQuoteChar(static_cast<uint8_t>(s[i]))) {
                q = i;
                if (agrees) m = i;
            }
        }
        if (q < 0) {
            quotePrefix[0] = '\0';
        } else if (quotePrefix[0] == '\0' || m < 0) {
            std::memcpy(quotePrefix, s, static_cast<size_t>(sLen) + 1);
            quotePrefixLength = static_cast<uint16_t>(q + 1);
            quotedLineRun = 0;
        } else {
            quotePrefixLength = static_cast<uint16_t>(m + 1);
        }
    }

    if (insideQuotedText) {
        if (m >= 0) {
            TreatQuotedLineStart(token);
            return 1;
        }
        if (InsertTextToken(token, kEndOfQuotedText, -1) > 0) token->prev->expanded = 1;
        insideQuotedText = 0;
        quotedLineRun = 0;
        return 2;
    }
    if (m < 0) return 1;
    if (++quotedLineRun < 2) return 1;

    // The third line in a row with the same prefix: treat it and the two before it.
    TokenRecord* earliest = token;
    TreatQuotedLineStart(token);
    for (int lines = 1; lines < 3; ++lines) {
        TokenRecord* before = LineStartBefore(earliest);
        if (before == nullptr) break;
        TreatQuotedLineStart(before);
        earliest = before;
    }
    TokenRecord* where = (earliest == head || earliest->prev == nullptr) ? earliest : earliest->prev;
    InsertTextToken(where, kStartOfQuotedText, -1);
    insideQuotedText = 1;
    return 2;
}
