// The expansion cursor: every token it passes may get a replacement text (symbols, a minus sign,
// runs of one vowel, "un" prefixes, AM after a number, month names next to numbers), escape
// tokens set the context mode and phoneme input, and an exclamation gets a clause command after
// its opening quote.
#include <cctype>
#include <cstring>

#include "engine/preproc/token_reader/normaliser_reader.h"
#include "engine/preproc/token_reader/reader_char_classes.h"

namespace {

struct SymbolExpansion {
    uint8_t code;
    const char* text;
};

// Latin-1 codes. The blanks on both sides keep the word apart from its neighbours: 163 directly
// before a 5 gives " pound 5".
constexpr SymbolExpansion SymbolExpansions[] = {
    {162, " cent "},      {163, " pound "},           {165, " yen "},
    {167, " section "},   {169, " copyright "},       {174, " registered "},
    {177, " plus or minus "}, {182, " paragraph "},   {188, " one-quarter "},
    {189, " one-half "},  {190, " three-quarters "},  {215, " times "},
    {247, " divided by "},
};

constexpr int kFeatureRuleBits = 30;
constexpr char kClauseCommand[] = "\x1b[C";

// Leaves text and length alone, so later rules still compare the original word, and a later match
// replaces an earlier expansion. The copy takes n + 1 bytes, so the buffer needs room for the
// terminator beyond n.
void SetExpansion(TokenRecord* t, const char* text) {
    int n = static_cast<int>(std::strlen(text));
    if (NormaliserReader::ReplaceStringBuffer(t->expansion, n) < 0) return;
    std::memcpy(t->expansion, text, static_cast<size_t>(n) + 1);
}

bool IsBlankOrNone(uint8_t d) { return d == ' ' || d == 0; }

// The token reached by going back over tokens that have no characters and a blank delimiter.
const TokenRecord* SkipBlankTokensBack(const TokenRecord* t) {
    while (t != nullptr && t->length == 0 && t->delimiter == ' ') t = t->prev;
    return t;
}

void ExpandMinus(TokenRecord* t) {
    if (!t->TextIs("-") || !(t->delimiter == 0 || t->delimiter == '$')) return;
    // The rule looks ahead, so the number must already be in the list when the cursor gets to the
    // minus.
    if (t->next == nullptr || !t->next->isNumber) return;
    const TokenRecord* before = t->prev;
    if (before == nullptr || before->delimiter == ' ' || (before->IsLineFeedToken() && before->delimiter == 0)) {
        SetExpansion(t, "minus ");
    }
}

void ExpandVowelRun(TokenRecord* t) {
    // The length test comes first because a token without characters has null text.
    if (t->length <= 2 || std::strchr("aeiouy", t->text[0]) == nullptr) return;
    char upper[NormaliserReader::kMaxTokenLength + 1];
    for (int i = 0; i < t->length; ++i) {
        if (t->text[i] != t->text[0]) return;
        upper[i] = static_cast<char>(std::toupper(t->text[i]));
    }
    upper[t->length] = 0;
    SetExpansion(t, upper);
}

void ExpandAm(TokenRecord* t) {
    if (!t->TextIsIgnoringCase("am") || t->prev == nullptr) return;
    // Steps over extra blanks: with two blanks between them, "5" and "am" have an empty token in
    // the middle, and the way back still finds the 5.
    const TokenRecord* before = SkipBlankTokensBack(t->prev);
    if (before != nullptr && before->isNumber && IsBlankOrNone(before->delimiter)) SetExpansion(t, "AM");
}

void ExpandMonth(TokenRecord* t) {
    if (!t->TextIsIgnoringCase("jan") && !t->TextIsIgnoringCase("mar")) return;
    const char* month = (t->text[0] == 'J' || t->text[0] == 'j') ? "January" : "March";
    const TokenRecord* before = t->prev;
    if (before != nullptr && before->isNumber &&
        (IsBlankOrNone(before->delimiter) || before->delimiter == '-')) {
        SetExpansion(t, month);
        return;
    }
    const TokenRecord* after = t->next;
    // Skips one empty token, so "jan. 5" also matches: the blank after the dot is a token of its
    // own.
    if (after != nullptr && after->length == 0 && after->delimiter == ' ') after = after->next;
    const uint8_t d = t->delimiter;
    if (after != nullptr && after->isNumber && (IsBlankOrNone(d) || d == '-' || d == '.')) {
        SetExpansion(t, month);
        if (d == '.' || d == '-') t->delimiter = ' ';
    }
}

}  // namespace

int NormaliserReader::AdvanceScannerToken() {
    // A null cursor stands before the head. At the end of the list the method returns 0 without
    // moving, so a later call goes on with tokens read since then.
    TokenRecord* next = current != nullptr ? current->next : head;
    if (next == nullptr) return 0;
    // During phoneme input words pass unexpanded, but escape tokens still go on to ExpandToken;
    // otherwise ESC[0I could not end it.
    if (phonemeInput == 1 && !next->HasFeature(TokenFeature::EscapeSequence)) {
        current = next;
    } else if (next->expanded) {
        current = next;
    } else {
        ExpandToken(next);
        // `next` was taken before the expansion: when an exclamation of one word directly follows
        // its opening quote, the clause command goes in between and the cursor passes over it.
        current = next;
    }
    return 1;
}

int NormaliserReader::ExpandToken(TokenRecord* t) {
    if (t->features.Empty()) return 1;

    int looked = 0;
    for (int bit = NextTokenFeature(0, &t->features); bit != 0 && looked < kFeatureRuleBits;
         bit = NextTokenFeature(bit, &t->features), ++looked) {
        if (bit == Bit(TokenFeature::Operator)) {
            ExpandMinus(t);
        } else if (bit == Bit(TokenFeature::AllLowerCase)) {
            ExpandVowelRun(t);
        } else if (bit == Bit(TokenFeature::EscapeSequence) && t->length == 4) {
            // Four characters mean ESC, '[', one parameter and the letter, so index 2 is the
            // parameter: '4' - '0' gives mode 4.
            const int c = t->text[2];
            if (t->text[3] == 'X') mode = static_cast<uint32_t>(c - '0');
            if (t->text[3] == 'I') phonemeInput = static_cast<uint32_t>(c - '0');
        }
    }

    if (t->length == 1 && t->text[0] > 127) {
        for (const SymbolExpansion& s : SymbolExpansions) {
            if (s.code == t->text[0]) SetExpansion(t, s.text);
        }
    }
    if (t->TextIsIgnoringCase("unknown")) SetExpansion(t, "un known");
    if (t->TextIsIgnoringCase("unsent")) SetExpansion(t, "un sent");
    ExpandAm(t);
    ExpandMonth(t);

    if (t->delimiter == '!') {
        // Walks back to the nearest opening mark, but not past the end of an earlier sentence. The
        // mark must still be in the list for the command to be placed.
        for (TokenRecord* b = t->prev; b != nullptr; b = b->prev) {
            if (b->delimiter == '.' || b->delimiter == '!' || b->delimiter == '?') break;
            if (b->length == 1 && (b->text[0] == '"' || b->text[0] == '\\' || b->text[0] == '(')) {
                TokenRecord* command = InsertTokenAfter(b);
                if (command == nullptr) {
                    PushScannerError(1);
                } else if (ReplaceStringBuffer(command->text, 3) < 0) {
                    PushScannerError(0);
                } else {
                    std::memcpy(command->text, kClauseCommand, 4);
                    command->length = 3;
                }
                break;
            }
        }
    }
    return 1;
}
