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

// The word an action addresses, or null when kind or index is outside its array.
int32_t* ParameterActionTarget(EngineContext& ctx, int kind, int index);

// Runs every action of every list of the null-terminated set whose mask matches.
void RunParameterActions(EngineContext& ctx, const ParameterAction* const* listSet, uint8_t mask);
