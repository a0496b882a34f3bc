// The trajectory rows of R, L and Y: for each formant, rows with a symbol-pair condition, then
// the default row; and the rule-chosen rows of R after a vowel and R at the start of a word.
// Row fields: kinds of the start, middle and end points, percent (time of the middle point),
// values of the three points. README.md beside this file gives the measurements they draw on.
#include "engine/synth/tables/liquid_trajectories.h"

namespace {

// Symbol sets of the conditions.
constexpr const char* kAnyVowel = "AIyfebEaOiv@3|owkrg4cuU5";
constexpr const char* kFrontVowel = "4AEUaeik|";
constexpr const char* kBackRounded = "ucg";

// R after a consonant, and the consonant before R: lookup (consonant, vowel after R).
constexpr TrajectoryEntry kRF1[] = {
    {{{'K', "w"}}, {0, 0, 1, 50, 520, 489, -40}},
    {{{'P', kAnyVowel}, {'T', kAnyVowel}, {'K', kAnyVowel}, {'F', kAnyVowel}, {'X', kAnyVowel}, {'S', kAnyVowel},
      {'s', kAnyVowel}},
     {0, 0, 1, 0, 350, 0, -20}},
    {{{'B', kAnyVowel}, {'D', kAnyVowel}, {'G', kAnyVowel}, {'V', kAnyVowel}, {'x', kAnyVowel}, {'z', kAnyVowel},
      {'J', kAnyVowel}},
     {0, 0, 1, 0, 250, 0, -20}},
    {{}, {0, 0, 1, 0, 290, 0, -20}},
};
constexpr TrajectoryEntry kRF2[] = {
    {{{'P', kAnyVowel}}, {0, 0, 1, 0, 1071, 0, -100}},
    {{{'B', kAnyVowel}}, {0, 0, 1, 0, 1000, 0, -100}},
    {{{'F', kAnyVowel}, {'V', kAnyVowel}}, {0, 0, 1, 0, 1100, 0, -80}},
    {{{'T', kAnyVowel}}, {0, 0, 1, 0, 1400, 0, -60}},
    {{{'D', kAnyVowel}}, {0, 0, 1, 0, 1350, 0, -60}},
    {{{'K', kFrontVowel}, {'G', kFrontVowel}}, {0, 0, 1, 0, 1600, 0, -40}},
    {{{'K', kAnyVowel}, {'G', kAnyVowel}}, {0, 0, 1, 0, 1250, 0, -60}},
    {{{'X', kAnyVowel}, {'x', kAnyVowel}}, {0, 0, 1, 0, 1400, 0, -60}},
    {{{'s', kAnyVowel}, {'z', kAnyVowel}}, {0, 0, 1, 0, 1650, 0, -40}},
    {{}, {0, 0, 1, 0, 1100, 0, -60}},
};
constexpr TrajectoryEntry kRF3[] = {
    {{{'P', kAnyVowel}}, {0, 0, 1, 0, 2010, 0, -30}},
    {{{'B', kAnyVowel}, {'F', kAnyVowel}, {'V', kAnyVowel}}, {0, 0, 1, 40, 1950, 1500, -30}},
    {{{'T', kAnyVowel}}, {0, 0, 1, 40, 1700, 1500, -30}},
    {{{'D', kAnyVowel}}, {0, 0, 1, 40, 1700, 1450, -30}},
    {{{'K', kAnyVowel}, {'G', kAnyVowel}}, {0, 0, 1, 40, 2100, 1550, -30}},
    {{{'X', kAnyVowel}, {'x', kAnyVowel}}, {0, 0, 1, 40, 2200, 1550, -40}},
    {{{'s', kAnyVowel}, {'z', kAnyVowel}}, {0, 0, 1, 40, 2000, 1500, -40}},
    {{}, {0, 0, 1, 50, 1700, 1450, -40}},
};
constexpr TrajectoryEntry kRF4[] = {
    {{{'T', kAnyVowel}, {'D', kAnyVowel}, {'s', kAnyVowel}, {'z', kAnyVowel}}, {0, 0, 1, 0, 3300, 0, -100}},
    {{}, {0, 0, 1, 0, 2894, 0, -100}},
};

// L after a stop, and the stop before L: lookup (stop, vowel after L).
constexpr TrajectoryEntry kLF1[] = {
    {{{'P', kBackRounded}, {'B', kBackRounded}, {'G', kBackRounded}, {'K', kBackRounded}}, {0, 0, 0, 50, 276, 271, 301}},
    {{{'P', kFrontVowel}, {'B', kFrontVowel}, {'G', kFrontVowel}, {'K', kFrontVowel}}, {0, 0, 1, 0, 300, 0, -20}},
    {{}, {0, 0, 1, 0, 320, 0, -20}},
};
constexpr TrajectoryEntry kLF2[] = {
    {{{'P', kFrontVowel}, {'B', kFrontVowel}}, {0, 0, 0, 0, 1000, 0, 1250}},
    {{{'P', kAnyVowel}, {'B', kAnyVowel}}, {0, 0, 0, 0, 900, 0, 950}},
    {{{'K', kFrontVowel}, {'G', kFrontVowel}}, {0, 0, 0, 0, 1500, 0, 1250}},
    {{{'K', kAnyVowel}, {'G', kAnyVowel}}, {0, 0, 0, 0, 1200, 0, 950}},
    {{}, {0, 0, 1, 0, 1100, 0, 0}},
};
constexpr TrajectoryEntry kLF3[] = {
    {{{'K', kAnyVowel}, {'G', kAnyVowel}}, {0, 0, 0, 0, 2300, 0, 2600}},
    {{{'P', kAnyVowel}, {'B', kAnyVowel}}, {0, 0, 0, 0, 2400, 0, 2650}},
    {{}, {0, 0, 0, 0, 2547, 0, 2606}},
};
constexpr TrajectoryEntry kLF4[] = {
    {{}, {0, 0, 1, 0, 3400, 0, -200}},
};

// Y between vowels: lookup (vowel before, vowel after).
constexpr TrajectoryEntry kYF1[] = {
    {{{'o', kAnyVowel}, {'a', kAnyVowel}, {'I', kAnyVowel}, {'f', kAnyVowel}, {'r', kAnyVowel}, {'v', kAnyVowel},
      {'w', kAnyVowel}, {'e', kAnyVowel}},
     {1, 0, 1, 50, -50, 350, -10}},
    {{}, {1, 1, 1, 50, -16, -32, -10}},
};
constexpr TrajectoryEntry kYF2[] = {
    {{{'u', kAnyVowel}, {'w', kAnyVowel}, {'b', kAnyVowel}, {'g', kAnyVowel}, {'c', kAnyVowel}, {'O', kAnyVowel},
      {'o', kAnyVowel}, {'v', kAnyVowel}},
     {1, 0, 1, 50, 100, 1800, 61}},
    {{{'E', kAnyVowel}, {'i', kAnyVowel}, {'e', kAnyVowel}, {'a', kAnyVowel}, {'k', kAnyVowel}, {'4', kAnyVowel},
      {'|', kAnyVowel}},
     {1, 1, 1, 50, 50, 100, 61}},
    {{}, {1, 1, 1, 75, 28, 136, 61}},
};
constexpr TrajectoryEntry kYF3[] = {
    {{{'u', kAnyVowel}, {'w', kAnyVowel}, {'b', kAnyVowel}, {'g', kAnyVowel}, {'c', kAnyVowel}, {'O', kAnyVowel},
      {'o', kAnyVowel}, {'v', kAnyVowel}},
     {1, 0, 1, 50, 0, 2600, -100}},
    {{}, {1, 0, 1, 50, 0, 2850, -50}},
};
constexpr TrajectoryEntry kYF4[] = {
    {{}, {1, 1, 1, 50, 0, 50, -100}},
};

// R after a vowel: F1 row 0; F2 row 0 after a vowel ending high (A b E I y), else row 1; F3 row
// 0 after an r-coloured or central vowel, else row 1.
constexpr TrajectoryRow kRColouredF1[] = {{1, 0, 1, 50, -20, 319, -10}};
constexpr TrajectoryRow kRColouredF2[] = {{1, 0, 1, 50, -100, 1200, 0}, {1, 0, 1, 50, -40, 1100, 0}};
constexpr TrajectoryRow kRColouredF3[] = {{1, 1, 1, 50, -50, -80, -50}, {1, 0, 1, 75, -100, 1500, -50}};

// R at the start of a word, by the consonant that ends the word before (the same onsets as a
// word-final consonant before R takes).
constexpr TrajectoryRow kInitialRF1[] = {{0, 0, 1, 0, 300, 0, -20}};
constexpr TrajectoryRow kInitialRF2[] = {
    {0, 0, 0, 0, 1100, 0, 1250},   // before E
    {1, 0, 1, 0, 0, 0, -40},       // after j l K, or before y c g 3: from the boundary value
    {0, 0, 1, 0, 1300, 0, -40},    // after x
    {0, 0, 1, 0, 1071, 0, -100},   // after P
    {0, 0, 1, 0, 1000, 0, -40},
};
constexpr TrajectoryRow kInitialRF3[] = {
    {0, 0, 1, 0, 1800, 0, -50},  // after G J Z
    {0, 0, 1, 0, 2010, 0, -30},  // after P
    {0, 0, 1, 0, 1900, 0, -50},  // after V
    {0, 0, 1, 0, 1500, 0, -50},
};
constexpr TrajectoryRow kInitialRF4[] = {
    {0, 0, 1, 0, 2648, 0, -100},  // after ~
    {0, 0, 1, 0, 3022, 0, -100},  // after R
    {0, 0, 1, 0, 3600, 0, -100},  // after P
    {0, 0, 1, 0, 2780, 0, -100},
};

template <int32_t N>
constexpr TrajectoryRows Rows(const TrajectoryEntry (&entries)[N]) {
    return {entries, N - 1};
}
template <int32_t N>
constexpr FixedTrajectoryRows Fixed(const TrajectoryRow (&rows)[N]) {
    return {rows, N};
}

}  // namespace

const TrajectoryTable RTrajectoryTable = {{Rows(kRF1), Rows(kRF2), Rows(kRF3), Rows(kRF4)}};
const TrajectoryTable LTrajectoryTable = {{Rows(kLF1), Rows(kLF2), Rows(kLF3), Rows(kLF4)}};
const TrajectoryTable YTrajectoryTable = {{Rows(kYF1), Rows(kYF2), Rows(kYF3), Rows(kYF4)}};
const FixedTrajectoryRows RColouredVowelRows[3] = {Fixed(kRColouredF1), Fixed(kRColouredF2), Fixed(kRColouredF3)};
const FixedTrajectoryRows InitialRRows[4] = {Fixed(kInitialRF1), Fixed(kInitialRF2), Fixed(kInitialRF3),
                                             Fixed(kInitialRF4)};
