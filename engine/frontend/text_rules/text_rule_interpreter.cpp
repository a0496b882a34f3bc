// Stage 2: the text-rule interpreter. Runs the byte-code TextRuleProgram step by step (a test,
// a count byte, a true and a false action block) against record 0's window; leaves the stage
// when a test needs a node that has not arrived or when the program yields, and resumes at the
// same byte on the next run. Every read of the program, the pool and the node list is bounded.
#include "engine/frontend/text_rules/text_rule_interpreter.h"

#include "engine/frontend/text_rules/builtin_word_lists.h"
#include "engine/frontend/text_rules/text_rule_program.h"
#include "engine/core/command_executor.h"
#include "engine/core/node_pool.h"
#include "engine/core/phoneme_features.h"

namespace {

// A run that executes this many steps without leaving yields, so a faulty program cannot
// hold the job thread forever.
constexpr int kMaxStepsPerRun = 100000;

// Marks a node whose arg and value are waiting for, or were taken from, the pending node. The
// phoneme input conversion defines the same bit for itself, and the two must agree.
constexpr uint32_t kCarrierFlag = 1u << 5;

StageRecord& Record(EngineContext& ctx) { return ctx.stageRecords[kTextRuleRecord]; }

bool IsPhonemeSymbol(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::phoneme); }

bool IsBoundaryMarker(int8_t s) { return PhonemeHasFeature(s, PhonemeFeature::boundaryMark); }

bool IsCommand(const PipelineNode* n) { return n && n->Kind() == NodeKind::Command; }

int8_t SymbolOf(const PipelineNode* n) { return n ? n->symbol : 0; }

// Goes back to the entry at byte 0 and drops open calls. The counters and the pending value are
// left as they are.
void RestartProgram(TextRuleState& st) {
    st.programCounter = 0;
    st.atTest = 1;
    st.yielded = 0;
    st.actionBytes = 0;
    st.skipBytes = 0;
    st.callDepth = 0;
}

// False means the position lies outside the code, or no code is set; callers that execute the
// program treat this as a fault.
bool FetchByte(const TextRuleState& st, uint32_t pos, uint8_t& out) {
    if (!st.program || !st.program->code || pos >= st.program->codeSize) return false;
    out = st.program->code[pos];
    return true;
}

// The pool string at offset, or null when the offset lies outside the pool. The string is
// read up to its NUL or the pool's end, whichever comes first.
const char* PoolString(const TextRuleState& st, uint32_t offset, uint32_t& length) {
    if (!st.program || !st.program->pool || offset >= st.program->poolSize) return nullptr;
    const char* s = st.program->pool + offset;
    uint32_t limit = st.program->poolSize - offset;
    length = 0;
    while (length < limit && s[length] != 0) ++length;
    return s;
}

// Deletes a node of the window, keeping every cursor of the record on a live node.
PipelineNode* DeleteRuleNode(EngineContext& ctx, PipelineNode* node) {
    StageRecord& rec = Record(ctx);
    PipelineNode* after = NextNode(ctx, node);
    if (rec.handoff == node) {
        // MarkWord asks later whether a hyphen stood at the handoff point. Once the node is freed,
        // this flag is the only trace of it.
        if (node->symbol == '-') ctx.textRules.hyphenAtHandoff = 1;
        rec.handoff = after;
    }
    if (rec.current == node) rec.current = after;
    if (rec.scan == node) rec.scan = after;
    if (rec.cursorA == node) rec.cursorA = after;
    if (rec.cursorB == node) rec.cursorB = after;
    FreeNode(ctx, node, 1);
    return after;
}

// Allocates a node at the end of the active list and makes it the window's last.
PipelineNode* AppendToWindow(EngineContext& ctx, NodeKind kind, int8_t symbol) {
    StageRecord& rec = Record(ctx);
    PipelineNode* n = AllocNode(ctx, &ctx.activeEnd, 0, kind, symbol);
    if (!n) return nullptr;
    rec.last = n;
    // In an empty window the new node is also the first. The current cursor is not touched here.
    if (!rec.first) rec.first = n;
    return n;
}

