// One token of the reader's list: its characters, replacement text, split marks, delimiter,
// feature bits and number value. The record owns its three buffers.
#pragma once

#include <cstdint>

#include "engine/preproc/token_reader/token_features.h"

// Split marks, one per character of a token that still has a cut to make.
enum SplitMark : uint8_t {
    kNoCut = 1,
    kCutBefore = 2,  // a change between letters and digits; the left piece gets no delimiter
    kCutAtDot = 3,   // a dot inside a letter run; it becomes the left piece's delimiter
};

struct TokenRecord {
    TokenRecord* prev = nullptr;
    TokenRecord* next = nullptr;
    TokenFeatureSet features;
    uint32_t expanded = 0;
    uint8_t* text = nullptr;       // NUL-terminated; null when the token has no characters
    int16_t length = 0;
    uint8_t* expansion = nullptr;  // NUL-terminated replacement, written instead of text
    uint8_t* splitMarks = nullptr;
    uint8_t delimiter = 0;
    uint16_t isWord = 1;
    uint16_t isNumber = 0;
    int32_t value = 0;

    TokenRecord() = default;
    ~TokenRecord() {
        delete[] text;
        delete[] expansion;
        delete[] splitMarks;
    }
    TokenRecord(const TokenRecord&) = delete;
    TokenRecord& operator=(const TokenRecord&) = delete;

    bool HasFeature(TokenFeature f) const { return TestTokenFeature(Bit(f), &features) != 0; }
    bool TextIs(const char* s) const;
    bool TextIsIgnoringCase(const char* s) const;
    bool IsLineFeedToken() const { return length >= 1 && text[0] == '\n'; }
};
