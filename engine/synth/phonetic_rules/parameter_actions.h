// The small action language in which the phonetic rules change the parameter records and the
// rule words: one action reads or writes one word chosen by a target kind and an index.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"

struct ParameterAction {
    uint8_t op = 0;     // low 7 bits the operation; bit 7: another action follows in this list
    uint8_t mask = 0;   // runs only when mask AND the caller's mask is not 0
    uint8_t unused[2] = {};
    int32_t value = 0;
    uint8_t kind = 0;   // target kind
    uint8_t index = 0;  // track number or array index
    uint8_t unused2[2] = {};
};
static_assert(sizeof(ParameterAction) == 12);

// The word an action addresses: a plain word, or a record's track mode read and written as its
// number. Empty when kind or index is outside its array.
class ActionWord {
public:
    ActionWord() = default;
    explicit ActionWord(int32_t* word) : word_(word) {}
    explicit ActionWord(TrackMode* mode) : mode_(mode) {}
    explicit operator bool() const { return word_ != nullptr || mode_ != nullptr; }
    int32_t Get() const { return word_ ? *word_ : static_cast<int32_t>(*mode_); }
    void Set(int32_t v) const {
        if (word_) *word_ = v;
        else *mode_ = static_cast<TrackMode>(v);
    }

private:
    int32_t* word_ = nullptr;
    TrackMode* mode_ = nullptr;
};

ActionWord ParameterActionTarget(EngineContext& ctx, int kind, int index);

// Runs every action of every list of the null-terminated set whose mask matches.
void RunParameterActions(EngineContext& ctx, const ParameterAction* const* listSet, uint8_t mask);