// Explicit values after current: '/' or '!', pitch, ';', duration, closing mark.
void ReadExplicitValues(EngineContext& ctx) {
    StageRecord& rec = Record(ctx);
    PipelineNode* cur = rec.current;
    if (!cur) return;
    PipelineNode* n = NextNode(ctx, cur);
    // Steps over the opening mark, which is not examined here.
    if (n) n = NextNode(ctx, n);
    int numbers[2] = {-1, -1};
    int index = 0;
    int value = -1;
    while (n) {
        int8_t s = n->symbol;
        if (s >= '0' && s <= '9') {
            int v = (value < 0 ? 0 : value) * 10 + (s - '0');
            // Stopping on the digit makes it the closing mark, so nothing is applied. For "300"
            // this happens at the last digit, since 30 * 10 + 0 exceeds 255.
            if (v > 255) break;
            value = v;
        } else if (s == ';') {
            // Only two numbers are allowed; a second semicolon ends the scan as an invalid closing
            // mark.
            if (index == 1) break;
            numbers[0] = value;
            value = -1;
            index = 1;
        } else {
            break;
        }
        n = NextNode(ctx, n);
    }
    numbers[index] = value;
    int8_t closing = SymbolOf(n);
    // A missing number counts as 0, while a written 0 becomes 2. In the '/' form the latter gives
    // arg 1, so it can be told from no pitch at all.
    int first = numbers[0] < 0 ? 0 : (numbers[0] == 0 ? 2 : numbers[0]);
    int second = numbers[1] < 0 ? 0 : numbers[1];
    if (!IsPhonemeSymbol(cur->symbol)) return;
    // Values around 100: "120;110!" gives arg 10 and value 10. Numbers below 100 come out negative
    // and are stored wrapped. A number that is missing leaves its field unchanged.
    if (closing == '!') {
        if (first <= 300 && (second == 0 || (second >= 40 && second <= 160))) {
            if (first != 0) cur->arg = static_cast<uint8_t>((first - 100) >> 1);
            if (second != 0) cur->value = static_cast<uint32_t>(second - 100);
        }
    } else if (closing == '/') {
        // Plain values: "120;30/" gives arg 60 and value 30. Unlike the '!' form, a missing number
        // sets its field to 0. If either number is out of range, neither field is written.
        if ((first <= 2 || (first >= 50 && first <= 200)) && second <= 60) {
            cur->arg = static_cast<uint8_t>(first / 2);
            cur->value = static_cast<uint32_t>(second);
        }
    }
}

// Turns the token from current through scan, both included, into letter nodes and then places the
// cursors behind it. The program must therefore have scan on the token's last node.
void MarkWord(EngineContext& ctx) {
    StageRecord& rec = Record(ctx);
    TextRuleState& st = ctx.textRules;
    if (st.counters[2] != 0 && rec.first) rec.first->SetMark(true);
    // The hyphen may still be the handoff node or may have been deleted earlier, in which case
    // only the flag remembers it.
    bool hyphen = (rec.handoff && rec.handoff->symbol == '-') || st.hyphenAtHandoff;
    if (hyphen && rec.current) {
        PipelineNode* before = PrevNode(ctx, rec.current);
        if (before && before->symbol == '&') before->origSymbol = '-';
    }
    st.hyphenAtHandoff = 0;
    PipelineNode* stop = rec.scan;
    for (PipelineNode* n = rec.current; n; n = NextNode(ctx, n)) {
        int8_t s = n->symbol;
        if (s == '\'') {
            n->symbol = '@';
        } else if (s == '-') {
            n->symbol = '&';
            n->origSymbol = '-';
        } else if (s >= 'a' && s <= 'z') {
            // Letters leave here in upper case only. The case mark set in the next branch keeps
            // the knowledge of which ones were capitals in the text.
            n->symbol = static_cast<int8_t>(s - 'a' + 'A');
        } else if (s >= 'A' && s <= 'Z') {
            n->caseMark = 1;
        }
        n->SetKind(NodeKind::Letter);
        if (n == stop) break;
    }
    // The token is finished, so the next one starts at the following node, or nowhere when the
    // list has ended.
    rec.scan = stop ? NextNode(ctx, stop) : nullptr;
    rec.current = rec.cursorA = rec.scan;
}

