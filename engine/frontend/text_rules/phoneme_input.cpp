// Phoneme input in mode 2: two-letter phoneme names (TwoLetterPhonemeNames) and the marks that
// carry stress, pitch and pause codes are turned into the one-character phoneme alphabet before
// the rule program reads them. Codes that belong to the following word travel on the
// PendingValueNode until the next word-start or boundary marker takes them.
#include "engine/frontend/text_rules/text_rule_interpreter.h"

#include "engine/core/node_pool.h"
#include "engine/core/phoneme_features.h"

namespace {

// Rewrites the node under the scan cursor in place, one symbol for each call of
// ConvertPhonemeInput. Letters go through ConvertLetter, which may absorb the following node,
// while digits and marks are judged by their neighbours. Directly before the command that ends
// phoneme input, many marks are stored as a code on the pending node and their own symbol becomes
// 0; elsewhere they turn into a one-character code or are blanked. Mark codes use the pending
// node's value and pitch uses its arg, so both can wait there together.
constexpr uint32_t kCarrierFlag = 1u << 5;

struct PhonemeName {
    char first;
    char second;  // 0: the letter alone
    char code;    // 0: deleted
};

// Per first letter: its two-letter names, then the code of the letter alone.
constexpr PhonemeName TwoLetterPhonemeNames[] = {
    {'A', 'A', 'o'}, {'A', 'H', 'o'}, {'A', 'E', 'a'}, {'A', 'O', 'w'}, {'A', 'R', 'r'},
    {'A', 'W', 'f'}, {'A', 'X', '@'}, {'A', 'Y', 'I'}, {'A', 0, 'o'},
    {'C', 'H', 'C'}, {'C', 0, 'C'},
    {'D', 'H', 'x'}, {'D', 'T', 't'}, {'D', 0, 'D'},
    {'E', 'H', 'e'}, {'E', 'R', 'k'}, {'E', 'Y', 'A'}, {'E', 0, 'e'},
    {'H', 'H', 'd'}, {'H', 'W', 'h'}, {'H', 'X', 'H'}, {'H', 0, 'H'},
    {'I', 'H', 'i'}, {'I', 'R', '4'}, {'I', 'X', '|'}, {'I', 'Y', 'E'}, {'I', 0, 'i'},
    {'J', 'H', 'J'}, {'J', 0, 'J'},
    {'L', 'X', 'j'}, {'L', 0, 'L'},
    {'N', 'G', '~'}, {'N', 'X', '~'}, {'N', 0, 'N'},
    {'O', 'R', 'g'}, {'O', 'W', 'O'}, {'O', 'Y', 'y'}, {'O', 0, 'o'},
    {'Q', 'Q', 'q'}, {'Q', 0, 'Q'},
    {'R', 'R', '3'}, {'R', 0, 'R'},
    {'S', 'H', 's'}, {'S', 0, 'S'},
    {'T', 'H', 'X'}, {'T', 0, 'T'},
    {'U', 'H', 'u'}, {'U', 'L', 'l'}, {'U', 'M', 'm'}, {'U', 'N', 'n'}, {'U', 'R', 'c'},
    {'U', 'W', 'b'}, {'U', 'X', 'v'}, {'U', 0, 'u'},
    {'X', 'X', 'p'}, {'X', 0, 0},
    {'Y', 'R', '5'}, {'Y', 0, 'Y'},
    {'Z', 'H', 'z'}, {'Z', 0, 'Z'},
    {'B', 0, 'B'}, {'F', 0, 'F'}, {'G', 0, 'G'}, {'K', 0, 'K'},
    {'M', 0, 'M'}, {'P', 0, 'P'}, {'V', 0, 'V'}, {'W', 0, 'W'},
};

constexpr char Upper(int8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c); }

bool IsPhonemeSymbol(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::phoneme); }

