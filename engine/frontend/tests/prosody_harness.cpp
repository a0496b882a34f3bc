// The stage-4 test harness (see prosody_harness.h).
#include "prosody_harness.h"

#include <cstdlib>

#include "engine/runtime/stage_table.h"
#include "engine/frontend/prosody/phrasing.h"
#include "engine/core/node_pool.h"
#include "engine/core/phoneme_features.h"
#include "engine/runtime/interface/transcription.h"

ProsodyHarness::ProsodyHarness() : ctx_(std::make_unique<EngineContext>(EngineStages())) {
    ResetVoiceDefaults(*ctx_);
    ResetProsodyStage(*ctx_);
    // Stage 5 renders nothing here: pretend its frames are well ahead so the stage need not yield.
    ctx_->writeEnd = 1000;
}

ProsodyHarness::~ProsodyHarness() { std::free(collector_.data); }

PipelineNode* ProsodyHarness::Add(NodeKind kind, char symbol) {
    EngineContext& c = *ctx_;
    c.currentRecord = nullptr;
    PipelineNode* n = AllocNode(c, &c.activeEnd, 0, kind, static_cast<int8_t>(symbol));
    n->origSymbol = 0;
    n->vowelIndex = 0;
    StageRecord& rec = record();
    rec.last = n;
    if (!rec.first) rec.first = n;
    if (!rec.handoff) rec.handoff = n;
    if (!rec.current) rec.current = n;
    if (!rec.scan) rec.scan = n;
    return n;
}

void ProsodyHarness::Phonemes(const char* text) {
    for (const char* p = text; *p; ++p) {
        PipelineNode* n = Add(NodeKind::Phoneme, *p);
        if (*p == '&' || *p == '%') lastMarker_ = n;
    }
}

PipelineNode* ProsodyHarness::Command(char letter, uint32_t value, uint8_t arg) {
    PipelineNode* n = Add(NodeKind::Command, letter);
    n->value = value;
    n->arg = arg;
    return n;
}

void ProsodyHarness::LastWordClass(uint8_t cls) {
    if (!lastMarker_) return;
    lastMarker_->arg = cls;
    for (PipelineNode* n = lastMarker_->next; n && n->Kind() != NodeKind::Sentinel; n = n->next)
        if (PhonemeHasFeature(n->symbol, PhonemeFeature::vowel)) n->wordClass = cls;
}

void ProsodyHarness::CollectTranscription() {
    ctx_->collectPhonemes = 1;
    CollectTranscriptionInto(*ctx_, collector_);
}

std::string ProsodyHarness::Transcription() {
    return std::string(reinterpret_cast<const char*>(collector_.data), collector_.length);
}

void ProsodyHarness::Run() {
    for (int i = 0; i < 100000 && RunProsodyStage(*ctx_); ++i) {
    }
}

std::vector<const PipelineNode*> ProsodyHarness::Nodes(NodeKind kind) const {
    std::vector<const PipelineNode*> out;
    for (const PipelineNode* n = ctx_->activeStart.next; n && n != &ctx_->activeEnd; n = n->next)
        if (n->Kind() == kind) out.push_back(n);
    return out;
}

std::vector<ProsodySegment> ProsodyHarness::Segments() const {
    std::vector<ProsodySegment> out;
    for (const PipelineNode* n : Nodes(NodeKind::Segment))
        out.push_back({static_cast<char>(n->symbol), static_cast<int>(n->value), 2 * n->arg,
                       static_cast<int>(n->releaseFrames & 0xFF), n->StressedSyllable()});
    return out;
}

std::string ProsodyHarness::Timing() const {
    std::string out;
    for (const ProsodySegment& s : Segments()) {
        if (s.symbol == ' ') continue;
        if (!out.empty()) out += ' ';
        out += s.symbol;
        out += ':';
        out += std::to_string(s.frames);
    }
    return out;
}