void TokenToPhonemes(EngineContext& ctx) {
    StageRecord& rec = Record(ctx);
    PipelineNode* stop = rec.scan;
    for (PipelineNode* n = rec.current; n; n = NextNode(ctx, n)) {
        // Commands inside the token keep their kind so that they can still be carried out.
        if (n->Kind() != NodeKind::Command) n->SetKind(NodeKind::Phoneme);
        if (n == stop) break;
    }
    rec.scan = stop ? NextNode(ctx, stop) : nullptr;
    rec.current = rec.cursorA = rec.scan;
}

void DeleteToken(EngineContext& ctx) {
    StageRecord& rec = Record(ctx);
    PipelineNode* stop = rec.scan;
    PipelineNode* n = rec.current;
    while (n) {
        // Has to be compared before the deletion, because the node is freed by it and the scan
        // cursor moves on.
        bool lastOne = (n == stop);
        n = DeleteRuleNode(ctx, n);
        if (lastOne) break;
    }
    rec.current = rec.cursorA = rec.scan = n;
}

void EmitString(EngineContext& ctx, const char* s, uint32_t length, NodeKind kind) {
    for (uint32_t i = 0; i < length; ++i) EmitRuleNode(ctx, kind, static_cast<int8_t>(s[i]));
}

// Leave means the test cannot be decided yet and is repeated on the next run; Fault means the
// program is malformed and starts again from its entry.
enum class TestOutcome { True, False, Leave, Fault };

TestOutcome Verdict(bool b) { return b ? TestOutcome::True : TestOutcome::False; }

// Finds the next meaningful symbol after scan without moving scan; cursorB follows the search. It
// gives up with False after 20 nodes and leaves when the window ends first.
TestOutcome LookAhead(EngineContext& ctx, int charClass) {
    StageRecord& rec = Record(ctx);
    PipelineNode* n = rec.scan;
    if (!n) return TestOutcome::Leave;
    for (int i = 0; i < 20; ++i) {
        if (n == rec.last) return TestOutcome::Leave;
        n = NextNode(ctx, n);
        rec.cursorB = n;
        if (!n) return TestOutcome::Leave;
        if (n->Kind() == NodeKind::Command) {
            // The commands C, F, I, N and x stand in for a lower-case letter: the answer is true
            // for the letter and lower-case classes and false for the others. Other commands are
            // passed over like blanks.
            if (!IsWordBreakingCommand(n->symbol)) return Verdict(MatchRuleCharClass(charClass, 'a'));
            continue;
        }
        int8_t s = n->symbol;
        if (s == ' ' || s == '~' || s == '`') continue;
        return Verdict(MatchRuleCharClass(charClass, s));
    }
    return TestOutcome::False;
}