// Only the low byte of the value has to be 0; an 'I' command with another low byte does not end
// the input.
bool IsEndOfPhonemeInput(const PipelineNode* n) {
    return n && n->Kind() == NodeKind::Command && n->symbol == 'I' && (n->value & 0xFF) == 0;
}

bool IsDigitNode(const PipelineNode* n) { return n && n->symbol >= '0' && n->symbol <= '9'; }

// Overwrites a code that is still waiting but leaves a waiting pitch alone. The node stays in the
// list with symbol 0, so cursors on it remain valid.
void Carry(EngineContext& ctx, PipelineNode* node, uint32_t code) {
    PipelineNode* p = ctx.textRules.pendingValue;
    if (p) {
        p->value = code;
        p->flags |= kCarrierFlag;
    }
    node->symbol = 0;
}

// Frees a node that a conversion absorbed, keeping the record's cursors on live nodes.
void Absorb(EngineContext& ctx, PipelineNode* node) {
    StageRecord& rec = ctx.stageRecords[kTextRuleRecord];
    // The successor has to be read before the node is freed.
    PipelineNode* after = NextNode(ctx, node);
    if (rec.handoff == node) rec.handoff = after;
    if (rec.current == node) rec.current = after;
    if (rec.scan == node) rec.scan = after;
    if (rec.cursorA == node) rec.cursorA = after;
    if (rec.cursorB == node) rec.cursorB = after;
    FreeNode(ctx, node, 1);
}

// The first row that fits wins, so a letter's single row must come after its two-letter rows,
// because it accepts whatever follows. 's','h' becomes the one symbol 's' and the 'h' node is
// absorbed; 's','t' becomes 'S' and the 't' is left for the next call.
void ConvertLetter(EngineContext& ctx, PipelineNode* n, PipelineNode* next) {
    char first = Upper(n->symbol);
    char second = (next && next->Kind() == NodeKind::Character) ? Upper(next->symbol) : 0;
    for (const PhonemeName& name : TwoLetterPhonemeNames) {
        if (name.first != first) continue;
        if (name.second != 0 && name.second != second) continue;
        n->symbol = static_cast<int8_t>(name.code);
        if (name.second != 0) Absorb(ctx, next);
        return;
    }
    n->symbol = 0;
}

}  // namespace

void SetPendingPitchDigit(EngineContext& ctx, int digit) {
    PipelineNode* p = ctx.textRules.pendingValue;
    if (!p) return;
    p->arg = static_cast<uint8_t>(digit);
    p->flags |= kCarrierFlag;
}

// Caps the number at 63: digits 4 and 7 give 47, digits 8 and 5 give 63.
void SetPendingPitchDigits(EngineContext& ctx, int first, int second) {
    int v = 10 * first + second;
    SetPendingPitchDigit(ctx, v > 63 ? 63 : v);
}

