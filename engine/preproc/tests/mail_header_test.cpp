// Tests of the mail reader: header lines to their code and spoken form, the header state across
// lines, the Date: layouts, and the day ordinals.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/preproc/preprocess_text.h"
#include "engine/preproc/readers/date_header.h"
#include "engine/preproc/readers/mail_header.h"

namespace {

// The part of the context that a single line is judged against. It is an aggregate filled by
// position, so the order of the members must stay as it is: {0, 1, ""} sets the first three and
// leaves mailSystem empty, and {} stands for input of which nothing has been read yet.
struct MailState {
    uint16_t inHeader = 0;
    // Decides whether address lines are spoken: in a header a To: line gets -1 when this is 1 and
    // 4 when it is 2.
    int16_t messagesStarted = 0;
    // An Author: line gets code 1 when this is empty and 3 when it holds a Subject: line.
    const char* previousLine = "";
    const char* mailSystem = "";
};

// The code and the line as the classifier left it. In these tests -2 starts a message, -1 is a
// header line that is held back, 0 is ordinary text, and positive codes go with header lines and
// separators put into spoken form. The line is an owned string because the context it came from
// may be gone by the time it is compared.
struct Classified {
    int code;
    std::string line;
};

// A new context for each call keeps cases from affecting one another, so their order is free. What
// the classifier changes besides the line is lost with the context; tests of the state it leaves
// behind use MailSequence instead.
Classified Classify(const char* line, const MailState& state = {}) {
    auto context = std::make_unique<NormaliserContext>();
    context->inHeader = state.inHeader;
    context->messagesStarted = state.messagesStarted;
    context->previousLine = state.previousLine;
    context->mailSystem = state.mailSystem;
    context->currentLine = line;
    const int code = ClassifyMailLine(*context);
    return {code, context->currentLine};
}

constexpr MailState kInHeader{1, 1, "From: Someone\n"};
constexpr MailState kSecondMessage{0, 2, ""};
// Differs from kInHeader in messagesStarted alone, so a To: line tested with both shows what that
// count does.
constexpr MailState kInSecondHeader{1, 2, "From: Someone\n"};
constexpr MailState kCcmailHeader{1, 1, "Author: Someone\n", "ccmail"};

// The comparison is exact, down to the end of the line: some spoken forms end in a period alone
// and others in a period and a newline. The code and the rewriting are separate results. With
// kInHeader the To: line with two addresses is reduced to the names and still gets -1, while the
// CC: line gets -1 and stays as written. A Date: line without header state needs more evidence:
// with seconds in its time it gets 3, without them 0.
TEST(MailHeader, HeaderLinesGetTheirCodeAndSpokenForm) {
    const struct {
        const char* line;
        MailState state;
        int code;
        const char* spoken;
    } cases[] = {
        // message starts
        {"From jsmith@x.com Tue Nov 15 08:12:00 1994\n", {}, -2, "From jsmith@x.com Tue Nov 15 08:12:00 1994\n"},
        {"From nobody Tue Nov 15 08:12:00 1994\n", {}, -2, "From nobody Tue Nov 15 08:12:00 1994\n"},
        {"From the desk of the editor\n", {}, 0, "From the desk of the editor\n"},
        {"From jsmith@x.com\n", kInHeader, -1, "From jsmith@x.com\n"},
        {"From jsmith@x.com\n", {0, 0, "Hello\n"}, 0, "From jsmith@x.com\n"},
        {"Received: from mail.x.com by y.org\n", {}, -2, "Received: from mail.x.com by y.org\n"},
        {"Received: from mail.x.com by y.org\n", kInHeader, -1, "Received: from mail.x.com by y.org\n"},
        {"Return-Path: <js@x.com>\n", {}, -2, "Return-Path: <js@x.com>\n"},
        {"Path: news.x.com!not-for-mail\n", {}, -2, "Path: news.x.com!not-for-mail\n"},
        {"Xref: news.x.com comp.lang:123\n", kInHeader, -1, "Xref: news.x.com comp.lang:123\n"},
        {"Article 123 of comp.lang\n", {}, -2, "Article 123 of comp.lang\n"},
        {"Article 123 of comp.lang\n", kInHeader, 0, "Article 123 of comp.lang\n"},
        // From: in its forms
        {"From: John Smith <jsmith@x.com>\n", {}, 4, "From: John Smith."},
        {"From: \"John Smith\" <jsmith@x.com>\n", {}, 4, "From: John Smith."},
        {"From: jsmith@x.com (JOHN SMITH)\n", {}, 4, "From: John Smith."},
        {"From: JohnSmith@x.com\n", {}, 4, "From: John Smith."},
        {"From: Ronald McDonald <rm@x.com>\n", {}, 4, "From: Ronald Mcdonald."},
        {"From: mary-jane a smith <mj@x.com>\n", {}, 4, "From: Mary-Jane Aye Smith."},
        {"From: host!jsmith\n", {}, 4, "From: Host."},
        // address lines
        {"To: Jane Doe <jane@x.com>, Bob Brown <bob@y.com>\n", kInHeader, -1, "To: Jane Doe, Bob Brown"},
        {"To: Jane Doe <jane@x.com>, Bob Brown <bob@y.com>\n", kInSecondHeader, 4, "To: Jane Doe, Bob Brown."},
        {"To: Jane Doe <jane@x.com>\n", {0, 1, ""}, 4, "To: Jane Doe.\n"},
        {"To: jane@x.com (Jane Doe), bob@y.com (Bob Brown)\n", kInSecondHeader, 4, "To: Jane Doe, Bob Brown."},
        {"TO: JaneDoe@x.com\n", kInSecondHeader, 4, "To: Jane Doe.\n"},
        {"CC: BOB BROWN <bob@y.com>\n", kInHeader, -1, "CC: BOB BROWN <bob@y.com>\n"},
        {"CC: BOB BROWN <bob@y.com>\n", kInSecondHeader, 4, "Cc: Bob Brown.\n"},
        {"Priority: urgent\n", kInHeader, -1, "Priority: urgent\n"},
        {"Author: JOHN SMITH\n", {}, 1, "Author: John Smith.\n"},
        {"Author: JOHN SMITH\n", {0, 0, "Subject: Lunch\n"}, 3, "Author: John Smith.\n"},
        // other header lines
        {"Subject: Lunch\n", kInHeader, 4, "Subject: Lunch.\n"},
        {"Subject: Lunch\n", kCcmailHeader, 6, "Subject: Lunch.\n"},
        {"Organization: ACME at 10 p.m.\n", kInHeader, 4, "Organization: ACME at 10 p.m..\n"},
        {"Organization: ACME\n", {}, 0, "Organization: ACME\n"},
        {"Date: Tue, 15 Nov 94 08:12 EST\n", kInHeader, 3, "Date: Tuesday, November 15th, 1994 at 8:12.\n"},
        {"Date: Tue, 15 Nov 94 08:12:30 EST\n", {}, 3, "Date: Tuesday, November 15th, 1994 at 8:12.\n"},
        {"Date: Tue, 15 Nov 94 08:12 EST\n", {}, 0, "Date: Tue, 15 Nov 94 08:12 EST\n"},
        {"Date: sometime next week\n", {}, 0, "Date: sometime next week\n"},
        // body lines, separators and the colon of a word that is no keyword
        {"Note:the meeting at 10:30\n", {}, 0, "Note: the meeting at 10:30\n"},
        {"Hello\tthere.  Bye  now\n", {}, 0, "Hello there.. Bye now\n"},
        {"-----Forwarded Message-----\n", {}, 3, "Forwarded Message."},
        {"----- End of Forwarded Message -----\n", {}, 3, "End of Forwarded Message."},
        {"------- Message Contents -------\n", {}, 3, "Message Contents."},
        {"-------- Reply Separator --------\n", {}, 3, "Reply Separator."},
        {"---- Forward Header ----\n", {}, 3, "Forward Header."},
    };
    for (const auto& c : cases) {
        const Classified got = Classify(c.line, c.state);
        EXPECT_EQ(got.code, c.code) << c.line;
        EXPECT_EQ(got.line, c.spoken) << c.line;
    }
}

// Feeds lines through one context the way the driver does; gives each line's code and form.
class MailSequence {
public:
    // Sets nothing but the line, so whatever carries over from one call to the next is what
    // ClassifyMailLine itself left in the context. The calls must therefore follow the order of
    // the lines in the message.
    Classified Line(const char* line) {
        context->currentLine = line;
        const int code = ClassifyMailLine(*context);
        return {code, context->currentLine};
    }
    // Public so that a test can read the header and quote state between two lines. Each test makes
    // its own sequence, since the state cannot be reset here.
    std::unique_ptr<NormaliserContext> context = std::make_unique<NormaliserContext>();
};

// Follows one header from its From: line to its end. A continuation line has no keyword of its own
// and takes the treatment of the line it continues: -1 after the To: line, 4 after the subject.
TEST(MailHeader, HeaderStateRunsAcrossLines) {
    MailSequence mail;
    EXPECT_EQ(mail.Line("From: John Smith <js@x.com>\n").code, 4);
    EXPECT_EQ(mail.context->inHeader, 1);
    // An address list that ends in a comma goes on in the next line.
    EXPECT_EQ(mail.Line("To: Jane Doe <jane@x.com>,\n").code, -1);
    // The trailing comma leaves the keyword pending, and the next line then takes the same value
    // as its current keyword.
    EXPECT_EQ(mail.context->pendingHeaderKeyword, 48);
    const Classified continued = mail.Line("  Bob Brown <bob@y.com>\n");
    EXPECT_EQ(continued.code, -1);
    EXPECT_EQ(mail.context->currentHeaderKeyword, 48);
    // A subject's continuation line is spoken.
    EXPECT_EQ(mail.Line("Subject: Lunch on\n").code, 4);
    EXPECT_EQ(mail.Line("  Friday\n").code, 4);
    // Two ordinary lines in a row end the header; the first is spoken after all.
    mail.Line("X-Mailer: something\n");
    // Held back at this point, because one line without a keyword may still belong to the header.
    EXPECT_EQ(mail.Line("Hello there\n").code, -1);
    const Classified second = mail.Line("how are you\n");
    EXPECT_EQ(second.code, 0);
    // The held line comes back in front of the second one, so currentLine can carry two lines of
    // text after one call. Each gets a period and two blanks before it, which keeps them from
    // running into the header or each other.
    EXPECT_EQ(second.line, ".  Hello there\n.  how are you\n");
    EXPECT_EQ(mail.context->inHeader, 0);
}

// The same "From " line is given three times: it starts a message at the beginning, is ordinary
// text in the body, and starts a message again after the separator, even with an empty line
// between them. The final count of 2 shows that the refused line was not counted.
TEST(MailHeader, AnEmptyLineEndsTheHeaderAndAForwardAllowsANewMessage) {
    MailSequence mail;
    EXPECT_EQ(mail.Line("From a@b.c Tue Nov 15 08:12:00 1994\n").code, -2);
    EXPECT_EQ(mail.Line("Subject: Hi\n").code, 4);
    mail.Line("\n");
    EXPECT_EQ(mail.Line("Body text\n").code, 0);
    EXPECT_EQ(mail.context->inHeader, 0);
    // A second "From " line only starts a message after a forward separator.
    EXPECT_EQ(mail.Line("From a@b.c Tue Nov 15 08:12:00 1994\n").code, 0);
    EXPECT_EQ(mail.Line("-----Forwarded Message-----\n").code, 3);
    EXPECT_EQ(mail.Line("\n").code, 0);
    EXPECT_EQ(mail.Line("From a@b.c Tue Nov 15 08:12:00 1994\n").code, -2);
    EXPECT_EQ(mail.context->messagesStarted, 2);
}

// The first quoted line loses its ">" and gets the opening command between empty lines; the next
// quoted line just loses its ">". The closing command is put before the first line with text that
// is not quoted, so it arrives together with that line and not at the end of the last quoted one.
TEST(MailHeader, QuotedBlocksAreMarked) {
    MailSequence mail;
    EXPECT_EQ(mail.Line("> first\n").line, "\n\n \x1b[1e \n\n first\n");
    EXPECT_EQ(mail.Line("> second\n").line, " second\n");
    EXPECT_EQ(mail.Line("\n").line, "\n");  // an empty line keeps the block open
    EXPECT_EQ(mail.context->inQuotedBlock, 1);
    EXPECT_EQ(mail.Line("after\n").line, "\n\n \x1b[0e \n\nafter\n");
    EXPECT_EQ(mail.context->inQuotedBlock, 0);
    // The end of the input (an empty line in hand) does not close a block.
    mail.Line("> last\n");
    EXPECT_EQ(mail.Line("").line, "");
}

// Both inputs would grow when rewritten. The name is 97 pairs of "aB" after "From: ", 200
// characters in all, and a cut at each capital would add a blank to every pair.
TEST(MailHeader, ARewritingThatWouldNotFitLeavesTheLine) {
    std::string camel = "From: ";
    while (camel.size() < 200) camel += "aB";
    const Classified from = Classify((camel + "\n").c_str());
    EXPECT_EQ(from.code, 4);
    // The name is left uncut, but the closing period is still added.
    EXPECT_EQ(from.line, camel + ".\n");
    std::string zones = "Date: Tue, 15 Nov 94 08:12";
    while (zones.size() < 210) zones += " EST";
    zones += " GMT\n";
    auto context = std::make_unique<NormaliserContext>();
    context->currentLine = zones;
    RewriteDateLine(*context);
    // Nothing at all is changed, not even the weekday and month, so the rewriting is done
    // completely or not at all. The input has 46 zones before the last one.
    EXPECT_EQ(context->currentLine, zones);
}

// Two stored messages, the second forwarded, behind the settings prefix of the interface.
constexpr char kMailbox[] =
    "\x1b[0V\x1b[0a\x1b[150r\x1b[42p\x1b[4X\x1b[0c\n"
    "From jsmith@x.com Tue Nov 15 08:12:00 1994\n"
    "Received: from mail.x.com by y.org\n"
    "From: John Smith <jsmith@x.com>\n"
    "To: Jane Doe <jane@y.org>\n"
    "CC: Bob Brown <bob@z.net>\n"
    "Date: Tue, 15 Nov 94 08:12 EST\n"
    "Subject: Lunch\n"
    "\n"
    "Shall we meet at noon?\n"
    "> Bring the report.\n"
    "> And the slides.\n"
    "See you then.\n"
    "\n"
    "-----Forwarded Message-----\n"
    "\n"
    "From bob@z.net Wed Nov 16 09:30:00 1994\n"
    "From: bob@z.net (BOB BROWN)\n"
    "To: Jane Doe <jane@y.org>\n"
    "CC: John Smith <jsmith@x.com>\n"
    "Subject: Re: Lunch\n"
    "\n"
    "Yes.\n";

// The first message has no To: or Cc: line here and the second has both, because address lines are
// spoken from the second message on. The Received: line is gone, and each "From " line has turned
// into "Start of Message.". Line ends are a carriage return and a newline, and the settings prefix
// passes through unchanged.
constexpr char kMailboxRead[] =
    "\x1b[0V\x1b[0a\x1b[150r\x1b[42p\x1b[4X\x1b[0c\r\n"
    "\r\n"
    "Start of Message.\r\n"
    "From: John Smith.\r\n"
    "Date: Tuesday, November 15th, 1994 at 8:12.\r\n"
    "Subject: Lunch.\r\n"
    "\r\n"
    "Shall we meet at noon?.  . \x1b[1e .  Bring the report.  And the slides.  . \x1b[0e .  See you then.\r\n"
    ".\r\n"
    "Forwarded Message.\r\n"
    "\r\n"
    "\r\n"
    "Start of Message.\r\n"
    "From: Bob Brown.\r\n"
    "To: Jane Doe.\r\n"
    "Cc: John Smith.\r\n"
    "Subject: Regarding: Lunch.\r\n"
    "\r\n"
    "Yes.\r\n"
    " \r\n";

TEST(MailHeader, AMailboxIsReadMessageByMessage) {
    std::string output;
    // Stops the test when the call fails, as comparing the output would then say nothing useful.
    ASSERT_EQ(PreprocessText(kMailbox, output), 0);
    EXPECT_EQ(output, kMailboxRead);
}

struct DateCase {
    const char* line;
    const char* spoken;
    // An expected result, not an input: the value RewriteDateLine leaves in the context.
    const char* mailSystem;
};

// The layout of a numeric date also names the mail system: month first with slashes gives ccmail,
// with dashes lnmail, and year first msmail. A textual date leaves it empty. Two-digit years up to
// 49 fall in the 2000s and from 50 in the 1900s, so 49 is 2049 and 50 is 1950. A month of 13 or a
// day of 32 leaves the line as it was, though ccmail is still set. A zone is spoken when an offset
// follows it, as in "PDT +0100".
TEST(DateHeader, LayoutsAreSpokenAsDatesAndTimes) {
    const DateCase cases[] = {
        // numeric layouts
        {"Date: 03/07/94 10:30 PM\n", "Date: March 7th, 1994 at 10:30 p.m.\n", "ccmail"},
        {"Date: 03-07-94 10:30\n", "Date: March 7th, 1994 at 10:30\n", "lnmail"},
        {"Date: 1994/03/07 22:30\n", "Date: March 7th, 1994 at 22:30\n", "msmail"},
        {"Date: 2005/12/3\n", "Date: December 3rd, 2005\n", "msmail"},
        {"Date: 2/14/94\n", "Date: February 14th, 1994\n", "ccmail"},
        {"Date: 03/07/2005 09:15 AM\n", "Date: March 7th, 2005 at 09:15 a.m.\n", "ccmail"},
        {"Date: 03/07/05\n", "Date: March 7th, 2005\n", "ccmail"},
        {"Date: 12/25/49\n", "Date: December 25th, 2049\n", "ccmail"},
        {"Date: 12/25/50\n", "Date: December 25th, 1950\n", "ccmail"},
        {"Date: 13/07/94\n", "Date: 13/07/94\n", "ccmail"},
        {"Date: 03/32/94\n", "Date: 03/32/94\n", "ccmail"},
        // textual layout: zones, offsets, comments
        {"Date: Tue, 15 Nov 94 08:12 EST\n", "Date: Tuesday, November 15th, 1994 at 8:12\n", ""},
        {"Date: Mon, 7 Mar 1994 10:30:00 -0500\n", "Date: Monday, March 7th, 1994 at 10:30\n", ""},
        {"Date: Mon, 7 Mar 1994 10:30 +0100\n", "Date: Monday, March 7th, 1994 at 10:30\n", ""},
        {"Date: Tue, 15 Nov 1994 08:12:30 -0500 (EST)\n", "Date: Tuesday, November 15th, 1994 at 8:12\n", ""},
        {"Date: Wed, 1 Jun 94 17:05 PDT +0100\n", "Date: Wednesday, June 1st, 1994 at 17:05 Pacific Daylight Time\n", ""},
        {"Date: Thu, 2 Jun 94 9:05 ADT -0300\n", "Date: Thursday, June 2nd, 1994 at 9:05 A-D-T\n", ""},
        {"Date: Fri, 3 Jun 1994 10:45:00 GMT\n", "Date: Friday, June 3rd, 1994 at 10:45\n", ""},
        {"Date: 7 Mar 05 10:30\n", "Date: March 7th, 2005 at 10:30\n", ""},
        {"Date: 21 March 1994\n", "Date: March 21st, 1994\n", ""},
        // a line without a zone keeps its time; "00" goes only as an offset
        {"Date: Fri, 3 Jun 94 10:45\n", "Date: Friday, June 3rd, 1994 at 10:45\n", ""},
        {"Date: Sat, 4 Jun 1994 00:15 GMT\n", "Date: Saturday, June 4th, 1994 at 0:15\n", ""},
        {"Date: Sun, 1 Jan 1900 12:00 GMT\n", "Date: Sunday, January 1st, 1900 at 12:00\n", ""},
        {"Date: Sat, 12 Mar 1994\n", "Date: Saturday, March 12th, 1994\n", ""},
    };
    for (const DateCase& c : cases) {
        // A new context for each case, so a mail system set by an earlier line cannot satisfy the
        // check of a later one.
        auto context = std::make_unique<NormaliserContext>();
        context->currentLine = c.line;
        RewriteDateLine(*context);
        EXPECT_EQ(context->currentLine, c.spoken) << c.line;
        EXPECT_EQ(context->mailSystem, c.mailSystem) << c.line;
    }
}

// The suffix is added to the string in place. The teens 11, 12 and 13 take "th" although they end
// in 1, 2 and 3, while 21, 22, 23 and 31 follow their last digit.
TEST(DateHeader, DayOrdinalSuffixes) {
    const char* expected[] = {"1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",  "9th",  "10th", "11th",
                              "12th", "13th", "14th", "15th", "16th", "17th", "18th", "19th", "20th", "21st", "22nd",
                              "23rd", "24th", "25th", "26th", "27th", "28th", "29th", "30th", "31st"};
    for (int day = 1; day <= 31; ++day) {
        std::string text = std::to_string(day);
        AppendDayOrdinalSuffix(text);
        EXPECT_EQ(text, expected[day - 1]);
    }
    // A leading zero is removed as the suffix is added, so "02" gives "2nd". Text outside 1 to 31,
    // including the empty string, comes back unchanged.
    for (const auto& [in, out] : {std::pair{"02", "2nd"}, {"0", "0"}, {"32", "32"}, {"", ""}}) {
        std::string text = in;
        AppendDayOrdinalSuffix(text);
        EXPECT_EQ(text, out);
    }
}

}  // namespace
