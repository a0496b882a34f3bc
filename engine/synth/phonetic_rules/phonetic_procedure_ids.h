// The codes of the built-in procedures that a phonetic rule runs, and the names by which the rule
// source writes them. A rule's procedure string holds these codes, ended by 0; the rule compiler
// turns each name into its code and the rule engine dispatches on the code.
#pragma once

#include <cstdint>

enum PhoneticProcedureId : uint8_t {
    kProcedureAdjustOnsetAfterStop = 1,
    kProcedureSetTransitionShapesByCategory = 2,
    kProcedureApplyLiquidGlideCoarticulation = 3,
    kProcedureApplyConsonantVowelTransitions = 4,
    kProcedureSetVoicingGainsAndShapes = 5,
    kProcedureSetVoicingAmplitudeTargets = 6,
    kProcedureSetFricationTargets = 7,
    kProcedureSetTransitionModesByContext = 8,
    kProcedureEditConsonantTrackRings = 9,
    kProcedureRunCombinedTargetRules = 10,
    kProcedureAdjustGainsAndFormantTargets = 11,
    kProcedureSetVelarFormantTargets = 12,
    kProcedureApplyVowelFormantRules = 13,
    kProcedureSetBoundaryTargets = 14,
    kProcedureAdjustSegmentLength = 15,
    kProcedureApplyConsonantRule = 16,
};

inline constexpr int kPhoneticProcedureCount = 16;

// The name of every code, by code (code 0 ends a string and has none).
inline constexpr const char* kPhoneticProcedureNames[kPhoneticProcedureCount + 1] = {
    "",
    "AdjustOnsetAfterStop",
    "SetTransitionShapesByCategory",
    "ApplyLiquidGlideCoarticulation",
    "ApplyConsonantVowelTransitions",
    "SetVoicingGainsAndShapes",
    "SetVoicingAmplitudeTargets",
    "SetFricationTargets",
    "SetTransitionModesByContext",
    "EditConsonantTrackRings",
    "RunCombinedTargetRules",
    "AdjustGainsAndFormantTargets",
    "SetVelarFormantTargets",
    "ApplyVowelFormantRules",
    "SetBoundaryTargets",
    "AdjustSegmentLength",
    "ApplyConsonantRule",
};
