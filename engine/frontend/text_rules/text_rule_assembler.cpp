// The text-rule assembler: turns a RuleBlock into steps of byte code (test, count byte, true
// block, false block), interns strings into the PhonemeStringPool and resolves labels.
#include "engine/frontend/text_rules/text_rule_assembler.h"
#include "platform/gcc_false_positive.h"

#include <utility>

namespace {

// Compiles a tree of rule statements into flat byte code in two phases. The functions in the rules
// namespace build the tree, and Assembler::Run walks it, packing plain actions into steps and
// queueing blocks that do not fit inside a step. Once the queue is empty and every address is
// known, the recorded label references are patched. Problems are collected in the result's error
// list and do not stop the work, so the list has to be checked before the code is used. Deferred
// entries point into the caller's tree, which must stay alive and unchanged during Run.
constexpr int kMaxBlockBytes = 15;
// A jump or call holds a 14-bit address, six bits in its opcode byte and eight in the next, so
// code beyond this size could not be reached.
constexpr uint32_t kMaxCodeSize = 1u << 14;

// A block waiting to be placed after the code emitted so far. The body is borrowed from the rule
// tree; the continuation is the label just behind the step that jumped away.
struct Deferred {
    std::string label;
    const RuleBlock* body;
    std::string continuation;
};

class Assembler {
public:
    explicit Assembler(AssembledTextRules& out) : out_(out) {}

    void Run(const RuleBlock& program) {
        CompileSeq(program);
        // The program's end loops back to its start, so no label is left dangling at the end.
        if (!EndsInTransfer(program)) EmitJumpStep(kEntryLabel);
        out_.labels[kEntryLabel] = 0;
        // Compiling a body can queue further blocks, so the entry is moved out of the vector
        // before the vector can grow, and the loop runs until nothing is left.
        while (!deferred_.empty()) {
            Deferred d = std::move(deferred_.front());
            deferred_.erase(deferred_.begin());
            DefineLabel(d.label);
            CompileSeq(*d.body);
            if (!EndsInTransfer(*d.body)) EmitJumpStep(d.continuation);
        }
        // Patching comes last because a jump may refer to a label that is defined further on.
        for (const auto& [pos, label] : fixups_) {
            auto it = out_.labels.find(label);
            if (it == out_.labels.end()) {
                out_.errors.push_back("undefined label " + label);
                continue;
            }
            uint16_t target = it->second;
            // The top two bits tell a jump from a call and must survive. A jump byte 0x80 with
            // target 0x1234 becomes 0x92, followed by 0x34.
            out_.code[pos] = static_cast<uint8_t>((out_.code[pos] & 0xC0) | (target >> 8));
            out_.code[pos + 1] = static_cast<uint8_t>(target & 0xFF);
        }
        if (out_.code.size() > kMaxCodeSize) out_.errors.push_back("program longer than 16384 bytes");
        if (out_.pool.size() > 0xFFFF) out_.errors.push_back("string pool longer than 65535 bytes");
    }

private:
    static constexpr const char* kEntryLabel = "@entry";

    static int Length(const RuleStmt& s) { return static_cast<int>(s.bytes.size()); }

    // A call does not count, since control comes back to the byte after it.
    static bool IsTransfer(const RuleStmt& s) {
        if (s.kind != RuleStmt::Kind::Action || s.bytes.empty()) return false;
        uint8_t op = s.bytes[0];
        return op == kActReturn || (op & 0xC0) == 0x80;
    }

    // Whether control never runs off the end of the block.
    static bool EndsInTransfer(const RuleBlock& b) {
        if (b.empty()) return false;
        const RuleStmt& last = b.back();
        // Both sides must transfer. A condition without an else block can fall through, because an
        // empty block yields false above.
        if (last.kind == RuleStmt::Kind::If) return EndsInTransfer(last.thenBlock) && EndsInTransfer(last.elseBlock);
        return IsTransfer(last);
    }

    // The limit comes from the count byte, which has four bits for each block. Five 3-byte actions
    // just fit; one more byte sends the block out of line. An empty block is inline with length 0.
    static bool Inline(const RuleBlock& b) {
        int total = 0;
        for (const RuleStmt& s : b) {
            if (s.kind != RuleStmt::Kind::Action) return false;
            total += Length(s);
        }
        return total <= kMaxBlockBytes;
    }

    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    std::string Anonymous() { return "@" + std::to_string(anonymous_++); }
    SV_GCC_FALSE_POSITIVE_END

