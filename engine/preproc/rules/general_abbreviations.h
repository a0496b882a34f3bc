// The rule of the general abbreviations (tag genl: approx, dept, etc, govt ...) and of a.m. and
// p.m. (tag ampm). Most keys are read as they stand; the keys of GeneralAbbreviationKeyList
// have context tests of their own (c/o, w/o, I/O, x between numbers, a.m. after a time ...).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

inline constexpr std::string_view GeneralAbbreviationKeyList =
    "#c#w#lang#esp#cet#cntl#ctrl#sq#am#cf#eg#ie#ext#inc#jr#ltd#pf#ph#tel#sp#s#x#b#re#co#sys#i#a#d#ww#wwi#"
    "wwii#m#ca#sr#no#h#esc#vs#col#btw#";

void CheckGeneralAbbreviation(NormaliserContext& context, int word, uint16_t& accepted);
