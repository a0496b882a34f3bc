// The pipeline node: the fixed-size record of the doubly linked list that carries text, commands,
// letters, phonemes, segments and sounds through the five stages, with its kinds and flag fields.
#pragma once

#include <cstdint>

enum class NodeKind : uint8_t {
    Command = 0,
    Character = 1,
    Letter = 2,
    Phoneme = 3,
    Segment = 4,
    Sound = 5,
    Free = 6,
    Sentinel = 7,
};

// The bit each kind has in a StageRecord's kindMask, by kind.
inline constexpr uint8_t NodeKindMaskTable[8] = {0x10, 0x01, 0x02, 0x04, 0x08, 0x20, 0, 0};

struct PipelineNode {
    PipelineNode* next = nullptr;
    PipelineNode* prev = nullptr;
    uint32_t flags = static_cast<uint32_t>(NodeKind::Free);
    uint32_t value = 0;
    uint32_t releaseFrames = 0;
    uint8_t caseMark = 0;
    uint8_t arg = 0;
    int8_t symbol = 0;
    uint8_t vowelIndex = 0;
    uint8_t origSymbol = 0;
    uint8_t wordClass = 0;
    uint8_t voiceQualityMode = 0;

    // flags: bits 0-2 kind, 3-4 stress (pause level on pauses), 5 stressedSyllable, 6 mark,
    // 7 relativeValues, 8-11 functionWordClass, 12-15 functionWordSubclass.
    NodeKind Kind() const { return static_cast<NodeKind>(flags & 7u); }
    void SetKind(NodeKind k) { flags = (flags & ~7u) | static_cast<uint32_t>(k); }
    uint8_t KindMaskBit() const { return NodeKindMaskTable[flags & 7u]; }

    unsigned Stress() const { return (flags >> 3) & 3u; }
    void SetStress(unsigned s) { flags = (flags & ~(3u << 3)) | ((s & 3u) << 3); }
    bool StressedSyllable() const { return (flags >> 5) & 1u; }
    void SetStressedSyllable(bool b) { SetBit(5, b); }
    bool Mark() const { return (flags >> 6) & 1u; }
    void SetMark(bool b) { SetBit(6, b); }
    bool RelativeValues() const { return (flags >> 7) & 1u; }
    void SetRelativeValues(bool b) { SetBit(7, b); }
    unsigned FunctionWordClass() const { return (flags >> 8) & 15u; }
    void SetFunctionWordClass(unsigned c) { flags = (flags & ~(15u << 8)) | ((c & 15u) << 8); }
    unsigned FunctionWordSubclass() const { return (flags >> 12) & 15u; }
    void SetFunctionWordSubclass(unsigned c) { flags = (flags & ~(15u << 12)) | ((c & 15u) << 12); }

    // The symbol as a 7-bit table index.
    uint8_t SymbolIndex() const { return static_cast<uint8_t>(symbol) & 0x7F; }

private:
    void SetBit(unsigned bit, bool on) { flags = on ? (flags | (1u << bit)) : (flags & ~(1u << bit)); }
};

inline constexpr int kNodePoolSize = 618;