    void DefineLabel(const std::string& name) {
        // The label gets the address of the next byte to be emitted. A second definition is
        // reported and the first address stays.
        if (!out_.labels.emplace(name, static_cast<uint16_t>(out_.code.size())).second)
            out_.errors.push_back("label defined twice: " + name);
    }

    // Equal strings share one offset. The closing NUL is what tells the interpreter where a string
    // stops.
    uint16_t Intern(const std::string& s) {
        auto it = poolIndex_.find(s);
        if (it != poolIndex_.end()) return it->second;
        uint16_t offset = static_cast<uint16_t>(out_.pool.size());
        out_.pool.insert(out_.pool.end(), s.begin(), s.end());
        out_.pool.push_back('\0');
        poolIndex_.emplace(s, offset);
        return offset;
    }

    // Appends an action or test with its references resolved (labels later).
    void EmitBytes(const RuleStmt& s) { EmitBytes(s.bytes, s.refKind, s.ref); }

    // Appends the bytes with placeholder operands. A label reference is noted by the position of
    // its opcode and patched in Run; a pool offset is known at once and written high byte first,
    // so offset 300 is stored as 1, 44.
    void EmitBytes(const std::vector<uint8_t>& bytes, RuleRef refKind, const std::string& ref) {
        size_t pos = out_.code.size();
        out_.code.insert(out_.code.end(), bytes.begin(), bytes.end());
        if (refKind == RuleRef::Label) {
            fixups_.emplace_back(pos, ref);
        } else if (refKind == RuleRef::Pool && bytes.size() >= 3) {
            uint16_t offset = Intern(ref);
            out_.code[pos + 1] = static_cast<uint8_t>(offset >> 8);
            out_.code[pos + 2] = static_cast<uint8_t>(offset & 0xFF);
        }
    }

    void EmitJumpStep(const std::string& label) {
        ++out_.steps;
        out_.code.push_back(kTestAlways);
        // Count byte 0x20: two bytes in the true block, the jump itself, and none in the false
        // block.
        out_.code.push_back(0x20);
        EmitBytes({kActJump, 0}, RuleRef::Label, label);
    }

    // Packs as many whole actions as fit into each step and never splits one. Six 3-byte actions
    // give a step of 15 bytes with count 0xF0 and a second of 3 bytes with count 0x30. Each action
    // must be at most 15 bytes long or the loop would not advance; the builders below make one to
    // three.
    void FlushRun(std::vector<const RuleStmt*>& run) {
        size_t i = 0;
        while (i < run.size()) {
            int total = 0;
            size_t j = i;
            while (j < run.size() && total + Length(*run[j]) <= kMaxBlockBytes) total += Length(*run[j++]);
            ++out_.steps;
            out_.code.push_back(kTestAlways);
            out_.code.push_back(static_cast<uint8_t>(total << 4));
            for (size_t k = i; k < j; ++k) EmitBytes(*run[k]);
            i = j;
        }
        run.clear();
    }

    // Emits one block of a step: inline, or a jump to an out-of-line copy.
    int EmitBlock(const RuleBlock& b, const std::string& continuation, bool& deferredAny) {
        size_t start = out_.code.size();
        if (Inline(b)) {
            for (const RuleStmt& s : b) EmitBytes(s);
        } else {
            std::string label = Anonymous();
            EmitBytes({kActJump, 0}, RuleRef::Label, label);
            // The two-byte jump takes the block's place in the step. The body returns through the
            // continuation label, unless it ends in a transfer of its own.
            deferred_.push_back({label, &b, continuation});
            deferredAny = true;
        }
        return static_cast<int>(out_.code.size() - start);
    }