// Most tests only look, but three kinds change state: the usable-phoneme test may convert the
// text, the advance test moves scan, and a successful word list test records the pronunciation.
TestOutcome EvaluateTest(EngineContext& ctx, uint8_t op, const uint8_t* operand) {
    StageRecord& rec = Record(ctx);
    TextRuleState& st = ctx.textRules;
    PipelineNode* scan = rec.scan;
    int8_t sym = SymbolOf(scan);
    switch (op) {
    case kTestPhonemeInput: return Verdict(rec.inputMode != 0);
    case kTestNoPhraseBoundary: return Verdict(rec.phraseBoundary == 0);
    case kTestOption: {
        unsigned k = operand[0];
        if (k < 16) return Verdict((rec.optionsN >> k) & 1u);
        if (k < 32) return Verdict((rec.optionsA >> (k - 16)) & 1u);
        return TestOutcome::False;
    }
    case kTestUsablePhoneme: {
        if (rec.inputMode == 2 && scan) {
            // Conversion needs the node after scan, so the last node of the window has to wait.
            // The symbol is read again afterwards because conversion rewrites it.
            if (scan == rec.last || !ConvertPhonemeInput(ctx)) return TestOutcome::Leave;
            sym = SymbolOf(rec.scan);
        }
        if (!rec.scan) return TestOutcome::False;
        bool usable = (sym >= 'A' && sym <= 'Z') || (sym >= 'a' && sym <= 'z') || (sym >= '1' && sym <= '5');
        // Blanked nodes have symbol 0, which is not in this list, so they come out as not usable.
        for (const char* p = " \"$%&),.?@[]|~\\"; *p && !usable; ++p) usable = (sym == *p);
        return Verdict(usable);
    }
    case kTestLetter: case kTestDigit: case kTestLower: case kTestUpper:
        // The opcode itself is passed as the class, so the numbers of these four tests must equal
        // classes 4 to 7 of MatchRuleCharClass.
        return Verdict(scan && MatchRuleCharClass(op, sym));
    case kTestLookAhead: return LookAhead(ctx, operand[0]);
    case kTestCounterEquals:
        return Verdict(operand[0] < kTextRuleCounterCount && st.counters[operand[0]] == operand[1]);
    case kTestCounterAbove:
        return Verdict(operand[0] < kTextRuleCounterCount && st.counters[operand[0]] > operand[1]);
    case kTestSymbol: return Verdict(scan && static_cast<uint8_t>(sym) == operand[0]);
    case kTestWordList: return Verdict(MatchWordList(ctx, operand[0], 1));
    case kTestAdvance:
        // Leaves without moving, so repeating the test later does not skip a node.
        if (!scan || scan == rec.last) return TestOutcome::Leave;
        rec.scan = NextNode(ctx, scan);
        return Verdict(IsCommand(rec.scan));
    case kTestCommand:
        // Waits when there is no node, whereas the symbol tests simply answer false.
        if (!scan) return TestOutcome::Leave;
        return Verdict(IsCommand(scan));
    case kTestAlways: return TestOutcome::True;
    case kTestWordBreaking: return Verdict(scan && IsWordBreakingCommand(sym));
    case kTestInString: {
        uint32_t length = 0;
        const char* s = PoolString(st, (uint32_t{operand[0]} << 8) | operand[1], length);
        if (!s) return TestOutcome::Fault;
        bool found = false;
        // Symbol 0 matches nothing, so a blanked node fails the test.
        for (uint32_t i = 0; i < length && !found; ++i) found = (scan && sym != 0 && s[i] == sym);
        return Verdict(found);
    }
    case kTestWordListExact: return Verdict(MatchWordList(ctx, operand[0], 0));
    default: return TestOutcome::False;
    }
}

// Yield and Wait both leave the program counter on the action, which runs again next time. Wait
// hands over less of the window than Yield does.
enum class ActionOutcome { Continue, Yield, Wait, Fault };

