// One-word runs of the letter-to-sound walk (see lts_runner.h).
#include "lts_runner.h"

#include "engine/runtime/stage_table.h"
#include "engine/frontend/words/word_stage.h"
#include "engine/core/node_pool.h"
#include "engine/core/phoneme_features.h"

LtsRunner::LtsRunner() : ctx_(std::make_unique<EngineContext>(EngineStages())) {
    ResetVoiceDefaults(*ctx_);
    InitNodePool(*ctx_);
    ResetWordStage(*ctx_);
}

LtsRunner::~LtsRunner() = default;

std::string LtsRunner::Pronounce(const LetterRuleSet& set, const LtsWord& word) {
    EngineContext& c = *ctx_;
    InitNodePool(c);
    ResetWordStage(c);
    StageRecord& rec = c.stageRecords[kWordRecord];
    rec.first = rec.last = rec.current = rec.handoff = rec.scan = nullptr;
    rec.cursorA = rec.cursorB = nullptr;
    c.currentRecord = nullptr;

    auto add = [&](NodeKind kind, char s) {
        PipelineNode* n = AllocNode(c, &c.activeEnd, 0, kind, static_cast<int8_t>(s));
        if (!n) return n;
        if (!rec.first) rec.first = n;
        rec.last = n;
        return n;
    };
    PipelineNode* marker = add(NodeKind::Phoneme, '&');
    PipelineNode* firstLetter = nullptr;
    PipelineNode* last = marker;
    PipelineNode* stemFirst = nullptr;
    PipelineNode* stemLast = nullptr;
    for (char ch : word.letters) {
        last = add(NodeKind::Letter, ch);
        if (!firstLetter) firstLetter = last;
    }
    for (char ch : word.stemPhonemes) {
        if ((ch == '1' || ch == '2') && stemLast) {
            stemLast->SetStress(ch == '1' ? 2 : 1);
            continue;
        }
        last = stemLast = add(NodeKind::Phoneme, ch);
        if (!stemFirst) stemFirst = last;
        if (!firstLetter) firstLetter = last;
    }
    for (char ch : word.suffixLetters) last = add(NodeKind::Letter, ch);
    add(NodeKind::Phoneme, ' ');  // the blank after the word
    rec.last = rec.last;

    WordStageState& ws = c.wordStage;
    ws.nextStart = marker;
    ws.nextFirstLetter = firstLetter;
    ws.nextEnd = last;
    ws.noPrefix = static_cast<uint8_t>(word.suffixClass);
    ws.forceLetterToSound = word.stressPattern;
    rec.cursorA = stemFirst ? stemFirst : firstLetter;
    rec.cursorB = stemLast ? stemLast : (word.letters.empty() ? nullptr : last);
    c.currentRecord = &rec;
    if (firstLetter) ApplyLetterToSoundRulesWith(c, set);
    c.currentRecord = nullptr;

    std::string out;
    for (const PipelineNode* n = marker->next; n && n != &c.activeEnd; n = n->next) {
        if (n->symbol == ' ' && n->Kind() == NodeKind::Phoneme) break;
        out += static_cast<char>(n->symbol);
        if (n->Kind() == NodeKind::Letter) out += '?';
        if (n->Stress() >= 2) out += '1';
        else if (n->Stress() == 1) out += '2';
    }
    return out;
}

std::string StripStress(const std::string& rendered) {
    std::string out;
    for (char ch : rendered)
        if (ch != '1' && ch != '2' && ch != '[') out += ch;
    return out;
}

int PrimaryVowelIndex(const std::string& rendered) {
    int vowel = -1;
    for (char ch : rendered) {
        if (ch == '1') return vowel;
        if (ch != '2' && ch != '[' && PhonemeHasFeature(static_cast<int8_t>(ch), PhonemeFeature::syllabic)) ++vowel;
    }
    return -1;
}
