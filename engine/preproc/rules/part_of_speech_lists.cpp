// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/rules/part_of_speech_lists.h"

const std::array<std::string_view, 24> PartOfSpeechLists = {};