// Returns false when the decision needs a node that is not in the window yet. That happens before
// anything is changed, so the same call can be repeated later. A converted node must not be
// converted again: SH gives 's', which a second pass would read as the letter S.
bool ConvertPhonemeInput(EngineContext& ctx) {
    StageRecord& rec = ctx.stageRecords[kTextRuleRecord];
    PipelineNode* n = rec.scan;
    if (!n || n->Kind() != NodeKind::Character) return true;
    if (n == rec.last) return false;
    PipelineNode* next = NextNode(ctx, n);
    bool atEnd = IsEndOfPhonemeInput(next);
    PipelineNode* prev = PrevNode(ctx, n);
    // Tells a mark that belongs to the phoneme before it from one that belongs to the coming word.
    bool afterPhoneme = prev && prev->Kind() != NodeKind::Command && IsPhonemeSymbol(prev->symbol);
    int8_t c = n->symbol;

    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        ConvertLetter(ctx, n, next);
        return true;
    }
    if (c >= '0' && c <= '9') {
        if (atEnd) {
            SetPendingPitchDigit(ctx, c - '0');
        } else if (IsDigitNode(next)) {
            if (next == rec.last) return false;
            // Only the last two digits before the end count. In "123" the 1 is blanked here, since
            // 3 rather than the end follows the 2; a later call at the 2 then stores 23.
            if (IsEndOfPhonemeInput(NextNode(ctx, next))) {
                SetPendingPitchDigits(ctx, c - '0', next->symbol - '0');
                Absorb(ctx, next);
            }
        }
        n->symbol = 0;
        return true;
    }
    switch (c) {
    case ' ': case '(': case ')': case ',': case '.': case ';': case '?':
        break;
    case '!': case '"': case '~':
        if (atEnd && !afterPhoneme) Carry(ctx, n, 9);
        else n->symbol = '"';
        break;
    case '\'':
        // Away from the end the apostrophe stays unchanged.
        if (atEnd) {
            if (afterPhoneme) n->symbol = '1';
            else Carry(ctx, n, 3);
        }
        break;
    case '`':
        if (atEnd && !afterPhoneme) Carry(ctx, n, 2);
        else n->symbol = '2';
        break;
    case '-':
        if (atEnd) Carry(ctx, n, 5);
        else n->symbol = '1';
        break;
    case '#':
        if (atEnd && !afterPhoneme) {
            Carry(ctx, n, 11);
        } else {
            n->symbol = ' ';
            n->value = 8;
        }
        break;
    case '$':
        if (atEnd) Carry(ctx, n, 13);
        break;
    case '*':
        if (atEnd) Carry(ctx, n, 4);
        else n->symbol = 0;
        break;
    case '/':
        if (atEnd) Carry(ctx, n, 7);
        else n->symbol = 0;
        break;
    case '\\':
        if (atEnd) {
            // Backslash and slash together form one mark with code 8, but only directly before the
            // end. Otherwise the backslash is blanked and the slash is left for its own call.
            Carry(ctx, n, 6);
        } else if (next->symbol == '/') {
            if (next == rec.last) return false;
            if (IsEndOfPhonemeInput(NextNode(ctx, next))) {
                Carry(ctx, n, 8);
                Absorb(ctx, next);
            } else {
                n->symbol = 0;
            }
        } else {
            n->symbol = 0;
        }
        break;
    case ':': if (atEnd) Carry(ctx, n, 10); else n->symbol = 0; break;
    case '=': if (atEnd) Carry(ctx, n, 1); else n->symbol = 0; break;
    case '{': if (atEnd) Carry(ctx, n, 12); else n->symbol = 0; break;
    case '_': if (atEnd) Carry(ctx, n, 17); else n->symbol = 0; break;
    case '%': case '&': {
        PipelineNode* p = ctx.textRules.pendingValue;
        // The marker takes over the waiting pitch and code, and the pending node is cleared so
        // that the next marker does not receive them again.
        if (p && (p->flags & kCarrierFlag)) {
            n->arg = p->arg;
            n->value = p->value;
            n->flags |= kCarrierFlag;
            p->arg = 0;
            p->value = 0;
            p->flags &= ~kCarrierFlag;
        }
        break;
    }
    case '+': n->symbol = '['; break;
    // '|' is already the code of IX in the one-character alphabet, so the typed bar needs another
    // symbol.
    case '|': n->symbol = '\\'; break;
    case '}': n->symbol = ']'; break;
    case '<':
        if (atEnd) ctx.holdOutput = 1;
        n->symbol = 0;
        break;
    case '>':
        // Leaves phoneme input altogether: this node and the one before it become commands with
        // symbol 0, the ending 'I' command becomes 'C', and the input mode returns to 0.
        if (atEnd) {
            n->SetKind(NodeKind::Command);
            n->symbol = 0;
            if (prev) {
                prev->SetKind(NodeKind::Command);
                prev->symbol = 0;
            }
            next->symbol = 'C';
            rec.inputMode = 0;
            ctx.holdOutput = 0;
        } else {
            n->symbol = 0;
        }
        break;
    default:
        n->symbol = 0;
        break;
    }
    return true;
}
