// The table through which the scheduler and ResetPipeline reach stages 1 to 5 and the frame and
// sample generators. Each job's context points at one table: the engine's own, or in tests a
// small fake pipeline with the same entries.
#pragma once

#include <cstdint>

struct EngineContext;

struct PipelineStages {
    // Stage steps: true when the stage handed nodes on (stage 1: appended a node).
    bool (*buildInputNodes)(EngineContext&);  // stage 1
    bool (*runTextRules)(EngineContext&);     // stage 2
    bool (*runWordStage)(EngineContext&);     // stage 3
    bool (*runProsodyStage)(EngineContext&);  // stage 4
    // Stage 5: 0 no more input, 1 blocked (no room in the frame ring), 2 worked.
    int (*runOutputStage)(EngineContext&);
    // Frame ring: operation 1 asks whether `frames` frames fit.
    bool (*operateFrameRing)(EngineContext&, int operation, int32_t frames);
    void (*computeFrameControls)(EngineContext&);
    void (*renderFrame)(EngineContext&);
    // Resets, in the order ResetPipeline calls them.
    void (*resetParameterTracks)(EngineContext&);
    void (*selectCoefficientSet)(EngineContext&);
    void (*resetSynthState)(EngineContext&);
    void (*resetFrameJitterState)(EngineContext&);
    void (*resetOutputStage)(EngineContext&);
    void (*resetProsodyStage)(EngineContext&);
    void (*resetWordStage)(EngineContext&);
    void (*resetTextRules)(EngineContext&);
};