    void CompileIf(const RuleStmt& s) {
        ++out_.steps;
        EmitBytes(s.bytes, s.refKind, s.ref);
        size_t countPos = out_.code.size();
        // The sizes are known only after both blocks are emitted, so a placeholder is kept and
        // filled in below. A 5-byte then block and a deferred else block give 0x52.
        out_.code.push_back(0);
        std::string continuation = Anonymous();
        bool deferredAny = false;
        int t = EmitBlock(s.thenBlock, continuation, deferredAny);
        int f = EmitBlock(s.elseBlock, continuation, deferredAny);
        out_.code[countPos] = static_cast<uint8_t>((t << 4) | f);
        // The label lands directly behind the step, where an inline block of the same condition
        // arrives by itself.
        if (deferredAny) DefineLabel(continuation);
    }

    void CompileSeq(const RuleBlock& b) {
        std::vector<const RuleStmt*> run;
        for (const RuleStmt& s : b) {
            switch (s.kind) {
            case RuleStmt::Kind::Action: run.push_back(&s); break;
            // Pending actions are written out first, so that the label marks the start of a step.
            // The interpreter reads the byte at a jump target as a test, so an address inside an
            // action block would be misread.
            case RuleStmt::Kind::Label: FlushRun(run); DefineLabel(s.ref); break;
            case RuleStmt::Kind::If: FlushRun(run); CompileIf(s); break;
            }
        }
        FlushRun(run);
    }

    AssembledTextRules& out_;
    // Position of the opcode byte and the label it refers to.
    std::vector<std::pair<size_t, std::string>> fixups_;
    std::vector<Deferred> deferred_;
    std::map<std::string, uint16_t> poolIndex_;
    // Numbers the generated labels. Their '@' prefix keeps them apart from program labels as long
    // as those do not begin with '@'.
    int anonymous_ = 0;
};

RuleStmt Action(std::vector<uint8_t> bytes) {
    RuleStmt s;
    s.bytes = std::move(bytes);
    return s;
}

RuleStmt PoolAction(uint8_t op, const std::string& s) {
    RuleStmt a = Action({op, 0, 0});
    a.refKind = RuleRef::Pool;
    a.ref = s;
    return a;
}

RuleStmt LabelAction(uint8_t op, const std::string& label) {
    RuleStmt a = Action({op, 0});
    a.refKind = RuleRef::Label;
    a.ref = label;
    return a;
}

// Keeps the low eight bits, so values outside 0..255 wrap.
uint8_t Byte(int v) { return static_cast<uint8_t>(v & 0xFF); }

}  // namespace

AssembledTextRules AssembleTextRules(const RuleBlock& program) {
    AssembledTextRules out;
    Assembler(out).Run(program);
    return out;
}

