// Jumps over the CommandRing: characters, words and sentences in both directions, forward jumps
// that wait for more text, a ring that has wrapped, and forwarded commands (whose argument bytes
// may be blanks or ESC) that a jump steps over whole.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/runtime/output/caller_pull.h"
#include "engine/core/state/rings.h"
#include "engine/runtime/tts.h"

namespace {

// A ring holding text and forwarded commands from position 0 on, not wrapped.
class RingBuilder {
public:
    RingBuilder& Text(const std::string& text) {
        for (char c : text) ring_->Put(static_cast<uint8_t>(c));
        return *this;
    }
    RingBuilder& Command(char letter, std::initializer_list<uint8_t> args) {
        ring_->Put(0x1B);
        ring_->Put(static_cast<uint8_t>(letter));
        ring_->Put(static_cast<uint8_t>(args.size()));
        for (uint8_t a : args) ring_->Put(a);
        return *this;
    }
    const CommandRing& Ring() const { return *ring_; }

private:
    std::unique_ptr<CommandRing> ring_ = std::make_unique<CommandRing>();
};

struct JumpCase {
    const char* what;
    uint32_t from;
    uint16_t type;
    int32_t count;
    bool drained;
    uint32_t read;
    bool starved;
    bool active;
    int32_t left;  // the count that remains
};

void Check(const CommandRing& ring, const JumpCase& c) {
    int32_t count = c.count;
    const JumpMove move = MoveCommandRingRead(ring, c.from, c.type, count, c.drained);
    EXPECT_EQ(move.readIndex, c.read) << c.what;
    EXPECT_EQ(move.starved, c.starved) << c.what;
    EXPECT_EQ(move.active, c.active) << c.what;
    EXPECT_EQ(count, c.left) << c.what;
}

constexpr uint16_t kChars = TTS_JUMP_CHARACTERS;
constexpr uint16_t kWords = TTS_JUMP_WORDS;
constexpr uint16_t kSentences = TTS_JUMP_SENTENCES;

// "one two three four": blanks at 3, 7 and 13, the write index at 18. Position 9 is where the
// sound has got during "three" (its first letter waits in stage 1's look-ahead).
TEST(JumpMoves, WordsAndCharacters) {
    RingBuilder b;
    b.Text("one two three four");
    const JumpCase cases[] = {
        {"one word back repeats the current word", 9, kWords, -1, false, 7, false, false, 0},
        {"two words back repeat the one before", 9, kWords, -2, false, 3, false, false, 0},
        {"back past the start ends at the start", 9, kWords, -5, false, 0, false, false, -3},
        {"one word forth skips the rest of this one", 9, kWords, 1, false, 13, false, false, 0},
        {"forth past the text waits at the last boundary", 9, kWords, 2, false, 13, true, true, 1},
        {"forth past the text that is complete ends there", 9, kWords, 2, true, 18, true, false, 1},
        {"characters back land on the next blank", 9, kChars, -3, false, 7, false, false, -3},
        {"characters forth land on the next blank", 9, kChars, 2, false, 13, false, false, 2},
        {"characters back past the start stop at it", 9, kChars, -20, false, 0, false, false, -20},
        {"more characters than queued wait for text", 9, kChars, 100, false, 18, true, true, 91},
        {"more characters than will come end", 9, kChars, 100, true, 18, true, false, 91},
    };
    for (const JumpCase& c : cases) Check(b.Ring(), c);
}

// "One. Two three. Four five": the periods at 3 and 14, their blanks at 4 and 15.
TEST(JumpMoves, Sentences) {
    RingBuilder b;
    b.Text("One. Two three. Four five");
    const JumpCase cases[] = {
        {"back to the period before the current sentence", 6, kSentences, -1, false, 3, false, false, 0},
        {"back from the third sentence", 17, kSentences, -1, false, 14, false, false, 0},
        {"two back", 17, kSentences, -2, false, 3, false, false, 0},
        {"a period at the position itself does not count", 14, kSentences, -1, false, 3, false, false, 0},
        {"forth to the blank after the period", 6, kSentences, 1, false, 15, false, false, 0},
        {"a blank at the position itself does not count", 15, kSentences, 1, true, 25, true, false, 1},
    };
    for (const JumpCase& c : cases) Check(b.Ring(), c);
}

// Commands sit in the ring among the text: "ab " ESC i 2 0x20 0x1B "cd ef". Their argument bytes
// are neither blanks nor the start of anything, and no jump lands inside them.
TEST(JumpMoves, CommandsAreSteppedOverWhole) {
    RingBuilder b;
    b.Text("ab ").Command('i', {0x20, 0x1B}).Text("cd ef");
    const JumpCase cases[] = {
        {"a target on the command goes on to the next text blank", 2, kChars, 1, false, 10, false, false, 1},
        {"a target among its arguments likewise", 2, kChars, 4, false, 10, false, false, 4},
        {"one word back", 12, kWords, -1, false, 10, false, false, 0},
        {"two words back skip the argument blank", 12, kWords, -2, false, 2, false, false, 0},
        {"two words forth", 0, kWords, 2, false, 10, false, false, 0},
    };
    for (const JumpCase& c : cases) Check(b.Ring(), c);

    // An ESC, a letter and a small number among the arguments start no command of their own.
    RingBuilder tricky;
    tricky.Text("ab ").Command('i', {0x1B, 'A', 2, 0x20}).Text(" cd");
    Check(tricky.Ring(), {"a false command inside arguments", 2, kChars, 1, false, 10, false, false, 1});
}

// A wrapped ring full of "word ": the write index at 20, the oldest byte at 21.
TEST(JumpMoves, AcrossTheRingWrap) {
    auto ring = std::make_unique<CommandRing>();
    for (uint32_t i = 0; i < CommandRing::kSize; ++i) ring->bytes[i] = static_cast<uint8_t>("word "[i % 5]);
    ring->write = 20;
    ring->read = 20;
    ring->wrapped = 1;
    const JumpCase cases[] = {
        {"characters back over the wrap", 12, kChars, -30, false, 9984, false, false, -30},
        {"words back over the wrap", 7, kWords, -2, false, 9999, false, false, 0},
        {"characters back beyond the oldest byte stop past its possible command tail", 12, kChars, -20000, false, 29,
         false, false, -20000},
        {"characters forth from the old part into the new", 9990, kChars, 12, false, 4, false, false, 12},
    };
    for (const JumpCase& c : cases) Check(*ring, c);
}

}  // namespace
