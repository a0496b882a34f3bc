// The stage-3 test harness: a job context whose word record receives words as stage 2 delivers
// them (a word marker and upper-case Letter nodes, punctuation and pronunciations as Phoneme
// nodes), runs the word stage until it stops handing nodes on, and renders the result as text:
// each word's marker followed by its phonemes, every stressed phoneme followed by its level
// ('1' primary, '2' secondary, '"' emphatic).
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine_context.h"

class WordHarness {
public:
    WordHarness();

    EngineContext& ctx() { return *ctx_; }
    StageRecord& record() { return ctx_->stageRecords[kWordRecord]; }

    // A word of text: a '&' Letter marker and the letters (upper-cased; each gets the capital mark
    // when it was a capital). A leading '~' or '`' in the text becomes the emphasis or de-emphasis
    // Letter after the marker. Returns the marker.
    PipelineNode* Word(const std::string& text);
    // Several words separated by blanks; a '.', ',' or '?' at a word's end is its own Phoneme node.
    void Text(const std::string& text);
    // Phoneme nodes, one per character.
    PipelineNode* Phonemes(const std::string& symbols);

    // Runs stage 3 until it hands nothing on.
    void Run();
    // The words of the list as text, separated by blanks.
    std::string Rendered() const;

    // Looks one word up in the main lexicon alone (no previous word, or "to" with afterTo, which
    // makes a pair read its first, verb entry), returning the rendered phonemes of the word or ""
    // when not found; the list is emptied afterwards. `pendingCode` is put on the marker when not 0.
    std::string LookUpMain(const std::string& word, uint32_t pendingCode = 0, bool afterTo = false);

private:
    PipelineNode* Add(NodeKind kind, char symbol);
    void Clear();

    std::unique_ptr<EngineContext> ctx_;
};

// Renders a stress level as the harness writes it ("" for none).
std::string StressText(unsigned stress);
