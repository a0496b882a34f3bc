// The stage-3 test harness (see word_harness.h).
#include "word_harness.h"

#include "engine/runtime/stage_table.h"
#include "engine/frontend/words/main_lexicon.h"
#include "engine/frontend/words/word_stage.h"
#include "engine/core/node_pool.h"

WordHarness::WordHarness() : ctx_(std::make_unique<EngineContext>(EngineStages())) {
    ResetVoiceDefaults(*ctx_);
    ResetWordStage(*ctx_);
}

PipelineNode* WordHarness::Add(NodeKind kind, char symbol) {
    EngineContext& c = *ctx_;
    c.currentRecord = nullptr;
    PipelineNode* n = AllocNode(c, &c.activeEnd, 0, kind, static_cast<int8_t>(symbol));
    n->SetFunctionWordClass(0);
    n->SetFunctionWordSubclass(0);
    n->vowelIndex = 0;
    StageRecord& rec = record();
    rec.last = n;
    if (!rec.first) rec.first = n;
    if (!rec.handoff) rec.handoff = n;
    if (!rec.current) rec.current = n;
    if (!rec.scan) rec.scan = n;
    return n;
}

PipelineNode* WordHarness::Word(const std::string& text) {
    PipelineNode* marker = Add(NodeKind::Letter, '&');
    for (char ch : text) {
        const bool capital = ch >= 'A' && ch <= 'Z';
        const char up = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch == '\'' ? '@' : ch;
        PipelineNode* n = Add(NodeKind::Letter, up);
        if (capital) n->caseMark = 1;
    }
    return marker;
}

void WordHarness::Text(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t end = text.find(' ', i);
        std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        i = end == std::string::npos ? text.size() : end + 1;
        char punct = 0;
        if (!word.empty() && (word.back() == '.' || word.back() == ',' || word.back() == '?')) {
            punct = word.back();
            word.pop_back();
        }
        if (!word.empty()) Word(word);
        if (punct) Add(NodeKind::Phoneme, punct);
    }
}

PipelineNode* WordHarness::Phonemes(const std::string& symbols) {
    PipelineNode* first = nullptr;
    for (char ch : symbols) {
        PipelineNode* n = Add(NodeKind::Phoneme, ch);
        if (!first) first = n;
    }
    return first;
}

void WordHarness::Run() {
    for (int i = 0; i < 10000 && RunWordStage(*ctx_); ++i) {
    }
}

std::string StressText(unsigned stress) {
    switch (stress) {
    case 1: return "2";
    case 2: return "1";
    case 3: return "\"";
    default: return "";
    }
}

std::string WordHarness::Rendered() const {
    std::string out;
    const EngineContext& c = *ctx_;
    for (const PipelineNode* n = c.activeStart.next; n && n != &c.activeEnd; n = n->next) {
        const char s = static_cast<char>(n->symbol);
        const bool marker = s == '&' || s == '%' || s == '$';
        if (marker && !out.empty()) out += ' ';
        if (n->Kind() == NodeKind::Letter) out += '<';
        out += s;
        if (n->Kind() == NodeKind::Letter) out += '>';
        out += StressText(n->Stress());
    }
    return out;
}

void WordHarness::Clear() {
    EngineContext& c = *ctx_;
    InitNodePool(c);
    ResetWordStage(c);
}

std::string WordHarness::LookUpMain(const std::string& word, uint32_t pendingCode, bool afterTo) {
    EngineContext& c = *ctx_;
    PipelineNode* previous = nullptr;
    if (afterTo) {
        previous = Word("TO");
        previous->SetFunctionWordClass(5);
        previous->SetFunctionWordSubclass(1);
    }
    PipelineNode* marker = Word(word);
    if (pendingCode) {
        marker->flags |= 1u << 5;
        marker->value = pendingCode;
    }
    StageRecord& rec = record();
    WordStageState& ws = c.wordStage;
    ws.wordStart = previous;
    ws.nextStart = marker;
    ws.nextFirstLetter = marker->next;
    ws.nextEnd = rec.last;
    rec.cursorA = ws.nextFirstLetter;
    rec.cursorB = ws.nextEnd;
    c.currentRecord = &rec;
    std::string out;
    if (LookupMainLexicon(c)) {
        for (const PipelineNode* n = marker->next; n && n != &c.activeEnd; n = n->next)
            out += static_cast<char>(n->symbol) + StressText(n->Stress());
    }
    c.currentRecord = nullptr;
    Clear();
    return out;
}
