// Helpers of the pipeline tests: a job context on the heap, bytes and forwarded commands put
// straight into the CommandRing, and the nodes of the active list as a readable string.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/runtime/stage_table.h"
#include "engine/core/engine_context.h"

inline std::unique_ptr<EngineContext> NewResetContext() {
    auto ctx = std::make_unique<EngineContext>(EngineStages());
    ResetVoiceDefaults(*ctx);
    return ctx;
}

inline void PutText(EngineContext& ctx, const std::string& text) {
    for (char c : text) ctx.commandRing.Put(static_cast<uint8_t>(c));
    ctx.stage1Starved = 0;
}

// A command in its forwarded form: ESC, letter, count, argument bytes.
inline void PutCommand(EngineContext& ctx, char letter, std::initializer_list<uint8_t> args) {
    ctx.commandRing.Put(0x1B);
    ctx.commandRing.Put(static_cast<uint8_t>(letter));
    ctx.commandRing.Put(static_cast<uint8_t>(args.size()));
    for (uint8_t a : args) ctx.commandRing.Put(a);
    ctx.stage1Starved = 0;
}

// The active list, one entry per node: the symbol for characters, "<X>" for a command X,
// "{x}" for a phoneme, "(x)" for a segment.
inline std::string DescribeNodes(const EngineContext& ctx) {
    std::string out;
    for (const PipelineNode* n = ctx.activeStart.next; n != &ctx.activeEnd; n = n->next) {
        const char s = static_cast<char>(n->symbol);
        switch (n->Kind()) {
            case NodeKind::Character: out += s; break;
            case NodeKind::Command: out += std::string("<") + s + ">"; break;
            case NodeKind::Phoneme: out += std::string("{") + s + "}"; break;
            case NodeKind::Segment: out += std::string("(") + s + ")"; break;
            default: out += "?"; break;
        }
    }
    return out;
}