namespace rules {

RuleTestSpec PhonemeInput() { return {{kTestPhonemeInput}, {}}; }
RuleTestSpec NoPhraseBoundary() { return {{kTestNoPhraseBoundary}, {}}; }
// Options count from 1 here but from 0 in the byte code, where the N options take 0..15 and the A
// options 16..31. OptN(1) is stored as 0 and OptA(1) as 16.
RuleTestSpec OptN(int option) { return {{kTestOption, Byte(option - 1)}, {}}; }
RuleTestSpec OptA(int option) { return {{kTestOption, Byte(option + 15)}, {}}; }
RuleTestSpec Usable() { return {{kTestUsablePhoneme}, {}}; }
RuleTestSpec Letter() { return {{kTestLetter}, {}}; }
RuleTestSpec Digit() { return {{kTestDigit}, {}}; }
RuleTestSpec Lower() { return {{kTestLower}, {}}; }
RuleTestSpec Upper() { return {{kTestUpper}, {}}; }
RuleTestSpec Ahead(int charClass) { return {{kTestLookAhead, Byte(charClass)}, {}}; }
RuleTestSpec CountIs(int c, int v) { return {{kTestCounterEquals, Byte(c), Byte(v)}, {}}; }
RuleTestSpec CountAbove(int c, int v) { return {{kTestCounterAbove, Byte(c), Byte(v)}, {}}; }
RuleTestSpec Sym(char ch) { return {{kTestSymbol, static_cast<uint8_t>(ch)}, {}}; }
RuleTestSpec InList(int category) { return {{kTestWordList, Byte(category)}, {}}; }
RuleTestSpec Advance() { return {{kTestAdvance}, {}}; }
RuleTestSpec IsCmd() { return {{kTestCommand}, {}}; }
RuleTestSpec Always() { return {{kTestAlways}, {}}; }
RuleTestSpec Breaking() { return {{kTestWordBreaking}, {}}; }
// The two zero bytes are room for the pool offset, which is filled in when the condition is
// emitted.
RuleTestSpec OneOf(const std::string& chars) { return {{kTestInString, 0, 0}, chars}; }
RuleTestSpec InListExact(int category) { return {{kTestWordListExact, Byte(category)}, {}}; }

RuleStmt EmitL(const std::string& s) { return PoolAction(kActEmitLetters, s); }
RuleStmt EmitPh(const std::string& s) { return PoolAction(kActEmitPhonemes, s); }
RuleStmt Pass() { return Action({kActPass}); }
RuleStmt MarkWord() { return Action({kActMarkWord}); }
RuleStmt ToPhonemes() { return Action({kActToPhonemes}); }
RuleStmt EmitMatched() { return Action({kActEmitMatched}); }
RuleStmt Set(int c, int v) { return Action({kActSetCounter, Byte(c), Byte(v)}); }
RuleStmt Inc(int c) { return Action({kActIncCounter, Byte(c)}); }
RuleStmt Dec(int c) { return Action({kActDecCounter, Byte(c)}); }
RuleStmt Rewind() { return Action({kActRewind}); }
RuleStmt Next() { return Action({kActNext}); }
RuleStmt Prev() { return Action({kActPrev}); }
RuleStmt Delete() { return Action({kActDelete}); }
RuleStmt DeleteToken() { return Action({kActDeleteToken}); }
RuleStmt InsertLetter(char ch) { return Action({kActInsertLetter, static_cast<uint8_t>(ch)}); }
RuleStmt SetSymbol(char ch) { return Action({kActSetSymbol, static_cast<uint8_t>(ch)}); }
RuleStmt Select(int category) { return Action({kActSelectWord, Byte(category)}); }
RuleStmt Yield() { return Action({kActYield}); }
RuleStmt Execute() { return Action({kActExecute}); }
RuleStmt Return() { return Action({kActReturn}); }
RuleStmt RelativeValues() { return Action({kActRelativeValues}); }
RuleStmt AbsoluteValues() { return Action({kActAbsoluteValues}); }
RuleStmt MarkHere() { return Action({kActSetMark}); }
RuleStmt Jump(const std::string& label) { return LabelAction(kActJump, label); }
RuleStmt Call(const std::string& label) { return LabelAction(kActCall, label); }

RuleStmt Label(const std::string& name) {
    RuleStmt s;
    s.kind = RuleStmt::Kind::Label;
    s.ref = name;
    return s;
}

RuleStmt If(const RuleTestSpec& test, RuleBlock thenBlock, RuleBlock elseBlock) {
    RuleStmt s;
    s.kind = RuleStmt::Kind::If;
    s.bytes = test.bytes;
    if (!test.pool.empty()) {
        s.refKind = RuleRef::Pool;
        s.ref = test.pool;
    }
    s.thenBlock = std::move(thenBlock);
    s.elseBlock = std::move(elseBlock);
    return s;
}

// Builds a chain from the last test backwards: tests A and B become If(A, then, If(B, then,
// else)). The then block is copied for each test, so a label inside it would be defined more than
// once when there are several tests.
RuleStmt IfAny(const std::vector<RuleTestSpec>& tests, const RuleBlock& thenBlock, const RuleBlock& elseBlock) {
    RuleBlock rest = elseBlock;
    for (size_t i = tests.size(); i-- > 1;) rest = {If(tests[i], thenBlock, rest)};
    return If(tests.empty() ? Always() : tests[0], thenBlock, rest);
}

// The mirror image of IfAny: A and B become If(A, If(B, then, else), else). Here it is the else
// block that is copied, so with several tests labels must stay out of it.
RuleStmt IfAll(const std::vector<RuleTestSpec>& tests, const RuleBlock& thenBlock, const RuleBlock& elseBlock) {
    RuleBlock inner = thenBlock;
    for (size_t i = tests.size(); i-- > 1;) inner = {If(tests[i], inner, elseBlock)};
    return If(tests.empty() ? Always() : tests[0], inner, elseBlock);
}

}  // namespace rules
