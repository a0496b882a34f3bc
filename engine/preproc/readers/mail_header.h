// The e-mail and news reader: follows the header blocks of the messages in a text, decides for
// every input line whether it is spoken, dropped, spoken on its own or joined to the paragraph,
// and rewrites the header lines that are spoken into plain sentences.
#pragma once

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

// Classifies currentLine (and may rewrite it), keeping the mail state of the context.
MailAction ClassifyMailLine(NormaliserContext& context);
