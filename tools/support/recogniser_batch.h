// The files of one batch run of the recogniser: the control file that lists the utterances (one
// prepared WAV file each, named relative to the batch's folder and without the extension), how
// the list is split into parts decoded side by side, and the hypothesis file each part writes
// ("words (utterance score)" a line).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The control file's text for `names`, each a file name ending in ".wav" inside the batch's folder;
// false (and `text` untouched) when a name does not end in ".wav" or holds a space or a newline.
bool ControlFileText(const std::vector<std::string>& names, std::string& text);

// One part of a batch: the first utterance (counted from 0) and how many follow.
struct BatchPart {
    size_t offset = 0;
    size_t count = 0;
};

// `count` utterances split into at most `parts` contiguous parts of near-equal size (none empty).
std::vector<BatchPart> SplitBatch(size_t count, int parts);

// The hypotheses of a hypothesis file put in the order of `names` (the control file's entries);
// an utterance the file does not answer for gets "".
void ReadHypotheses(const std::string& text, const std::vector<std::string>& names,
                    std::vector<std::string>& hypotheses);
