// The escape parser's state: parser state, draining flag, the 16 numbers, their count and flags, kept inside the EngineContext.
#pragma once

#include <cstdint>

struct EscapeParserState {
};
