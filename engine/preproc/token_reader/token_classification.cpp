// Classifying tokens: the feature bits of words, punctuation and operators, and the date and
// time roles of number tokens by their delimiters and the token before them.
#include <climits>

#include "engine/preproc/token_reader/normaliser_reader.h"
#include "engine/preproc/token_reader/reader_char_classes.h"

namespace {

uint32_t TokenClass(uint8_t c) { return TokenCharClassTable[c]; }

// Works in 64 bits and checks after each digit: v is at most INT32_MAX before a step, so the next
// product cannot overflow however many digits follow. 2147483648 and anything larger gives
// 2147483647.
int32_t DigitsValue(const uint8_t* s, int n) {
    int64_t v = 0;
    for (int i = 0; i < n; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > INT32_MAX) return INT32_MAX;
    }
    return static_cast<int32_t>(v);
}

void Set(TokenRecord* t, TokenFeature f) { SetTokenFeature(Bit(f), &t->features); }

}  // namespace

int ClassifyToken(TokenRecord* token) {
    // Starting from an empty set lets SplitToken classify a record again after cutting it. It
    // would also wipe the bits that ReadEscapeToken sets, so escape tokens must not come through
    // here.
    token->features.Clear();
    if (token->isNumber) return ClassifyNumberToken(token);
    if (token->text == nullptr) {
        if (!(TokenClass(token->delimiter) & token_class::kOperator)) Set(token, TokenFeature::NothingToRead);
        return 1;
    }
    if (token->text[0] == '\n') {
        Set(token, TokenFeature::LineFeed);
        Set(token, TokenFeature::LineFeedOrLongPunctuation);
        return 1;
    }
    // At least 1 for tokens from the reader, which allocates text only when there are characters;
    // with 0 all the `== n` tests below would hold.
    const int n = token->length;
    int digits = 0, operators = 0, letters = 0, capitals = 0, vowels = 0, punctuation = 0;
    for (int i = 0; i < n; ++i) {
        uint32_t cls = TokenClass(token->text[i]);
        if (cls & token_class::kDigit) ++digits;
        if (cls & token_class::kOperator) ++operators;
        if (cls & token_class::kLetter) ++letters;
        if (cls & token_class::kUpper) ++capitals;
        if (cls & token_class::kVowel) ++vowels;
        if (cls & token_class::kPunctuation) ++punctuation;
    }
    const bool firstCapital = (TokenClass(token->text[0]) & token_class::kUpper) != 0;

    if (firstCapital && capitals == 1) Set(token, TokenFeature::Capitalised);
    // A single capital gets three bits: for "A", capitals is 1 and equals n, so it is Capitalised,
    // AllCapitals and SpellCandidate, while "Abc" is Capitalised and NotAllCapitals.
    Set(token, capitals == n ? TokenFeature::AllCapitals : TokenFeature::NotAllCapitals);
    if (capitals > 1 || capitals == n) Set(token, TokenFeature::SpellCandidate);
    if (letters > 0 && vowels == 0) Set(token, TokenFeature::SpellCandidate);
    if (capitals == 0 && letters == n) Set(token, TokenFeature::AllLowerCase);

    if (punctuation == n) {
        uint32_t cls = TokenClass(token->text[0]);
        if (n > 1 || !(cls & (token_class::kOperator | token_class::kClause))) Set(token, TokenFeature::NothingToRead);
        if (n > 3) Set(token, TokenFeature::LongPunctuation);
        if (n > 6) Set(token, TokenFeature::LineFeedOrLongPunctuation);
    }
    if (operators == n && n <= 2) Set(token, TokenFeature::Operator);
    if (TokenClass(token->delimiter) & token_class::kOperator) Set(token, TokenFeature::Operator);
    if (TokenClass(token->delimiter) & token_class::kPunctuation) Set(token, TokenFeature::PunctuationDelimiter);

    // Reached by digit pieces that SplitToken cut out, such as the 12 of ab12cd. A token read as
    // digits from its start has left at the top, with its value already set.
    if (digits == n) {
        token->value = DigitsValue(token->text, n);
        token->isWord = 0;
        token->isNumber = 1;
        return ClassifyNumberToken(token);
    }
    return 1;
}

// Judges a number by its delimiter and by the bits of the token before it, which must have been
// classified already for its role to count.
int ClassifyNumberToken(TokenRecord* token) {
    static const TokenFeatureSet kNone;
    const TokenFeatureSet* p = token->prev != nullptr ? &token->prev->features : &kNone;
    const int len = token->length;
    const int32_t v = token->value;
    auto has = [p](TokenFeature f) { return TestTokenFeature(Bit(f), p) != 0; };
    auto setDay = [token] { Set(token, TokenFeature::Day); Set(token, TokenFeature::DatePart); };
    auto setHour = [token] { Set(token, TokenFeature::Hour); Set(token, TokenFeature::TimePart); };
    auto setMinute = [token] { Set(token, TokenFeature::Minute); Set(token, TokenFeature::TimePart); };

    Set(token, TokenFeature::Number);
    if (len == 5) Set(token, TokenFeature::FiveDigits);

    switch (token->delimiter) {
    case '.':
    case '/':
        if (!has(TokenFeature::Day) && v >= 1 && v <= 31 && len <= 2) setDay();
        if (token->delimiter == '.') {
            Set(token, TokenFeature::FollowedByDot);
            if (!has(TokenFeature::Hour) && v >= 0 && v <= 24 && len <= 2) setHour();
        }
        break;
    case ':':
        // After an hour the number is not tried as a second hour: 10:30:15 gives Hour for 10,
        // Minute for 30 and neither for 15, whose predecessor is no hour.
        if (has(TokenFeature::Hour)) {
            if (len == 2 && v >= 0 && v <= 59) setMinute();
        } else if (len <= 2 && v >= 0 && v <= 24) {
            setHour();
        }
        break;
    case ',':
        Set(token, TokenFeature::FollowedByComma);
        Set(token, TokenFeature::FollowedByCommaToo);
        break;
    case '\'':
        Set(token, TokenFeature::FollowedByApostrophe);
        break;
    default:
        break;
    }

    // The predecessor cannot be both Day and Month: a day needs a token before it without Day, a
    // month needs one with it.
    if (has(TokenFeature::Day)) {
        if (v >= 1 && v <= 12 && len <= 2) {
            Set(token, TokenFeature::Month);
            Set(token, TokenFeature::DatePart);
        }
    } else if (has(TokenFeature::Month)) {
        if ((len == 2 && v >= 21) || (len == 4 && v < 2020)) {
            Set(token, TokenFeature::Year);
            Set(token, TokenFeature::DatePart);
        }
    }
    // Independent of the date test, so one number can have both roles: in 14.03 the 14 is day and
    // hour, and the 03 is month and minute.
    if (has(TokenFeature::Hour) && len == 2 && v >= 0 && v <= 59) setMinute();
    token->isWord = 0;
    return 1;
}
