// The rule program of stage 2 in its readable source form (the assembler's language).
#pragma once

#include "engine/frontend/text_rules/text_rule_assembler.h"

RuleBlock TextRuleSource();
