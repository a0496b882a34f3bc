// Letter-to-sound conversion of the letters no lexicon covered. Stand-in until the rules are
// built: each letter becomes one phoneme by a fixed table and the first vowel is stressed.
#include "engine/frontend/word_stage_seams.h"

#include "engine/frontend/word_nodes.h"
#include "engine/runtime/node_pool.h"
#include "engine/runtime/phoneme_features.h"

namespace {

// The catch-all phoneme of each letter, 'A'..'Z'.
constexpr char kLetterPhoneme[27] = "aBKDeFGHiJKLMNoPKRSTvVWKYZ";

}  // namespace

void ApplyLetterToSoundRules(EngineContext& ctx) {
    WordStageState& ws = ctx.wordStage;
    if (!ws.nextFirstLetter) return;
    bool stressed = false;
    PipelineNode* firstVowel = nullptr;
    for (PipelineNode* n = ws.nextFirstLetter; n;) {
        const bool atEnd = n == ws.nextEnd;
        PipelineNode* following = atEnd ? nullptr : NextNode(ctx, n);
        if (n->Kind() == NodeKind::Letter) {
            const int letter = n->symbol - 'A';
            if (letter < 0 || letter >= 26) {
                // Not a letter with a sound of its own (an apostrophe): dropped.
                if (n == ws.nextFirstLetter) ws.nextFirstLetter = following;
                if (atEnd) ws.nextEnd = n->prev;
                FreeNode(ctx, n, 1);
                n = following;
                continue;
            }
            n->SetKind(NodeKind::Phoneme);
            n->symbol = kLetterPhoneme[letter];
            n->caseMark = 0;
            if (n->symbol == 'K' && letter == 'X' - 'A') {
                PipelineNode* s = AllocNode(ctx, n, 1, NodeKind::Phoneme, 'S');
                if (s && atEnd) ws.nextEnd = s;
            }
        }
        if (n->Stress()) stressed = true;
        if (!firstVowel && IsSyllabicNode(n)) firstVowel = n;
        n = following;
    }
    if (!stressed && firstVowel) firstVowel->SetStress(PrimaryStressLevel(ctx));
}
