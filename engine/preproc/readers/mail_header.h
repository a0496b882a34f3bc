// The e-mail and news reader: follows the header blocks of the messages in a text, decides for
// every input line whether it is spoken, dropped, spoken on its own or joined to the paragraph,
// and rewrites the header lines that are spoken into plain sentences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/preproc/normaliser_context.h"

// What NormaliseMailLine does with the line; any other value counts as body text.
enum MailAction : int16_t {
    kMailMessageStart = -2,         // a new message starts; the line itself is dropped
    kMailDropLine = -1,
    kMailBodyText = 0,              // the line joins the paragraph
    kMailVerbatimAfterEmpty = 1,    // written as it stands after an empty line
    kMailVerbatim = 3,              // written as it stands
    kMailNormaliseAlone = 4,        // normalised as a paragraph of its own
    kMailHeaderEndNormaliseAlone = 6,  // the same, at the end of a ccmail header
};

// The mail layouts that mailSystem names.
namespace MailSystem {
inline constexpr std::string_view internet = "internet";
inline constexpr std::string_view netnews = "netnews";
inline constexpr std::string_view ccmail = "ccmail";
inline constexpr std::string_view lnmail = "lnmail";
inline constexpr std::string_view msmail = "msmail";
}  // namespace MailSystem

// The mail reader's line buffer: a line it rewrites must stay shorter than this, or the rewriting
// is not applied and the line stays as it was.
inline constexpr size_t kMailLineBuffer = 250;

// Classifies currentLine (and may rewrite it), keeping the mail state of the context.
MailAction ClassifyMailLine(NormaliserContext& context);

// Replaces currentLine by the sentence of a forwarded- or replied-message separator and gives 3
// when it is one, else gives code.
MailAction DetectMessageSeparator(NormaliserContext& context, MailAction code);

// Rewrites a "From:" or ">From:" line (keyword the line's keyword) into "From: " and a name.
void RewriteFromLine(NormaliserContext& context, std::string_view keyword);

// Rewrites an address line (To:, CC:, Author: and the like) into names; notes in
// pendingHeaderKeyword whether the list goes on in the next line.
void RewriteAddressLine(NormaliserContext& context);

// Every word of currentLine written wholly in capitals keeps its first character; the rest is
// lower-cased.
void CapitaliseUpperCaseWords(NormaliserContext& context);

// Subject lines and their continuation lines are spoken as they stand.
void HandleSubjectLine(NormaliserContext& context);