ActionOutcome ExecuteAction(EngineContext& ctx) {
    StageRecord& rec = Record(ctx);
    TextRuleState& st = ctx.textRules;
    uint32_t pc = st.programCounter;
    uint8_t op = 0;
    if (!FetchByte(st, pc, op)) return ActionOutcome::Fault;
    int length = RuleActionLength(op);
    uint8_t a = 0, b = 0;
    if (length >= 2 && !FetchByte(st, pc + 1, a)) return ActionOutcome::Fault;
    if (length >= 3 && !FetchByte(st, pc + 2, b)) return ActionOutcome::Fault;

    if (op & 0x80) {
        // Puts the 14-bit target together again: bytes 0x92 and 0x34 give 0x1234.
        uint16_t target = static_cast<uint16_t>(((op & 63u) << 8) | a);
        if (op & 0x40) {
            if (st.callDepth >= kTextRuleCallDepth) return ActionOutcome::Fault;
            // The frame holds the position of the call itself and a byte count that still includes
            // it; the return action corrects both.
            st.callStack[st.callDepth++] = {static_cast<uint16_t>(pc), st.actionBytes, st.skipBytes};
        }
        st.programCounter = target;
        // With no bytes left the block ends at once, so the byte at the target is read as the test
        // of a new step.
        st.actionBytes = 0;
        st.skipBytes = 0;
        return ActionOutcome::Continue;
    }

    PipelineNode* scan = rec.scan;
    switch (op) {
    case kActEmitLetters:
    case kActEmitPhonemes: {
        uint32_t n = 0;
        const char* s = PoolString(st, (uint32_t{a} << 8) | b, n);
        if (!s) return ActionOutcome::Fault;
        EmitString(ctx, s, n, op == kActEmitLetters ? NodeKind::Letter : NodeKind::Phoneme);
        break;
    }
    case kActPass:
        if (scan) rec.scan = NextNode(ctx, scan);
        // The token is passed through unchanged and the next one begins at the new scan position.
        rec.current = rec.cursorA = rec.scan;
        break;
    case kActMarkWord: MarkWord(ctx); break;
    case kActToPhonemes: TokenToPhonemes(ctx); break;
    case kActEmitMatched:
        if (st.matchedPronunciation) {
            // This is the result of the latest successful list match, which may have happened
            // several steps earlier.
            const char* s = st.matchedPronunciation;
            uint32_t n = 0;
            while (s[n] != 0) ++n;
            EmitString(ctx, s, n, NodeKind::Phoneme);
        }
        break;
    case kActSetCounter: if (a < kTextRuleCounterCount) st.counters[a] = b; break;
    // Counters are single bytes and wrap: 255 becomes 0 here, and 0 becomes 255 in the decrement.
    case kActIncCounter: if (a < kTextRuleCounterCount) st.counters[a] = static_cast<uint8_t>(st.counters[a] + 1); break;
    case kActDecCounter: if (a < kTextRuleCounterCount) st.counters[a] = static_cast<uint8_t>(st.counters[a] - 1); break;
    case kActRewind: rec.scan = rec.cursorA = rec.current; break;
    case kActNext: if (scan) rec.scan = NextNode(ctx, scan); break;
    // A null scan means the cursor ran off the end, so stepping back lands on the window's last
    // node.
    case kActPrev: rec.scan = scan ? PrevNode(ctx, scan) : rec.last; break;
    case kActDelete:
        if (scan) {
            // Deleting the token's first node moves current on; cursorA has to follow, or the next
            // word list match would start elsewhere.
            if (scan == rec.current) rec.cursorA = NextNode(ctx, scan);
            DeleteRuleNode(ctx, scan);
        }
        break;
    case kActDeleteToken: DeleteToken(ctx); break;
    case kActInsertLetter: {
        PipelineNode* n = scan ? AllocNode(ctx, scan, 1, NodeKind::Letter, static_cast<int8_t>(a))
                               : AppendToWindow(ctx, NodeKind::Letter, static_cast<int8_t>(a));
        // Scan moves onto the new node, so several inserts in a row build on each other.
        if (n) rec.scan = n;
        break;
    }
    case kActSetSymbol: if (scan) scan->symbol = static_cast<int8_t>(a); break;
    case kActSelectWord: MatchWordList(ctx, a, 1); break;
    case kActYield:
        // The action runs twice. The first time it sets the flag and leaves; on the next run it
        // clears the flag and goes on. Without the flag the program would yield at this point
        // forever.
        if (!st.yielded) {
            st.yielded = 1;
            return ActionOutcome::Yield;
        }
        st.yielded = 0;
        break;
    case kActExecute:
        // The executor refuses when it lacks a node; the action then runs again next time.
        if (IsCommand(rec.current) && ExecuteCommandNode(ctx, rec.current) == 0) return ActionOutcome::Wait;
        break;
    case kActReturn: {
        if (st.callDepth == 0) return ActionOutcome::Fault;
        TextRuleCallFrame f = st.callStack[--st.callDepth];
        // Resumes behind the two-byte call: a call at 100 with 7 bytes left in its block continues
        // at 102 with 5. The saved skip count still leads past the false block afterwards.
        st.programCounter = static_cast<uint16_t>(f.position + 2);
        st.actionBytes = f.actionBytes > 2 ? static_cast<uint8_t>(f.actionBytes - 2) : 0;
        st.skipBytes = f.skipBytes;
        return ActionOutcome::Continue;
    }
    case kActRelativeValues:
    case kActAbsoluteValues:
        if (rec.current) {
            rec.current->SetRelativeValues(op == kActRelativeValues);
            ReadExplicitValues(ctx);
        }
        break;
    case kActSetMark: rec.cursorA = rec.scan; break;
    default: break;  // one-byte no-op
    }
    // Reached only when the action has completed, so one that yields or waits is found again at
    // the same place.
    st.programCounter = static_cast<uint16_t>(pc + length);
    st.actionBytes = st.actionBytes > length ? static_cast<uint8_t>(st.actionBytes - length) : 0;
    return ActionOutcome::Continue;
}

