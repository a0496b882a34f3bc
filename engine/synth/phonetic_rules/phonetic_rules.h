// The phonetic rule engine of stage 5: the rule data types, the condition interpreter, the
// group matrix lookup and ApplyPhoneticRules, which runs the first matching rule of the current
// segment's group (its actions, then its procedures). ResetPhonemeTargets presets the records
// before the rules run.
#pragma once

#include <cstdint>

#include "engine/core/engine_context.h"
#include "engine/core/phoneme_features.h"
#include "engine/synth/phonetic_rules/parameter_actions.h"

struct PhoneticRule {
    const uint8_t* condition;                  // byte code ended by 24; null: always true
    const ParameterAction* const* actions;     // null-terminated list set; null: none
    const uint8_t* procedures;                 // PhoneticProcedureId codes ended by 0; null: none
};

struct RuleGroup {
    const PhoneticRule* rules;
    uint8_t count;
};

inline constexpr int kRuleGroupCount = 53;
inline constexpr uint8_t kConditionEnd = 24;

extern const uint8_t (&RuleGroupMatrix)[59][64];
extern const RuleGroup (&RuleGroupTable)[kRuleGroupCount];

// The symbol at context position (code >> 1) AND 3: current, next, the node after next, the node
// before previous. A missing node reads as blank.
int8_t GetContextSymbol(EngineContext& ctx, int code);
// Whether a condition's byte code holds in the current context; null holds.
bool EvaluateRuleCondition(EngineContext& ctx, const uint8_t* condition);
int RuleGroupOf(int8_t current, int8_t previous);
// Runs the group's first rule whose condition holds (its actions, then its procedures) and
// returns its index; -1, with nothing changed, when no rule holds.
int RunFirstMatchingRule(EngineContext& ctx, const RuleGroup& group);
// Runs one procedure string (codes 1..16 ended by 0; other bytes skipped).
void RunProcedureString(EngineContext& ctx, const uint8_t* procedures);

void ResetPhonemeTargets(EngineContext& ctx);
void ApplyPhoneticRules(EngineContext& ctx);
