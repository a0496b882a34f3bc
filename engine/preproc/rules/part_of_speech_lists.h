// The word lists by part of speech that the measure, street and title rules consult.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

// The 24 lists, numbered 1..24 as the rules refer to them (index 0 is list 1); "#" lists.
extern const std::array<std::string_view, 24> PartOfSpeechLists;
