// Test harness of stage 2 (see the header).
#include "engine/runtime/stage_table.h"
#include "engine/frontend/tests/text_rule_harness.h"

#include "engine/frontend/text_rules/text_rule_interpreter.h"
#include "engine/frontend/text_rules/text_rule_program.h"
#include "engine/core/node_pool.h"

TextRuleHarness::TextRuleHarness(const TextRuleProgram* program) : ctx(std::make_unique<EngineContext>(EngineStages())) {
    ResetVoiceDefaults(*ctx);
    if (program) ResetTextRulesWith(*ctx, *program);
    else ResetTextRules(*ctx);
}

void TextRuleHarness::PutText(const std::string& text) {
    for (char c : text) AppendInputNode(*ctx, NodeKind::Character, static_cast<int8_t>(c));
}

PipelineNode* TextRuleHarness::PutCommand(char letter, uint32_t value, uint8_t arg) {
    PipelineNode* n = AppendInputNode(*ctx, NodeKind::Command, static_cast<int8_t>(letter));
    if (n) {
        n->value = value;
        n->arg = arg;
    }
    return n;
}

void TextRuleHarness::PutEnd() {
    PutCommand('i', 0);
    PutCommand('C', 0);
    PutText("  ");
}

int TextRuleHarness::Run(int limit) {
    int runs = 0;
    while (runs < limit) {
        ++runs;
        if (!RunTextRules(*ctx)) break;
    }
    return runs;
}

std::string TextRuleHarness::Read(const std::string& text) {
    PutText(text);
    PutEnd();
    Run();
    return HandedOn();
}

std::string TextRuleHarness::ReadInPieces(const std::string& text) {
    char previous = 0;
    for (char c : text) {
        if (previous == ' ' && c != ' ') {
            PutCommand('z');  // stage 1 records the text position at each word after blanks
            Run();
        }
        PutText(std::string(1, c));
        Run();
        previous = c;
    }
    PutEnd();
    Run();
    return HandedOn();
}

std::string TextRuleHarness::HandedOn(bool commands) const {
    const StageRecord& rec = ctx->stageRecords[kTextRuleRecord];
    std::string out;
    bool inLetters = false;
    for (const PipelineNode* n = ctx->activeStart.next; n != &ctx->activeEnd && n != rec.first; n = n->next) {
        if (n->Kind() == NodeKind::Command && !commands) continue;
        bool letter = n->Kind() == NodeKind::Letter;
        if (letter != inLetters) out += letter ? "<" : ">";
        inLetters = letter;
        char s = static_cast<char>(n->symbol);
        switch (n->Kind()) {
        case NodeKind::Letter:
        case NodeKind::Phoneme: out += s; break;
        case NodeKind::Command: out += std::string("{") + (s ? s : '0') + "}"; break;
        default: out += "?"; break;
        }
    }
    if (inLetters) out += ">";
    return out;
}

std::string TextRuleHarness::Waiting() const {
    const StageRecord& rec = ctx->stageRecords[kTextRuleRecord];
    std::string out;
    for (const PipelineNode* n = rec.first; n && n != &ctx->activeEnd; n = n->next) out += static_cast<char>(n->symbol);
    return out;
}
