// The input splitter's state inside the EngineContext: the batch of up to 20 line descriptors cut
// from the current text, the scan position, and where the writing of a batch stopped when the
// TextRing was full, so that the next call resumes at that byte with the same line decisions.
#pragma once

#include <cstdint>

struct InputLineDescriptor {
    uint32_t start = 0;       // offset of the line in the queued text
    uint32_t length = 0;      // bytes of the line without its ending and trailing blanks
    uint8_t noLowercase = 1;  // no lower-case letter, no byte of 128 or more, no phoneme input
    uint8_t noAlnum = 1;      // no letter, digit, sign-like byte or escape sequence
};

// How one line of a batch is written into the TextRing; fixed when its writing starts.
enum LineWritePhase : uint8_t {
    kLineDot = 0,     // a "." standing for the line
    kLineBody = 1,    // the line's own bytes
    kLineSuffix = 2,  // the blank and "." closing a short line
    kLineFeed = 3,    // the LF after every line
    kLineDone = 4,
};

struct InputLines {
    static constexpr int kMaxLines = 20;

    InputLineDescriptor lines[kMaxLines];
    uint32_t lineIndex = 0;    // scan position in the current text
    uint32_t lineHadText = 1;  // a line with text came since the last empty line was marked

    // The batch being written.
    uint8_t lineCount = 0;      // lines in the batch
    uint8_t nextLine = 0;       // line being written
    uint8_t batchPending = 0;   // the batch is not wholly in the TextRing yet
    uint8_t linePlanned = 0;    // the decisions for lines[nextLine] are made
    uint8_t writeDot = 0;       // decisions for the line being written
    uint8_t writeBody = 0;
    uint8_t writeLower = 0;
    uint8_t writeSuffix = 0;
    uint8_t phase = kLineDone;  // LineWritePhase of the line being written
    uint8_t insideEscape = 0;   // the lower-casing is inside an escape sequence
    uint32_t offset = 0;        // next byte of the phase
};
