// The text-rule interpreter's state (stage 2), kept inside the EngineContext.
#pragma once

#include <cstdint>

struct TextRuleState {
};
