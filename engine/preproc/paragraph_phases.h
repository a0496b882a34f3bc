// The phases of one paragraph, shared by the paragraph rewriting and the test loader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/preproc/normaliser_context.h"

inline constexpr uint16_t kParagraphOutOfMemory = 0xFFFF;
// The replacements that lengthen the text, and the scan, run only while the work text is at
// most this long.
inline constexpr size_t kMaxGrowingTextLength = 1940;

// The in-band commands of a paragraph, each taken out of the text and replaced by a placeholder
// word that every phase passes on untouched, and put back in the output.
struct EscapeSequences {
    std::vector<std::string> sequences;
    std::vector<bool> restored;
};
void ProtectEscapeSequences(std::string& text, EscapeSequences& escapes);
// Puts back the sequences whose placeholders are in text.
void RestoreEscapeSequences(std::string& text, EscapeSequences& escapes);
// Appends the sequences that were not put back (their placeholder word was consumed).
void AppendUnrestoredSequences(std::string& text, EscapeSequences& escapes);
bool IsEscapePlaceholder(std::string_view word);
// True when the line holds in-band commands and nothing else but its line end.
bool IsEscapeOnlyLine(std::string_view line);

// Replaces every occurrence: a replacement that holds its own pattern in one pass, any other one
// with the search restarting from the beginning. No length limit.
void RewriteAll(std::string& text, std::string_view find, std::string_view replacement);

// The rewriting phase on the whole work text: blanks and line ends, emoticons and arrows,
// separator runs, punctuation runs, dollar, exclamation and question words, parentheses, dashes.
void RewriteParagraphText(std::string& text);

// The cutting phase from the 1-based position start of workText: cuts, scans and tags at most
// kMaxParagraphWords words, then joins letter runs. rest := the 1-based position where uncut
// text remains, 0 when every word was cut. 0, or kParagraphOutOfMemory.
uint16_t CutParagraphWords(NormaliserContext& context, size_t& rest);

// Empties the word table (every slot's strings and flags).
void ClearWordTable(NormaliserContext& context);

// The reading phase: hands each word to the readers and writes the readings out, in lines of at
// most kMaxRebuiltLength characters.
void ReadParagraphWords(NormaliserContext& context, EscapeSequences& escapes);

// The output phase for one rebuilt line: tidying, escape sequences back, writing out.
void WriteRebuiltText(NormaliserContext& context, std::string& rebuilt, EscapeSequences& escapes);