// Evaluates the test at the program counter and enters the chosen block.
TestOutcome EnterStep(EngineContext& ctx) {
    TextRuleState& st = ctx.textRules;
    uint32_t pc = st.programCounter;
    uint8_t op = 0;
    uint8_t operand[2] = {0, 0};
    if (!FetchByte(st, pc, op)) return TestOutcome::Fault;
    // Codes beyond the last known test are taken to have no operands, and EvaluateTest answers
    // them with False.
    int operands = op <= kTestWordListExact ? RuleTestOperandBytes(op) : 0;
    for (int i = 0; i < operands; ++i)
        if (!FetchByte(st, pc + 1 + i, operand[i])) return TestOutcome::Fault;
    uint8_t count = 0;
    if (!FetchByte(st, pc + 1 + operands, count)) return TestOutcome::Fault;
    TestOutcome r = EvaluateTest(ctx, op, operand);
    // The program counter has not moved yet, so a test that leaves is evaluated afresh on the next
    // run.
    if (r == TestOutcome::Leave || r == TestOutcome::Fault) return r;
    uint32_t blockStart = pc + 2 + operands;
    // With count 0x52, true runs 5 bytes and then skips 2; false starts 5 bytes further on and
    // runs 2.
    uint8_t t = count >> 4, f = count & 15;
    if (r == TestOutcome::True) {
        st.actionBytes = t;
        st.skipBytes = f;
        st.programCounter = static_cast<uint16_t>(blockStart);
    } else {
        st.actionBytes = f;
        // The false block comes last in the step, so nothing has to be skipped after it.
        st.skipBytes = 0;
        st.programCounter = static_cast<uint16_t>(blockStart + t);
    }
    st.atTest = 0;
    return r;
}

}  // namespace

bool MatchRuleCharClass(int charClass, int8_t ch) {
    switch (charClass) {
    // The apostrophe counts as a letter, so words such as "don't" stay in one piece.
    case 4: return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '\'';
    case 5: return ch >= '0' && ch <= '9';
    case 6: return ch >= 'a' && ch <= 'z';
    case 7: return ch >= 'A' && ch <= 'Z';
    case 14: return ch < 32;  // bytes above 127 are negative as signed bytes
    case 19: return ch == '.';
    default: return false;
    }
}

// Looks at the letter alone. The word-breaking test does not check the node's kind either, so the
// program has to know that scan is on a command.
bool IsWordBreakingCommand(int8_t letter) {
    return letter != 'C' && letter != 'F' && letter != 'I' && letter != 'N' && letter != 'x';
}

// The text from cursorA through scan must equal a whole entry; the first one that fits wins. With
// foldCase the text is lowered but the entry is not, so entries with capitals need the exact form.
// Without a match the previous pronunciation stays in place.
bool MatchWordList(EngineContext& ctx, uint8_t category, uint8_t foldCase) {
    StageRecord& rec = Record(ctx);
    TextRuleState& st = ctx.textRules;
    if (!rec.cursorA || !rec.scan) return false;
    for (const WordListEntry& e : BuiltinWordList(category)) {
        PipelineNode* n = rec.cursorA;
        bool ok = e.word[0] != 0;
        for (const char* c = e.word; ok && *c; ++c) {
            // Only raw characters can match; commands and nodes already turned into letters or
            // phonemes break the comparison.
            if (!n || n->Kind() != NodeKind::Character) { ok = false; break; }
            int8_t s = n->symbol;
            if (foldCase && s >= 'A' && s <= 'Z') s = static_cast<int8_t>(s - 'A' + 'a');
            if (s != *c) { ok = false; break; }
            // The entry's last character must fall on scan. With the text "mrs" and scan on the s,
            // the key "mr" fails here.
            if (c[1] == 0) ok = (n == rec.scan);
            else n = NextNode(ctx, n);
        }
        if (!ok) continue;
        st.matchedPronunciation = e.pronunciation;
        if (category == kListDigits || category == kListTeens || category == kListTens) st.numberWordSeen = 1;
        return true;
    }
    return false;
}

// Adds one output node at current, or at the end of the window when there is no current node.
// Returns null when no node could be allocated, in which case the pending values stay where they
// are.
PipelineNode* EmitRuleNode(EngineContext& ctx, NodeKind kind, int8_t symbol) {
    StageRecord& rec = Record(ctx);
    PipelineNode* n = rec.current ? AllocNode(ctx, rec.current, 0, kind, symbol) : AppendToWindow(ctx, kind, symbol);
    if (!n) return nullptr;
    PipelineNode* pending = ctx.textRules.pendingValue;
    // The first boundary marker takes the waiting pitch and code. Clearing them keeps later
    // markers from getting the same values.
    if (IsBoundaryMarker(symbol) && pending && (pending->flags & kCarrierFlag)) {
        n->arg = pending->arg;
        n->value = pending->value;
        n->flags |= kCarrierFlag;
        pending->arg = 0;
        pending->value = 0;
        pending->flags &= ~kCarrierFlag;
    }
    if (symbol >= 'A' && symbol <= 'Z') n->caseMark = 1;
    return n;
}

