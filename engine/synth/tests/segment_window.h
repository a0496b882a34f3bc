// Points stage 5's window at segments a test has put in the node list, for the tests of the
// phonetic rules that read the previous, current and next segment.
#pragma once

#include "engine/core/engine_context.h"

// The output record reads from `first` to the list's last node, with p, c and n as its window.
inline void PointOutputWindow(EngineContext& ctx, PipelineNode* first, PipelineNode* p, PipelineNode* c,
                              PipelineNode* n) {
    StageRecord& rec = ctx.stageRecords[kOutputRecord];
    rec.first = first;
    rec.handoff = p;
    rec.current = c;
    rec.scan = n;
    rec.last = ctx.activeEnd.prev;
}
