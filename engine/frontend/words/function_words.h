// Function-word classes from fixed word lists: the class and sub-class that every word marker gets
// before its pronunciation is looked up. The homograph choice reads the previous word's class;
// the reduction rules of function words read it too. (The lexicon's own word class, kept in the
// marker's arg, is a separate scheme: see lexicon/README.md.)
#pragma once

#include "engine/core/pipeline_node.h"

// key is "#" + the word's upper-case letters + "#" (apostrophe written '@'); clears the marker's
// class and sub-class and sets them by the first list that holds the word.
void ClassifyFunctionWord(const char* key, PipelineNode* marker);
