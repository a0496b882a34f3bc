// Saving the user dictionary when the pronunciation manager closes after a change. While the
// dictionary still uses its built-in default path the user is first asked whether to save there
// or to choose another file, and the path used is then stored in the user's settings, so that
// every later engine start loads that file.
#pragma once

class ManagerServices;
class UserPrompts;
class QWidget;

// The messages of the save.
inline constexpr const char* kLexiconCaption = "Lexicon";
inline constexpr const char* kSaveLexiconQuestion = "Save Lexicon in: %1 ?";
inline constexpr const char* kSaveLexiconNotice = "Save Lexicon in: %1";
inline constexpr const char* kCannotSaveLexicon = "Cannot save lexicon file: %1\n(%2)";

// True when the file was written. On failure the message names the path and the reason, the old
// file stays as it was and the dictionary stays marked as modified.
bool SaveUserLexicon(ManagerServices& services, UserPrompts& prompts, QWidget* owner);
