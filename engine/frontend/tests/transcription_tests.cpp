// The transcription job over the whole pipeline on phoneme input: stage 2 reads the phoneme
// input, stage 4 collects the transcription.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/runtime/stage_table.h"
#include "engine/frontend/prosody/phrasing.h"
#include "engine/frontend/text_rules/text_rule_interpreter.h"
#include "engine/runtime/job_context.h"
#include "engine/core/pipeline_stages.h"
#include "engine/runtime/interface/transcription.h"

namespace {

PipelineStages g_stages;

void WithTextRulesAndProsody(EngineContext& ctx) {
    g_stages = EngineStages();
    g_stages.runTextRules = RunTextRules;
    g_stages.resetTextRules = ResetTextRules;
    g_stages.runProsodyStage = RunProsodyStage;
    g_stages.resetProsodyStage = ResetProsodyStage;
    ctx.stages = &g_stages;
}

std::string Transcribe(const std::string& text) {
    UseJobContextSetup(WithTextRulesAndProsody);
    char* result = nullptr;
    EXPECT_EQ(TranscribeSilently(text.c_str(), &result), TTS_OK);
    UseJobContextSetup(nullptr);
    std::string out = result ? result : "";
    std::free(result);
    return out;
}

TEST(Transcription, PhonemeInputGivesStressDigitsAfterVowelsAndNoBlanks) {
    EXPECT_EQ(Transcribe("\x1b[1I&HE1LO2 &Wv1N.\x1b[0I"), "&HE1LO2&Wv1N.");
    EXPECT_EQ(Transcribe("\x1b[1I HE1LO Wv1N, Tb1?"), "&HE1jO&Wv1N,&Tb1?");
}

// The engine's own pipeline, sentence after sentence: every sentence's first word is kept, also
// after the stage has run on an empty window between two sentences.
TEST(Transcription, EverySentenceOfATextIsTranscribed) {
    char* result = nullptr;
    ASSERT_EQ(TranscribeSilently("\x1b[1I&KA1T. &DO1G. &PI1G? &HE1N.", &result), TTS_OK);
    EXPECT_STREQ(result, "&KA1T.&DO1G.&PI1G?&HE1N.");
    std::free(result);
}

}  // namespace