bool FinishTextRules(EngineContext& ctx, uint8_t yielding) {
    StageRecord& rec = Record(ctx);
    if (yielding) {
        // A yielding program has finished with everything before current, so all of it may go.
        rec.handoff = rec.current;
        ctx.textRules.hyphenAtHandoff = 0;
    } else {
        PipelineNode* n = rec.first;
        // When the program is only waiting, just the leading commands and ']' phonemes before
        // current are released; the first other node and what follows stay in the window.
        while (n && n != rec.current &&
               (n->Kind() == NodeKind::Command || (n->Kind() == NodeKind::Phoneme && n->symbol == ']')))
            n = NextNode(ctx, n);
        rec.handoff = n;
    }
    // The cursors must not stay on nodes that leave the window.
    for (PipelineNode* n = rec.first; n && n != rec.handoff; n = NextNode(ctx, n)) {
        // cursorA goes back to the token start so that matching can go on, while cursorB is only a
        // look-ahead position and can be dropped.
        if (rec.cursorA == n) rec.cursorA = rec.current;
        if (rec.cursorB == n) rec.cursorB = nullptr;
    }
    bool handed = EndStageWindow(ctx);
    if (!rec.first) rec.cursorA = rec.cursorB = nullptr;
    return handed || yielding != 0;
}

// Keeps a pointer to the program, which must therefore outlive its use here. The pending pointer
// refers to a node inside the state itself, so the state must not be moved in memory.
void ResetTextRulesWith(EngineContext& ctx, const TextRuleProgram& program) {
    TextRuleState& st = ctx.textRules;
    st.program = &program;
    RestartProgram(st);
    st.numberWordSeen = 0;
    st.matchedPronunciation = nullptr;
    st.hyphenAtHandoff = 0;
    st.pendingValue = &st.pendingValueNode;
    st.pendingValueNode.arg = 0;
    st.pendingValueNode.value = 0;
    st.pendingValueNode.flags &= ~kCarrierFlag;
    Record(ctx).kindMask = 0x17;
}

void ResetTextRules(EngineContext& ctx) {
    const TextRuleProgram* p = ctx.textRules.program;
    // A program set earlier is kept across resets; the built-in one is used only when there is
    // none.
    ResetTextRulesWith(ctx, p ? *p : BuiltinTextRuleProgram());
}

// Runs until the program needs more input, yields or faults. The position within a step is kept in
// the state, so a run that stopped inside an action block goes straight back to that block.
bool RunTextRules(EngineContext& ctx) {
    TextRuleState& st = ctx.textRules;
    if (!st.program) ResetTextRules(ctx);
    StageRecord& rec = Record(ctx);
    if (!BeginStageWindow(ctx, rec)) return false;
    if (!rec.cursorA) rec.cursorA = rec.current;
    for (int steps = 0; steps < kMaxStepsPerRun; ++steps) {
        if (st.atTest) {
            TestOutcome r = EnterStep(ctx);
            if (r == TestOutcome::Leave) return FinishTextRules(ctx, 0);
            if (r == TestOutcome::Fault) {
                // A fault ends the run but not the stage: the next run begins at the entry with an
                // empty call stack.
                RestartProgram(st);
                return FinishTextRules(ctx, 0);
            }
        }
        while (st.actionBytes > 0) {
            ActionOutcome r = ExecuteAction(ctx);
            if (r == ActionOutcome::Yield) return FinishTextRules(ctx, 1);
            if (r == ActionOutcome::Wait) return FinishTextRules(ctx, 0);
            if (r == ActionOutcome::Fault) {
                RestartProgram(st);
                return FinishTextRules(ctx, 0);
            }
        }
        st.atTest = 1;
        // Moves past the false block after a true one. After a jump the skip count is 0, so the
        // target is not shifted.
        st.programCounter = static_cast<uint16_t>(st.programCounter + st.skipBytes);
        st.skipBytes = 0;
    }
    return FinishTextRules(ctx, 1);
}
